/*
 * Holds the tree's layering as two tables built once on first use: one maps folders to libraries,
 * the other lists which libraries each library may use. LibraryOf maps a path to a library through
 * the longest matching folder rule. UnknownFolders, WrongWayIncludes and MisplacedRoles each walk
 * the sorted files below <root>/src and turn each breach into a Finding whose path is relative to
 * root. WrongWayIncludes calls AllowedLibraries().at() with every library LibraryOf returns, so
 * each library named in Folders needs a key in that table. The Windows predicates are plain
 * functions that the tests apply line by line.
 */
#include "layering/layering_rules.h"

#include <algorithm>
#include <cctype>
#include <fstream>

namespace velmora::layering {
namespace {

namespace fs = std::filesystem;

// base is taken by value, so each layer's set is built on the one below without changing it.
std::set<std::string> Plus(std::set<std::string> base, std::initializer_list<std::string> more) {
  base.insert(more);
  return base;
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
    // Only lines that begin with "#include" after spaces or tabs count, and only the "…" form: an
    // include in angle brackets has no '"' and is skipped. Line numbers start at 1. A file that
    // cannot be opened yields an empty list.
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
  // Only these three extensions are read by the checks; a file with any other extension is ignored
  // by every check.
  return ext == ".cpp" || ext == ".h" || ext == ".inc";
}

bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// For example, "pages/setup/form_a.cpp" gives "pages/setup". A file lying directly in src gives
// "".
std::string FolderOfFile(const std::string& relative) { return fs::path(relative).parent_path().generic_string(); }

}  // namespace

const std::vector<FolderRule>& Folders() {
  // A rule that is not recursive matches only its exact folder. A new sub-folder therefore has no
  // library until a rule for it is added.
  static const std::vector<FolderRule> folders = {
      {"common", "common"},
      {"platform", "platform"},
      {"platform/sim", "platform_sim", true},
      {"platform/win32", "platform_win32", true},
      {"platform/posix", "platform_posix"},
      // The toolkit: its core, its controls and its layouts are one library.
      {"ui", "ui"},
      {"ui/controls", "ui"},
      {"ui/layouts", "ui"},
      {"ui/headless", "ui_headless"},
      // The native backend: its core and one peer per control kind.
      {"ui/win32", "ui_win32"},
      {"ui/win32/controls", "ui_win32"},
      {"base", "base"},
      {"catalogue", "catalogue"},
      {"engine", "engine"},
      {"devices", "devices"},
      // The wizard's frame, its own dialogs and its views (custom controls).
      {"wizard", "wizard"},
      {"wizard/dialogs", "wizard"},
      {"wizard/views", "wizard"},
      {"diagnostics", "diagnostics"},
      // The pages, one library per road.
      {"pages/setup", "pages_setup"},
      {"pages/devices", "pages_devices"},
      {"pages/network", "pages_network"},
      {"pages/removal", "pages_removal"},
      {"pages/diagnostics", "pages_diagnostics"},
      {"app", "app"},
      {"entry", "entry"},
  };
  return folders;
}

const std::map<std::string, std::set<std::string>>& AllowedLibraries() {
  // The sets nest: ports, then belowCatalogue, belowEngine, belowWizard, belowPages and belowApp.
  // For example, engine may use common, platform, base and catalogue, and wizard adds engine,
  // devices and ui. The platform and ui backends appear only in entry's set. "tools" is not a
  // folder of the table; it is the name WrongWayIncludes gives to a bare include that is not found
  // beside the file.
  static const std::map<std::string, std::set<std::string>> table = [] {
    const std::set<std::string> ports = {"common", "platform"};
    const std::set<std::string> belowCatalogue = Plus(ports, {"base"});
    const std::set<std::string> belowEngine = Plus(belowCatalogue, {"catalogue"});
    // The window layers: the toolkit joins here, above the device logic.
    const std::set<std::string> belowWizard = Plus(belowEngine, {"engine", "devices", "ui"});
    // No road's set holds another road, so an include from one road into another is reported.
    const std::set<std::string> belowPages = Plus(belowWizard, {"wizard", "diagnostics"});
    const std::set<std::string> belowApp =
        Plus(belowPages, {"pages_setup", "pages_devices", "pages_network", "pages_removal", "pages_diagnostics"});
    return std::map<std::string, std::set<std::string>>{
        {"common", {}},
        {"platform", {"common"}},
        {"platform_sim", ports},
        {"platform_win32", ports},
        {"platform_posix", ports},
        {"ui", ports},
        {"ui_headless", Plus(ports, {"ui"})},
        {"ui_win32", Plus(ports, {"ui"})},
        {"base", ports},
        {"catalogue", belowCatalogue},
        {"engine", belowEngine},
        {"devices", belowEngine},
        {"wizard", belowWizard},
        {"diagnostics", belowWizard},
        // Each road stands on the frame; roads never include each other.
        {"pages_setup", belowPages},
        {"pages_devices", belowPages},
        {"pages_network", belowPages},
        {"pages_removal", belowPages},
        {"pages_diagnostics", belowPages},
        {"app", belowApp},
        {"entry", Plus(belowApp, {"app", "platform_sim", "platform_win32", "platform_posix", "ui_headless", "ui_win32",
                                  "tools"})},
    };
  }();
  return table;
}

std::string LibraryOf(const std::string& relative) {
  const std::string folder = FolderOfFile(relative);
  const FolderRule* best = nullptr;
  for (const FolderRule& rule : Folders()) {
    // The "/" keeps platform/sim from taking a folder like platform/simulator. Because the
    // comparison below is strict, an equal-length match does not replace the first one. For
    // example, "platform/sim/spooler" matches only the recursive platform/sim rule, since platform
    // is not recursive, so it gives platform_sim.
    const bool holds = folder == rule.folder || (rule.recursive && StartsWith(folder, rule.folder + "/"));
    if (holds && (best == nullptr || rule.folder.size() > best->folder.size())) best = &rule;
  }
  return best != nullptr ? best->library : std::string();
}

std::vector<fs::path> SourcesBelow(const fs::path& folder) {
  std::vector<fs::path> out;
  // A missing folder gives an empty list. Sorting makes the order of findings stable.
  if (!fs::exists(folder)) return out;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file() && IsSource(e.path())) out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<Finding> UnknownFolders(const fs::path& root) {
  // A set gives one finding per folder, however many files lie in it, and sorts the folders by
  // name.
  std::set<std::string> missing;
  for (const fs::path& file : SourcesBelow(root / "src")) {
    const std::string relative = fs::relative(file, root / "src").generic_string();
    if (LibraryOf(relative).empty()) missing.insert(FolderOfFile(relative));
  }
  std::vector<Finding> out;
  for (const std::string& folder : missing) out.push_back({"src/" + folder, "is not in the layering table"});
  return out;
}

std::vector<Finding> WrongWayIncludes(const fs::path& root) {
  std::vector<Finding> out;
  for (const fs::path& file : SourcesBelow(root / "src")) {
    const std::string relative = fs::relative(file, root / "src").generic_string();
    const std::string from = LibraryOf(relative);
    if (from.empty()) continue;  // UnknownFolders reports it
    const std::set<std::string>& allowed = AllowedLibraries().at(from);
    for (const Include& inc : QuotedIncludes(file)) {
      std::string to;
      // A bare name is taken as this file's own library when the file exists beside it, and as
      // "tools" otherwise.
      if (inc.path.find('/') == std::string::npos) {
        // A file of the same folder, or of tools/ (only the entry points use those).
        to = fs::exists(file.parent_path() / inc.path) ? from : "tools";
      } else {
        to = LibraryOf(inc.path);
        // A path with '/' that no rule holds is named after its first segment, for example
        // "nowhere". No allowed set holds such a name, so the include is reported.
        if (to.empty()) to = inc.path.substr(0, inc.path.find('/'));
      }
      // For example, src/devices/usb.cpp including "ui/window.h" gives "ui". That name is missing
      // from belowEngine, so the finding reads "src/devices/usb.cpp:1 … devices may not use ui".
      if (to == from || allowed.count(to)) continue;
      out.push_back({"src/" + relative + ":" + std::to_string(inc.line),
                     "includes \"" + inc.path + "\": " + from + " may not use " + to});
    }
  }
  return out;
}

std::vector<Finding> MisplacedRoles(const fs::path& root) {
  std::vector<Finding> out;
  for (const fs::path& file : SourcesBelow(root / "src")) {
    const std::string relative = fs::relative(file, root / "src").generic_string();
    const std::string name = file.filename().string();
    const std::string folder = FolderOfFile(relative);
    const bool pagesArea = StartsWith(folder, "pages/");
    // The else-if chain gives a file at most one finding. A form_ file is accepted at any depth
    // below pages/. A dlg_ file is also accepted in wizard/dialogs.
    if (StartsWith(name, "form_") && !pagesArea) {
      out.push_back({"src/" + relative, "is a page outside the pages area (src/pages/<road>/)"});
    } else if (StartsWith(name, "dlg_") && !pagesArea && folder != "wizard/dialogs") {
      out.push_back({"src/" + relative, "is a dialog outside the pages area and the frame's dialogs"});
    } else if (name.find("_peer.") != std::string::npos && folder != "ui/win32/controls" && name != "native_peer.h" &&
               name != "native_peer.cpp") {
      out.push_back({"src/" + relative, "is a control's native peer outside ui/win32/controls"});
    }
  }
  return out;
}

// Unlike LibraryOf, this takes a path relative to the root and not to src/. The entry and tools
// files qualify by having "win32" anywhere in their name; test files qualify by "_win32." in the
// name or by lying in tests/ui_win32/.
bool MayUseWindows(const std::string& relative) {
  const std::string name = fs::path(relative).filename().string();
  if (StartsWith(relative, "src/platform/win32/") || StartsWith(relative, "src/ui/win32/")) return true;
  if (StartsWith(relative, "src/entry/") && name.find("win32") != std::string::npos) return true;
  if (StartsWith(relative, "tools/") && name.find("win32") != std::string::npos) return true;
  if (StartsWith(relative, "tests/") &&
      (name.find("_win32.") != std::string::npos || StartsWith(relative, "tests/ui_win32/")))
    return true;
  return false;
}

const std::set<std::string>& WindowsHeaders() {
  // Every entry is lowercase, because the test lowercases each include before the lookup.
  static const std::set<std::string> headers = {"windows.h", "winspool.h", "setupapi.h", "cfgmgr32.h", "winsock2.h",
                                                "ws2tcpip.h", "shellapi.h", "shlobj.h", "commctrl.h", "winsvc.h",
                                                "bluetoothapis.h", "wlanapi.h", "wintrust.h", "richedit.h"};
  return headers;
}

bool MentionsWin32Macro(const std::string& line) {
  auto identifierChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  // The length of "_WIN32" is 6, so line[at + 6] is the character just after it. A rejected match
  // resumes the search one past its start. For example, "#if defined(_WIN32)" has '(' before and
  // ')' after, so it returns true.
  for (size_t at = line.find("_WIN32"); at != std::string::npos; at = line.find("_WIN32", at + 1)) {
    bool before = at > 0 && identifierChar(line[at - 1]);
    bool after = at + 6 < line.size() && identifierChar(line[at + 6]);
    if (!before && !after) return true;
  }
  return false;
}

}  // namespace velmora::layering
