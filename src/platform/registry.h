// Registry port: the per-user settings store and the machine keys the port code edits.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::platform {

enum class RegRoot : uint32_t { CurrentUser, LocalMachine };

// Value types with their Win32 numbers.
enum class RegType : uint32_t { None = 0, Sz = 1, ExpandSz = 2, Binary = 3, Dword = 4, MultiSz = 7, Qword = 11 };

struct RegValue {
  RegType type = RegType::None;
  // Raw bytes as the registry holds them: strings are UTF-16LE with their terminator,
  // a DWORD is four little-endian bytes.
  std::vector<uint8_t> data;

  static RegValue Dword(uint32_t v);
  static RegValue String(const std::string& utf8);  // REG_SZ
  // Reads a REG_DWORD value (exactly four bytes); false for any other type or size.
  bool AsDword(uint32_t& out) const;
  // Reads a REG_SZ / REG_EXPAND_SZ value as UTF-8, stopping at the first terminator;
  // false for any other type.
  bool AsString(std::string& out) const;
};

class Registry {
 public:
  virtual ~Registry() = default;
  // Key paths are backslash separated below the root, compared ignoring case
  // ("software\QZNT\Velmora\SetupMode"). All calls return a Win32 error number.

  // Creates the key and every missing level above it (RegCreateKeyEx).
  virtual uint32_t CreateKey(RegRoot root, const std::string& path) = 0;
  // kErrorFileNotFound when the key or the value is missing.
  virtual uint32_t GetValue(RegRoot root, const std::string& path, const std::string& name, RegValue& out) = 0;
  // The key must exist (kErrorFileNotFound otherwise).
  virtual uint32_t SetValue(RegRoot root, const std::string& path, const std::string& name, const RegValue& value) = 0;
  virtual uint32_t DeleteValue(RegRoot root, const std::string& path, const std::string& name) = 0;
  // RegDeleteKey: deletes a key that has no subkeys (its values go with it);
  // kErrorAccessDenied when it has subkeys, kErrorFileNotFound when it is missing.
  virtual uint32_t DeleteKey(RegRoot root, const std::string& path) = 0;
  // Deletes the key with everything below it.
  virtual uint32_t DeleteKeyTree(RegRoot root, const std::string& path) = 0;
  virtual uint32_t EnumSubKeys(RegRoot root, const std::string& path, std::vector<std::string>& names) = 0;
  virtual uint32_t EnumValueNames(RegRoot root, const std::string& path, std::vector<std::string>& names) = 0;
};

}  // namespace velmora::platform
