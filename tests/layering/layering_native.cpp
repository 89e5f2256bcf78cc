// The layering of the sources: which folder may include which, and where Windows
// headers and _WIN32 may appear. The table is the one of docs/layering.md; the
// libraries are linked in the same order, so a wrong-way call does not link either.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace velmora::layering {
namespace {

namespace fs = std::filesystem;

// Each folder of src/ with the folders its files may include (besides its own).
// Lower layers come first; a folder may include any folder below it that is listed.
const std::map<std::string, std::set<std::string>>& AllowedIncludes() {
  static const std::map<std::string, std::set<std::string>> table = [] {
    const std::set<std::string> platformPorts = {"common", "platform"};
    const std::set<std::string> belowBase = {"common", "platform", "ui"};
    const std::set<std::string> belowCatalogue = {"common", "platform", "ui", "base"};
    const std::set<std::string> belowEngine = {"common", "platform", "ui", "base", "catalogue"};
    const std::set<std::string> belowPages = {"common", "platform", "ui", "base", "catalogue", "engine", "devices"};
    // The device pages are wizard pages: they derive from the wizard's page and enter
    // its pages; the wizard reaches them only by name and through its own interfaces.
    std::set<std::string> devicePages = belowPages;
    devicePages.insert("wizard");
    std::set<std::string> belowApp = belowPages;
    belowApp.insert({"wizard", "diagnostics", "devices/pages"});
    std::set<std::string> entry = belowApp;
    entry.insert({"app", "platform/sim", "platform/win32", "platform/posix", "ui/headless", "ui/win32", "tools"});
    return std::map<std::string, std::set<std::string>>{
        {"common", {}},
        {"platform", {"common"}},
        {"platform/sim", platformPorts},
        {"platform/win32", platformPorts},
        {"platform/posix", platformPorts},
        {"ui", {"common", "platform"}},
        {"ui/headless", {"common", "platform", "ui"}},
        {"ui/win32", {"common", "platform", "ui"}},
        {"base", belowBase},
        {"catalogue", belowCatalogue},
        {"engine", belowEngine},
        {"devices", belowEngine},
        {"wizard", belowPages},
        {"diagnostics", belowPages},
        {"devices/pages", devicePages},
        {"app", belowApp},
        {"entry", entry},
    };
  }();
  return table;
}

// The table's folder that holds a path relative to src/ (the longest match).
std::string FolderOf(const std::string& relative) {
  std::string best;
  for (const auto& [folder, allowed] : AllowedIncludes()) {
    if (relative.compare(0, folder.size() + 1, folder + "/") == 0 && folder.size() > best.size()) best = folder;
  }
  return best;
}

struct Include {
  int line;
  std::string path;
};

// The quoted includes of a file.
std::vector<Include> QuotedIncludes(const fs::path& file) {
  std::vector<Include> out;
  std::ifstream in(file);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line.compare(i, 8, "#include") != 0) continue;
    size_t open = line.find('"', i);
    if (open == std::string::npos) continue;
    size_t close = line.find('"', open + 1);
    if (close == std::string::npos) continue;
    out.push_back({number, line.substr(open + 1, close - open - 1)});
  }
  return out;
}

bool IsSource(const fs::path& p) {
  const std::string ext = p.extension().string();
  return ext == ".cpp" || ext == ".h" || ext == ".inc";
}

std::vector<fs::path> SourcesBelow(const fs::path& root) {
  std::vector<fs::path> out;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file() && IsSource(e.path())) out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

const fs::path kSource = fs::path(VELMORA_SOURCE_DIR);

TEST(Layering, EveryFolderOfTheProgramIsInTheTable) {
  std::set<std::string> missing;
  for (const fs::path& file : SourcesBelow(kSource / "src")) {
    const std::string relative = fs::relative(file, kSource / "src").generic_string();
    if (FolderOf(relative).empty()) missing.insert(fs::path(relative).parent_path().generic_string());
  }
  for (const std::string& folder : missing) ADD_FAILURE() << "src/" << folder << " is not in the layering table";
}

TEST(Layering, IncludesRunOneWay) {
  for (const fs::path& file : SourcesBelow(kSource / "src")) {
    const std::string relative = fs::relative(file, kSource / "src").generic_string();
    const std::string from = FolderOf(relative);
    if (from.empty()) continue;  // reported above
    const std::set<std::string>& allowed = AllowedIncludes().at(from);
    for (const Include& inc : QuotedIncludes(file)) {
      std::string to;
      if (inc.path.find('/') == std::string::npos) {
        // A file of the same folder, or of tools/ (only the entry points use those).
        to = fs::exists(file.parent_path() / inc.path) ? from : "tools";
      } else {
        to = FolderOf(inc.path);
        if (to.empty()) to = inc.path.substr(0, inc.path.find('/'));
      }
      if (to == from) continue;
      EXPECT_TRUE(allowed.count(to))
          << "src/" << relative << ":" << inc.line << " includes \"" << inc.path << "\": " << from << " may not use "
          << to;
    }
  }
}

// Where the Windows headers and the _WIN32 test may appear: the Windows adapters,
// the Windows parts of tools/ (file names with "win32") and Windows-only test files.
bool MayUseWindows(const std::string& relative) {
  const std::string name = fs::path(relative).filename().string();
  if (relative.rfind("src/platform/win32/", 0) == 0 || relative.rfind("src/ui/win32/", 0) == 0) return true;
  if (relative.rfind("src/entry/", 0) == 0 && name.find("win32") != std::string::npos) return true;
  if (relative.rfind("tools/", 0) == 0 && name.find("win32") != std::string::npos) return true;
  if (relative.rfind("tests/", 0) == 0 &&
      (name.find("_win32.") != std::string::npos || relative.rfind("tests/ui_win32/", 0) == 0))
    return true;
  return false;
}

// The Windows SDK headers the rule covers.
const std::set<std::string>& WindowsHeaders() {
  static const std::set<std::string> headers = {"windows.h", "winspool.h", "setupapi.h", "cfgmgr32.h", "winsock2.h",
                                                "ws2tcpip.h", "shellapi.h", "shlobj.h", "commctrl.h", "winsvc.h",
                                                "bluetoothapis.h", "wlanapi.h", "wintrust.h", "richedit.h"};
  return headers;
}

bool IsIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// "_WIN32" as a whole identifier (not SERVICE_WIN32_OWN_PROCESS).
bool MentionsWin32Macro(const std::string& line) {
  for (size_t at = line.find("_WIN32"); at != std::string::npos; at = line.find("_WIN32", at + 1)) {
    bool before = at > 0 && IsIdentifierChar(line[at - 1]);
    bool after = at + 6 < line.size() && IsIdentifierChar(line[at + 6]);
    if (!before && !after) return true;
  }
  return false;
}

TEST(Layering, WindowsHeadersOnlyInTheWindowsParts) {
  for (const char* root : {"src", "tests", "tools", "bench", "fuzz"}) {
    if (!fs::exists(kSource / root)) continue;
    for (const fs::path& file : SourcesBelow(kSource / root)) {
      const std::string relative = fs::relative(file, kSource).generic_string();
      if (MayUseWindows(relative) || relative == "tests/layering/layering_native.cpp") continue;  // not this checker
      std::ifstream in(file);
      std::string line;
      int number = 0;
      while (std::getline(in, line)) {
        ++number;
        std::string lower = line;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        size_t i = lower.find_first_not_of(" \t");
        if (i != std::string::npos && lower.compare(i, 8, "#include") == 0) {
          size_t open = lower.find_first_of("<\"", i);
          size_t close = open == std::string::npos ? open : lower.find_first_of(">\"", open + 1);
          if (close != std::string::npos) {
            std::string header = lower.substr(open + 1, close - open - 1);
            EXPECT_FALSE(WindowsHeaders().count(header)) << relative << ":" << number << " includes <" << header << ">";
          }
        }
        EXPECT_FALSE(MentionsWin32Macro(line)) << relative << ":" << number << " tests _WIN32";
      }
    }
  }
}

// The checks themselves: a table of made-up cases.
TEST(Layering, TheRulesAnswerAsTheTableSays) {
  EXPECT_EQ(FolderOf("platform/sim/core.h"), "platform/sim");
  EXPECT_EQ(FolderOf("platform/files.h"), "platform");
  EXPECT_EQ(FolderOf("devices/pages/x.cpp"), "devices/pages");
  EXPECT_EQ(FolderOf("nowhere/x.cpp"), "");
  EXPECT_TRUE(AllowedIncludes().at("engine").count("catalogue"));
  EXPECT_FALSE(AllowedIncludes().at("catalogue").count("engine"));
  EXPECT_FALSE(AllowedIncludes().at("engine").count("wizard"));
  EXPECT_FALSE(AllowedIncludes().at("wizard").count("app"));
  EXPECT_FALSE(AllowedIncludes().at("app").count("platform/sim"));
  EXPECT_TRUE(MentionsWin32Macro("#ifdef _WIN32"));
  EXPECT_TRUE(MentionsWin32Macro("#if defined(_WIN32)"));
  EXPECT_FALSE(MentionsWin32Macro("uint32_t type = 0x10;  // SERVICE_WIN32_OWN_PROCESS"));
  EXPECT_FALSE(MentionsWin32Macro("_WIN32_WINNT"));
  EXPECT_TRUE(MayUseWindows("tests/contract/contract_win32.cpp"));
  EXPECT_FALSE(MayUseWindows("tests/contract/contract_sim.cpp"));
  EXPECT_FALSE(MayUseWindows("src/engine/extraction.cpp"));
}

}  // namespace
}  // namespace velmora::layering
