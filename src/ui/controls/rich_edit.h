// rich_edit.h: one of the built-in controls (ui/controls.h includes them all).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/controls/edit.h"

namespace velmora::ui {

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
  // The name of the native window class a backend realises the box as (a rich edit
  // class under this name); empty: the backend's own.
  virtual std::string_view NativeClassName() const { return {}; }

 private:
  void CountBreaks(std::string_view text);
  std::vector<Run> runs_{Run{}};
  size_t breaks_ = 0;
  bool endsWithCr_ = false;
  Append lastAppend_;
};

}  // namespace velmora::ui
