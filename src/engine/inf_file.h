// CInfFile: the INF reader. Reads a whole INF file into memory once: its sections in
// file order, each with its lines (a key, field 0, and the values, fields 1 to n), the
// way the system's setup library presents them. One portable parser serves both builds.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/clock.h"

namespace velmora::engine {

// The setup library's error numbers for a file it refuses (what Error() gives).
inline constexpr uint32_t kInfErrorEmptyFile = 1006;                   // ERROR_FILE_INVALID: no bytes at all
inline constexpr uint32_t kInfErrorExpectedSectionName = 0xE0000000;  // a line before the first section
inline constexpr uint32_t kInfErrorBadSectionNameLine = 0xE0000001;   // "[" without "]" on its line
inline constexpr uint32_t kInfErrorSectionNameTooLong = 0xE0000002;   // more than 255 characters
inline constexpr uint32_t kInfErrorGeneralSyntax = 0xE0000003;        // a NUL character inside the text
inline constexpr uint32_t kInfErrorWrongInfStyle = 0xE0000100;        // no Windows NT-style [Version] signature
inline constexpr uint32_t kInfErrorClassMismatch = 0xE0000201;        // [Version] names another class than "Printer"

// Limits of the reader: a longer file is refused (ERROR_NOT_ENOUGH_MEMORY); a key or
// value longer than the field limit (UTF-16 code units) is cut, and a value grows to at
// most the string limit through %key% substitution, as the setup library cuts them.
inline constexpr uint64_t kInfMaxFileBytes = 32u << 20;
inline constexpr size_t kInfMaxFieldLength = 511;
inline constexpr size_t kInfMaxStringLength = 4097;
inline constexpr size_t kInfMaxSectionNameLength = 255;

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
  // The same on bytes already in memory: UTF-16LE (with a byte-order mark, or recognised
  // by its first character), UTF-8 with a byte-order mark, otherwise UTF-8 when the bytes
  // are valid UTF-8 and Windows-1252 when they are not (docs/inf-reader.md).
  bool Parse(std::span<const uint8_t> bytes);

  // Why the last Open or Parse failed: a Win32 error of the files port, ERROR_NOT_ENOUGH_MEMORY
  // (8) for input beyond the reader's limits, or one of the kInfError numbers above; 0 after
  // success. ErrorLine is the 1-based line of a syntax error (0 otherwise).
  uint32_t Error() const { return error_; }
  uint32_t ErrorLine() const { return errorLine_; }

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
  void Clear();

  std::vector<InfSection> sections_;
  // Section index by upper-cased name.
  std::unordered_map<std::string, size_t> index_;
  uint32_t error_ = 0;
  uint32_t errorLine_ = 0;
};

// The numbered INF of the manufacturer, named by its profile's name
// ({work}Drivers\{Name}\{Name}{i}.inf, i = 0, 1, ... up to the first that cannot be
// read), whose models section lists the model; "" when none does.
std::string FindInfForModel(const std::string& manufacturer, const std::string& modelName);
// Full path of the first file named `fileName` (exact) below `folder`, searching each
// sub-folder before going on; "" when none.
std::string FindFileRecursive(const std::string& folder, const std::string& fileName);

}  // namespace velmora::engine
