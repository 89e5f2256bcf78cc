// The machine's handle table.
#include "platform/sim/handles.h"

#include "common/text.h"

namespace velmora::sim {

namespace {

// How each kind numbers its handles and compares its objects' names.
struct KindRule {
  HandleKind kind;
  uintptr_t first;  // SC_HANDLEs and HMODULEs are addresses; kernel handles multiples of 4
  uintptr_t step;
  bool namesIgnoreCase;
};

// Each kind's numbering and name rule. A value alone does not decide a kind, because Find and
// Close also compare the kind stored with the entry. The Open skip loop checks entries of every
// kind, so a range that grows into another kind's range (1024 mutex handles from 0x1000 reach
// 0x2000) passes over handles already open there.
constexpr KindRule kKinds[] = {
    {HandleKind::ServiceManager, 0x5C0000, 4, true},
    {HandleKind::Service, 0x5D0000, 4, true},
    {HandleKind::Module, 0x10000000, 0x10000, true},
    {HandleKind::Mutex, 0x1000, 4, false},  // object names are case-sensitive
    {HandleKind::File, 0x2000, 4, true},
    {HandleKind::Printer, 0x00A10000, 8, true},  // spooler handles are addresses too
    {HandleKind::Xcv, 0x00A20000, 8, true},
    {HandleKind::BluetoothRadioFind, 0x00B10000, 8, true},
    {HandleKind::BluetoothRadio, 0x3000, 4, true},
    {HandleKind::BluetoothDeviceFind, 0x00B20000, 8, true},
    {HandleKind::BluetoothRegistration, 0x00B30000, 8, true},
};

const KindRule& RuleOf(HandleKind kind) {
  for (const KindRule& r : kKinds)
    if (r.kind == kind) return r;
  // A kind with no row falls back to the first rule: numbered from 0x5C0000 by 4, with names
  // compared ignoring case.
  return kKinds[0];
}

bool SameObject(HandleKind kind, std::string_view a, std::string_view b) {
  return RuleOf(kind).namesIgnoreCase ? text::EqualsNoCase(a, b) : a == b;
}

}  // namespace

uintptr_t HandleTable::Open(HandleKind kind, std::string object, uint32_t access) {
  const KindRule& rule = RuleOf(kind);
  // The counter is seeded with the kind's first value only on that kind's first Open. Afterwards
  // it only grows, so closed numbers are not handed out again: File handles go 0x2000, 0x2004, and
  // closing 0x2000 does not make the next one 0x2000.
  auto [it, fresh] = next_.try_emplace(kind, rule.first);
  uintptr_t h = it->second;
  while (entries_.count(h)) h += rule.step;  // never hand out a handle that is open
  it->second = h + rule.step;
  entries_[h] = HandleEntry{kind, std::move(object), access, 1};
  return h;
}

HandleEntry* HandleTable::Find(uintptr_t handle, HandleKind kind) {
  auto it = entries_.find(handle);
  // A handle that is open under another kind gives null, the same as a closed one.
  return it != entries_.end() && it->second.kind == kind ? &it->second : nullptr;
}

uintptr_t HandleTable::FindObject(HandleKind kind, std::string_view object) const {
  // The map is ordered by handle value, so "first" means the lowest matching handle.
  for (const auto& [h, e] : entries_)
    if (e.kind == kind && SameObject(kind, e.object, object)) return h;
  return 0;
}

bool HandleTable::Close(uintptr_t handle, HandleKind kind) {
  auto it = entries_.find(handle);
  // The entry is erased whatever its references count holds; this call never decrements it.
  if (it == entries_.end() || it->second.kind != kind) return false;
  entries_.erase(it);
  return true;
}

void HandleTable::RenameObject(HandleKind kind, std::string_view object, const std::string& renamed) {
  // Uses the kind's own comparison, so renaming mutex "A" leaves handles to "a" as they are.
  for (auto& [h, e] : entries_)
    if (e.kind == kind && SameObject(kind, e.object, object)) e.object = renamed;
}

size_t HandleTable::Count(HandleKind kind) const {
  size_t n = 0;
  for (const auto& [h, e] : entries_) n += e.kind == kind;
  return n;
}

size_t HandleTable::Count(HandleKind kind, std::string_view object) const {
  size_t n = 0;
  // Counts open handles, not their references.
  for (const auto& [h, e] : entries_) n += e.kind == kind && SameObject(kind, e.object, object);
  return n;
}

}  // namespace velmora::sim
