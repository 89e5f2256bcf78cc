/*
 * Normalises resource paths and keeps resource bytes in memory behind one mutex.
 * NormaliseResourcePath splits on either slash and drops empty and "." segments. Every memory
 * entry is keyed by the upper-cased normalised path, so Add, AddBytes, Remove and Read with
 * differently spelled paths meet the same entry. Read copies the stored bytes out and counts each
 * call, hits and misses alike.
 */
#include "ui/resource_source.h"

#include "common/text.h"

namespace velmora::ui {

std::string NormaliseResourcePath(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  size_t i = 0;
  while (i < path.size()) {
    size_t j = i;
    while (j < path.size() && path[j] != '/' && path[j] != '\\') ++j;
    std::string_view part = path.substr(i, j - i);
    // Empty segments (from leading, trailing or doubled separators) and "." segments are dropped,
    // while ".." is kept as is; for example "\\x\\.\\y\\" becomes "x/y".
    if (!part.empty() && part != ".") {
      if (!out.empty()) out += '/';
      out.append(part);
    }
    i = j + 1;
  }
  return out;
}

namespace {
// Lookup ignores case because both the stored key and the looked-up key pass through ToUpper after
// normalising.
std::string Key(std::string_view path) { return text::ToUpper(NormaliseResourcePath(path)); }
}  // namespace

void MemoryResourceSource::Add(std::string_view path, std::string_view text) {
  AddBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

void MemoryResourceSource::AddBytes(std::string_view path, std::vector<uint8_t> bytes) {
  std::lock_guard lock(mutex_);
  // Adding the same path again in any spelling replaces the earlier bytes.
  entries_[Key(path)] = std::move(bytes);
}

void MemoryResourceSource::Remove(std::string_view path) {
  std::lock_guard lock(mutex_);
  entries_.erase(Key(path));
}

bool MemoryResourceSource::Read(const std::string& path, std::vector<uint8_t>& out) {
  std::lock_guard lock(mutex_);
  ++reads_;
  auto it = entries_.find(Key(path));
  if (it == entries_.end()) return false;
  out = it->second;
  return true;
}

size_t MemoryResourceSource::ReadCount() const {
  std::lock_guard lock(mutex_);
  return reads_;
}

}  // namespace velmora::ui
