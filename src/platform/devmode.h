// The device mode (DEVMODEW) as portable bytes, and its public fields decoded. The
// bytes are exactly what the spooler and the driver hand over: the 220-byte public
// part in Windows' layout (little-endian, UTF-16 names) followed by dmDriverExtra bytes
// private to the driver. The Windows adapters pass the bytes through unchanged; the
// simulated machine builds and merges them with the functions below.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velmora::platform {

// sizeof(DEVMODEW) of the current specification version.
inline constexpr size_t kDevModeSize = 220;
inline constexpr uint16_t kDevModeSpecVersion = 0x0401;  // DM_SPECVERSION

// dmFields bits (DM_*).
enum : uint32_t {
  kDmOrientation = 0x00000001,
  kDmPaperSize = 0x00000002,
  kDmPaperLength = 0x00000004,
  kDmPaperWidth = 0x00000008,
  kDmScale = 0x00000010,
  kDmPosition = 0x00000020,
  kDmNup = 0x00000040,
  kDmDisplayOrientation = 0x00000080,
  kDmCopies = 0x00000100,
  kDmDefaultSource = 0x00000200,
  kDmPrintQuality = 0x00000400,
  kDmColor = 0x00000800,
  kDmDuplex = 0x00001000,
  kDmYResolution = 0x00002000,
  kDmTTOption = 0x00004000,
  kDmCollate = 0x00008000,
  kDmFormName = 0x00010000,
  kDmLogPixels = 0x00020000,
  kDmBitsPerPel = 0x00040000,
  kDmPelsWidth = 0x00080000,
  kDmPelsHeight = 0x00100000,
  kDmDisplayFlags = 0x00200000,
  kDmDisplayFrequency = 0x00400000,
  kDmIcmMethod = 0x00800000,
  kDmIcmIntent = 0x01000000,
  kDmMediaType = 0x02000000,
  kDmDitherType = 0x04000000,
  kDmPanningWidth = 0x08000000,
  kDmPanningHeight = 0x10000000,
  kDmDisplayFixedOutput = 0x20000000,
};

// Orientation values (DMORIENT_*).
enum : int16_t { kDmOrientPortrait = 1, kDmOrientLandscape = 2 };

// Every public field of DEVMODEW. Members that share storage in the structure (the
// printer and display members of the two unions) are each decoded from the same bytes;
// encoding writes the printer members over the display ones.
struct DevModeFields {
  std::string deviceName;  // dmDeviceName, at most 31 characters
  uint16_t specVersion = kDevModeSpecVersion;
  uint16_t driverVersion = 0;
  uint16_t size = kDevModeSize;
  uint16_t driverExtra = 0;
  uint32_t fields = 0;
  // printer members of the first union
  int16_t orientation = 0;
  int16_t paperSize = 0;
  int16_t paperLength = 0;  // tenths of a millimetre
  int16_t paperWidth = 0;
  int16_t scale = 0;
  int16_t copies = 0;
  int16_t defaultSource = 0;
  int16_t printQuality = 0;
  // display members of the first union (the same bytes)
  int32_t positionX = 0;
  int32_t positionY = 0;
  uint32_t displayOrientation = 0;
  uint32_t displayFixedOutput = 0;
  int16_t color = 0;
  int16_t duplex = 0;
  int16_t yResolution = 0;
  int16_t ttOption = 0;
  int16_t collate = 0;
  std::string formName;  // dmFormName, at most 31 characters
  uint16_t logPixels = 0;
  uint32_t bitsPerPel = 0;
  uint32_t pelsWidth = 0;
  uint32_t pelsHeight = 0;
  uint32_t displayFlags = 0;  // the same bytes as nup
  uint32_t nup = 0;
  uint32_t displayFrequency = 0;
  uint32_t icmMethod = 0;
  uint32_t icmIntent = 0;
  uint32_t mediaType = 0;
  uint32_t ditherType = 0;
  uint32_t reserved1 = 0;
  uint32_t reserved2 = 0;
  uint32_t panningWidth = 0;
  uint32_t panningHeight = 0;
};

struct DevMode {
  std::vector<uint8_t> bytes;  // public part + driver extra; empty = no device mode

  bool Empty() const { return bytes.empty(); }
  // Whether the bytes hold a whole public part and the driver extra that dmSize and
  // dmDriverExtra announce.
  bool Valid() const;
  // The public fields (zero fields when the bytes are too short).
  DevModeFields Fields() const;
  // The private bytes after the public part (dmSize bytes from the start).
  std::vector<uint8_t> DriverExtra() const;

  // A device mode of these fields with these private bytes (dmSize = 220, dmDriverExtra
  // = their number).
  static DevMode Make(const DevModeFields& fields, const std::vector<uint8_t>& driverExtra = {});
};

}  // namespace velmora::platform
