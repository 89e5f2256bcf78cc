#include "catalogue/package.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <mutex>
#include <new>

#include "common/text.h"
#include "platform/errors.h"
#include "platform/platform.h"

namespace velmora::catalogue {
namespace {

constexpr uint32_t kEndOfCentralDirectorySignature = 0x06054b50;
constexpr uint32_t kCentralHeaderSignature = 0x02014b50;
constexpr uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr size_t kEndOfCentralDirectorySize = 22;
constexpr size_t kCentralHeaderSize = 46;
constexpr size_t kLocalHeaderSize = 30;
constexpr size_t kZip64LocatorSize = 20;
constexpr size_t kMaxCommentSize = 0xFFFF;

constexpr uint16_t kFlagEncrypted = 0x0001;
constexpr uint16_t kFlagStrongEncryption = 0x0040;
constexpr uint16_t kMethodStored = 0;
constexpr uint16_t kMethodDeflated = 8;
// Deflate cannot compress better than about 1032 to 1: a larger declared size is a lie,
// found before any memory is allocated for it.
constexpr uint64_t kMaxDeflateRatio = 1032;

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

const char* PackageStatusText(PackageStatus status) {
  switch (status) {
    case PackageStatus::kOk: return "ok";
    case PackageStatus::kNotOpen: return "the package is not open";
    case PackageStatus::kNotFound: return "no such entry";
    case PackageStatus::kCorrupt: return "the package is damaged";
    case PackageStatus::kUnsupported: return "unsupported zip feature";
    case PackageStatus::kSizeMismatch: return "the entry's size does not match the directory";
    case PackageStatus::kCrcMismatch: return "the entry's CRC-32 does not match the directory";
    case PackageStatus::kNoMemory: return "not enough memory";
  }
  return "unknown";
}

std::string PackageKey(std::string_view path) {
  std::string key = text::ToUpper(path);
  std::replace(key.begin(), key.end(), '\\', '/');
  return key;
}

uint8_t* PackageBuffer::Reserve(size_t size) {
  if (size <= capacity_ && data_) return data_.get();
  // Grow geometrically so that a run of growing entries reallocates rarely; no
  // zero-filling: the inflater writes every byte handed out.
  size_t capacity = std::max<size_t>(size, std::max<size_t>(capacity_ + capacity_ / 2, 64 * 1024));
  std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[capacity]);
  if (!data) {
    data.reset(new (std::nothrow) uint8_t[std::max<size_t>(size, 1)]);
    if (!data) return nullptr;
    capacity = std::max<size_t>(size, 1);
  }
  data_ = std::move(data);
  capacity_ = capacity;
  return data_.get();
}

PackageStatus CPackage::Fail(PackageStatus status, std::string text) {
  Close();
  error_ = std::move(text);
  return status;
}

void CPackage::Close() {
  bytes_ = {};
  open_ = false;
  entries_.clear();
  index_.clear();
  centralDirectoryOffset_ = 0;
}

PackageStatus CPackage::Open(std::span<const uint8_t> bytes) {
  Close();
  error_.clear();
  const uint8_t* base = bytes.data();
  const size_t size = bytes.size();
  if (size < kEndOfCentralDirectorySize) return Fail(PackageStatus::kCorrupt, "too small for a zip archive");

  // The end record sits at the end, followed only by its comment (at most 64 KiB).
  // Search backwards for a signature whose comment length reaches no further than the
  // data.
  size_t eocd = std::numeric_limits<size_t>::max();
  const size_t last = size - kEndOfCentralDirectorySize;
  const size_t first = last > kMaxCommentSize ? last - kMaxCommentSize : 0;
  for (size_t pos = last + 1; pos-- > first;) {
    if (Le32(base + pos) != kEndOfCentralDirectorySignature) continue;
    if (pos + kEndOfCentralDirectorySize + Le16(base + pos + 20) <= size) {
      eocd = pos;
      break;
    }
  }
  if (eocd == std::numeric_limits<size_t>::max())
    return Fail(PackageStatus::kCorrupt, "no end of central directory record");

  const uint8_t* e = base + eocd;
  const uint16_t disk = Le16(e + 4);
  const uint16_t cdDisk = Le16(e + 6);
  const uint16_t entriesOnDisk = Le16(e + 8);
  const uint16_t entryCount = Le16(e + 10);
  const uint32_t cdSize = Le32(e + 12);
  const uint32_t cdOffset = Le32(e + 16);
  if (entryCount == 0xFFFF || entriesOnDisk == 0xFFFF || cdSize == 0xFFFFFFFF || cdOffset == 0xFFFFFFFF ||
      (eocd >= kZip64LocatorSize && Le32(base + eocd - kZip64LocatorSize) == kZip64LocatorSignature)) {
    return Fail(PackageStatus::kUnsupported, "Zip64 archives are not supported");
  }
  if (disk != 0 || cdDisk != 0 || entriesOnDisk != entryCount)
    return Fail(PackageStatus::kUnsupported, "archives spanning several disks are not supported");
  if (static_cast<uint64_t>(cdOffset) + cdSize > eocd)
    return Fail(PackageStatus::kCorrupt, "the central directory lies outside the archive");

  entries_.reserve(entryCount);
  index_.reserve(entryCount);
  size_t pos = cdOffset;
  const size_t cdEnd = static_cast<size_t>(cdOffset) + cdSize;
  for (uint32_t i = 0; i < entryCount; ++i) {
    if (cdEnd - pos < kCentralHeaderSize || Le32(base + pos) != kCentralHeaderSignature)
      return Fail(PackageStatus::kCorrupt, "central directory entry " + std::to_string(i) + " is damaged");
    const uint8_t* h = base + pos;
    const size_t nameLength = Le16(h + 28);
    const size_t extraLength = Le16(h + 30);
    const size_t commentLength = Le16(h + 32);
    const size_t total = kCentralHeaderSize + nameLength + extraLength + commentLength;
    if (cdEnd - pos < total)
      return Fail(PackageStatus::kCorrupt, "central directory entry " + std::to_string(i) + " runs past the directory");
    PackageEntry entry;
    entry.flags = Le16(h + 8);
    entry.method = Le16(h + 10);
    entry.crc32 = Le32(h + 16);
    entry.compressedSize = Le32(h + 20);
    entry.uncompressedSize = Le32(h + 24);
    entry.localHeaderOffset = Le32(h + 42);
    entry.name.assign(reinterpret_cast<const char*>(h + kCentralHeaderSize), nameLength);
    index_.try_emplace(PackageKey(entry.name), static_cast<uint32_t>(entries_.size()));
    entries_.push_back(std::move(entry));
    pos += total;
  }
  bytes_ = bytes;
  centralDirectoryOffset_ = cdOffset;
  open_ = true;
  return PackageStatus::kOk;
}

const PackageEntry* CPackage::Find(std::string_view path) const {
  if (!open_) return nullptr;
  auto it = index_.find(PackageKey(path));
  return it == index_.end() ? nullptr : &entries_[it->second];
}

// The entry's stored (possibly compressed) bytes, after its local header.
PackageStatus CPackage::EntryData(const PackageEntry& entry, std::span<const uint8_t>& data) const {
  if (entry.compressedSize == 0xFFFFFFFF || entry.uncompressedSize == 0xFFFFFFFF ||
      entry.localHeaderOffset == 0xFFFFFFFF)
    return PackageStatus::kUnsupported;  // Zip64 sizes
  if (entry.flags & (kFlagEncrypted | kFlagStrongEncryption)) return PackageStatus::kUnsupported;
  if (entry.method != kMethodStored && entry.method != kMethodDeflated) return PackageStatus::kUnsupported;
  // Local header, name and data lie before the central directory.
  const size_t limit = centralDirectoryOffset_;
  const size_t offset = entry.localHeaderOffset;
  if (offset > limit || limit - offset < kLocalHeaderSize) return PackageStatus::kCorrupt;
  const uint8_t* h = bytes_.data() + offset;
  if (Le32(h) != kLocalHeaderSignature) return PackageStatus::kCorrupt;
  const size_t start = offset + kLocalHeaderSize + Le16(h + 26) + Le16(h + 28);
  if (start > limit || limit - start < entry.compressedSize) return PackageStatus::kCorrupt;
  data = bytes_.subspan(start, entry.compressedSize);
  return PackageStatus::kOk;
}

PackageStatus CPackage::Read(const PackageEntry& entry, PackageBuffer& buffer, std::span<const uint8_t>& bytes) const {
  bytes = {};
  if (!open_) return PackageStatus::kNotOpen;
  std::span<const uint8_t> data;
  if (PackageStatus status = EntryData(entry, data); status != PackageStatus::kOk) return status;
  const uint32_t size = entry.uncompressedSize;

  std::span<const uint8_t> result;
  if (entry.method == kMethodStored) {
    if (entry.compressedSize != size) return PackageStatus::kSizeMismatch;
    result = data;
  } else {
    if (size > static_cast<uint64_t>(entry.compressedSize) * kMaxDeflateRatio + 64) return PackageStatus::kSizeMismatch;
    uint8_t spare = 0;
    uint8_t* out = size ? buffer.Reserve(size) : &spare;
    if (!out) return PackageStatus::kNoMemory;
    z_stream zs{};
    if (inflateInit2(&zs, -MAX_WBITS) != Z_OK) return PackageStatus::kNoMemory;
    zs.next_in = const_cast<Bytef*>(data.data());
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = out;
    zs.avail_out = size;
    // One call inflates the whole entry straight into the buffer (Z_FINISH: no
    // sliding-window copy); the output can never exceed the declared size.
    int rc = inflate(&zs, Z_FINISH);
    PackageStatus status = PackageStatus::kOk;
    if (rc == Z_STREAM_END) {
      if (zs.avail_out != 0) status = PackageStatus::kSizeMismatch;  // fewer bytes than declared
    } else if (rc == Z_BUF_ERROR || rc == Z_OK) {
      if (zs.avail_out == 0) {
        // The buffer is full but the stream has not ended: does it end now, with no
        // further byte?
        zs.next_out = &spare;
        zs.avail_out = 1;
        rc = inflate(&zs, Z_FINISH);
        status = rc == Z_STREAM_END && zs.avail_out == 1 ? PackageStatus::kOk
                 : rc == Z_DATA_ERROR                    ? PackageStatus::kCorrupt
                 : zs.avail_out == 0                     ? PackageStatus::kSizeMismatch  // more bytes than declared
                                                         : PackageStatus::kCorrupt;      // the data ends early
      } else {
        status = PackageStatus::kCorrupt;  // the compressed data ends before the stream does
      }
    } else if (rc == Z_MEM_ERROR) {
      status = PackageStatus::kNoMemory;
    } else {
      status = PackageStatus::kCorrupt;
    }
    inflateEnd(&zs);
    if (status != PackageStatus::kOk) return status;
    result = std::span<const uint8_t>(out, size);
  }
  // zlib's CRC takes at most 4 GiB - 1 per call; entries are smaller (no Zip64).
  uLong crc = crc32(0L, Z_NULL, 0);
  if (!result.empty()) crc = crc32(crc, result.data(), static_cast<uInt>(result.size()));
  if (static_cast<uint32_t>(crc) != entry.crc32) return PackageStatus::kCrcMismatch;
  bytes = result;
  return PackageStatus::kOk;
}

PackageStatus CPackage::Read(std::string_view path, std::vector<uint8_t>& out) const {
  out.clear();
  if (!open_) return PackageStatus::kNotOpen;
  const PackageEntry* entry = Find(path);
  if (!entry) return PackageStatus::kNotFound;
  PackageBuffer buffer;
  std::span<const uint8_t> bytes;
  PackageStatus status = Read(*entry, buffer, bytes);
  if (status != PackageStatus::kOk) return status;
  try {
    out.assign(bytes.begin(), bytes.end());
  } catch (const std::bad_alloc&) {
    return PackageStatus::kNoMemory;
  }
  return PackageStatus::kOk;
}

// ---- the process-wide package ---------------------------------------------------------

uint32_t CPackage::DirectoryFingerprint() const {
  if (!open_) return 0;
  const std::span<const uint8_t> directory = bytes_.subspan(centralDirectoryOffset_);
  return static_cast<uint32_t>(crc32(0L, directory.data(), static_cast<uInt>(directory.size())));
}

namespace {

// The package of the run and what it was opened from. In the program the resource never
// changes, so the package is opened once. Tests install other machines with other
// resources: when the resource found now is not the one the package was opened from
// (another port, other bytes, or the same place holding another archive: its central
// directory, which holds every entry's CRC, differs), the package is opened anew. A
// package given up that way is kept until ResetThePackage, so that a reference taken
// earlier never dangles.
struct PackageState {
  std::unique_ptr<CPackage> package;
  platform::Resources* resources = nullptr;
  uint32_t error = 0;
  const uint8_t* data = nullptr;
  size_t size = 0;
  uint32_t fingerprint = 0;
  std::vector<std::unique_ptr<CPackage>> retired;
};

std::mutex g_packageLock;
PackageState g_state;

void Debug(const std::string& text) {
  if (platform::System* system = platform::Current().system) system->DebugOutput(text);
}

// Identifies what a closed package was opened from (a broken resource): its last bytes.
uint32_t TailFingerprint(std::span<const uint8_t> data) {
  const size_t n = std::min<size_t>(data.size(), 64 * 1024);
  return static_cast<uint32_t>(crc32(0L, data.data() + data.size() - n, static_cast<uInt>(n)));
}

}  // namespace

CPackage& ThePackage() {
  std::lock_guard<std::mutex> lock(g_packageLock);
  platform::Resources* resources = platform::Current().resources;
  std::span<const uint8_t> data;
  uint32_t err = resources ? resources->Find("ZIPRES", platform::kResourcePackage, data) : platform::kOk;
  if (err != platform::kOk) data = {};
  PackageState& s = g_state;
  if (s.package && s.resources == resources && s.error == err && s.data == data.data() && s.size == data.size() &&
      s.fingerprint == (s.package->IsOpen() ? s.package->DirectoryFingerprint() : TailFingerprint(data))) {
    return *s.package;
  }
  if (s.package) s.retired.push_back(std::move(s.package));
  s.package = std::make_unique<CPackage>();
  s.resources = resources;
  s.error = err;
  s.data = data.data();
  s.size = data.size();
  if (resources != nullptr && err != platform::kOk) {
    Debug(text::Format("The package resource cannot be loaded, error = %d", static_cast<int>(err)));
  } else if (resources != nullptr && s.package->Open(data) != PackageStatus::kOk) {
    Debug("The package cannot be opened: " + s.package->Error());
  }
  s.fingerprint = s.package->IsOpen() ? s.package->DirectoryFingerprint() : TailFingerprint(data);
  return *s.package;
}

void ResetThePackage() {
  std::lock_guard<std::mutex> lock(g_packageLock);
  g_state = PackageState();
}

}  // namespace velmora::catalogue
