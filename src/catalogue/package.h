// CPackage: the reader of the embedded zip package (resource ZIPRES 129). Reads the
// central directory once, indexes every entry for look-up by path (backslashes count
// as slashes, letter case is ignored the way Windows folds names), and gives an
// entry's uncompressed bytes: stored entries as a view of the package's own memory,
// deflated ones inflated (zlib, raw deflate) straight into the caller's buffer.
// Every size, offset and length read from the archive is bounds-checked; an entry is
// only handed out when its size and CRC-32 match the central directory.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velmora::catalogue {

enum class PackageStatus {
  kOk = 0,
  kNotOpen,       // no archive is open
  kNotFound,      // no entry of that name
  kCorrupt,       // the archive's structure or an entry's data is damaged
  kUnsupported,   // a zip feature the package never uses: Zip64, encryption, other methods
  kSizeMismatch,  // the data inflates to more or fewer bytes than the directory declares
  kCrcMismatch,   // the bytes do not match the directory's CRC-32
  kNoMemory,      // the output buffer could not be allocated
};

// English description of a status (debug output, tests).
const char* PackageStatusText(PackageStatus status);

// One entry of the central directory.
struct PackageEntry {
  std::string name;  // as stored (UTF-8)
  uint16_t flags = 0;
  uint16_t method = 0;
  uint32_t crc32 = 0;
  uint32_t compressedSize = 0;
  uint32_t uncompressedSize = 0;
  uint32_t localHeaderOffset = 0;
  bool IsFolder() const { return !name.empty() && (name.back() == '/' || name.back() == '\\'); }
};

// A growable output buffer that is reused from entry to entry without being cleared.
class PackageBuffer {
 public:
  uint8_t* Reserve(size_t size);  // nullptr when the memory is not there
 private:
  std::unique_ptr<uint8_t[]> data_;
  size_t capacity_ = 0;
};

class CPackage {
 public:
  CPackage() = default;
  CPackage(const CPackage&) = delete;
  CPackage& operator=(const CPackage&) = delete;

  // Reads the central directory of the archive in `bytes`. The bytes are not copied:
  // they must stay valid while the package is open. On failure the package is left
  // closed and `Error()` describes why.
  PackageStatus Open(std::span<const uint8_t> bytes);
  void Close();
  bool IsOpen() const { return open_; }
  // Why the last Open failed ("" after a success).
  const std::string& Error() const { return error_; }

  // The entries in central-directory order.
  const std::vector<PackageEntry>& Entries() const { return entries_; }
  // The entry stored under `path` ('\' or '/' separated, case ignored); nullptr when
  // none. When the archive holds a name twice, the first one counts.
  const PackageEntry* Find(std::string_view path) const;
  bool Contains(std::string_view path) const { return Find(path) != nullptr; }

  // The entry's checked, uncompressed bytes in `bytes`: a view of the package for a
  // stored entry, of `buffer` for a deflated one (valid until the buffer is reused).
  PackageStatus Read(const PackageEntry& entry, PackageBuffer& buffer, std::span<const uint8_t>& bytes) const;
  // The same by path, copied into `out` (the toolkit's look-up).
  PackageStatus Read(std::string_view path, std::vector<uint8_t>& out) const;

  // CRC-32 of the central directory and the end record (0 when not open): it changes
  // with any entry's name, size, place or CRC.
  uint32_t DirectoryFingerprint() const;

 private:
  PackageStatus Fail(PackageStatus status, std::string text);
  PackageStatus EntryData(const PackageEntry& entry, std::span<const uint8_t>& data) const;

  std::span<const uint8_t> bytes_;
  bool open_ = false;
  std::string error_;
  std::vector<PackageEntry> entries_;
  std::unordered_map<std::string, uint32_t> index_;  // folded name -> entry
  size_t centralDirectoryOffset_ = 0;
};

// The look-up key of a path: backslashes turned into slashes, letters folded to upper
// case.
std::string PackageKey(std::string_view path);

// The process-wide package: opened from the program's resource ZIPRES 129 on first
// use and kept for the run (the bytes stay in the resource's memory). When the
// resource is missing or broken the package stays closed and every look-up misses.
// Each call makes sure the resource is still the one the package was opened from
// (the resource port's answer and the central directory's checksum); when the ports
// were replaced by others with another package (tests), that one is opened.
CPackage& ThePackage();
// Forgets the process-wide package, also the ones given up earlier; references taken
// before must not be used any more. For tests.
void ResetThePackage();

}  // namespace velmora::catalogue
