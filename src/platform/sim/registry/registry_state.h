// The registry's state: the HKCU and HKLM trees. Key and value names compare ignoring
// case and keep the case they were created with.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/registry.h"

namespace velmora::sim {

struct RegistryValueEntry {
  std::string name;  // as written; "" is the key's default value
  platform::RegValue value;
};

struct RegistryKey {
  std::string name;                        // as created (case kept)
  std::vector<RegistryValueEntry> values;  // in creation order (as RegEnumValue lists them)
  std::vector<RegistryKey> subkeys;        // sorted by CompareNamesUpper (as RegEnumKeyEx lists them)

  RegistryKey* FindSubkey(std::string_view subName);
  const RegistryKey* FindSubkey(std::string_view subName) const;
  // The subkey of that name, created when missing. The reference is valid until the
  // next change of this key's subkeys.
  RegistryKey& AddSubkey(std::string_view subName);
  bool RemoveSubkey(std::string_view subName);

  RegistryValueEntry* FindValue(std::string_view valueName);
  const RegistryValueEntry* FindValue(std::string_view valueName) const;
  void SetValue(std::string_view valueName, const platform::RegValue& value);
  bool RemoveValue(std::string_view valueName);
};

// Splits a key path below a root at its backslashes (empty components skipped);
// HKLM\SYSTEM\CurrentControlSet becomes ControlSet001. False for a path that starts
// with a backslash.
bool SplitKeyPath(platform::RegRoot root, std::string_view path, std::vector<std::string>& parts);

// The registry's part of the machine.
struct RegistryState {
  RegistryKey currentUser;   // HKEY_CURRENT_USER
  RegistryKey localMachine;  // HKEY_LOCAL_MACHINE

  RegistryKey& Root(platform::RegRoot root);
  const RegistryKey& Root(platform::RegRoot root) const;
  // The key at the path's components below the root, or null.
  RegistryKey* FindKey(platform::RegRoot root, const std::vector<std::string>& parts);
  const RegistryKey* FindKey(platform::RegRoot root, const std::vector<std::string>& parts) const;

  // No keys at all, only the two roots.
  static RegistryState Empty();
  // The clean machine's keys (docs/simulated-machine.md).
  static RegistryState Clean();
};

}  // namespace velmora::sim
