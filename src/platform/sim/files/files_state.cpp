/*
 * Linear look-ups over the files' state. Short names match on an exact folder key and a
 * case-insensitive name, and links match on an exact lower-case path. Each search takes the first
 * match in list order and gives "" or null when nothing matches.
 */
#include "platform/sim/files/files_state.h"

#include "common/text.h"

namespace velmora::sim {

std::string FilesState::ShortNameOf(const std::string& folderKey, const std::string& longName) const {
  for (const auto& e : shortNames)
    if (e.folder == folderKey && text::EqualsNoCase(e.longName, longName)) return e.shortName;
  return "";
}

std::string FilesState::LongNameOf(const std::string& folderKey, const std::string& shortName) const {
  for (const auto& e : shortNames)
    if (e.folder == folderKey && text::EqualsNoCase(e.shortName, shortName)) return e.longName;
  return "";
}

const FileLink* FilesState::FindLink(const std::string& key) const {
  for (const auto& l : links)
    if (l.path == key) return &l;
  return nullptr;
}

// Erases only the first link with this path and reports whether there was one.
bool FilesState::RemoveLink(const std::string& key) {
  for (auto it = links.begin(); it != links.end(); ++it) {
    if (it->path == key) {
      links.erase(it);
      return true;
    }
  }
  return false;
}

}  // namespace velmora::sim
