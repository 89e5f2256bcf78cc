// The spooler's records as portable values: every field of the PRINTER_INFO_1..9,
// DRIVER_INFO_1..6/8, PORT_INFO_2, MONITOR_INFO_2 and FORM_INFO_1 structures that the
// program reads, writes or shows, with UTF-8 strings and fixed-width integers. A
// pointer field that the program only shows as an address (a device mode, a security
// descriptor) is carried as its bytes: empty stands for a null pointer.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/devmode.h"

namespace velmora::platform {

// ---- printers ------------------------------------------------------------------------

// Printer attributes (PRINTER_ATTRIBUTE_*), status bits (PRINTER_STATUS_*) and the
// flags of PRINTER_INFO_1 (PRINTER_ENUM_*) that the program names.
enum : uint32_t {
  kPrinterAttributeQueued = 0x1,
  kPrinterAttributeDirect = 0x2,
  kPrinterAttributeDefault = 0x4,
  kPrinterAttributeShared = 0x8,
  kPrinterAttributeNetwork = 0x10,
  kPrinterAttributeHidden = 0x20,
  kPrinterAttributeLocal = 0x40,
  kPrinterAttributeEnableBidi = 0x800,
  kPrinterAttributeRawOnly = 0x1000,
  kPrinterAttributePublished = 0x2000,

  kPrinterStatusPaused = 0x1,
  kPrinterStatusPendingDeletion = 0x4,

  kPrinterEnumExpand = 0x4000,
  kPrinterEnumContainer = 0x8000,
  kPrinterEnumIcon8 = 0x00800000,
};

struct PrinterInfo1 {
  uint32_t flags = 0;
  std::string description;  // "name,driver,location" for a local printer
  std::string name;
  std::string comment;
};

struct PrinterInfo2 {
  std::string serverName;
  std::string printerName;
  std::string shareName;
  std::string portName;
  std::string driverName;
  std::string comment;
  std::string location;
  DevMode devMode;  // the printer's global device mode; empty = none
  std::string sepFile;
  std::string printProcessor;
  std::string datatype;
  std::string parameters;
  std::vector<uint8_t> securityDescriptor;  // self-relative; empty = none (not changed by SetPrinter)
  uint32_t attributes = 0;
  uint32_t priority = 0;
  uint32_t defaultPriority = 0;
  uint32_t startTime = 0;
  uint32_t untilTime = 0;
  uint32_t status = 0;
  uint32_t jobs = 0;
  uint32_t averagePPM = 0;
};

struct PrinterInfo3 {
  std::vector<uint8_t> securityDescriptor;  // self-relative
};

struct PrinterInfo4 {
  std::string printerName;
  std::string serverName;
  uint32_t attributes = 0;
};

struct PrinterInfo5 {
  std::string printerName;
  std::string portName;
  uint32_t attributes = 0;
  uint32_t deviceNotSelectedTimeout = 0;  // milliseconds
  uint32_t transmissionRetryTimeout = 0;  // milliseconds
};

struct PrinterInfo6 {
  uint32_t status = 0;
};

// Directory publishing actions of PRINTER_INFO_7 (DSPRINT_*).
enum : uint32_t {
  kDsPrintPublish = 0x1,
  kDsPrintUpdate = 0x2,
  kDsPrintUnpublish = 0x4,
  kDsPrintRepublish = 0x8,
  kDsPrintPending = 0x80000000,
};

struct PrinterInfo7 {
  std::string objectGuid;  // "{...}" of the directory object; empty = none
  uint32_t action = 0;
};

// Level 8: the global device mode; level 9: the calling user's device mode (empty when
// the user has none of their own).
struct PrinterInfo8 {
  DevMode devMode;
};
struct PrinterInfo9 {
  DevMode devMode;
};

// One level of GetPrinter / SetPrinter, chosen at run time (the inspector's combo box).
using PrinterInfo = std::variant<PrinterInfo1, PrinterInfo2, PrinterInfo3, PrinterInfo4, PrinterInfo5, PrinterInfo6,
                                 PrinterInfo7, PrinterInfo8, PrinterInfo9>;
// The level a record stands for (1..9), and an empty record of a level (false for a
// level outside 1..9).
inline uint32_t LevelOf(const PrinterInfo& info) { return static_cast<uint32_t>(info.index()) + 1; }
bool MakePrinterInfo(uint32_t level, PrinterInfo& out);

// ---- drivers -------------------------------------------------------------------------

// DeletePrinterDriverEx flags (DPD_*) and the driver attributes of level 8.
enum : uint32_t {
  kDpdDeleteUnusedFiles = 0x1,
  kDpdDeleteSpecificVersion = 0x2,
  kDpdDeleteAllFiles = 0x4,
};

// A driver at any of the levels 1-6 and 8: the fields of DRIVER_INFO_8 plus the three
// of level 5. A level fills the fields its structure has and leaves the others empty;
// AddPrinterDriver at level 6 reads the fields of DRIVER_INFO_6.
struct DriverInfo {
  uint32_t level = 0;  // the level it was read at
  // level 1
  std::string name;
  // level 2
  uint32_t version = 0;  // cVersion
  std::string environment;
  std::string driverPath;
  std::string dataFile;
  std::string configFile;
  // level 3
  std::string helpFile;
  std::vector<std::string> dependentFiles;
  std::string monitorName;
  std::string defaultDataType;
  // level 4
  std::vector<std::string> previousNames;
  // level 5 (besides the fields of level 2)
  uint32_t driverAttributes = 0;
  uint32_t configVersion = 0;
  uint32_t driverFileVersion = 0;  // dwDriverVersion of level 5
  // level 6
  uint64_t driverDate = 0;     // FILETIME: 100 ns since 1601-01-01
  uint64_t driverVersion = 0;  // dwlDriverVersion: four 16-bit parts, most significant first
  std::string mfgName;
  std::string oemUrl;
  std::string hardwareId;
  std::string provider;
  // level 8
  std::string printProcessor;
  std::string vendorSetup;
  std::vector<std::string> colorProfiles;
  std::string infPath;
  uint32_t printerDriverAttributes = 0;
  std::vector<std::string> coreDriverDependencies;
  uint64_t minInboxDriverVerDate = 0;
  uint64_t minInboxDriverVerVersion = 0;
};

// ---- ports, monitors, forms ------------------------------------------------------------

// Port types of PORT_INFO_2 (PORT_TYPE_*).
enum : uint32_t { kPortTypeWrite = 1, kPortTypeRead = 2, kPortTypeRedirected = 4, kPortTypeNetAttached = 8 };

struct PortInfo2 {
  std::string portName;
  std::string monitorName;
  std::string description;
  uint32_t portType = 0;
  uint32_t reserved = 0;
};

struct MonitorInfo2 {
  std::string name;
  std::string environment;
  std::string dllName;
};

// Form flags (FORM_*).
enum : uint32_t { kFormUser = 0, kFormBuiltin = 1, kFormPrinter = 2 };

// FORM_INFO_1: sizes in thousandths of a millimetre.
struct FormInfo1 {
  uint32_t flags = kFormUser;
  std::string name;
  int32_t width = 0;
  int32_t height = 0;
  int32_t left = 0;  // the imageable area
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

// A value of printer data (EnumPrinterDataEx): its name, type and bytes as the
// registry holds them (the types of registry.h).
struct PrinterDataValue {
  std::string name;
  uint32_t type = 0;
  std::vector<uint8_t> data;
};

}  // namespace velmora::platform
