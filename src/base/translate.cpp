/*
 * Keeps one string table behind a mutex: the parsed language document and a map from source text
 * to translation built from it. A miss in Translate appends a String element to the document and
 * the same pair to the map. StringTableXml then shows the loaded entries followed by texts first
 * met at run time, and StringTableChanged reports such additions.
 */
#include "base/translate.h"

#include <map>
#include <mutex>
#include <sstream>

#include <pugixml.hpp>

namespace velmora::base {
namespace {

// One lock guards the table: workers translate while the window thread may switch
// the language.
struct StringTable {
  std::mutex lock;
  pugi::xml_document doc;
  std::map<std::string, std::string, std::less<>> table;
  bool changed = false;
};

StringTable& Table() {
  static StringTable table;
  return table;
}

pugi::xml_node LanguageElement(pugi::xml_document& doc) {
  pugi::xml_node root = doc.child("Language");
  if (!root) root = doc.append_child("Language");
  return root;
}

}  // namespace

bool LoadStringTable(std::span<const uint8_t> bytes) {
  StringTable& s = Table();
  std::lock_guard<std::mutex> guard(s.lock);
  s.table.clear();
  s.doc.reset();
  s.changed = false;
  // A failed load leaves an empty document, so the first miss recreates the Language root through
  // LanguageElement.
  if (bytes.empty() || !s.doc.load_buffer(bytes.data(), bytes.size())) {
    s.doc.reset();
    return false;
  }
  for (pugi::xml_node node : s.doc.child("Language").children("String")) {
    std::string id = node.attribute("id").as_string();
    // Strings without an id are skipped; when an id repeats, the later entry wins.
    if (!id.empty()) s.table[id] = node.attribute("text").as_string();
  }
  return true;
}

std::string Translate(std::string_view source) {
  StringTable& s = Table();
  std::lock_guard<std::mutex> guard(s.lock);
  auto it = s.table.find(source);
  if (it != s.table.end()) return it->second;
  std::string text(source);
  pugi::xml_node row = LanguageElement(s.doc).append_child("String");
  row.append_attribute("id") = text.c_str();
  row.append_attribute("text") = text.c_str();
  s.table.emplace(text, text);
  s.changed = true;
  return text;
}

bool StringTableChanged() {
  StringTable& s = Table();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.changed;
}

std::string StringTableXml() {
  StringTable& s = Table();
  std::lock_guard<std::mutex> guard(s.lock);
  std::ostringstream out;
  s.doc.save(out, "  ", pugi::format_default | pugi::format_no_declaration);
  return out.str();
}

}  // namespace velmora::base
