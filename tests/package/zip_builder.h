// A small zip writer for tests and the extraction benchmark: stored or deflated
// entries (zlib), with switches that damage what a reader must catch — a wrong CRC,
// sizes that lie either way, foreign methods, encryption and Zip64 markers.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::testing {

// An empty optional makes Build write the true value computed in Add. A set optional replaces that
// value in the headers only, while the payload stays the real data.
struct ZipEntryOptions {
  bool deflate = true;
  // Passed to Deflate when deflate is true; 0 gives stored blocks inside a deflate stream.
  int level = Z_DEFAULT_COMPRESSION;
  std::optional<uint32_t> crc;               // stored instead of the true CRC-32
  std::optional<uint32_t> uncompressedSize;  // declared instead of the true size
  std::optional<uint32_t> compressedSize;    // declared instead of the true size
  std::optional<uint16_t> method;            // declared instead of 0 or 8
  uint16_t flags = 0x0800;                   // UTF-8 names
  std::optional<uint32_t> localHeaderOffset; // declared in the central directory instead
};

class ZipBuilder {
 public:
  // Size and CRC-32 come from the real data here, and the payload is compressed or copied at once.
  // The damaging options are applied only when Build writes the headers. The size is kept as 32
  // bits.
  ZipBuilder& Add(std::string name, std::string_view data, ZipEntryOptions options = {}) {
    Entry e;
    e.name = std::move(name);
    e.options = options;
    e.size = static_cast<uint32_t>(data.size());
    e.crc = static_cast<uint32_t>(
        crc32(0L, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
    if (options.deflate) {
      e.method = 8;
      e.payload = Deflate(data, options.level);
    } else {
      e.method = 0;
      e.payload.assign(data.begin(), data.end());
    }
    entries_.push_back(std::move(e));
    return *this;
  }
  ZipBuilder& Stored(std::string name, std::string_view data) {
    ZipEntryOptions o;
    o.deflate = false;
    return Add(std::move(name), data, o);
  }
  ZipBuilder& Comment(std::string comment) {
    comment_ = std::move(comment);
    return *this;
  }
  // Writes 0xFFFF / 0xFFFFFFFF into the end record, as a Zip64 archive does.
  ZipBuilder& Zip64EndRecord() {
    zip64End_ = true;
    return *this;
  }

  // Writes each local header, name and payload in Add order, recording each header's offset. Then
  // it writes one central directory record per entry, then the end record and the comment. Local
  // and central records take the same override values, so they agree with each other even when
  // both lie.
  std::string Build() const {
    std::string out;
    std::vector<uint32_t> offsets;
    for (const Entry& e : entries_) {
      offsets.push_back(static_cast<uint32_t>(out.size()));
      const ZipEntryOptions& o = e.options;
      Put32(out, 0x04034b50);
      Put16(out, 20);
      Put16(out, o.flags);
      Put16(out, o.method.value_or(e.method));
      // Modification time 0 and a fixed date, so the output depends only on the entries, options
      // and comment.
      Put16(out, 0);
      Put16(out, 0x21);
      Put32(out, o.crc.value_or(e.crc));
      Put32(out, o.compressedSize.value_or(static_cast<uint32_t>(e.payload.size())));
      Put32(out, o.uncompressedSize.value_or(e.size));
      Put16(out, static_cast<uint16_t>(e.name.size()));
      // No extra field, so each local header takes 30 bytes plus the name.
      Put16(out, 0);
      out += e.name;
      out += e.payload;
    }
    const uint32_t cdOffset = static_cast<uint32_t>(out.size());
    for (size_t i = 0; i < entries_.size(); ++i) {
      const Entry& e = entries_[i];
      const ZipEntryOptions& o = e.options;
      Put32(out, 0x02014b50);
      Put16(out, 0x031E);
      Put16(out, 20);
      Put16(out, o.flags);
      Put16(out, o.method.value_or(e.method));
      Put16(out, 0);
      Put16(out, 0x21);
      Put32(out, o.crc.value_or(e.crc));
      Put32(out, o.compressedSize.value_or(static_cast<uint32_t>(e.payload.size())));
      Put32(out, o.uncompressedSize.value_or(e.size));
      Put16(out, static_cast<uint16_t>(e.name.size()));
      // Extra length, comment length, starting disk and internal attributes, then 32-bit external
      // attributes, all zero.
      Put16(out, 0);
      Put16(out, 0);
      Put16(out, 0);
      Put16(out, 0);
      Put32(out, 0);
      // An overridden offset appears only here; the local header itself stays where it was
      // written.
      Put32(out, o.localHeaderOffset.value_or(offsets[i]));
      out += e.name;
    }
    const uint32_t cdSize = static_cast<uint32_t>(out.size()) - cdOffset;
    Put32(out, 0x06054b50);
    Put16(out, 0);
    Put16(out, 0);
    // With zip64End_ set, both entry counts become 0xFFFF and the directory offset becomes
    // 0xFFFFFFFF, while the directory size stays true.
    const uint16_t count = zip64End_ ? 0xFFFF : static_cast<uint16_t>(entries_.size());
    Put16(out, count);
    Put16(out, count);
    Put32(out, cdSize);
    Put32(out, zip64End_ ? 0xFFFFFFFF : cdOffset);
    Put16(out, static_cast<uint16_t>(comment_.size()));
    out += comment_;
    return out;
  }

  // Negative window bits give raw deflate without zlib's header and trailer. The output buffer is
  // sized by deflateBound for a single deflate call with Z_FINISH. deflateEnd runs before the
  // result is checked, and any outcome other than Z_STREAM_END throws.
  static std::string Deflate(std::string_view data, int level = Z_DEFAULT_COMPRESSION) {
    z_stream zs{};
    if (deflateInit2(&zs, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
      throw std::runtime_error("deflateInit2");
    std::string out(deflateBound(&zs, static_cast<uLong>(data.size())), '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    int rc = deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    if (rc != Z_STREAM_END) throw std::runtime_error("deflate");
    return out;
  }

 private:
  // True values for one entry; options holds what Build writes over them.
  struct Entry {
    std::string name;
    ZipEntryOptions options;
    uint16_t method = 0;
    uint32_t size = 0;
    uint32_t crc = 0;
    std::string payload;
  };
  // Little-endian: 0x0800 becomes the bytes 00 08.
  static void Put16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
  }
  // Low half first, so 0x06054b50 becomes 50 4B 05 06, the "PK\x05\x06" the tests write by hand.
  static void Put32(std::string& out, uint32_t v) {
    Put16(out, static_cast<uint16_t>(v & 0xFFFF));
    Put16(out, static_cast<uint16_t>(v >> 16));
  }

  std::vector<Entry> entries_;
  std::string comment_;
  bool zip64End_ = false;
};

}  // namespace velmora::testing
