#include "wizard/language.h"

#include <mutex>

#include "base/process_state.h"
#include "base/settings.h"
#include "base/translate.h"
#include "catalogue/package.h"
#include "platform/platform.h"
#include "ui/toolkit.h"

namespace velmora::wizard {
namespace {

// The native names are shown as they are: they are not run-time texts to translate.
constexpr LanguageRow kTable[] = {
    {0, "", "", "menu_lang_auto", 1},
    {1, "Arabic", "بالعربية", "menu_lang_Arabic", 1},
    {2, "Bulgarian", "Български", "menu_lang_Bulgarian", 1},
    {4, "ChineseSimplified", "中文简体", "menu_lang_ChineseSimplified", 1},  // no translation
    {31748, "ChineseTraditional", "中文繁體", "menu_lang_ChineseTraditional", 1},  // no translation
    {5, "Czech", "Čeština", "menu_lang_Czech", 1},
    {6, "Danish", "Dansk", "menu_lang_Danish", 1},
    {19, "Dutch", "Nederlands", "menu_lang_Dutch", 1},
    {9, "English", "English", "menu_lang_English", 1},
    {37, "Estonian", "Eesti keel", "menu_lang_Estonian", 2},
    {11, "Finnish", "suomi", "menu_lang_Finnish", 2},
    {12, "French", "Français", "menu_lang_French", 2},
    {7, "German", "Deutsch", "menu_lang_German", 2},
    {8, "Greek", "Ελληνικά", "menu_lang_Greek", 2},
    {14, "Hungarian", "Magyar", "menu_lang_Hungarian", 2},
    {16, "Italian", "Italiano", "menu_lang_Italian", 2},
    {17, "Japanese", "日本語", "menu_lang_Japanese", 2},  // no translation
    {18, "Korean", "한국 사람", "menu_lang_Korean", 2},
    {21, "Polish", "Polski", "menu_lang_Polish", 3},
    {22, "Portuguese", "Português", "menu_lang_Portuguese", 3},
    {24, "Romanian", "Română", "menu_lang_Romanian", 3},
    {25, "Russian", "Русский язык", "menu_lang_Russian", 3},
    {36, "Slovenian", "slovenščina", "menu_lang_Slovenian", 3},
    {10, "Spanish", "Español", "menu_lang_Spanish", 3},
    {29, "Swedish", "Svenska", "menu_lang_Swedish", 3},
    {30, "Thai", "ภาษาไทย", "menu_lang_Thai", 3},
    {42, "Vietnamese", "Tiếng Việt", "menu_lang_Vietnamese", 3},
};

// The process-wide language state (the string table itself is the base layer's).
struct LanguageState {
  std::mutex lock;
  std::string folder;
  std::string name;
  LanguageReader reader;
};

LanguageState& State() {
  static LanguageState state;
  return state;
}

// The toolkit's resource source when the program has a toolkit (it reads the same
// package, or the tests' files), else the package itself.
bool ReadLanguageFile(const std::string& path, std::vector<uint8_t>& out) {
  if (ui::Toolkit* toolkit = ui::Toolkit::Current()) return toolkit->ReadResource(path, out);
  return catalogue::ThePackage().Read(path, out) == catalogue::PackageStatus::kOk;
}

}  // namespace

std::span<const LanguageRow> LanguageTable() { return kTable; }

const LanguageRow* FindLanguage(int id) {
  for (const LanguageRow& row : kTable) {
    if (row.id == id) return &row;
  }
  return nullptr;
}

std::string LanguageFolderOf(std::string_view folderName) { return "Lang\\" + std::string(folderName); }

void SetLanguageReader(LanguageReader reader) {
  LanguageState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  s.reader = std::move(reader);
}

void SetLanguage(const std::string& folder, const std::string& name) {
  LanguageState& s = State();
  {
    std::lock_guard<std::mutex> guard(s.lock);
    s.folder = folder;
    s.name = name;
    std::string path = folder;
    if (!path.empty() && path.back() != '\\') path += '\\';
    path += kStringResourceFile;
    std::vector<uint8_t> bytes;
    bool found = s.reader ? s.reader(path, bytes) : ReadLanguageFile(path, bytes);
    // A missing or malformed file: an empty table, every text stands for itself.
    if (!found) bytes.clear();
    base::LoadStringTable(bytes);
  }
  // The layouts' language files follow (set language runs on the window thread).
  if (ui::Toolkit* toolkit = ui::Toolkit::Current()) {
    toolkit->SetLanguageFolder(folder);
    toolkit->SetTranslator([](std::string_view source) { return base::Translate(source); });
  }
}

std::string CurrentLanguageFolder() {
  LanguageState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.folder;
}

std::string CurrentLanguageName() {
  LanguageState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.name;
}

const LanguageRow& ResolveLanguage(int id, uint16_t userLanguage, std::string_view brand) {
  if (id == kLanguageFollowSystem) id = userLanguage & 0x3FF;
  const LanguageRow* row = FindLanguage(id);
  if (row == nullptr || row->id == kLanguageFollowSystem) row = FindLanguage(kLanguageEnglish);
  // This brand offers only Simplified Chinese and English.
  if (brand == kMorvexBrand) {
    row = FindLanguage(id == kLanguageChineseSimplified ? kLanguageChineseSimplified : kLanguageEnglish);
  }
  return *row;
}

void ApplyLanguage(const LanguageRow& row) { SetLanguage(LanguageFolderOf(row.folder), row.folder); }

const LanguageRow& SystemLanguage() {
  return ResolveLanguage(kLanguageFollowSystem, platform::Current().system->UserDefaultUILanguage(),
                         base::TheProcessState().profileName);
}

int ChooseStartupLanguage() {
  platform::System& sys = *platform::Current().system;
  const uint16_t userLanguage = sys.UserDefaultUILanguage();
  const int id = base::GetProfileInt(kLanguageSection, kLanguageValue, kLanguageFollowSystem);
  ApplyLanguage(ResolveLanguage(id, userLanguage, base::TheProcessState().profileName));
  // System error descriptions come in the user's own language, whatever was chosen.
  sys.SetThreadUILanguage(userLanguage);
  return id;
}

}  // namespace velmora::wizard
