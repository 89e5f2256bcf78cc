/*
 * Reads a language document into maps keyed by each Text entry's id, clearing the output first so
 * that a failed parse leaves no texts behind.
 */
#include "ui/language.h"

#include <pugixml.hpp>

#include "ui/attributes.h"

namespace velmora::ui {

bool ParseLayoutLanguage(const std::vector<uint8_t>& bytes, LayoutLanguage& out, std::string& error) {
  out.text.clear();
  out.tooltip.clear();
  out.tipValue.clear();
  out.isoCode.clear();
  pugi::xml_document doc;
  pugi::xml_parse_result parsed = doc.load_buffer(bytes.data(), bytes.size());
  if (!parsed) {
    error = std::string("malformed XML: ") + parsed.description();
    return false;
  }
  pugi::xml_node root = doc.child("Language");
  if (!root) {
    error = "no <Language> root element";
    return false;
  }
  out.isoCode = root.attribute("isocode").value();
  for (pugi::xml_node t = root.child("Text"); t; t = t.next_sibling("Text")) {
    pugi::xml_attribute idAttr = t.attribute("id");
    int id = 0;
    if (!idAttr || !ParseIntAttr(idAttr.value(), id)) continue;  // an entry without a usable id is skipped
    // Only non-empty values are stored, so text="" keeps the layout's own text. A later entry with
    // the same id overwrites an earlier one, attribute by attribute.
    auto take = [&](const char* name, std::map<int, std::string>& into) {
      const char* v = t.attribute(name).value();
      if (v[0] != '\0') into[id] = v;
    };
    take("text", out.text);
    take("tooltip", out.tooltip);
    take("tipvalue", out.tipValue);
  }
  return true;
}

}  // namespace velmora::ui
