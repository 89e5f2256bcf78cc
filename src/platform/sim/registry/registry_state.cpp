// The registry's state: keys kept in the registry's order, values in creation order.
#include "platform/sim/registry/registry_state.h"

#include <algorithm>

#include "common/text.h"
#include "platform/sim/names.h"

namespace velmora::sim {

using platform::RegRoot;
using platform::RegValue;

// Binary search, which is valid only because subkeys stay sorted by CompareNamesUpper; the match
// ignores case, so "software" finds "Software".
RegistryKey* RegistryKey::FindSubkey(std::string_view subName) {
  auto it = std::lower_bound(subkeys.begin(), subkeys.end(), subName,
                             [](const RegistryKey& k, std::string_view n) { return CompareNamesUpper(k.name, n) < 0; });
  if (it != subkeys.end() && CompareNamesUpper(it->name, subName) == 0) return &*it;
  return nullptr;
}

const RegistryKey* RegistryKey::FindSubkey(std::string_view subName) const {
  // The const overload reuses the non-const search and does not modify the key.
  return const_cast<RegistryKey*>(this)->FindSubkey(subName);
}

// Inserting at the lower bound keeps subkeys sorted; an existing match is returned with its
// original case, so AddSubkey("software") returns an existing "Software".
RegistryKey& RegistryKey::AddSubkey(std::string_view subName) {
  auto it = std::lower_bound(subkeys.begin(), subkeys.end(), subName,
                             [](const RegistryKey& k, std::string_view n) { return CompareNamesUpper(k.name, n) < 0; });
  if (it != subkeys.end() && CompareNamesUpper(it->name, subName) == 0) return *it;
  RegistryKey key;
  key.name = std::string(subName);
  // The insert can reallocate, which invalidates references and pointers to this key's other
  // subkeys.
  return *subkeys.insert(it, std::move(key));
}

// A linear scan with the same case-insensitive match; erasing the entry drops the key's whole
// subtree.
bool RegistryKey::RemoveSubkey(std::string_view subName) {
  for (auto it = subkeys.begin(); it != subkeys.end(); ++it) {
    if (CompareNamesUpper(it->name, subName) == 0) {
      subkeys.erase(it);
      return true;
    }
  }
  return false;
}

// A linear, case-insensitive search through values, which are kept in creation order.
RegistryValueEntry* RegistryKey::FindValue(std::string_view valueName) {
  for (auto& v : values)
    if (text::EqualsNoCase(v.name, valueName)) return &v;
  return nullptr;
}

const RegistryValueEntry* RegistryKey::FindValue(std::string_view valueName) const {
  return const_cast<RegistryKey*>(this)->FindValue(valueName);
}

void RegistryKey::SetValue(std::string_view valueName, const RegValue& value) {
  if (RegistryValueEntry* v = FindValue(valueName)) {
    v->value = value;  // the name keeps the case it was created with
    return;
  }
  // New names are appended, which keeps the creation order that enumeration reports.
  values.push_back({std::string(valueName), value});
}

bool RegistryKey::RemoveValue(std::string_view valueName) {
  for (auto it = values.begin(); it != values.end(); ++it) {
    if (text::EqualsNoCase(it->name, valueName)) {
      values.erase(it);
      return true;
    }
  }
  return false;
}

// Empty components are skipped, so "A\\B\" gives A and B. The loop condition start <= size lets
// the last component be taken. Only a second part under HKLM\SYSTEM is mapped; a CurrentControlSet
// deeper in the path is left as written.
bool SplitKeyPath(RegRoot root, std::string_view path, std::vector<std::string>& parts) {
  parts.clear();
  if (!path.empty() && path[0] == '\\') return false;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) parts.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  if (root == RegRoot::LocalMachine && parts.size() >= 2 && text::EqualsNoCase(parts[0], "SYSTEM") &&
      text::EqualsNoCase(parts[1], "CurrentControlSet"))
    parts[1] = "ControlSet001";
  return true;
}

// Any root other than LocalMachine resolves to currentUser.
RegistryKey& RegistryState::Root(RegRoot root) {
  return root == RegRoot::LocalMachine ? localMachine : currentUser;
}

const RegistryKey& RegistryState::Root(RegRoot root) const {
  return root == RegRoot::LocalMachine ? localMachine : currentUser;
}

// An empty parts list returns the root itself; the first missing level returns null.
RegistryKey* RegistryState::FindKey(RegRoot root, const std::vector<std::string>& parts) {
  RegistryKey* key = &Root(root);
  for (const auto& p : parts) {
    key = key->FindSubkey(p);
    if (!key) return nullptr;
  }
  return key;
}

const RegistryKey* RegistryState::FindKey(RegRoot root, const std::vector<std::string>& parts) const {
  return const_cast<RegistryState*>(this)->FindKey(root, parts);
}

RegistryState RegistryState::Empty() {
  RegistryState s;
  s.currentUser.name = "HKEY_CURRENT_USER";
  s.localMachine.name = "HKEY_LOCAL_MACHINE";
  return s;
}

// Only ControlSet001 is created under SYSTEM; paths through CurrentControlSet reach it because
// SplitKeyPath maps them.
RegistryState RegistryState::Clean() {
  RegistryState s = Empty();
  s.currentUser.AddSubkey("Software");
  s.currentUser.AddSubkey("Control Panel");
  s.currentUser.AddSubkey("Printers");
  s.localMachine.AddSubkey("SOFTWARE");
  s.localMachine.AddSubkey("HARDWARE");
  s.localMachine.AddSubkey("SYSTEM").AddSubkey("ControlSet001").AddSubkey("Control").AddSubkey("Print");
  return s;
}

}  // namespace velmora::sim
