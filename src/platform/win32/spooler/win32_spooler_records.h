// The spooler adapter's conversions between winspool's structures and the port's
// records (spooler_records.h), and the size-first calls every winspool enumeration and
// query makes. Internal to the Windows adapters: include after win32_api.h.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/spooler.h"
#include "platform/win32/win32_api.h"

namespace velmora::platform::win32 {

// Runs a winspool call the spooler way: first with no buffer to learn the size, then
// with a buffer of that size; again when the data grew in between. `call` is the Win32
// function's BOOL answer with (buffer, size, &needed) bound; the buffer holds the
// answer afterwards (empty when the call succeeded without needing one).
template <typename Call>
uint32_t SizeFirst(std::vector<uint8_t>& buffer, Call call) {
  DWORD needed = 0;
  buffer.clear();
  ::SetLastError(ERROR_SUCCESS);
  if (call(nullptr, 0, &needed)) return kOk;  // nothing to return
  for (int attempt = 0; attempt < 8; ++attempt) {
    DWORD error = ::GetLastError();
    if (error != ERROR_INSUFFICIENT_BUFFER || needed == 0)
      return error ? static_cast<uint32_t>(error) : uint32_t{kErrorInsufficientBuffer};
    buffer.assign(needed, 0);
    if (call(buffer.data(), needed, &needed)) return kOk;
  }
  return LastErrorOr(kErrorInsufficientBuffer);
}

// The same for an enumeration: `call` also fills the number of entries returned.
template <typename Call>
uint32_t Enumerate(std::vector<uint8_t>& buffer, DWORD& returned, Call call) {
  returned = 0;
  return SizeFirst(buffer, [&](BYTE* b, DWORD size, DWORD* needed) {
    returned = 0;
    return call(b, size, needed, &returned);
  });
}

// A string for a winspool field: null for "" where the field is optional.
inline wchar_t* OrNull(std::wstring& s) { return s.empty() ? nullptr : s.data(); }

// Double-zero-terminated lists (MULTI_SZ) both ways; an empty list is a null pointer
// going in (`MultiSz` gives "" for it) and a null pointer or "\0" coming back.
std::wstring MultiSz(const std::vector<std::string>& items);
std::vector<std::string> FromMultiSz(const wchar_t* list);

// A FILETIME as 100 ns intervals since 1601, both ways.
uint64_t FromFileTime(const FILETIME& t);
FILETIME ToFileTime(uint64_t t);

// A device mode's bytes (dmSize + dmDriverExtra from the pointer; empty for null).
DevMode FromDevMode(const DEVMODEW* devMode);
// A security descriptor's bytes (self-relative, its length from the system).
std::vector<uint8_t> FromSecurityDescriptor(PSECURITY_DESCRIPTOR sd);

// PRINTER_INFO_1..9 read by GetPrinter at `level` into the port's record.
void FromPrinterInfo(uint32_t level, const uint8_t* data, PrinterInfo& out);
PrinterInfo2 FromPrinterInfo2(const PRINTER_INFO_2W& p);

// A record of a level as the structure SetPrinter and AddPrinter take. The strings and
// buffers the structure points into live in the holder.
class PrinterInfoHolder {
 public:
  explicit PrinterInfoHolder(const PrinterInfo& info);
  PrinterInfoHolder(const PrinterInfoHolder&) = delete;
  PrinterInfoHolder& operator=(const PrinterInfoHolder&) = delete;
  BYTE* Data() { return reinterpret_cast<BYTE*>(data_.data()); }

 private:
  // A UTF-16 copy that lives as long as the holder; null for "" when `nullWhenEmpty`.
  wchar_t* Str(const std::string& utf8, bool nullWhenEmpty = true);
  // An 8-byte aligned copy of a device mode or a descriptor; null when empty.
  void* Bytes(const std::vector<uint8_t>& bytes);
  template <typename T>
  T& Make();

  std::deque<std::wstring> strings_;
  std::deque<std::vector<uint64_t>> buffers_;
  std::vector<uint64_t> data_;  // the structure itself
};

// DRIVER_INFO_1..6 and 8 read by EnumPrinterDrivers at `level`; the size of one entry.
DriverInfo FromDriverInfo(uint32_t level, const uint8_t* entry);
size_t DriverInfoSize(uint32_t level);

FormInfo1 FromFormInfo1(const FORM_INFO_1W& f);

}  // namespace velmora::platform::win32
