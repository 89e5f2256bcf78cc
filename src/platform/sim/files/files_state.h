// The drives' state that is not on the host folders: the 8.3 short names handed out
// and the reparse points (junctions and symbolic links).
#pragma once

#include <map>
#include <string>
#include <thread>
#include <vector>

namespace velmora::sim {

struct ShortName {
  std::string folder;     // the folder's long path in lower case ("c:\users")
  std::string longName;   // "Administrator"
  std::string shortName;  // "ADMINI~1"
};

// A junction or symbolic link. On the host drive it is an empty folder (or file)
// standing in its place; every path through it leads to the target instead, as on
// Windows, while RemoveDirectory, DeleteFile and GetFileAttributes act on the link
// itself.
struct FileLink {
  std::string path;    // the link's long path in lower case ("c:\work\drivers\acme\amd64")
  std::string target;  // an absolute Windows path ("C:\Windows\System32"); may be missing
  bool folder = true;  // a junction or folder link; false: a link to a file
};

// The files' part of the machine.
struct FilesState {
  // In the order they were given (per folder, the folder's listing order).
  std::vector<ShortName> shortNames;
  std::vector<FileLink> links;

  // The short name given to `longName` in the folder, or "".
  std::string ShortNameOf(const std::string& folderKey, const std::string& longName) const;
  // The long name that has this short name in the folder, or "".
  std::string LongNameOf(const std::string& folderKey, const std::string& shortName) const;
  // The link at a long path in lower case (as FolderKey gives it), or null.
  const FileLink* FindLink(const std::string& key) const;
  bool RemoveLink(const std::string& key);
};

// What the files keep while the process runs: the threads that switched WOW64's
// file-system redirection off (Wow64DisableWow64FsRedirection).
struct FilesSession {
  std::map<std::thread::id, bool> fsRedirectionOff;
};

}  // namespace velmora::sim
