// What the simulated device installer reads of an INF: its sections, lines and
// fields after string substitution, and the printer driver a models line offers for a
// hardware id with the files its install section names. This is the machine's own
// reading of a driver package, kept to what UpdateDriverForPlugAndPlayDevices needs;
// the program's INF reader (engine/inf_file.h) follows the setup library rule by rule.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::sim {

struct SimInfLine {
  std::string key;                  // "" for a line without "="
  std::vector<std::string> values;  // the fields after "=" (or every field of a line without one)
};

struct SimInfSection {
  std::string name;
  std::vector<SimInfLine> lines;
};

struct SimInf {
  std::vector<SimInfSection> sections;  // file order; sections of one name joined

  const SimInfSection* Find(std::string_view name) const;  // ignoring case
  // The first value of `key` in `section`, "" when there is none.
  std::string Value(std::string_view section, std::string_view key) const;
};

// Reads an INF: UTF-16LE with a byte-order mark, otherwise UTF-8 (a UTF-8 byte-order
// mark is skipped). Comments (";" outside quotes) and blank lines are dropped, quoted
// fields keep their commas and lose their quotes, "%key%" is replaced from [Strings]
// ("%%" is a percent sign). 0, or the setup library's error: kErrorExpectedSectionName
// for a line before the first section, kErrorBadSectionNameLine for "[" without "]",
// kErrorWrongInfStyle without a "$Windows NT$" or "$Chicago$" signature in [Version],
// kErrorNotEnoughMemory above 32 MiB.
uint32_t ParseSimInf(std::span<const uint8_t> bytes, SimInf& inf);

// The printer driver an INF offers for one hardware id.
struct InfPrinterDriver {
  std::string model;         // the models line's key: the driver's name
  std::string manufacturer;  // the [Manufacturer] line's key
  std::string provider;      // [Version] Provider
  std::string driverVer;     // [Version] DriverVer: "mm/dd/yyyy,a.b.c.d"
  std::string driverFile;
  std::string configFile;
  std::string dataFile;
  std::string helpFile;
  std::string defaultDataType;
  // Every file the install section copies into the driver directory (the three above
  // among them), in the order named, each once.
  std::vector<std::string> driverDirectoryFiles;
  // The language monitor ("name,dll" of LanguageMonitor) and the files copied into the
  // system folder (directory id 11 or 66002).
  std::string monitorName;
  std::string monitorDll;
  std::vector<std::string> systemFiles;
  // The hardware ids of the INF's models of this name.
  std::vector<std::string> hardwareIds;
};

// The models of the [Manufacturer] lines, each looked up in the models section with the
// machine's decoration ("NTamd64", "NTx86", "NTarm64"; a decoration with a version such
// as "NTamd64.10.0" counts) and else the undecorated one. The first model listing
// `hardwareId` (ignoring case) gives the driver: false when none does.
bool FindInfPrinterDriver(const SimInf& inf, std::string_view decoration, std::string_view hardwareId,
                          InfPrinterDriver& driver);

// The folder below the INF's folder where a file of the package lies: the subfolder
// given by [SourceDisksFiles.<arch>] ("amd64", "x86", "arm64"), else by
// [SourceDisksFiles], with the path of its disk in [SourceDisksNames]; "" for the INF's
// own folder.
std::string InfSourceFolder(const SimInf& inf, std::string_view arch, std::string_view file);

}  // namespace velmora::sim
