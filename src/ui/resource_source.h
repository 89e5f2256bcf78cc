// Where the toolkit reads its layouts, language files and images: the package in the
// program, or memory in tests. Paths are package-relative; the toolkit hands them to
// the source normalised (forward slashes, no leading "./" or "/").
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::ui {

class ResourceSource {
 public:
  virtual ~ResourceSource() = default;
  // The bytes of an entry; false when there is none. Called on the UI thread (the
  // toolkit reads nothing on other threads).
  virtual bool Read(const std::string& path, std::vector<uint8_t>& out) = 0;
};

// "Lang\\English\\form_main.lng" -> "Lang/English/form_main.lng"; "./a//b" -> "a/b".
std::string NormaliseResourcePath(std::string_view path);

// A source backed by a function (the package reader plugs in this way).
class FunctionResourceSource : public ResourceSource {
 public:
  using ReadFn = std::function<bool(const std::string& path, std::vector<uint8_t>& out)>;
  explicit FunctionResourceSource(ReadFn fn) : fn_(std::move(fn)) {}
  bool Read(const std::string& path, std::vector<uint8_t>& out) override { return fn_ && fn_(path, out); }

 private:
  ReadFn fn_;
};

// Entries held in memory; look-up ignores letter case (as the package's does).
class MemoryResourceSource : public ResourceSource {
 public:
  void Add(std::string_view path, std::string_view text);
  void AddBytes(std::string_view path, std::vector<uint8_t> bytes);
  void Remove(std::string_view path);
  bool Read(const std::string& path, std::vector<uint8_t>& out) override;
  // How many reads were made (for tests that check caching).
  size_t ReadCount() const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::vector<uint8_t>> entries_;  // key: upper-cased normalised path
  size_t reads_ = 0;
};

}  // namespace velmora::ui
