// The INF reader (CInfFile::Parse): parse the bytes as an INF from the package, then
// ask what the program asks of an INF — the header values, the models section of the
// manufacturer, the file lists the extraction walks — and every section and line by
// name.
#include <string>

#include "engine/extraction.h"
#include "common/text.h"
#include "engine/inf_file.h"
#include "fuzz_check.h"

using namespace velmora;
using engine::CInfFile;
using engine::InfLine;
using engine::InfSection;

namespace {

bool WithinLimits(const std::string& value) { return text::Utf16Length(value) <= engine::kInfMaxStringLength; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CInfFile inf;
  if (!inf.Parse(fuzz::Bytes(data, size))) {
    fuzz::Note(text::Format("refused: error 0x%X, line %u", inf.Error(), inf.ErrorLine()));
    // A refused file says why and holds nothing.
    FUZZ_CHECK(inf.Error() != 0);
    FUZZ_CHECK(inf.Sections().empty());
    FUZZ_CHECK(inf.FindSection("Version") == nullptr);
    FUZZ_CHECK(inf.GetManufacturer().empty());
    return 0;
  }
  fuzz::Note(text::Format("read: %u sections", static_cast<unsigned>(inf.Sections().size())));
  FUZZ_CHECK(inf.Error() == 0);
  FUZZ_CHECK(inf.ErrorLine() == 0);
  // A file the reader takes is a printer INF: it has a [Version] section.
  FUZZ_CHECK(inf.FindSection("version") != nullptr);

  for (const InfSection& section : inf.Sections()) {
    FUZZ_CHECK(section.name.size() <= engine::kInfMaxSectionNameLength * 3);  // UTF-8 of at most 255 units
    // Its name finds the section: a repeated section continues the first one, so no
    // two sections have the same name.
    FUZZ_CHECK(inf.FindSection(section.name) == &section);
    for (const InfLine& line : section.lines) {
      FUZZ_CHECK(!line.values.empty());  // every line has field 1, perhaps empty
      FUZZ_CHECK(WithinLimits(line.key));
      for (const std::string& value : line.values) FUZZ_CHECK(WithinLimits(value));
      const InfLine* first = inf.FindLine(section.name, line.key);
      FUZZ_CHECK(first != nullptr && text::EqualsNoCase(first->key, line.key));
    }
  }

  // The header values the driver pages show.
  (void)inf.GetProvider();
  (void)inf.GetDriverVersion();
  const platform::LocalTime date = inf.GetDriverDate();
  (void)text::Format("%d/%d/%d", date.month, date.day, date.year);

  // FindInfForModel: the models of the manufacturer for 64-bit Windows.
  const std::string manufacturer = inf.GetManufacturer();
  if (const InfSection* models = inf.FindSection(manufacturer + ".NTamd64")) {
    for (const InfLine& line : models->lines) (void)inf.GetString(line.key);
  }
  // The extraction (ExtractInfFiles): each listed file and its subfolder (the second
  // value) must be safe names before anything is written.
  for (const char* name : engine::kSourceDisksSections) {
    const InfSection* files = inf.FindSection(name);
    if (files == nullptr) continue;
    for (const InfLine& line : files->lines) {
      (void)engine::IsSafeName(line.key);
      if (line.values.size() >= 2 && !line.values[1].empty()) (void)engine::IsSafeRelativeFolder(line.values[1]);
    }
  }
  return 0;
}
