// The value forms of scenario documents: numbers, hexadecimal bytes, UTF-16 strings
// of registry data, times, and names of numbers.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/sim/codec/fields.h"

namespace velmora::sim::codec {

// A decimal or 0x hexadecimal number no larger than `max`.
bool ParseUnsigned(std::string_view s, uint64_t max, uint64_t& out);
std::string Hex(uint64_t v);  // "0x1A"
std::string HexBytes(const std::vector<uint8_t>& data);  // "0aff"
bool ParseHexBytes(std::string_view s, std::vector<uint8_t>& out);  // blanks allowed

// Registry strings: UTF-16LE with a terminator; a multi-string ends with an empty one.
void AppendUtf16(std::vector<uint8_t>& data, const std::string& utf8);
std::vector<uint8_t> EncodeMultiSz(const std::vector<std::string>& strings);
// The UTF-16 strings of a value's data, split at terminators (the data must end with one).
bool DecodeUtf16Strings(const std::vector<uint8_t>& data, std::vector<std::string>& strings);

// The name of a value in the table, else the value in hexadecimal.
std::string NameOf(std::span<const NamedNumber> table, uint32_t value);
bool FindNamed(std::span<const NamedNumber> table, std::string_view name, uint32_t& out);  // ignoring case

// "2024-02-29 23:59:59.900" (also with "T" between date and time).
std::string FormatTime(const platform::LocalTime& t);
bool ParseTime(std::string_view s, platform::LocalTime& t);

}  // namespace velmora::sim::codec
