// The drives' state that is not on the host folders: the 8.3 short names handed out.
#pragma once

#include <string>
#include <vector>

namespace velmora::sim {

struct ShortName {
  std::string folder;     // the folder's long path in lower case ("c:\users")
  std::string longName;   // "Administrator"
  std::string shortName;  // "ADMINI~1"
};

// The files' part of the machine.
struct FilesState {
  // In the order they were given (per folder, the folder's listing order).
  std::vector<ShortName> shortNames;

  // The short name given to `longName` in the folder, or "".
  std::string ShortNameOf(const std::string& folderKey, const std::string& longName) const;
  // The long name that has this short name in the folder, or "".
  std::string LongNameOf(const std::string& folderKey, const std::string& shortName) const;
};

}  // namespace velmora::sim
