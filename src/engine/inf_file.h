// CInfFile: the INF reader. Reads a whole INF file into memory once: its sections in
// file order, each with its lines (a key, field 0, and the values, fields 1 to n), the
// way the system's setup library presents them. One portable parser serves both builds.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"

namespace velmora::engine {

struct InfLine {
  std::string key;                  // field 0
  std::vector<std::string> values;  // fields 1..n
};

struct InfSection {
  std::string name;
  std::vector<InfLine> lines;
};

class CInfFile {
 public:
  CInfFile() = default;
  virtual ~CInfFile() = default;

  // Drops what is held, then reads and parses the file (through the files port).
  // False when the file cannot be read or is not an INF the setup library would open.
  bool Open(const std::string& path);
  // The same on bytes already in memory (UTF-8, UTF-16LE with BOM, or the ANSI code
  // page as the setup library reads them).
  bool Parse(std::span<const uint8_t> bytes);

  const std::vector<InfSection>& Sections() const { return sections_; }
  // Look-ups ignore case; sections and lines keep file order.
  const InfSection* FindSection(std::string_view name) const;
  const InfLine* FindLine(std::string_view section, std::string_view key) const;
  // First value of the key's line in [Strings]; "" when none.
  std::string GetString(std::string_view key) const;
  // Key of the first line of [Manufacturer]; "" when missing.
  std::string GetManufacturer() const;
  // First value of Provider in [Version], %key% resolved through [Strings].
  std::string GetProvider() const;
  // DriverVer's date (month/day/year); all zero when missing.
  platform::LocalTime GetDriverDate() const;
  // DriverVer's version text (second value); "" when missing.
  std::string GetDriverVersion() const;

 private:
  std::vector<InfSection> sections_;
};

// The numbered INF of the current manufacturer ({work}Drivers\{Name}\{Name}{i}.inf)
// whose models section lists the model; "" when none does.
std::string FindInfForModel(const std::string& modelName);
// Full path of the first file named `fileName` (exact) below `folder`, searching each
// sub-folder before going on; "" when none.
std::string FindFileRecursive(const std::string& folder, const std::string& fileName);

}  // namespace velmora::engine
