// The rules of the source tree as data, and the checks that read a tree against them:
// which folder belongs to which library, which library may include which, where pages,
// dialogs and controls live, and where the Windows headers may appear. The checks take
// the root of a tree, so a test can plant a fault in a tree of its own and see it found.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace velmora::layering {

// A folder of src/ and the library it belongs to. A recursive folder takes its
// sub-folders too (the simulated machine and the Windows adapters keep one sub-folder
// per service); any other folder holds its own files only, so a new folder is placed
// in the table on purpose, not by accident.
struct FolderRule {
  std::string folder;
  std::string library;
  bool recursive = false;
};
const std::vector<FolderRule>& Folders();

// Each library with the libraries its files may include besides its own.
const std::map<std::string, std::set<std::string>>& AllowedLibraries();

// The library of a path relative to src/ (a file's own path, or an include's), "" when
// no folder of the table holds it.
std::string LibraryOf(const std::string& relative);

// One broken rule: where, and what.
struct Finding {
  std::string where;  // path relative to the root, with ":line" when a line is meant
  std::string what;
};

// Every file of <root>/src in a folder the table does not know.
std::vector<Finding> UnknownFolders(const std::filesystem::path& root);
// Every quoted include of <root>/src that runs against the table.
std::vector<Finding> WrongWayIncludes(const std::filesystem::path& root);
// Pages (form_*) and dialogs (dlg_*) outside the pages area and the frame's dialogs;
// any other file in those folders that is a control (*_peer, *UI class files).
std::vector<Finding> MisplacedRoles(const std::filesystem::path& root);

// Where Windows headers and the _WIN32 test may appear (a path relative to the root).
bool MayUseWindows(const std::string& relative);
bool MentionsWin32Macro(const std::string& line);
const std::set<std::string>& WindowsHeaders();

// The source files below a folder, sorted.
std::vector<std::filesystem::path> SourcesBelow(const std::filesystem::path& folder);

}  // namespace velmora::layering
