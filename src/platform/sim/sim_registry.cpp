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

namespace {

// Splits a key path; false for a path that starts with a backslash.
bool SplitKeyPath(RegRoot root, const std::string& path, std::vector<std::string>& parts) {
  // The vector is cleared first, so a reused one ends up holding only this path's parts.
  parts.clear();
  // A leading backslash is refused instead of being read as an empty first part, and every caller
  // turns false into kErrorBadPathname.
  if (!path.empty() && path[0] == '\\') return false;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('\\', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  // Only HKLM paths whose first two parts are SYSTEM and CurrentControlSet, in any case, are
  // rewritten, so SYSTEM\CurrentControlSet\Services and SYSTEM\ControlSet001\Services reach the
  // same key in every call here.
  if (root == RegRoot::LocalMachine && parts.size() >= 2 && text::EqualsNoCase(parts[0], "SYSTEM") &&
      text::EqualsNoCase(parts[1], "CurrentControlSet"))
    parts[1] = "ControlSet001";
  return true;
}

// Walks down from the root one part at a time and returns null at the first part with no subkey;
// an empty list returns the root.
RegistryKey* FindKey(MachineState& state, RegRoot root, const std::vector<std::string>& parts) {
  RegistryKey* key = &state.Root(root);
  for (const auto& p : parts) {
    key = key->FindSubkey(p);
    if (!key) return nullptr;
  }
  return key;
}

}  // namespace

// Each part goes to AddSubkey and the walk continues from the key it returns; an empty path
// creates nothing and still succeeds.
uint32_t SimRegistry::CreateKey(RegRoot root, const std::string& path) {
  std::vector<std::string> parts;
  // Splitting reads no machine state, so it runs before the lock is taken.
  if (!SplitKeyPath(root, path, parts)) return kErrorBadPathname;
  std::lock_guard lock(core_.mutex);
  RegistryKey* key = &core_.state.Root(root);
  for (const auto& p : parts) key = &key->AddSubkey(p);
  return platform::kOk;
}

uint32_t SimRegistry::GetValue(RegRoot root, const std::string& path, const std::string& name, RegValue& out) {
  std::vector<std::string> parts;
  if (!SplitKeyPath(root, path, parts)) return kErrorBadPathname;
  std::lock_guard lock(core_.mutex);
  RegistryKey* key = FindKey(core_.state, root, parts);
  // A missing key and a missing value both give kErrorFileNotFound.
  if (!key) return platform::kErrorFileNotFound;
  const RegistryValueEntry* v = key->FindValue(name);
  if (!v) return platform::kErrorFileNotFound;
  out = v->value;
  return platform::kOk;
}

uint32_t SimRegistry::SetValue(RegRoot root, const std::string& path, const std::string& name, const RegValue& value) {
  std::vector<std::string> parts;
  if (!SplitKeyPath(root, path, parts)) return kErrorBadPathname;
  std::lock_guard lock(core_.mutex);
  RegistryKey* key = FindKey(core_.state, root, parts);
  if (!key) return platform::kErrorFileNotFound;
  // Setting a value never creates its key, so CreateKey must come first.
  key->SetValue(name, value);
  return platform::kOk;
}

uint32_t SimRegistry::DeleteValue(RegRoot root, const std::string& path, const std::string& name) {
  std::vector<std::string> parts;
  if (!SplitKeyPath(root, path, parts)) return kErrorBadPathname;
  std::lock_guard lock(core_.mutex);
  RegistryKey* key = FindKey(core_.state, root, parts);
  if (!key) return platform::kErrorFileNotFound;
  return key->RemoveValue(name) ? platform::kOk : platform::kErrorFileNotFound;
}

uint32_t SimRegistry::DeleteKeyTree(RegRoot root, const std::string& path) {
  std::vector<std::string> parts;
  if (!SplitKeyPath(root, path, parts)) return kErrorBadPathname;
  std::lock_guard lock(core_.mutex);
  if (parts.empty()) return platform::kErrorInvalidParameter;  // never the whole root
  // The last part is split off so that its parent can be found and asked to remove it by name; a
  // missing parent or subkey gives kErrorFileNotFound.
  std::string last = parts.back();
  parts.pop_back();
  RegistryKey* parent = FindKey(core_.state, root, parts);
  if (!parent || !parent->RemoveSubkey(last)) return platform::kErrorFileNotFound;
  return platform::kOk;
}

uint32_t SimRegistry::EnumSubKeys(RegRoot root, const std::string& path, std::vector<std::string>& names) {
  // The list is cleared first, so a failed call leaves it empty.
  names.clear();
  std::vector<std::string> parts;
  if (!SplitKeyPath(root, path, parts)) return kErrorBadPathname;
  std::lock_guard lock(core_.mutex);
  RegistryKey* key = FindKey(core_.state, root, parts);
  if (!key) return platform::kErrorFileNotFound;
  // Names come out in the order the key stores its subkeys.
  for (const auto& k : key->subkeys) names.push_back(k.name);
  return platform::kOk;
}

uint32_t SimRegistry::EnumValueNames(RegRoot root, const std::string& path, std::vector<std::string>& names) {
  names.clear();
  std::vector<std::string> parts;
  if (!SplitKeyPath(root, path, parts)) return kErrorBadPathname;
  std::lock_guard lock(core_.mutex);
  RegistryKey* key = FindKey(core_.state, root, parts);
  if (!key) return platform::kErrorFileNotFound;
  for (const auto& v : key->values) names.push_back(v.name);
  return platform::kOk;
}

}  // namespace velmora::sim
