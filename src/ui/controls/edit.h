// edit.h: one of the built-in controls (ui/controls.h includes them all).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/controls/label.h"

namespace velmora::ui {

// A text box. Text set by code raises nothing; the user's typing raises
// "textchanged" (and Enter in a single-line box "return").
class Edit : public Label {
 public:
  ControlKind Kind() const override { return ControlKind::Edit; }
  std::string_view ClassName() const override { return "Edit"; }
  bool IsA(std::string_view typeName) const override;

  bool IsReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly);
  bool IsPassword() const { return password_; }
  bool IsMultiLine() const { return multiLine_; }
  bool IsNumberOnly() const { return numberOnly_; }
  // Maximum length in UTF-16 units (what the native box counts); 0 = no limit.
  int MaxChar() const { return maxChar_; }
  void SetMaxChar(int maxChar);

  // The user replaced the text. False (and nothing changes) when the box is read-only,
  // disabled, or the text breaks the number-only rule; a text longer than MaxChar is
  // cut.
  virtual bool UserType(std::string_view text);
  // The user pressed Enter.
  bool UserReturn();
  bool SetAttribute(std::string_view name, std::string_view value, std::string* error = nullptr) override;

 private:
  bool readOnly_ = false;
  bool password_ = false;
  bool multiLine_ = false;
  bool numberOnly_ = false;
  int maxChar_ = 0;
};

}  // namespace velmora::ui
