/*
 * Deletes a folder's contents depth-first and tests paths for reparse points; DeleteFolderContents
 * checks the top folder, then DeleteContents removes links without descending into them and
 * empties each real subfolder before removing it.
 */
#include "engine/folders.h"

#include <vector>

#include "common/text.h"
#include "platform/errors.h"
#include "platform/platform.h"

namespace velmora::engine {
namespace {

void DeleteContents(platform::Files& files, const std::string& folder) {
  std::string base = text::WithTrailingBackslash(folder);
  std::vector<platform::FolderEntry> entries;
  // A folder that cannot be listed is left as it is, with no error.
  if (files.ListFolder(base, entries) != platform::kOk) return;
  for (const platform::FolderEntry& e : entries) {
    if (e.name == "." || e.name == "..") continue;
    std::string path = base + e.name;
    if (e.isReparsePoint) {
      // The link itself goes; RemoveDirectory removes a junction without entering it.
      if (e.isFolder) {
        files.RemoveFolder(path);
      } else {
        files.DeleteFile(path);
      }
    } else if (e.isFolder) {
      // The subfolder must be empty before RemoveFolder can take it, so its contents go first.
      DeleteContents(files, path);
      files.RemoveFolder(path);
    } else {
      files.DeleteFile(path);
    }
  }
}

}  // namespace

bool IsReparsePoint(const std::string& path) {
  // Without a trailing backslash: the entry itself, not what it leads to.
  std::string entry = path;
  while (entry.size() > 3 && entry.back() == '\\') entry.pop_back();
  uint32_t attributes = 0;
  // A path whose attributes cannot be read, such as a missing one, counts as no link.
  return platform::Current().files->GetAttributes(entry, attributes) == platform::kOk &&
         (attributes & platform::kFileAttributeReparsePoint) != 0;
}

void DeleteFolderContents(const std::string& folder) {
  if (IsReparsePoint(folder)) return;
  DeleteContents(*platform::Current().files, folder);
}

}  // namespace velmora::engine
