// Data exchange: binds named controls of a window to fields of a record, so a dialog
// loads the record into its controls when it opens and saves them back on OK.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmora::ui {

class Window;

class DataExchange {
 public:
  explicit DataExchange(Window& window) : window_(window) {}

  // The text of an edit, IP address box, combo box (its edit text) or label.
  void BindText(std::string_view control, std::string* value);
  // An option or check box: selected <-> value != 0 (saved as 1 or 0).
  void BindCheck(std::string_view control, int* value);
  // A radio pair: value 1 selects `whenOne`, any other value `otherwise`; saving
  // gives 1 when `whenOne` is selected, else 0.
  void BindOptionPair(std::string_view whenOne, std::string_view otherwise, int* value);

  // Record -> controls (options are selected without notification) and
  // controls -> record. False, with LastError(), when a bound control is missing or
  // of another kind; the bindings before it have been exchanged.
  bool Load();
  bool Save();
  const std::string& LastError() const { return lastError_; }

 private:
  enum class Kind { Text, Check, Pair };
  struct Binding {
    Kind kind;
    std::string first;
    std::string second;
    std::string* text = nullptr;
    int* number = nullptr;
  };
  bool Exchange(bool save);

  Window& window_;
  std::vector<Binding> bindings_;
  std::string lastError_;
};

}  // namespace velmora::ui
