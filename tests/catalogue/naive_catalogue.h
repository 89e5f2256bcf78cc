// The catalogue's look-ups written as the plain linear walks over the document that
// define them, with no index. The tests compare the indexed answers against these.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "catalogue/catalogue.h"
#include "common/text.h"

namespace velmora::catalogue::naive {

// The pseudo-mode matches in any letter case; real modes compare exactly.
inline bool IsAll(std::string_view mode) { return text::EqualsNoCase(mode, "QzntPrt"); }

inline pugi::xml_node Manufacturers(const pugi::xml_document& doc) {
  return doc.child("Drivers").child("Manufacturers");
}

// Returns the first Manufacturer whose mode attribute equals mode exactly. Sections without a mode
// attribute are skipped.
inline pugi::xml_node FirstSection(const pugi::xml_document& doc, std::string_view mode) {
  for (pugi::xml_node m : Manufacturers(doc).children("Manufacturer")) {
    pugi::xml_attribute a = m.attribute("mode");
    if (a && mode == a.value()) return m;
  }
  return {};
}

// Every Driver that FirstDriver/NextDriver visit, in order.
inline std::vector<pugi::xml_node> Walk(const pugi::xml_document& doc, std::string_view mode) {
  std::vector<pugi::xml_node> out;
  // The pseudo-mode starts at the first section whatever its mode; any other mode uses only the
  // first section that matches.
  pugi::xml_node section = IsAll(mode) ? Manufacturers(doc).child("Manufacturer") : FirstSection(doc, mode);
  for (pugi::xml_node d = section.child("Driver"); d;) {
    out.push_back(d);
    pugi::xml_node next = d.next_sibling("Driver");
    // At the end of a section, the pseudo-mode jumps to the first Driver of the next section. If
    // that section has none, next is empty and the walk stops there.
    if (!next && IsAll(mode)) next = d.parent().next_sibling("Manufacturer").child("Driver");
    d = next;
  }
  return out;
}

inline pugi::xml_node FindDriver(const pugi::xml_document& doc, std::string_view mode, std::string_view name) {
  for (pugi::xml_node d : FirstSection(doc, mode).children("Driver")) {
    if (name == d.attribute("name").value()) return d;
  }
  return {};
}

inline pugi::xml_node FindParent(const pugi::xml_document& doc, pugi::xml_node d) {
  pugi::xml_attribute parent = d.attribute("parent");
  if (!parent) return {};
  pugi::xml_attribute pm = d.attribute("parentmanufacturer");
  // Without parentmanufacturer, the parent is sought in "Native".
  return FindDriver(doc, pm ? pm.value() : "Native", parent.value());
}

inline std::optional<std::string> Inherited(const pugi::xml_document& doc, pugi::xml_node d,
                                            const char* attribute) {
  std::vector<pugi::xml_node> seen;
  while (d) {
    // seen holds the model and the parents visited, so its size equals the parent steps taken. The
    // look-up gives up once more than kMaxParentSteps steps would be needed.
    if (seen.size() > kMaxParentSteps) return std::nullopt;  // seen: the model and its parents so far
    // A linear scan for a repeat; each look-up costs time quadratic in the chain length, bounded
    // by the step limit.
    for (const pugi::xml_node& s : seen) {
      if (s == d) return std::nullopt;
    }
    if (pugi::xml_attribute a = d.attribute(attribute)) return std::string(a.value());
    seen.push_back(d);
    d = FindParent(doc, d);
  }
  return std::nullopt;
}

inline pugi::xml_node FindByUsbName(const pugi::xml_document& doc, std::string_view mode, std::string_view id) {
  for (pugi::xml_node d : Walk(doc, mode)) {
    // A missing usbname compares as "", so an empty id matches the first model that has none.
    if (Inherited(doc, d, "usbname").value_or("") == id) return d;
  }
  return {};
}

}  // namespace velmora::catalogue::naive
