// The codec of a list section (<services><service .../></services>): items are matched
// by their key ignoring case; an item that exists in the base is changed by the
// attributes given, a new one is added, remove="true" removes it; the same key twice
// in one document is an error. Saving writes every item with its field table.
#pragma once

#include <pugixml.hpp>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "common/text.h"
#include "platform/sim/codec/fields.h"
#include "platform/sim/codec/reader.h"

namespace velmora::sim {
struct MachineState;
}

namespace velmora::sim::codec {

template <typename R>
class ListCodec {
 public:
  ListCodec(const char* list, const char* item, std::span<const Field> fields)
      : list_(list), item_(item), fields_(fields) {}
  virtual ~ListCodec() = default;

  const char* ListElement() const { return list_; }
  const char* ItemElement() const { return item_; }
  std::span<const Field> Fields() const { return fields_; }

  // The list in the state.
  virtual std::vector<R>& Items(MachineState& state) const = 0;
  const std::vector<R>& Items(const MachineState& state) const { return Items(const_cast<MachineState&>(state)); }

  bool Load(Reader& reader, const pugi::xml_node& list, MachineState& state) const {
    std::set<std::string> seen;
    return reader.CheckAttributes(list, {}) && reader.Children(list, [&](const pugi::xml_node& n) {
      if (std::string_view(n.name()) != item_) return reader.UnknownElement(n);
      bool remove = false;
      R key{};
      if (!reader.CheckAttributes(n, fields_, {"remove"}) || !reader.NoChildren(n) ||
          !reader.Bool(n, "remove", remove) || !ReadKeyFields(reader, n, fields_, &key) ||
          !NormaliseKey(reader, n, key, state) || !reader.Unique(n, seen, KeyText(key)))
        return false;
      if (remove) return Remove(state, key);
      R* item = Find(state, key);
      if (!item) item = &Add(state, key);
      R before = *item;
      if (!ReadFields(reader, n, fields_, item, true)) return false;  // the key is set when the item is made
      return After(reader, n, *item, before, state);
    });
  }

  void Save(pugi::xml_node parent, const MachineState& state, uint64_t now) const {
    pugi::xml_node list = parent.append_child(list_);
    static const R kDefaults{};
    for (const R& item : Items(state)) {
      pugi::xml_node n = list.append_child(item_);
      const R saved = ForSave(item, now);
      WriteFields(n, fields_, &saved, &kDefaults);
    }
  }

 protected:
  // Whether two keys are the same item.
  virtual bool SameKey(const R& a, const R& b) const {
    for (const Field& f : fields_) {
      if (!f.required) continue;
      const auto* x = static_cast<const std::string*>(f.member(const_cast<R*>(&a)));
      const auto* y = static_cast<const std::string*>(f.member(const_cast<R*>(&b)));
      if (!text::EqualsNoCase(*x, *y)) return false;
    }
    return true;
  }
  virtual std::string KeyText(const R& key) const {
    std::string out;
    for (const Field& f : fields_) {
      if (!f.required) continue;
      if (!out.empty()) out += "|";
      out += *static_cast<const std::string*>(f.member(const_cast<R*>(&key)));
    }
    return out;
  }
  // Completes or checks the key read from the element (defaults, canonical names).
  virtual bool NormaliseKey(Reader&, const pugi::xml_node&, R&, const MachineState&) const { return true; }
  virtual R* Find(MachineState& state, const R& key) const {
    for (R& item : Items(state))
      if (SameKey(item, key)) return &item;
    return nullptr;
  }
  virtual bool Remove(MachineState& state, const R& key) const {
    auto& items = Items(state);
    for (auto it = items.begin(); it != items.end(); ++it) {
      if (SameKey(*it, key)) {
        items.erase(it);
        break;
      }
    }
    return true;
  }
  // A new item: the key with the defaults of a new item.
  virtual R& Add(MachineState& state, const R& key) const {
    Items(state).push_back(Fresh(key, state));
    return Items(state).back();
  }
  virtual R Fresh(const R& key, const MachineState&) const { return key; }
  // Checks and adjustments once the attributes are read (`before`: the item as it was).
  virtual bool After(Reader&, const pugi::xml_node&, R&, const R&, MachineState&) const { return true; }
  // The item as written at clock tick `now`.
  virtual R ForSave(const R& item, uint64_t) const { return item; }

 private:
  const char* list_;
  const char* item_;
  std::span<const Field> fields_;
};

}  // namespace velmora::sim::codec
