/*
 * Builds and drives the language dialog. OnInit clears the first column and adds one radio option
 * for each LanguageTable row, in the column that row names. It then selects the option of the
 * current language. A selection change on an option named with kLanguageOptionPrefix reaches
 * ChooseOption, which switches the language, reloads the main window and this dialog, and stores
 * the option's id in the profile.
 */
#include "wizard/dialogs/dlg_soft_language.h"

#include <string>

#include "base/settings.h"
#include "base/translate.h"
#include "common/text.h"
#include "wizard/language.h"

namespace velmora::wizard {
namespace {

// Indexed by a row's column number minus one, so row.column must be 1 to 3.
constexpr const char* kColumns[] = {"vert1", "vert2", "vert3"};

}  // namespace

CDlgSoftLanguage::CDlgSoftLanguage(ui::Window* mainWindow) : mainWindow_(mainWindow) {
  SetWindowClassName("DlgSoftLanguage");
}

int CDlgSoftLanguage::Run(ui::Window* owner) { return DoModal(kDlgSoftLanguageLayout, owner); }

void CDlgSoftLanguage::OnInit() {
  // The layout's first column holds placeholders for the designer.
  if (auto* first = Find<ui::Container>(kColumns[0])) first->RemoveAll();
  for (const LanguageRow& row : LanguageTable()) {
    auto* column = Find<ui::Container>(kColumns[row.column - 1]);
    if (column == nullptr) continue;
    auto* option = column->AddNew<ui::Option>();
    option->SetName(row.optionName);
    // The text, user data and tag set here are what ChooseOption later reads: the folder name from
    // the user data and the language id from the tag.
    option->SetText(row.id == kLanguageFollowSystem ? base::Translate(kFollowSystemSource) : std::string(row.nativeName));
    option->SetUserData(row.id == kLanguageFollowSystem ? kFollowSystemFolder : row.folder);
    option->SetTag(row.id);
    ApplyStyle(*option, "style_radio");
    option->SetGroup(kLanguageOptionGroup);
    option->SetAttribute("cursor", "hand");
  }
  SelectCurrentLanguage();
}

void CDlgSoftLanguage::SelectCurrentLanguage() {
  // For a current language named "English" the option sought is "menu_lang_English".
  const std::string wanted = kLanguageOptionPrefix + CurrentLanguageName();
  // Option names compare ignoring case; only the three columns are searched.
  for (const char* columnName : kColumns) {
    auto* column = Find<ui::Container>(columnName);
    if (column == nullptr) continue;
    for (int i = 0; i < column->ChildCount(); ++i) {
      auto* option = dynamic_cast<ui::Option*>(column->ChildAt(i));
      if (option != nullptr && text::EqualsNoCase(option->Name(), wanted)) {
        option->Selected(true, false);
        return;
      }
    }
  }
  // When no option matched, the follow-system option is selected instead.
  if (auto* followSystem = Find<ui::Option>(FindLanguage(kLanguageFollowSystem)->optionName)) {
    followSystem->Selected(true, false);
  }
}

void CDlgSoftLanguage::OnNotify(const ui::Notify& notify) {
  if (notify.kind != ui::NotifyKind::SelectChanged || notify.sender == nullptr) return;
  if (!text::StartsWithNoCase(notify.sender->Name(), kLanguageOptionPrefix)) return;
  ChooseOption(*notify.sender);
}

void CDlgSoftLanguage::ChooseOption(const ui::Control& option) {
  const std::string folderName = option.UserData();
  const int id = static_cast<int>(option.Tag());
  if (id == kLanguageFollowSystem) {
    // The package has no folder for "follow the system": the running program shows
    // at once what the next start will choose.
    wizard::ApplyLanguage(SystemLanguage());
  } else {
    SetLanguage(LanguageFolderOf(folderName), folderName);
  }
  if (mainWindow_ != nullptr && mainWindow_->IsCreated()) {
    mainWindow_->ReloadLanguage();
    mainWindow_->InvalidateLayout();
  }
  ReloadLanguage();
  InvalidateLayout();
  // The id is stored rather than the folder, so follow-system, which has no folder, is kept as its
  // own id.
  base::WriteProfileInt(kLanguageSection, kLanguageValue, id);
}

}  // namespace velmora::wizard
