/*
 * Converts between attribute text and member values for scenario documents: bounded unsigned
 * numbers in decimal or 0x hex, bytes as hex digits, UTF-16LE registry strings and multi-strings,
 * timestamps, and numbers written by name from a NamedNumber table. The functions keep no state,
 * and each parser returns false on bad input, leaving the message to the caller.
 */
#include "platform/sim/codec/forms.h"

#include <cstdio>

#include "common/text.h"
#include "platform/sim/clock_calendar.h"

namespace velmora::sim::codec {

bool ParseUnsigned(std::string_view s, uint64_t max, uint64_t& out) {
  if (s.empty()) return false;
  int base = 10;
  // The prefix needs a digit after it, so "0x" alone stays decimal and fails on the 'x'.
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  }
  uint64_t v = 0;
  for (char c : s) {
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      return false;
    // This check runs before multiplying, so v never exceeds max and never wraps. With max 255,
    // "256" stops at v 25 and d 6, since (255 - 6) / 10 is 24. "255" passes because 25 is not
    // above 25.
    if (v > (max - static_cast<uint64_t>(d)) / static_cast<uint64_t>(base)) return false;
    v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
  }
  out = v;
  return true;
}

std::string Hex(uint64_t v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "0x%llX", static_cast<unsigned long long>(v));
  return buf;
}

std::string HexBytes(const std::vector<uint8_t>& data) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (uint8_t b : data) {
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 15]);
  }
  return out;
}

bool ParseHexBytes(std::string_view s, std::vector<uint8_t>& out) {
  out.clear();
  int high = -1;
  for (char c : s) {
    // Blanks may fall anywhere, even between the two digits of one byte.
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      return false;
    if (high < 0) {
      high = d;
    } else {
      out.push_back(static_cast<uint8_t>(high * 16 + d));
      high = -1;
    }
  }
  // An odd digit count leaves half a byte and fails.
  return high < 0;
}

void AppendUtf16(std::vector<uint8_t>& data, const std::string& utf8) {
  for (char16_t c : text::Utf8ToUtf16(utf8)) {
    // Low byte first (little-endian); the two zero bytes after the loop terminate the string.
    data.push_back(static_cast<uint8_t>(c & 0xFF));
    data.push_back(static_cast<uint8_t>(c >> 8));
  }
  data.push_back(0);
  data.push_back(0);
}

std::vector<uint8_t> EncodeMultiSz(const std::vector<std::string>& strings) {
  std::vector<uint8_t> data;
  for (const auto& s : strings) AppendUtf16(data, s);
  // The extra terminator ends the list: {"a"} becomes 61 00 00 00 00 00, and an empty list becomes
  // 00 00.
  data.push_back(0);
  data.push_back(0);
  return data;
}

// The UTF-16 strings of a value's data, split at terminators (the data must end with one).
bool DecodeUtf16Strings(const std::vector<uint8_t>& data, std::vector<std::string>& strings) {
  strings.clear();
  if (data.size() % 2) return false;
  std::u16string cur;
  bool open = false;
  for (size_t i = 0; i < data.size(); i += 2) {
    char16_t c = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    // Every zero unit closes a string, so a multi-string's final terminator yields a trailing
    // empty string: 61 00 00 00 00 00 decodes to "a" and "".
    if (c == 0) {
      strings.push_back(text::Utf16ToUtf8(cur));
      cur.clear();
      open = false;
    } else {
      cur.push_back(c);
      open = true;
    }
  }
  return !open;
}

std::string NameOf(std::span<const NamedNumber> table, uint32_t value) {
  for (const auto& e : table)
    if (e.value == value) return e.name;
  // The first match wins; an unnamed value comes back in hex, such as 0x1A.
  return Hex(value);
}

bool FindNamed(std::span<const NamedNumber> table, std::string_view name, uint32_t& out) {
  for (const auto& e : table) {
    if (text::EqualsNoCase(e.name, name)) {
      out = e.value;
      return true;
    }
  }
  return false;
}

std::string FormatTime(const platform::LocalTime& t) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", t.year, t.month, t.day, t.hour, t.minute,
                t.second, t.millisecond);
  return buf;
}

bool ParseTime(std::string_view s, platform::LocalTime& t) {
  int y, mo, d, h, mi, se, ms = 0;
  char sep;
  std::string str(s);
  int n = std::sscanf(str.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d.%3d", &y, &mo, &d, &sep, &h, &mi, &se, &ms);
  // Seven fields are enough, because without ".mmm" the milliseconds stay 0. %c takes the
  // separator between date and time without skipping blanks.
  if (n < 7 || (sep != ' ' && sep != 'T')) return false;
  if (y < 1601 || y > 30827 || mo < 1 || mo > 12 || d < 1 || d > calendar::DaysInMonth(y, mo) || h > 23 || h < 0 ||
      mi > 59 || mi < 0 || se > 59 || se < 0 || ms < 0 || ms > 999)
    return false;
  // t is written only after every range check passes.
  t = {y, mo, d, h, mi, se, ms};
  return true;
}

}  // namespace velmora::sim::codec
