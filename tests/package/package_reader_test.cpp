// The package reader: look-up rules, stored and deflated entries, and every damage a
// reader must refuse (CRC, lying sizes, truncation, foreign methods, encryption, Zip64).
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "support/test_machine.h"
#include "catalogue/package.h"
#include "platform/resources.h"
#include "zip_builder.h"

namespace velmora::catalogue {
namespace {

using testing::ZipBuilder;
using testing::ZipEntryOptions;

// Reinterprets the string's characters as unsigned bytes without copying, so the span is valid
// only while the string lives unchanged. Each test declares its zip string before the CPackage, so
// the bytes outlive any view the package keeps into them.
std::span<const uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// Copies every byte, embedded zeros included, so binary contents compare exactly.
std::string Text(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// Text-like data that deflates well, and random data that does not.
std::string TextData(size_t size, unsigned seed) {
  // A fixed seed makes the same size and seed yield identical content on every run. Each line
  // looks like "*Option123: value=45\r\n".
  std::mt19937 rng(seed);
  std::string out;
  while (out.size() < size) out += "*Option" + std::to_string(rng() % 500) + ": value=" + std::to_string(rng() % 90) + "\r\n";
  // The loop can overshoot by up to one line. Truncating cuts the last line mid-way, so the result
  // has exactly size characters.
  out.resize(size);
  return out;
}
std::string RandomData(size_t size, unsigned seed) {
  std::mt19937 rng(seed);
  std::string out(size, '\0');
  // Each character takes the low 8 bits of one 32-bit draw.
  for (char& c : out) c = static_cast<char>(rng());
  return out;
}

// Reads through the vector overload and returns only the status. When data is given, it receives
// whatever the vector holds afterwards. FollowsTheResourcesOfTheInstalledPorts expects that to be
// empty when the package is not open.
PackageStatus ReadStatus(const CPackage& package, const std::string& path, std::string* data = nullptr) {
  std::vector<uint8_t> out;
  PackageStatus status = package.Read(path, out);
  if (data) *data = Text(out);
  return status;
}

TEST(PackageReader, LookUpIgnoresCaseAndTakesBackslashes) {
  const std::string zip = ZipBuilder()
                              .Add("Drivers/Acme/Acme0.inf", "inf")
                              .Add("Drivers/Ärger/Ölfilter.dat", "umlaut")
                              .Add("Lang/Русский/Form.lng", "cyrillic")
                              .Add("Stored\\With\\Backslashes.txt", "backslashes")
                              .Build();
  CPackage package;
  ASSERT_EQ(package.Open(Bytes(zip)), PackageStatus::kOk);
  // The found cases show that either slash works as a separator and that letter case is ignored
  // even beyond ASCII. The not-found cases show that the whole path must otherwise match exactly:
  // a trailing space is not trimmed, and a leading slash, a directory prefix, a bare file name or
  // an empty path all fail.
  const struct {
    const char* path;
    const char* data;  // nullptr: not found
  } cases[] = {
      {"Drivers/Acme/Acme0.inf", "inf"},
      {"Drivers\\Acme\\Acme0.inf", "inf"},
      {"DRIVERS\\acme/ACME0.INF", "inf"},
      {"drivers\\ärger\\ÖLFILTER.DAT", "umlaut"},  // beyond ASCII
      {"LANG/РУССКИЙ/form.LNG", "cyrillic"},
      {"stored/with/backslashes.TXT", "backslashes"},
      {"Drivers/Acme/Acme0.inf ", nullptr},
      {"/Drivers/Acme/Acme0.inf", nullptr},
      {"Drivers/Acme", nullptr},
      {"Acme0.inf", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    std::string data;
    PackageStatus status = ReadStatus(package, c.path, &data);
    if (c.data) {
      EXPECT_EQ(status, PackageStatus::kOk) << c.path;
      EXPECT_EQ(data, c.data) << c.path;
    } else {
      EXPECT_EQ(status, PackageStatus::kNotFound) << c.path;
      // Contains must agree with Read: a path that Read cannot find is not contained either.
      EXPECT_FALSE(package.Contains(c.path)) << c.path;
    }
  }
}

TEST(PackageReader, StoredAndDeflatedEntriesOfEverySize) {
  ZipBuilder zip;
  std::vector<std::pair<std::string, std::string>> expected;
  // Sizes cover empty, one byte, 70000 bytes of text, 300000 random bytes and 2 MiB (2 << 20 =
  // 2097152) of one repeated byte. Each sample goes in once stored and once deflated.
  const std::string samples[] = {"", "x", TextData(70000, 1), RandomData(300000, 2), std::string(2 << 20, 'A')};
  int i = 0;
  for (const std::string& data : samples) {
    for (bool deflate : {false, true}) {
      // i counts entries rather than samples, so names run e0.stored, e1.deflated, e2.stored and
      // so on. With the level-0 entry below that makes 5 × 2 + 1 = 11 entries, which the Entries
      // size check expects.
      std::string name = "e" + std::to_string(i++) + (deflate ? ".deflated" : ".stored");
      ZipEntryOptions o;
      o.deflate = deflate;
      zip.Add(name, data, o);
      expected.emplace_back(name, data);
    }
  }
  // Level 0 deflate: stored blocks inside a deflate stream.
  ZipEntryOptions level0;
  // deflate keeps its default of true, so this entry is declared method 8 even though its stream
  // holds uncompressed blocks.
  level0.level = 0;
  zip.Add("level0", samples[2], level0);
  expected.emplace_back("level0", samples[2]);
  const std::string bytes = zip.Build();

  CPackage package;
  ASSERT_EQ(package.Open(Bytes(bytes)), PackageStatus::kOk);
  ASSERT_EQ(package.Entries().size(), expected.size());
  PackageBuffer buffer;  // reused across entries of growing and shrinking sizes
  for (const auto& [name, data] : expected) {
    const PackageEntry* entry = package.Find(name);
    ASSERT_NE(entry, nullptr) << name;
    std::span<const uint8_t> view;
    // The result arrives as a view, not as a filled vector. Each view is compared before the next
    // Read can reuse buffer.
    ASSERT_EQ(package.Read(*entry, buffer, view), PackageStatus::kOk) << name;
    EXPECT_EQ(std::string(view.begin(), view.end()), data) << name;
    // Empty stored entries are skipped because an empty view need not point anywhere in
    // particular.
    if (entry->method == 0 && !data.empty()) {
      // A stored entry is a view of the package's own bytes, not a copy.
      EXPECT_GE(view.data(), Bytes(bytes).data()) << name;
      EXPECT_LE(view.data() + view.size(), Bytes(bytes).data() + bytes.size()) << name;
    }
  }
}

TEST(PackageReader, EmptyArchiveCommentAndDuplicates) {
  CPackage package;
  const std::string empty = ZipBuilder().Build();
  // 22 bytes is the end record alone: a 4-byte signature, four 16-bit fields, two 32-bit fields
  // and a 16-bit comment length, with no entries and no comment.
  ASSERT_EQ(empty.size(), 22u);
  EXPECT_EQ(package.Open(Bytes(empty)), PackageStatus::kOk);
  EXPECT_TRUE(package.Entries().empty());
  EXPECT_EQ(ReadStatus(package, "a"), PackageStatus::kNotFound);

  // A comment follows the end record; a comment holding a false end signature near
  // the end does not mislead the search.
  std::string comment = "built by the package tool";
  // The 25-character text comes first, so the false signature starts 14 bytes before the end. That
  // is too few to hold a 22-byte end record. The real record starts 22 + 39 = 61 bytes from the
  // end.
  comment += std::string("PK\x05\x06", 4) + std::string(10, '\xFF');
  const std::string commented = ZipBuilder().Add("a.txt", "A").Comment(comment).Build();
  // Opening the same CPackage again replaces what it held before.
  ASSERT_EQ(package.Open(Bytes(commented)), PackageStatus::kOk);
  std::string data;
  EXPECT_EQ(ReadStatus(package, "a.txt", &data), PackageStatus::kOk);
  EXPECT_EQ(data, "A");

  // The first of two entries of the same name (ignoring case) counts.
  const std::string twice = ZipBuilder().Add("Dup.txt", "first").Add("DUP.TXT", "second").Build();
  ASSERT_EQ(package.Open(Bytes(twice)), PackageStatus::kOk);
  // Both stored names match the look-up once case is ignored; the entry earlier in the archive
  // wins.
  EXPECT_EQ(ReadStatus(package, "dup.txt", &data), PackageStatus::kOk);
  EXPECT_EQ(data, "first");

  package.Close();
  // After Close, Read reports kNotOpen rather than kNotFound, so a closed package can be told
  // apart from a missing entry.
  EXPECT_FALSE(package.IsOpen());
  EXPECT_EQ(ReadStatus(package, "dup.txt"), PackageStatus::kNotOpen);
}

TEST(PackageReader, DamagedEntries) {
  const std::string text = TextData(5000, 3);
  const std::string small = "small entry";
  // Builds one ZipEntryOptions from defaults and applies a single change, so each case names only
  // what it damages.
  auto with = [](auto change) {
    ZipEntryOptions o;
    change(o);
    return o;
  };
  const uint32_t size = static_cast<uint32_t>(text.size());
  // Deflate at its default level matches what Add writes under default options. This therefore
  // equals the compressed length the archive actually holds for entry.bin.
  const uint32_t deflatedSize = static_cast<uint32_t>(ZipBuilder::Deflate(text).size());
  // Open still succeeds for every case here, so these faults surface only when entry.bin is read.
  // Declared sizes are checked against what is produced: 5001 and 4999 both fail. 0xFFFFFFF0 sits
  // just below the all-ones Zip64 value, so it counts as a lie rather than as Zip64. A stored
  // entry declaring 4999 bytes over 5000 real ones is a mismatch as well.
  const struct {
    const char* what;
    ZipEntryOptions options;
    PackageStatus status;
  } cases[] = {
      {"bad CRC, deflated", with([](ZipEntryOptions& o) { o.crc = 0x12345678; }), PackageStatus::kCrcMismatch},
      {"bad CRC, stored", with([](ZipEntryOptions& o) { o.deflate = false; o.crc = 1; }), PackageStatus::kCrcMismatch},
      {"declares one byte more", with([&](ZipEntryOptions& o) { o.uncompressedSize = size + 1; }), PackageStatus::kSizeMismatch},
      {"declares one byte less", with([&](ZipEntryOptions& o) { o.uncompressedSize = size - 1; }), PackageStatus::kSizeMismatch},
      {"declares nothing", with([](ZipEntryOptions& o) { o.uncompressedSize = 0; }), PackageStatus::kSizeMismatch},
      {"declares 4 GiB", with([](ZipEntryOptions& o) { o.uncompressedSize = 0xFFFFFFF0u; }), PackageStatus::kSizeMismatch},
      {"stored, sizes differ", with([&](ZipEntryOptions& o) { o.deflate = false; o.uncompressedSize = size - 1; }),
       PackageStatus::kSizeMismatch},
      {"compressed data cut short", with([&](ZipEntryOptions& o) { o.compressedSize = deflatedSize / 2; }),
       PackageStatus::kCorrupt},
      {"compressed size runs into the directory", with([&](ZipEntryOptions& o) { o.compressedSize = deflatedSize + 100000; }),
       PackageStatus::kCorrupt},
      {"local header offset beyond the data", with([](ZipEntryOptions& o) { o.localHeaderOffset = 0x7FFFFFFF; }),
       PackageStatus::kCorrupt},
      {"local header offset inside the data", with([](ZipEntryOptions& o) { o.localHeaderOffset = 50; }),
       PackageStatus::kCorrupt},
      {"bzip2", with([](ZipEntryOptions& o) { o.method = 12; }), PackageStatus::kUnsupported},
      {"LZMA", with([](ZipEntryOptions& o) { o.method = 14; }), PackageStatus::kUnsupported},
      {"deflate64", with([](ZipEntryOptions& o) { o.method = 9; }), PackageStatus::kUnsupported},
      {"encrypted", with([](ZipEntryOptions& o) { o.flags |= 0x0001; }), PackageStatus::kUnsupported},
      {"strongly encrypted", with([](ZipEntryOptions& o) { o.flags |= 0x0041; }), PackageStatus::kUnsupported},
      {"Zip64 sizes", with([](ZipEntryOptions& o) { o.uncompressedSize = 0xFFFFFFFF; o.compressedSize = 0xFFFFFFFF; }),
       PackageStatus::kUnsupported},
      {"Zip64 offset", with([](ZipEntryOptions& o) { o.localHeaderOffset = 0xFFFFFFFF; }), PackageStatus::kUnsupported},
  };
  // Each case builds a fresh archive with the damaged entry between two sound ones. Both
  // neighbours must still read after the failure, so a damaged entry leaves the package open and
  // the other entries reachable.
  for (const auto& c : cases) {
    // The damaged entry sits between two sound ones, which stay readable.
    const std::string zip =
        ZipBuilder().Add("before.txt", small).Add("entry.bin", text, c.options).Add("after.txt", small).Build();
    CPackage package;
    ASSERT_EQ(package.Open(Bytes(zip)), PackageStatus::kOk) << c.what;
    EXPECT_EQ(ReadStatus(package, "entry.bin"), c.status) << c.what;
    std::string data;
    EXPECT_EQ(ReadStatus(package, "before.txt", &data), PackageStatus::kOk) << c.what;
    EXPECT_EQ(data, small) << c.what;
    EXPECT_EQ(ReadStatus(package, "after.txt", &data), PackageStatus::kOk) << c.what;
  }
}

TEST(PackageReader, DamagedArchives) {
  const std::string sound = ZipBuilder().Add("a.txt", "alpha").Add("b.txt", TextData(3000, 4)).Build();
  // Overwrites bytes.size() bytes at offset in a copy of the sound archive, leaving its length
  // unchanged.
  auto patched = [&](size_t offset, std::string bytes) {
    std::string z = sound;
    z.replace(offset, bytes.size(), bytes);
    return z;
  };
  // sound has no comment, so its end record is its last 22 bytes. As Build writes it, +4 holds the
  // disk number, +8 and +10 the entry counts, +12 the directory size, +16 the directory offset and
  // +20 the comment length, all little-endian.
  const size_t eocd = sound.size() - 22;
  // The 20 inserted bytes go between the central directory and the end record. The directory
  // offset stays correct, but the directory no longer ends where the end record begins.
  const std::string zip64Locator = [] {
    std::string z = ZipBuilder().Add("a.txt", "alpha").Build();
    // A Zip64 end-of-central-directory locator just before the end record.
    std::string locator("PK\x06\x07", 4);
    locator += std::string(16, '\0');
    z.insert(z.size() - 22, locator);
    return z;
  }();
  // Patched values read little-endian. "\xF0\xFF\x00\x00" is 65520, far beyond this archive.
  // "\x03\x00" declares three entries where two exist. A comment length of 5 promises bytes that
  // are not there.
  const struct {
    const char* what;
    std::string bytes;
    PackageStatus status;
  } cases[] = {
      {"no bytes", "", PackageStatus::kCorrupt},
      {"not a zip", std::string(1000, 'x'), PackageStatus::kCorrupt},
      {"end record without its last byte", sound.substr(0, sound.size() - 1), PackageStatus::kCorrupt},
      {"comment length beyond the data", patched(eocd + 20, std::string("\x05\x00", 2)), PackageStatus::kCorrupt},
      {"directory offset beyond the end record", patched(eocd + 16, std::string("\xF0\xFF\x00\x00", 4)), PackageStatus::kCorrupt},
      {"directory size beyond the end record", patched(eocd + 12, std::string("\xF0\xFF\x00\x00", 4)), PackageStatus::kCorrupt},
      {"more entries declared than present", patched(eocd + 8, std::string("\x03\x00\x03\x00", 4)), PackageStatus::kCorrupt},
      {"second disk", patched(eocd + 4, std::string("\x01\x00", 2)), PackageStatus::kUnsupported},
      {"Zip64 end record", ZipBuilder().Add("a.txt", "alpha").Zip64EndRecord().Build(), PackageStatus::kUnsupported},
      {"Zip64 locator", zip64Locator, PackageStatus::kUnsupported},
  };
  // A failed Open must leave the package closed, with a non-empty error text and no entries
  // reachable.
  for (const auto& c : cases) {
    CPackage package;
    EXPECT_EQ(package.Open(Bytes(c.bytes)), c.status) << c.what;
    EXPECT_FALSE(package.IsOpen()) << c.what;
    EXPECT_FALSE(package.Error().empty()) << c.what;
    EXPECT_FALSE(package.Contains("a.txt")) << c.what;
  }
  // Every shorter prefix lacks a sound end record.
  for (size_t n = 0; n < sound.size(); ++n) {
    CPackage package;
    EXPECT_NE(package.Open(Bytes(sound.substr(0, n))), PackageStatus::kOk) << n;
  }
}

// Any single damaged byte: opening and reading never crash, and whatever is read
// successfully is exactly what was stored.
TEST(PackageReader, EverySingleByteDamage) {
  // One short deflated text, one longer deflated text and one stored random entry, so the damage
  // hits both methods.
  const std::vector<std::pair<std::string, std::string>> entries = {
      {"one.txt", "the first entry"}, {"two.dat", TextData(600, 5)}, {"three.bin", RandomData(200, 6)}};
  ZipBuilder builder;
  builder.Add(entries[0].first, entries[0].second).Add(entries[1].first, entries[1].second);
  ZipEntryOptions stored;
  stored.deflate = false;
  builder.Add(entries[2].first, entries[2].second, stored);
  const std::string sound = builder.Build();
  for (size_t pos = 0; pos < sound.size(); ++pos) {
    // 0x01 flips the lowest bit and 0xFF flips every bit, giving two damaged copies per position.
    for (uint8_t mask : {uint8_t{0x01}, uint8_t{0xFF}}) {
      std::string z = sound;
      z[pos] = static_cast<char>(z[pos] ^ mask);
      CPackage package;
      // Damage that Open refuses ends the check for that copy; only archives that still open are
      // read.
      if (package.Open(Bytes(z)) != PackageStatus::kOk) continue;
      PackageBuffer buffer;
      // Entries are matched by index because a damaged name could no longer be found by name.
      // Bounding by both counts keeps the expected list from being overrun.
      for (size_t i = 0; i < package.Entries().size() && i < entries.size(); ++i) {
        std::span<const uint8_t> view;
        // A failing read is allowed, but any read reported as kOk must give exactly the stored
        // bytes.
        if (package.Read(package.Entries()[i], buffer, view) == PackageStatus::kOk) {
          EXPECT_EQ(std::string(view.begin(), view.end()), entries[i].second) << "byte " << pos;
        }
      }
    }
  }
}

TEST(ThePackage, OpensTheResourceOnceWithoutCopying) {
  testing::TestMachine tm;
  // Clears whatever package earlier tests left, so ThePackage opens from this machine's resources.
  ResetThePackage();
  // Stored, so the entry's bytes can be served straight out of the resource.
  const std::string zip = ZipBuilder().Stored("Drivers/devcon32.exe", "MZ tool").Build();
  tm.resources().Add("ZIPRES", platform::kResourcePackage, std::vector<uint8_t>(zip.begin(), zip.end()));
  std::span<const uint8_t> resource;
  // 0 is Find's success code. resource spans the bytes the machine holds and bounds the view
  // checked below.
  ASSERT_EQ(tm.resources().Find("ZIPRES", platform::kResourcePackage, resource), 0u);

  CPackage& package = ThePackage();
  // Each call returns the same object.
  EXPECT_EQ(&package, &ThePackage());
  ASSERT_TRUE(package.IsOpen());
  const PackageEntry* entry = package.Find("drivers\\DEVCON32.EXE");
  ASSERT_NE(entry, nullptr);
  PackageBuffer buffer;
  std::span<const uint8_t> view;
  ASSERT_EQ(package.Read(*entry, buffer, view), PackageStatus::kOk);
  EXPECT_EQ(std::string(view.begin(), view.end()), "MZ tool");
  // The view lies within the resource's own bytes, so the package reads them in place rather than
  // from a copy.
  EXPECT_GE(view.data(), resource.data());
  EXPECT_LE(view.data() + view.size(), resource.data() + resource.size());
  // Cleared again, so no later test finds a package over this machine's resources after tm is
  // gone.
  ResetThePackage();
}

// Machines installed one after the other, each with its own package: every one sees
// its own, also when the new archive has the same size and may lie at the same address
// as the one before.
TEST(ThePackage, FollowsTheResourcesOfTheInstalledPorts) {
  ResetThePackage();
  // No reset happens between machines, so ThePackage itself must notice that the resource changed.
  // An empty content adds no resource at all, and "broken" adds text that is not an archive; both
  // leave the package closed.
  for (const char* content : {"AAAA", "BBBB", "", "CCCC", "broken", "DDDD"}) {
    testing::TestMachine tm;
    const std::string what = content;
    if (what == "broken") {
      tm.AddResourceText("ZIPRES", platform::kResourcePackage, "not a zip at all");
    } else if (!what.empty()) {
      const std::string zip = ZipBuilder().Add("Drivers/devcon32.exe", what).Build();
      tm.resources().Add("ZIPRES", platform::kResourcePackage, std::vector<uint8_t>(zip.begin(), zip.end()));
    }
    std::string data;
    const bool has = what != "broken" && !what.empty();
    EXPECT_EQ(ThePackage().IsOpen(), has) << what;
    // A closed package answers kNotOpen.
    EXPECT_EQ(ReadStatus(ThePackage(), "Drivers\\devcon32.exe", &data),
              has ? PackageStatus::kOk : PackageStatus::kNotOpen) << what;
    EXPECT_EQ(data, has ? what : "") << what;
  }
  // The same memory, rewritten with another archive of the same size.
  std::vector<uint8_t> memory;
  for (const char* content : {"AAAA", "BBBB"}) {
    testing::TestMachine tm;
    const std::string zip = ZipBuilder().Stored("Drivers/devcon32.exe", content).Build();
    if (memory.empty()) memory.resize(zip.size());
    ASSERT_EQ(memory.size(), zip.size());
    std::copy(zip.begin(), zip.end(), memory.begin());
    // The span overload registers a view of memory, so rewriting memory changes what the resource
    // holds.
    tm.resources().Add("ZIPRES", platform::kResourcePackage, std::span<const uint8_t>(memory));
    std::string data;
    EXPECT_EQ(ReadStatus(ThePackage(), "Drivers/devcon32.exe", &data), PackageStatus::kOk) << content;
    EXPECT_EQ(data, content);
  }
  ResetThePackage();
}

TEST(ThePackage, MissingOrBrokenResourceLeavesItClosed) {
  {
    testing::TestMachine tm;
    // The reset comes after the machine exists, so the next ThePackage call looks at this
    // machine's resources, where none is registered.
    ResetThePackage();
    EXPECT_FALSE(ThePackage().IsOpen());
    EXPECT_FALSE(ThePackage().Contains("Drivers/devcon32.exe"));
    ResetThePackage();
  }
  {
    testing::TestMachine tm;
    tm.AddResourceText("ZIPRES", platform::kResourcePackage, "not a zip");
    ResetThePackage();
    EXPECT_FALSE(ThePackage().IsOpen());
    bool said = false;
    // Failing to open the broken resource must write at least one debug line containing the word
    // "package".
    for (const std::string& line : tm.machine().DebugOutput()) said |= line.find("package") != std::string::npos;
    EXPECT_TRUE(said);
    ResetThePackage();
  }
}

}  // namespace
}  // namespace velmora::catalogue
