// The drives of the machine: Windows paths resolved onto the host folders, 8.3 short
// names, and SimFiles, the files port.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/files.h"

namespace velmora::sim {

class Core;

// Host paths from and to UTF-8 on every host (POSIX bytes, Windows wide names).
std::filesystem::path HostPathFromUtf8(const std::string& utf8);
std::string HostPathToUtf8(const std::filesystem::path& path);

// A Windows path resolved onto the host folders.
struct ResolvedPath {
  uint32_t error = 0;  // the path itself is unusable (123, 53, 3 for a missing drive, 5)
  char drive = 'C';
  std::vector<std::string> given;   // normalised components as written
  std::vector<std::string> actual;  // the same with the names found on disk
  size_t found = 0;                 // leading components that exist
  bool lastFoundIsFolder = true;    // the deepest existing component (or the drive) is a folder
  bool absolute = true;             // written with a drive and a root
  bool trailingSeparator = false;
  bool isLink = false;  // the last component is a link, and it was not followed
  std::filesystem::path host;  // host path: found part with its real names + the rest as written

  bool Exists() const { return error == 0 && found == actual.size(); }
  bool IsFolder() const { return Exists() && lastFoundIsFolder; }
  bool IsRoot() const { return actual.empty(); }
  // The parent exists as a folder (the drive root counts).
  bool ParentIsFolder() const {
    if (error) return false;
    if (found >= actual.size()) return true;
    return found + 1 == actual.size() && lastFoundIsFolder;
  }
  // "C:\Users\Admin" with the names found on disk.
  std::string WindowsPath() const;
  // The path's key for short names and links: WindowsPath() in lower case.
  std::string Key() const;
  // The error for a missing file: 2 when only the last component is missing, else 3.
  uint32_t MissingError() const;
};

class SimFiles : public platform::Files {
 public:
  explicit SimFiles(Core& core) : core_(core) {}
  std::string ModulePath() override;
  uint32_t LocalAppDataFolder(std::string& path) override;
  uint32_t ProgramFilesFolder(std::string& path) override;
  uint32_t ShortPath(const std::string& path, std::string& shortPath) override;
  uint32_t CreateFolder(const std::string& path) override;
  uint32_t CreateFolderTree(const std::string& path) override;
  uint32_t RemoveFolder(const std::string& path) override;
  uint32_t DeleteFile(const std::string& path) override;
  uint32_t ListFolder(const std::string& folder, std::vector<platform::FolderEntry>& entries) override;
  bool Exists(const std::string& path, bool* isFolder) override;
  uint32_t GetAttributes(const std::string& path, uint32_t& attributes) override;
  std::unique_ptr<platform::File> Open(const std::string& path, platform::CreateDisposition disposition,
                                       uint32_t& error) override;
  uint32_t CopyFile(const std::string& source, const std::string& target, bool failIfExists) override;
  uint32_t SystemFolder(std::string& path) override;
  uint32_t DisableWow64FsRedirection(uintptr_t& previous) override;
  uint32_t RevertWow64FsRedirection(uintptr_t previous) override;

 private:
  Core& core_;
};

// Whether a component is a valid 8.3 name (and so needs no short name).
bool IsValidShortName(std::string_view name);
// Whether a host file name could exist on Windows (no reserved characters, no
// trailing dot or space, not a device name).
bool IsValidWindowsName(std::string_view name);
// Generates the short name for `longName` that no name in `taken` (compared ignoring
// case) uses: "ADMINI~1", "PROGRA~2", "LONGFI~1.TXT".
std::string MakeShortName(std::string_view longName, const std::vector<std::string>& taken);
// A host file error as a Win32 error number.
uint32_t HostError(const std::error_code& ec);
// Copies a host file's bytes over another's (made or cut to size), as CopyFile writes
// its target. (std::filesystem::copy_file of some C++ runtimes on Windows refuses an
// existing target even when told to overwrite it.)
uint32_t CopyHostFile(const std::filesystem::path& from, const std::filesystem::path& to);

// The most reparse points one path may pass through (then 1921).
inline constexpr int kMaxReparseHops = 63;

// A folder's key for its short names: the long path in lower case ("c:\users").
std::string FolderKey(char drive, const std::vector<std::string>& names, size_t count);

// One entry of a host folder that Windows could show.
struct HostEntry {
  std::string name;
  bool isFolder = false;
  bool isLink = false;
  uint64_t size = 0;
};
// The folder's entries in the folder's listing order (NTFS order when sorted); with
// `like`, only those whose name equals it ignoring case. Sizes are read only when asked.
std::vector<HostEntry> ReadHostFolder(const std::filesystem::path& folder, bool sorted = true, bool withSizes = true,
                                      std::string_view like = {});

// Makes a link at `linkPath` (its folder must exist, the name must be free) that
// leads to `target`: the stand-in on the host drive and the entry of the state.
uint32_t MakeLink(Core& core, const std::string& linkPath, const std::string& target, bool folder);
// Makes the host stand-ins of the state's links that are missing (after a load).
void EnsureLinkStandIns(Core& core);

// Gives 8.3 names to the entries of a folder that need one and have none yet, in the
// folder's listing order. `folderKey` is the folder's long path in lower case.
void AssignShortNames(Core& core, const std::string& folderKey, const std::filesystem::path& hostFolder);

}  // namespace velmora::sim
