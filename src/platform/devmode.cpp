// DEVMODEW's public part in Windows' layout: the offsets below are those of the
// structure (the Windows adapters check them against <wingdi.h> at compile time).
#include "platform/devmode.h"

#include "platform/bytes.h"

namespace velmora::platform {

namespace {

using bytes::Get;
using bytes::Put;

// Offsets of DEVMODEW's members.
enum : size_t {
  // Byte offsets into DEVMODEW; each name spans 32 UTF-16 units (64 bytes), so the device name
  // ends at 64 and the form name at 166.
  kDeviceName = 0,  // WCHAR[32]
  kSpecVersion = 64,
  kDriverVersion = 66,
  kSize = 68,
  kDriverExtra = 70,
  kFields = 72,
  kOrientation = 76,  // printer union: shorts at 76..90; display union: POINTL at 76, DWORDs at 84, 88
  kPaperSize = 78,
  kPaperLength = 80,
  kPaperWidth = 82,
  kScale = 84,
  kCopies = 86,
  kDefaultSource = 88,
  kPrintQuality = 90,
  kColor = 92,
  kDuplex = 94,
  kYResolution = 96,
  kTTOption = 98,
  kCollate = 100,
  kFormName = 102,  // WCHAR[32]
  kLogPixels = 166,
  kBitsPerPel = 168,
  kPelsWidth = 172,
  kPelsHeight = 176,
  kDisplayFlags = 180,  // union with dmNup
  kDisplayFrequency = 184,
  kIcmMethod = 188,
  kIcmIntent = 192,
  kMediaType = 196,
  kDitherType = 200,
  kReserved1 = 204,
  kReserved2 = 208,
  kPanningWidth = 212,
  kPanningHeight = 216,
};
// The capacity in UTF-16 characters of dmDeviceName and dmFormName, matching their 64-byte spans
// above.
constexpr size_t kNameChars = 32;

// Printer members are signed: the two bytes are cast to int16_t, so a stored 0xFFFF reads back as
// -1.
int16_t Short(const std::vector<uint8_t>& b, size_t at) { return static_cast<int16_t>(Get(b, at, 2)); }
uint32_t Dword(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint32_t>(Get(b, at, 4)); }

}  // namespace

// Any dmSize of at least 220 passes, provided dmSize + dmDriverExtra bytes are present; dmSize 220
// with dmDriverExtra 16 needs at least 236 bytes.
bool DevMode::Valid() const {
  if (bytes.size() < kDevModeSize) return false;
  const size_t size = Get(bytes, kSize, 2);
  const size_t extra = Get(bytes, kDriverExtra, 2);
  return size >= kDevModeSize && size + extra <= bytes.size();
}

// Reads only the first 220 bytes and does not call Valid, so an overrunning dmDriverExtra still
// yields the public fields.
DevModeFields DevMode::Fields() const {
  DevModeFields f;
  // This answer also zeroes specVersion and size rather than keeping DevModeFields' defaults.
  if (bytes.size() < kDevModeSize) return DevModeFields{{}, 0, 0, 0, 0};
  const auto& b = bytes;
  f.deviceName = bytes::GetChars(b, kDeviceName, kNameChars);
  f.specVersion = static_cast<uint16_t>(Get(b, kSpecVersion, 2));
  f.driverVersion = static_cast<uint16_t>(Get(b, kDriverVersion, 2));
  f.size = static_cast<uint16_t>(Get(b, kSize, 2));
  f.driverExtra = static_cast<uint16_t>(Get(b, kDriverExtra, 2));
  f.fields = Dword(b, kFields);
  f.orientation = Short(b, kOrientation);
  f.paperSize = Short(b, kPaperSize);
  f.paperLength = Short(b, kPaperLength);
  f.paperWidth = Short(b, kPaperWidth);
  f.scale = Short(b, kScale);
  f.copies = Short(b, kCopies);
  f.defaultSource = Short(b, kDefaultSource);
  f.printQuality = Short(b, kPrintQuality);
  // The display members overlay the printer shorts: positionX is bytes 76..79 (orientation and
  // paperSize), positionY 80..83, displayOrientation 84..87, displayFixedOutput 88..91.
  f.positionX = static_cast<int32_t>(Dword(b, kOrientation));
  f.positionY = static_cast<int32_t>(Dword(b, kPaperLength));
  f.displayOrientation = Dword(b, kScale);
  f.displayFixedOutput = Dword(b, kDefaultSource);
  f.color = Short(b, kColor);
  f.duplex = Short(b, kDuplex);
  f.yResolution = Short(b, kYResolution);
  f.ttOption = Short(b, kTTOption);
  f.collate = Short(b, kCollate);
  f.formName = bytes::GetChars(b, kFormName, kNameChars);
  f.logPixels = static_cast<uint16_t>(Get(b, kLogPixels, 2));
  f.bitsPerPel = Dword(b, kBitsPerPel);
  f.pelsWidth = Dword(b, kPelsWidth);
  f.pelsHeight = Dword(b, kPelsHeight);
  f.displayFlags = Dword(b, kDisplayFlags);
  // dmNup shares dmDisplayFlags' four bytes, so both members get the same value.
  f.nup = f.displayFlags;
  f.displayFrequency = Dword(b, kDisplayFrequency);
  f.icmMethod = Dword(b, kIcmMethod);
  f.icmIntent = Dword(b, kIcmIntent);
  f.mediaType = Dword(b, kMediaType);
  f.ditherType = Dword(b, kDitherType);
  f.reserved1 = Dword(b, kReserved1);
  f.reserved2 = Dword(b, kReserved2);
  f.panningWidth = Dword(b, kPanningWidth);
  f.panningHeight = Dword(b, kPanningHeight);
  return f;
}

// The private bytes start at dmSize, not at 220, so a longer public part is skipped: dmSize 220
// with dmDriverExtra 8 gives bytes 220..227; invalid bytes give an empty vector.
std::vector<uint8_t> DevMode::DriverExtra() const {
  if (!Valid()) return {};
  const size_t size = Get(bytes, kSize, 2);
  const size_t extra = Get(bytes, kDriverExtra, 2);
  return std::vector<uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(size),
                              bytes.begin() + static_cast<std::ptrdiff_t>(size + extra));
}

// Always writes dmSize 220 and takes dmDriverExtra from the vector's length; fields.size and
// fields.driverExtra are not used.
DevMode DevMode::Make(const DevModeFields& f, const std::vector<uint8_t>& driverExtra) {
  DevMode dm;
  auto& b = dm.bytes;
  // Zero-filled, so each member not written below, the display members of the first union among
  // them, stays 0.
  b.assign(kDevModeSize + driverExtra.size(), 0);
  bytes::PutChars(b, kDeviceName, kNameChars, f.deviceName);
  Put(b, kSpecVersion, 2, f.specVersion);
  Put(b, kDriverVersion, 2, f.driverVersion);
  Put(b, kSize, 2, kDevModeSize);
  Put(b, kDriverExtra, 2, driverExtra.size());
  Put(b, kFields, 4, f.fields);
  // Signed shorts are stored through uint16_t as two's complement, so -1 becomes 0xFFFF and Fields
  // reads it back as -1.
  Put(b, kOrientation, 2, static_cast<uint16_t>(f.orientation));
  Put(b, kPaperSize, 2, static_cast<uint16_t>(f.paperSize));
  Put(b, kPaperLength, 2, static_cast<uint16_t>(f.paperLength));
  Put(b, kPaperWidth, 2, static_cast<uint16_t>(f.paperWidth));
  Put(b, kScale, 2, static_cast<uint16_t>(f.scale));
  Put(b, kCopies, 2, static_cast<uint16_t>(f.copies));
  Put(b, kDefaultSource, 2, static_cast<uint16_t>(f.defaultSource));
  Put(b, kPrintQuality, 2, static_cast<uint16_t>(f.printQuality));
  Put(b, kColor, 2, static_cast<uint16_t>(f.color));
  Put(b, kDuplex, 2, static_cast<uint16_t>(f.duplex));
  Put(b, kYResolution, 2, static_cast<uint16_t>(f.yResolution));
  Put(b, kTTOption, 2, static_cast<uint16_t>(f.ttOption));
  Put(b, kCollate, 2, static_cast<uint16_t>(f.collate));
  bytes::PutChars(b, kFormName, kNameChars, f.formName);
  Put(b, kLogPixels, 2, f.logPixels);
  Put(b, kBitsPerPel, 4, f.bitsPerPel);
  Put(b, kPelsWidth, 4, f.pelsWidth);
  Put(b, kPelsHeight, 4, f.pelsHeight);
  // Both members share these bytes; a nonzero nup is written, otherwise displayFlags.
  Put(b, kDisplayFlags, 4, f.nup != 0 ? f.nup : f.displayFlags);
  Put(b, kDisplayFrequency, 4, f.displayFrequency);
  Put(b, kIcmMethod, 4, f.icmMethod);
  Put(b, kIcmIntent, 4, f.icmIntent);
  Put(b, kMediaType, 4, f.mediaType);
  Put(b, kDitherType, 4, f.ditherType);
  Put(b, kReserved1, 4, f.reserved1);
  Put(b, kReserved2, 4, f.reserved2);
  Put(b, kPanningWidth, 4, f.panningWidth);
  Put(b, kPanningHeight, 4, f.panningHeight);
  // The private bytes follow the 220-byte public part, where the written dmSize points.
  for (size_t i = 0; i < driverExtra.size(); ++i) b[kDevModeSize + i] = driverExtra[i];
  return dm;
}

}  // namespace velmora::platform
