// The zip package reader (CPackage): open the bytes as the program opens its resource
// ZIPRES 129, then do what the extraction and the toolkit do with an open package —
// look every entry up by its name and read it, through the reused inflate buffer and
// by path into a vector.
#include <vector>

#include "catalogue/package.h"
#include "fuzz_check.h"

using namespace velmora;
using catalogue::CPackage;
using catalogue::PackageBuffer;
using catalogue::PackageEntry;
using catalogue::PackageStatus;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes = fuzz::Bytes(data, size);
  CPackage package;
  const PackageStatus opened = package.Open(bytes);
  FUZZ_CHECK(catalogue::PackageStatusText(opened) != nullptr);
  if (opened != PackageStatus::kOk) {
    fuzz::Note("refused: " + package.Error());
    // A refused archive leaves the package closed, says why, and answers nothing.
    FUZZ_CHECK(!package.IsOpen());
    FUZZ_CHECK(!package.Error().empty());
    FUZZ_CHECK(package.Entries().empty());
    FUZZ_CHECK(package.Find("Drivers/devcon32.exe") == nullptr);
    std::vector<uint8_t> out;
    FUZZ_CHECK(package.Read("Drivers/devcon32.exe", out) == PackageStatus::kNotOpen);
    FUZZ_CHECK(package.DirectoryFingerprint() == 0);
    return 0;
  }
  FUZZ_CHECK(package.IsOpen());
  FUZZ_CHECK(package.Error().empty());

  PackageBuffer buffer;  // reused from entry to entry, as the extraction does
  uint32_t checksum = 0;
  for (const PackageEntry& entry : package.Entries()) {
    // The name finds an entry of the same key: this one or an earlier namesake.
    const PackageEntry* found = package.Find(entry.name);
    FUZZ_CHECK(found != nullptr);
    FUZZ_CHECK(catalogue::PackageKey(found->name) == catalogue::PackageKey(entry.name));
    FUZZ_CHECK(found <= &entry);

    std::span<const uint8_t> content;
    const PackageStatus read = package.Read(entry, buffer, content);
    FUZZ_CHECK(catalogue::PackageStatusText(read) != nullptr);
    fuzz::Note(entry.name + ": " + catalogue::PackageStatusText(read));
    if (read != PackageStatus::kOk) {
      FUZZ_CHECK(content.empty());
      continue;
    }
    // Only checked bytes of the declared size are handed out; every one of them can
    // be read (AddressSanitizer watches the view).
    FUZZ_CHECK(content.size() == entry.uncompressedSize);
    for (uint8_t b : content) checksum = checksum * 31 + b;

    // By path, copied out: the same answer for the entry the name finds.
    if (found == &entry) {
      std::vector<uint8_t> copy;
      FUZZ_CHECK(package.Read(entry.name, copy) == PackageStatus::kOk);
      FUZZ_CHECK(copy.size() == content.size());
    }
  }
  (void)checksum;
  (void)package.DirectoryFingerprint();
  package.Close();
  FUZZ_CHECK(!package.IsOpen());
  FUZZ_CHECK(package.Entries().empty());
  return 0;
}
