// Win32Spooler: printer data (the ...PrinterDataEx and ...PrinterKey calls, which
// answer their error themselves), the driver's document properties and capabilities,
// and the print server's forms.
#include "platform/win32/win32_api.h"

#include <cstring>
#include <vector>

#include "platform/errors.h"
#include "platform/win32/spooler/win32_spooler.h"
#include "platform/win32/spooler/win32_spooler_records.h"

namespace velmora::platform::win32 {
namespace {

HANDLE H(PrinterHandle printer) { return reinterpret_cast<HANDLE>(printer); }

// A call that answers its error and ERROR_MORE_DATA while the buffer is too small,
// asked for the size first.
template <typename Call>
uint32_t MoreData(std::vector<uint8_t>& buffer, Call call) {
  // The first call passes no buffer to learn the size. Each ERROR_MORE_DATA answer reallocates to
  // the newly reported needed value, up to 8 retries, so data that keeps growing ends with
  // ERROR_MORE_DATA returned as is. If the first call already succeeds, the buffer stays empty.
  buffer.clear();
  DWORD needed = 0;
  DWORD rc = call(nullptr, 0, &needed);
  for (int attempt = 0; attempt < 8 && rc == ERROR_MORE_DATA; ++attempt) {
    buffer.assign(needed, 0);
    rc = call(buffer.data(), needed, &needed);
  }
  // The buffer is only ever trimmed, never grown. For example, a 200-byte buffer with 180 bytes
  // written becomes 180 bytes.
  if (rc == ERROR_SUCCESS) buffer.resize(std::min<size_t>(buffer.size(), needed));
  return static_cast<uint32_t>(rc);
}

// A device mode the driver reads: an aligned copy, or null.
struct DevModeCopy {
  // The bytes are copied into uint64_t storage so the DEVMODEW the driver reads is 8-byte aligned.
  // The size is rounded up to whole words; for example, 220 bytes becomes 28 words (224 bytes)
  // with a zeroed tail. A null or empty input leaves words empty, so Get hands the driver null.
  explicit DevModeCopy(const DevMode* dm) {
    if (!dm || dm->Empty()) return;
    words.assign((dm->bytes.size() + 7) / 8, 0);
    std::memcpy(words.data(), dm->bytes.data(), dm->bytes.size());
  }
  DEVMODEW* Get() { return words.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(words.data()); }
  std::vector<uint64_t> words;
};

// DeviceCapabilities asked for the count first, then for `unit`-sized entries.
uint32_t Capability(const std::string& device, const std::string& port, WORD capability, size_t unit,
                    std::vector<uint8_t>& out, int& count) {
  // The first call, with a null output, returns the entry count, and a negative count is an error.
  // The buffer gets one spare zeroed entry beyond that count. For example, 3 paper names of 128
  // bytes each give 512 bytes. With a count of 0 the second call is skipped and count stays 0.
  const std::wstring d = Wide(device);
  const std::wstring p = Wide(port);
  // An empty port is passed as null rather than as an empty string.
  const wchar_t* portArg = port.empty() ? nullptr : p.c_str();
  ::SetLastError(ERROR_SUCCESS);
  count = ::DeviceCapabilitiesW(d.c_str(), portArg, capability, nullptr, nullptr);
  if (count < 0) return LastErrorOr(kErrorInvalidPrinterName);
  out.assign(static_cast<size_t>(count) * unit + unit, 0);
  if (count == 0) return kOk;
  // The count from this second call replaces the first one, and it is the count the callers loop
  // over.
  count = ::DeviceCapabilitiesW(d.c_str(), portArg, capability, reinterpret_cast<LPWSTR>(out.data()), nullptr);
  return count < 0 ? LastErrorOr(kErrorInvalidPrinterName) : kOk;
}

}  // namespace

uint32_t Win32Spooler::GetPrinterDataEx(PrinterHandle printer, const std::string& key, const std::string& value,
                                        RegValue& out) {
  const std::wstring k = Wide(key);
  const std::wstring v = Wide(value);
  DWORD type = 0;
  std::vector<uint8_t> buffer;
  // type is written by whichever call succeeds last, so it describes the bytes kept in buffer.
  uint32_t rc = MoreData(buffer, [&](BYTE* b, DWORD size, DWORD* needed) {
    return ::GetPrinterDataExW(H(printer), k.c_str(), v.c_str(), &type, b, size, needed);
  });
  if (rc != kOk) return rc;
  out.type = static_cast<RegType>(type);
  out.data = std::move(buffer);
  return kOk;
}

// The bytes are copied because the spooler takes a non-const pointer. Empty data goes as null with
// size 0. The temporary wide strings live until the end of the full expression, which covers the
// call.
uint32_t Win32Spooler::SetPrinterDataEx(PrinterHandle printer, const std::string& key, const std::string& value,
                                        const RegValue& data) {
  std::vector<uint8_t> bytes = data.data;
  return static_cast<uint32_t>(::SetPrinterDataExW(H(printer), Wide(key).c_str(), Wide(value).c_str(),
                                                   static_cast<DWORD>(data.type), bytes.empty() ? nullptr : bytes.data(),
                                                   static_cast<DWORD>(bytes.size())));
}

uint32_t Win32Spooler::DeletePrinterDataEx(PrinterHandle printer, const std::string& key, const std::string& value) {
  return static_cast<uint32_t>(::DeletePrinterDataExW(H(printer), Wide(key).c_str(), Wide(value).c_str()));
}

uint32_t Win32Spooler::EnumPrinterDataEx(PrinterHandle printer, const std::string& key,
                                         std::vector<PrinterDataValue>& values) {
  values.clear();
  const std::wstring k = Wide(key);
  DWORD count = 0;
  std::vector<uint8_t> buffer;
  // count is written by the same call that fills the buffer, so it matches the records in it.
  uint32_t rc = MoreData(buffer, [&](BYTE* b, DWORD size, DWORD* needed) {
    return ::EnumPrinterDataExW(H(printer), k.c_str(), b, size, needed, &count);
  });
  if (rc != kOk) return rc;
  // Each record's name and data point into buffer, so both are copied out here before the buffer
  // is released.
  const auto* items = reinterpret_cast<const PRINTER_ENUM_VALUESW*>(buffer.data());
  for (DWORD i = 0; i < count; ++i) {
    const PRINTER_ENUM_VALUESW& e = items[i];
    PrinterDataValue v;
    v.name = Narrow(e.pValueName);
    v.type = e.dwType;
    if (e.pData && e.cbData) v.data.assign(e.pData, e.pData + e.cbData);
    values.push_back(std::move(v));
  }
  return kOk;
}

uint32_t Win32Spooler::EnumPrinterKey(PrinterHandle printer, const std::string& key, std::vector<std::string>& subkeys) {
  subkeys.clear();
  const std::wstring k = Wide(key);
  std::vector<uint8_t> buffer;
  uint32_t rc = MoreData(buffer, [&](BYTE* b, DWORD size, DWORD* needed) {
    // The answer is a sequence of null-terminated subkey names ending in an extra null.
    return ::EnumPrinterKeyW(H(printer), k.c_str(), reinterpret_cast<LPWSTR>(b), size, needed);
  });
  if (rc != kOk) return rc;
  // Four zero bytes are two wide nulls, enough to end both the last name and the list even when
  // the spooler's own terminators are missing.
  buffer.resize(buffer.size() + 4, 0);  // terminated whatever the spooler wrote
  subkeys = FromMultiSz(reinterpret_cast<const wchar_t*>(buffer.data()));
  return kOk;
}

uint32_t Win32Spooler::DeletePrinterKey(PrinterHandle printer, const std::string& key) {
  return static_cast<uint32_t>(::DeletePrinterKeyW(H(printer), Wide(key).c_str()));
}

// With no buffers and mode 0, the driver answers the full size of its device mode in bytes, and a
// negative answer is an error.
uint32_t Win32Spooler::DocumentPropertiesSize(PrinterHandle printer, const std::string& deviceName, uint32_t& size) {
  size = 0;
  std::wstring device = Wide(deviceName);
  ::SetLastError(ERROR_SUCCESS);
  LONG answer = ::DocumentPropertiesW(nullptr, H(printer), device.data(), nullptr, nullptr, 0);
  if (answer < 0) return LastErrorOr(kErrorInvalidHandle);
  size = static_cast<uint32_t>(answer);
  return kOk;
}

uint32_t Win32Spooler::DocumentProperties(NativeWindow owner, PrinterHandle printer, const std::string& deviceName,
                                          const DevMode* input, DevMode* output, uint32_t mode, int32_t& answer) {
  // answer stays -1 when the call fails before the driver is reached, including when the size
  // query fails.
  answer = -1;
  std::wstring device = Wide(deviceName);
  // The output buffer has the size the driver asks for.
  std::vector<uint64_t> out;
  // An output buffer is only made when the caller gives one and sets kDmOutBuffer.
  if (output && (mode & kDmOutBuffer)) {
    uint32_t size = 0;
    if (uint32_t error = DocumentPropertiesSize(printer, deviceName, size)) return error;
    // The size is rounded up to 8-byte words plus one spare word. For example, 1000 bytes gives
    // 126 words, which is 1008 bytes.
    out.assign((size + 7) / 8 + 1, 0);
  }
  DevModeCopy in(input);
  ::SetLastError(ERROR_SUCCESS);
  LONG result = ::DocumentPropertiesW(reinterpret_cast<HWND>(owner), H(printer), device.data(),
                                      out.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(out.data()), in.Get(), mode);
  answer = static_cast<int32_t>(result);
  if (result < 0) return LastErrorOr(kErrorInvalidParameter);
  // output is only overwritten when the driver answers IDOK. Other non-negative answers leave it
  // unchanged.
  if (!out.empty() && result == IDOK) *output = FromDevMode(reinterpret_cast<const DEVMODEW*>(out.data()));
  return kOk;
}

uint32_t Win32Spooler::PaperNames(const std::string& device, const std::string& port, std::vector<std::string>& names) {
  names.clear();
  constexpr size_t kChars = 64;  // each name is an array of 64 characters
  std::vector<uint8_t> out;
  int count = 0;
  if (uint32_t error = Capability(device, port, DC_PAPERNAMES, kChars * sizeof(wchar_t), out, count)) return error;
  const auto* chars = reinterpret_cast<const wchar_t*>(out.data());
  // The names sit back to back at a fixed stride of 64 characters, so name i starts at chars + i *
  // 64.
  for (int i = 0; i < count; ++i) {
    const wchar_t* name = chars + static_cast<size_t>(i) * kChars;
    size_t length = 0;
    while (length < kChars && name[length]) ++length;
    names.push_back(Narrow(std::wstring_view(name, length)));
  }
  return kOk;
}

uint32_t Win32Spooler::Papers(const std::string& device, const std::string& port, std::vector<uint16_t>& ids) {
  ids.clear();
  std::vector<uint8_t> out;
  int count = 0;
  if (uint32_t error = Capability(device, port, DC_PAPERS, sizeof(WORD), out, count)) return error;
  const auto* words = reinterpret_cast<const WORD*>(out.data());
  // count comes from the second DeviceCapabilities call, so only the ids the driver wrote are
  // copied.
  ids.assign(words, words + count);
  return kOk;
}

uint32_t Win32Spooler::PaperSizes(const std::string& device, const std::string& port, std::vector<PaperSize>& sizes) {
  sizes.clear();
  std::vector<uint8_t> out;
  int count = 0;
  if (uint32_t error = Capability(device, port, DC_PAPERSIZE, sizeof(POINT), out, count)) return error;
  const auto* points = reinterpret_cast<const POINT*>(out.data());
  // The driver reports each size as a POINT, with x as the width and y as the height.
  for (int i = 0; i < count; ++i) sizes.push_back({points[i].x, points[i].y});
  return kOk;
}

uint32_t Win32Spooler::EnumForms(PrinterHandle printer, std::vector<FormInfo1>& forms) {
  forms.clear();
  std::vector<uint8_t> buffer;
  DWORD count = 0;
  // Level 1 forms are fixed-size FORM_INFO_1W records whose names point into the same buffer.
  uint32_t rc = Enumerate(buffer, count, [&](BYTE* b, DWORD size, DWORD* needed, DWORD* returned) {
    return ::EnumFormsW(H(printer), 1, b, size, needed, returned);
  });
  if (rc != kOk) return rc;
  const auto* items = reinterpret_cast<const FORM_INFO_1W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i) forms.push_back(FromFormInfo1(items[i]));
  return kOk;
}

uint32_t Win32Spooler::AddForm(PrinterHandle printer, const FormInfo1& form) {
  // f.pName points into name, which must stay alive until AddFormW returns.
  std::wstring name = Wide(form.name);
  FORM_INFO_1W f{};
  f.Flags = form.flags;
  f.pName = name.data();
  f.Size = {form.width, form.height};
  f.ImageableArea = {form.left, form.top, form.right, form.bottom};
  ::SetLastError(ERROR_SUCCESS);
  return ::AddFormW(H(printer), 1, reinterpret_cast<BYTE*>(&f)) ? kOk : LastErrorOr(kErrorInvalidParameter);
}

uint32_t Win32Spooler::DeleteForm(PrinterHandle printer, const std::string& name) {
  std::wstring wide = Wide(name);
  ::SetLastError(ERROR_SUCCESS);
  return ::DeleteFormW(H(printer), wide.data()) ? kOk : LastErrorOr(kErrorInvalidFormName);
}

}  // namespace velmora::platform::win32
