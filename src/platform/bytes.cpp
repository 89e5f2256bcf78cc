/*
 * Reads and writes little-endian integers and UTF-16 arrays at byte offsets, bounds-checked
 * against the buffer.
 */
#include "platform/bytes.h"

#include "common/text.h"

namespace velmora::platform::bytes {

uint64_t Get(const std::vector<uint8_t>& b, size_t offset, size_t size) {
  // Testing the offset first keeps b.size() - offset from wrapping. With 4 bytes, offset 2 and
  // size 4 fails and gives 0.
  if (offset > b.size() || size > b.size() - offset) return 0;
  uint64_t v = 0;
  // Bytes {0x34, 0x12} read as 0x1234.
  for (size_t i = 0; i < size; ++i) v |= static_cast<uint64_t>(b[offset + i]) << (8 * i);
  return v;
}

void Put(std::vector<uint8_t>& b, size_t offset, size_t size, uint64_t value) {
  if (offset > b.size() || size > b.size() - offset) return;
  for (size_t i = 0; i < size; ++i) b[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

std::string GetChars(const std::vector<uint8_t>& b, size_t offset, size_t chars) {
  std::u16string w;
  for (size_t i = 0; i < chars; ++i) {
    auto c = static_cast<char16_t>(Get(b, offset + 2 * i, 2));
    if (c == 0) break;
    w.push_back(c);
  }
  return text::Utf16ToUtf8(w);
}

void PutChars(std::vector<uint8_t>& b, size_t offset, size_t chars, const std::string& utf8) {
  std::u16string w = text::Utf8ToUtf16(utf8);
  // With no room even for the terminator, nothing is written.
  if (chars == 0) return;
  // Keeps one slot for the zero, so chars 4 and "abcdef" store "abc" then 0.
  if (w.size() > chars - 1) w.resize(chars - 1);
  for (size_t i = 0; i < chars; ++i) Put(b, offset + 2 * i, 2, i < w.size() ? w[i] : 0);
}

}  // namespace velmora::platform::bytes
