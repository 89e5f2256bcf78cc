/*
 * Holds the process-wide Platform port set, builds and reads registry values in their raw byte
 * layout, and offers whole-file read and write helpers over the Files port. Install copies the
 * struct of pointers, so Current hands out null ports until Install has run.
 */
#include "platform/platform.h"

#include <cstring>

#include "common/text.h"
#include "platform/errors.h"

namespace velmora::platform {
namespace {
Platform g_platform;
}

Platform& Current() { return g_platform; }
void Install(const Platform& platform) { g_platform = platform; }

RegValue RegValue::Dword(uint32_t v) {
  RegValue r;
  r.type = RegType::Dword;
  // Little-endian: 0x12345678 becomes bytes 78 56 34 12, which AsDword reassembles in the same
  // order.
  r.data = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
            static_cast<uint8_t>(v >> 24)};
  return r;
}

RegValue RegValue::String(const std::string& utf8) {
  RegValue r;
  r.type = RegType::Sz;
  std::u16string w = text::Utf8ToUtf16(utf8);
  for (char16_t c : w) {
    r.data.push_back(static_cast<uint8_t>(c & 0xFF));
    r.data.push_back(static_cast<uint8_t>(c >> 8));
  }
  // Two zero bytes end the UTF-16 string, so "ab" becomes 61 00 62 00 00 00.
  r.data.push_back(0);
  r.data.push_back(0);
  return r;
}

bool RegValue::AsDword(uint32_t& out) const {
  if (type != RegType::Dword || data.size() != 4) return false;
  out = static_cast<uint32_t>(data[0]) | (static_cast<uint32_t>(data[1]) << 8) |
        (static_cast<uint32_t>(data[2]) << 16) | (static_cast<uint32_t>(data[3]) << 24);
  return true;
}

bool RegValue::AsString(std::string& out) const {
  if (type != RegType::Sz && type != RegType::ExpandSz) return false;
  std::u16string w;
  // Only whole two-byte units are read; a trailing odd byte is ignored, and the text ends at the
  // first zero unit.
  for (size_t i = 0; i + 1 < data.size(); i += 2) {
    char16_t c = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    if (c == 0) break;
    w.push_back(c);
  }
  out = text::Utf16ToUtf8(w);
  return true;
}

uint32_t ReadWholeFile(Files& files, const std::string& path, std::vector<uint8_t>& data) {
  uint32_t err = 0;
  auto f = files.Open(path, CreateDisposition::OpenExisting, err);
  if (!f) return err;
  uint64_t size = 0;
  if ((err = f->Size(size)) != 0) return err;
  data.assign(static_cast<size_t>(size), 0);
  size_t got = 0;
  // A single Read fills the buffer, and data is cut to the count it returned; an empty file skips
  // the Read entirely.
  if (size && (err = f->Read(data.data(), data.size(), got)) != 0) return err;
  data.resize(got);
  return kOk;
}

uint32_t WriteWholeFile(Files& files, const std::string& path, const void* data, size_t size) {
  uint32_t err = 0;
  auto f = files.Open(path, CreateDisposition::CreateAlways, err);
  if (!f) return err;
  return size ? f->Write(data, size) : kOk;
}

}  // namespace velmora::platform
