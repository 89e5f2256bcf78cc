#include "engine/folders.h"

#include <vector>

#include "common/text.h"
#include "platform/errors.h"
#include "platform/platform.h"

namespace velmora::engine {

void DeleteFolderContents(const std::string& folder) {
  platform::Files& files = *platform::Current().files;
  std::string base = text::WithTrailingBackslash(folder);
  std::vector<platform::FolderEntry> entries;
  if (files.ListFolder(base, entries) != platform::kOk) return;
  for (const platform::FolderEntry& e : entries) {
    if (e.name == "." || e.name == "..") continue;
    std::string path = base + e.name;
    if (e.isFolder) {
      DeleteFolderContents(path);
      files.RemoveFolder(path);
    } else {
      files.DeleteFile(path);
    }
  }
}

}  // namespace velmora::engine
