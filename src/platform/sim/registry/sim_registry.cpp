// The registry of the simulated machine: keys compared ignoring case and kept in the
// registry's own order, values in creation order, HKLM\SYSTEM\CurrentControlSet
// standing for ControlSet001.
#include <mutex>

#include "common/text.h"
#include "platform/errors.h"
#include "platform/sim/core.h"

namespace velmora::sim {

using platform::RegRoot;
using platform::RegValue;

// Creates every missing level and leaves existing ones as they are; an empty path reaches the root
// and still returns kOk.
uint32_t SimRegistry::CreateKey(RegRoot root, const std::string& path) {
  std::vector<std::string> parts;
  if (!SplitKeyPath(root, path, parts)) return kErrorBadPathname;
  std::lock_guard lock(core_.mutex);
  RegistryKey* key = &core_.state.Root(root);
  for (const auto& p : parts) key = &key->AddSubkey(p);
  return platform::kOk;
}

// A missing key and a missing value both report kErrorFileNotFound; on success the stored RegValue
// is assigned to out.
uint32_t SimRegistry::GetValue(RegRoot root, const std::string& path, const std::string& name, RegValue& out) {
  std::vector<std::string> parts;
  if (!SplitKeyPath(root, path, parts)) return kErrorBadPathname;
  std::lock_guard lock(core_.mutex);
  RegistryKey* key = core_.state.FindKey(root, parts);
  if (!key) return platform::kErrorFileNotFound;
  const RegistryValueEntry* v = key->FindValue(name);
  if (!v) return platform::kErrorFileNotFound;
  out = v->value;
  return platform::kOk;
}

// Unlike CreateKey, this requires the key to exist already; an existing value of that name is
// replaced in place.
uint32_t SimRegistry::SetValue(RegRoot root, const std::string& path, const std::string& name, const RegValue& value) {
  std::vector<std::string> parts;
  if (!SplitKeyPath(root, path, parts)) return kErrorBadPathname;
  std::lock_guard lock(core_.mutex);
  RegistryKey* key = core_.state.FindKey(root, parts);
  if (!key) return platform::kErrorFileNotFound;
  key->SetValue(name, value);
  return platform::kOk;
}

// Value names match case-insensitively; deleting a value that is not there is kErrorFileNotFound.
uint32_t SimRegistry::DeleteValue(RegRoot root, const std::string& path, const std::string& name) {
  std::vector<std::string> parts;
  if (!SplitKeyPath(root, path, parts)) return kErrorBadPathname;
  std::lock_guard lock(core_.mutex);
  RegistryKey* key = core_.state.FindKey(root, parts);
  if (!key) return platform::kErrorFileNotFound;
  return key->RemoveValue(name) ? platform::kOk : platform::kErrorFileNotFound;
}

// The path is split into parent and last part so that only the last key is removed; a missing
// parent or key gives kErrorFileNotFound.
uint32_t SimRegistry::DeleteKey(RegRoot root, const std::string& path) {
  std::vector<std::string> parts;
  if (!SplitKeyPath(root, path, parts)) return kErrorBadPathname;
  std::lock_guard lock(core_.mutex);
  if (parts.empty()) return platform::kErrorInvalidParameter;  // the root itself: refused, as for the tree
  std::string last = parts.back();
  parts.pop_back();
  RegistryKey* parent = core_.state.FindKey(root, parts);
  RegistryKey* key = parent ? parent->FindSubkey(last) : nullptr;
  if (!key) return platform::kErrorFileNotFound;
  if (!key->subkeys.empty()) return platform::kErrorAccessDenied;  // RegDeleteKey leaves keys with subkeys
  parent->RemoveSubkey(last);
  return platform::kOk;
}

// Removes the key together with all of its subkeys; only a root path is refused.
uint32_t SimRegistry::DeleteKeyTree(RegRoot root, const std::string& path) {
  std::vector<std::string> parts;
  if (!SplitKeyPath(root, path, parts)) return kErrorBadPathname;
  std::lock_guard lock(core_.mutex);
  if (parts.empty()) return platform::kErrorInvalidParameter;  // never the whole root
  std::string last = parts.back();
  parts.pop_back();
  RegistryKey* parent = core_.state.FindKey(root, parts);
  if (!parent || !parent->RemoveSubkey(last)) return platform::kErrorFileNotFound;
  return platform::kOk;
}

// Names come back in the stored sorted order, with the case they were created with.
uint32_t SimRegistry::EnumSubKeys(RegRoot root, const std::string& path, std::vector<std::string>& names) {
  names.clear();
  std::vector<std::string> parts;
  if (!SplitKeyPath(root, path, parts)) return kErrorBadPathname;
  std::lock_guard lock(core_.mutex);
  RegistryKey* key = core_.state.FindKey(root, parts);
  if (!key) return platform::kErrorFileNotFound;
  for (const auto& k : key->subkeys) names.push_back(k.name);
  return platform::kOk;
}

// Names come back in creation order; the default value is listed as "" when it is set.
uint32_t SimRegistry::EnumValueNames(RegRoot root, const std::string& path, std::vector<std::string>& names) {
  names.clear();
  std::vector<std::string> parts;
  if (!SplitKeyPath(root, path, parts)) return kErrorBadPathname;
  std::lock_guard lock(core_.mutex);
  RegistryKey* key = core_.state.FindKey(root, parts);
  if (!key) return platform::kErrorFileNotFound;
  for (const auto& v : key->values) names.push_back(v.name);
  return platform::kOk;
}

}  // namespace velmora::sim
