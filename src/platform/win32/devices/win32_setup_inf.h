// Reading an INF with the system's setup library (setupapi: SetupOpenInfFile,
// SetupEnumInfSections, SetupGetLineCount, SetupGetLineByIndex, SetupGetFieldCount,
// SetupGetStringField, SetupCloseInfFile), and the two facts about the system that a
// comparison with it needs: whether the system is Wine, and how the ANSI code page reads
// a text's bytes. The INF reader's contract test compares CInfFile with this reading.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::platform::win32 {

struct SetupInfLine {
  std::string key;                  // field 0; "" when it cannot be read (values without '=')
  std::vector<std::string> values;  // fields 1..n; "" for a field that cannot be read
};

struct SetupInfSection {
  std::string name;
  std::vector<SetupInfLine> lines;  // by line index; a line that cannot be fetched is left out
};

struct SetupInfReading {
  bool opened = false;
  uint32_t error = 0;      // when not opened: GetLastError after SetupOpenInfFile, as the system left it
  uint32_t errorLine = 0;  // when not opened: the line SetupOpenInfFile names
  std::vector<SetupInfSection> sections;  // in the order SetupEnumInfSections gives them
};

// SetupOpenInfFileW(path, "Printer", INF_STYLE_WIN4), then every section by index, every
// line by index and every field by index, as the program reads an INF; the file is closed
// before the answer returns.
SetupInfReading ReadInfWithSetupLibrary(const std::string& path);

// True when ntdll exports wine_get_version.
bool RunsUnderWine();

// The bytes read as text in the ANSI code page (CP_ACP), as UTF-8; "" for no bytes
// (and for more than MultiByteToWideChar takes, 2 GB).
std::string AnsiCodePageToUtf8(std::string_view bytes);

}  // namespace velmora::platform::win32
