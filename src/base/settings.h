// The per-user settings: values of one section below
// HKEY_CURRENT_USER\software\<company>\<application>\<section>, the key named by the
// process state. Keys are created on first access; a missing value or one of another
// type gives the default.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace velmora::base {

int32_t GetProfileInt(const std::string& section, const std::string& value, int32_t defaultValue);
bool WriteProfileInt(const std::string& section, const std::string& value, int32_t number);
std::string GetProfileString(const std::string& section, const std::string& value, const std::string& defaultValue);
bool WriteProfileString(const std::string& section, const std::string& value, const std::string& text);
bool GetProfileBinary(const std::string& section, const std::string& value, std::vector<uint8_t>& data);
bool WriteProfileBinary(const std::string& section, const std::string& value, std::span<const uint8_t> data);

}  // namespace velmora::base
