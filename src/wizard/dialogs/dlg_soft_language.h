// The language dialog: one option per language of the table, in three columns;
// choosing one switches the program's language at once and stores it for the next
// start.
#pragma once

#include "ui/dialog.h"
#include "ui/window.h"

namespace velmora::wizard {

inline constexpr const char* kDlgSoftLanguageLayout = "DlgSoftLanguage.xml";
inline constexpr const char* kLanguageOptionPrefix = "menu_lang_";
inline constexpr const char* kLanguageOptionGroup = "group_menu_language";

class CDlgSoftLanguage : public ui::Dialog {
 public:
  // `mainWindow`: the window whose texts follow the choice at once (may be null).
  explicit CDlgSoftLanguage(ui::Window* mainWindow);

  // Runs the dialog modally over `owner`; the dialog's result code.
  int Run(ui::Window* owner);

 protected:
  void OnInit() override;
  void OnNotify(const ui::Notify& notify) override;

 private:
  void SelectCurrentLanguage();
  void ChooseOption(const ui::Control& option);

  ui::Window* mainWindow_;
};

}  // namespace velmora::wizard
