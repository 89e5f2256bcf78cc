// The interface language: the language table, the current language (folder and
// name), the string table of run-time texts ("StringResource.lng") and the start-up
// choice. The layouts' own language files belong to the toolkit (ui::Window), which
// reads them from the folder this module gives it.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::wizard {

// One language of the table: Windows primary language id (31748 for Traditional
// Chinese, 0 for "follow the system"), folder under "Lang", the name the language
// dialog shows, the dialog option's name and the dialog column (1..3).
struct LanguageRow {
  int id;
  const char* folder;
  const char* nativeName;  // empty for the follow-system row: its text is translated
  const char* optionName;
  int column;
};

inline constexpr int kLanguageFollowSystem = 0;
inline constexpr int kLanguageEnglish = 9;
inline constexpr int kLanguageChineseSimplified = 4;
inline constexpr int kLanguageChineseTraditional = 31748;
inline constexpr const char* kFollowSystemFolder = "neutral";
inline constexpr const char* kFollowSystemSource = "跟随系统";
inline constexpr const char* kStringResourceFile = "StringResource.lng";
inline constexpr const char* kLanguageSection = "Language";
inline constexpr const char* kLanguageValue = "PrimaryID";
inline constexpr const char* kMorvexBrand = "Morvex";

// The 27 rows in the language dialog's order (the follow-system row first).
std::span<const LanguageRow> LanguageTable();
// The row of `id`, or nullptr.
const LanguageRow* FindLanguage(int id);
// "Lang\\" + folder.
std::string LanguageFolderOf(std::string_view folderName);

// Where language files come from: the bytes of a package path
// ("Lang\\English\\StringResource.lng"); false when there is no such entry. By default
// the toolkit's resource source when a toolkit exists, else the process-wide package.
using LanguageReader = std::function<bool(const std::string& path, std::vector<uint8_t>& out)>;
void SetLanguageReader(LanguageReader reader);  // empty: back to the default

// Stores folder and name, loads the folder's string table (a missing or malformed
// file leaves the table empty; nothing is reported) and makes the folder the toolkit's
// layout language folder when a toolkit exists (window thread).
void SetLanguage(const std::string& folder, const std::string& name);
std::string CurrentLanguageFolder();
std::string CurrentLanguageName();

// The language for the registry id `id` (0: follow the system), the user's UI
// language id and the current brand: the masked system id when `id` is 0, English for
// ids outside the table (0 and 9 included), and only Simplified Chinese (id 4) or
// English for the Morvex brand.
const LanguageRow& ResolveLanguage(int id, uint16_t userLanguage, std::string_view brand);
// SetLanguage with the row's folder and name.
void ApplyLanguage(const LanguageRow& row);
// What following the system gives now (the user's UI language and the current brand).
const LanguageRow& SystemLanguage();

// The start-up choice from the registry value Language\PrimaryID, the system's UI
// language and the current profile's brand; also sets the calling thread's UI
// language to the user's default. Returns the id the choice was made from.
int ChooseStartupLanguage();

}  // namespace velmora::wizard
