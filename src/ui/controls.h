// The built-in leaf controls: labels, buttons, options and check boxes, edits, IP
// address boxes, rich edits, progress bars, animated pictures, combo boxes and menu
// items. Grids and trees have their own headers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/control.h"

namespace velmora::ui {

class Label : public Control {
 public:
  ControlKind Kind() const override { return ControlKind::Label; }
  std::string_view ClassName() const override { return "Label"; }
  bool IsA(std::string_view typeName) const override;
};

// Raises "click" when activated.
class Button : public Label {
 public:
  ControlKind Kind() const override { return ControlKind::Button; }
  std::string_view ClassName() const override { return "Button"; }
  bool IsA(std::string_view typeName) const override;
  bool Activate() override;
};

// A radio button: selecting one option of a group (in the same window, group names
// ignoring case) deselects the others. Without a group it toggles like a check box.
// Selection changes raise "selectchanged" (wParam 1 selected, 0 deselected); the
// option that loses the selection reports before the one that gains it.
class Option : public Button {
 public:
  ControlKind Kind() const override { return ControlKind::Option; }
  std::string_view ClassName() const override { return "Option"; }
  bool IsA(std::string_view typeName) const override;

  const std::string& Group() const { return group_; }
  void SetGroup(std::string_view group);
  bool IsSelected() const { return selected_; }
  // Selects or deselects; with notify=false nothing is reported.
  void Selected(bool select, bool notify = true);

  // Click: "click", then a group option is selected, a lone one toggled.
  bool Activate() override;
  bool SetAttribute(std::string_view name, std::string_view value, std::string* error = nullptr) override;

 private:
  std::string group_;
  bool selected_ = false;
};

// An option without a group: a check box.
class CheckBox : public Option {
 public:
  ControlKind Kind() const override { return ControlKind::CheckBox; }
  std::string_view ClassName() const override { return "CheckBox"; }
  bool IsA(std::string_view typeName) const override;
  bool IsChecked() const { return IsSelected(); }
  void SetCheck(bool check, bool notify = true) { Selected(check, notify); }
};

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

// An IPv4 address box: its text is "" (blank) or four dotted decimal fields 0..255.
class IpAddress : public Edit {
 public:
  ControlKind Kind() const override { return ControlKind::IpAddress; }
  std::string_view ClassName() const override { return "IPAddress"; }
  bool IsA(std::string_view typeName) const override;

  // Only blank or a well-formed address is taken (false otherwise, unchanged).
  void SetText(std::string_view text) override;
  bool SetAddress(std::string_view dotted);
  // The address in host order (a.b.c.d = a<<24 | ...); false when blank.
  bool Address(uint32_t& out) const;
  bool IsBlank() const { return Text().empty(); }
  bool UserType(std::string_view text) override;

  static bool IsValidAddress(std::string_view dotted);
};

// A multi-line coloured text, built for appending many lines. Colours of runs are
// COLORREF values (0x00BBGGRR) as the program's report lines carry them.
class RichEdit : public Edit {
 public:
  struct Run {
    size_t offset = 0;  // byte offset into Text()
    uint32_t color = 0;
  };
  struct Append {
    size_t offset = 0;
    size_t length = 0;
    uint32_t color = 0;
  };

  ControlKind Kind() const override { return ControlKind::RichEdit; }
  std::string_view ClassName() const override { return "RichEdit"; }
  bool IsA(std::string_view typeName) const override;

  // Replaces the whole content (one run in the default colour 0).
  void SetText(std::string_view text) override;
  void Clear() { SetText(""); }
  // Adds text at the end in a colour (amortised constant time per byte).
  void AppendText(std::string_view text, uint32_t colorref);
  // What the last AppendText added (for the backend's TextAppended change).
  const Append& LastAppend() const { return lastAppend_; }
  // Lines as a rich edit counts them: line breaks ("\r\n", "\r" or "\n") + 1.
  size_t LineCount() const { return breaks_ + 1; }
  const std::vector<Run>& Runs() const { return runs_; }
  // The colour of the text at a byte offset.
  uint32_t ColorAt(size_t offset) const;

 private:
  void CountBreaks(std::string_view text);
  std::vector<Run> runs_{Run{}};
  size_t breaks_ = 0;
  bool endsWithCr_ = false;
  Append lastAppend_;
};

// A progress bar from Min() to Max().
class Progress : public Label {
 public:
  ControlKind Kind() const override { return ControlKind::Progress; }
  std::string_view ClassName() const override { return "Progress"; }
  bool IsA(std::string_view typeName) const override;
  int Min() const { return min_; }
  int Max() const { return max_; }
  int Value() const { return value_; }
  void SetRange(int minValue, int maxValue);
  // Clamped to the range.
  void SetValue(int value);
  bool SetAttribute(std::string_view name, std::string_view value, std::string* error = nullptr) override;

 private:
  int min_ = 0;
  int max_ = 100;
  int value_ = 0;
};

// A picture box that cycles through a list of frame images, one every FrameDelay()
// milliseconds of the clock port while playing. Its own timer does not raise
// notifications; timers that the program sets on it do.
class AnimPicture : public Control {
 public:
  ControlKind Kind() const override { return ControlKind::AnimPicture; }
  std::string_view ClassName() const override { return "AnimPicture"; }
  bool IsA(std::string_view typeName) const override;

  const std::vector<std::string>& Frames() const { return frames_; }
  void ClearFrames();
  void AddFrame(std::string_view imagePath);
  int FrameDelay() const { return frameDelay_; }
  void SetFrameDelay(int ms);
  int CurrentFrame() const { return current_; }
  bool IsPlaying() const { return playing_; }
  // Starts from the current frame (nothing happens without frames).
  void Play();
  void Stop();

  bool SetAttribute(std::string_view name, std::string_view value, std::string* error = nullptr) override;
  void DoInit() override;
  void OnInternalTimer(uint32_t timerId) override;

 private:
  std::vector<std::string> frames_;
  int frameDelay_ = 100;
  int current_ = 0;
  bool playing_ = false;
  bool autoPlay_ = false;
  bool resumeOnFrames_ = false;  // Play() was asked for without frames
};

// A drop-down list, optionally with an edit box (editable="true"): its Text() is the
// box's text. Choosing an item sets the text to the item's.
class Combo : public Control {
 public:
  struct Item {
    std::string text;
    std::string userData;
    int64_t tag = 0;
    int textId = 0;
    std::string layoutText;
  };

  ControlKind Kind() const override { return ControlKind::Combo; }
  std::string_view ClassName() const override { return "Combo"; }
  bool IsA(std::string_view typeName) const override;

  int ItemCount() const { return static_cast<int>(items_.size()); }
  const Item& ItemAt(int index) const { return items_.at(static_cast<size_t>(index)); }
  const std::vector<Item>& Items() const { return items_; }
  int AddItem(std::string_view text, std::string_view userData = "", int64_t tag = 0);
  void SetItemText(int index, std::string_view text);
  bool RemoveItem(int index);
  void RemoveAll();
  // Index of the first item with that text (exact), or -1.
  int FindItem(std::string_view text) const;

  int CurSel() const { return curSel_; }
  // Selects an item (-1: none); "selectchanged" when notify and it changed.
  bool SelectItem(int index, bool notify = true);
  bool IsEditable() const { return editable_; }

  // The user chose an item / typed into the box (editable only).
  bool UserSelect(int index);
  bool UserType(std::string_view text);

  bool SetAttribute(std::string_view name, std::string_view value, std::string* error = nullptr) override;

 private:
  friend class LayoutBuilder;
  friend class Window;
  std::vector<Item> items_;
  int curSel_ = -1;
  bool editable_ = false;
};

// A pop-up menu (the root of a menu layout) and its items. An item with children is
// a sub-menu.
class MenuItem : public Container {
 public:
  ControlKind Kind() const override { return ControlKind::MenuItem; }
  std::string_view ClassName() const override { return "MenuItem"; }
  bool IsA(std::string_view typeName) const override;
  bool IsChecked() const { return checked_; }
  void SetChecked(bool checked);
  bool IsSeparator() const { return separator_; }
  bool SetAttribute(std::string_view name, std::string_view value, std::string* error = nullptr) override;

 private:
  bool checked_ = false;
  bool separator_ = false;
};

class Menu : public Container {
 public:
  ControlKind Kind() const override { return ControlKind::Menu; }
  std::string_view ClassName() const override { return "Menu"; }
  bool IsA(std::string_view typeName) const override;
};

}  // namespace velmora::ui
