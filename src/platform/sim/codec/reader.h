// Strict reading of a scenario document: errors name the line and the element
// (`line 7: <printer>: unknown attribute "prot"`); the first error ends the load.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <optional>
#include <pugixml.hpp>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/sim/codec/fields.h"

namespace velmora::sim {
struct MachineState;
}

namespace velmora::sim::codec {

// A folder or file a document asks for (created when the document loads).
struct ScenarioFile {
  std::string path;
  bool folder = false;
  std::vector<uint8_t> data;
};

// What a document gives besides the state: files to create and the clock's time.
struct Extras {
  std::vector<ScenarioFile> files;
  std::optional<platform::LocalTime> clock;
};

class Reader {
 public:
  explicit Reader(const std::string& xml) : xml_(xml) {}

  // The error of the first failure.
  const std::string& Error() const { return error_; }
  int LineOf(const pugi::xml_node& n) const;
  int LineAt(ptrdiff_t offset) const;

  // Records the error and returns false.
  bool Fail(const pugi::xml_node& n, const std::string& message);
  bool UnknownElement(const pugi::xml_node& n) { return Fail(n, "unknown element"); }

  // Every attribute must be one the fields name or one of `more`.
  bool CheckAttributes(const pugi::xml_node& n, std::span<const Field> fields,
                       std::initializer_list<const char*> more = {});
  bool CheckAttributes(const pugi::xml_node& n, std::initializer_list<const char*> allowed) {
    return CheckAttributes(n, {}, allowed);
  }
  // Calls `child` for every element child; text content is an error.
  bool Children(const pugi::xml_node& n, const std::function<bool(const pugi::xml_node&)>& child);
  bool NoChildren(const pugi::xml_node& n);

  // The attribute as a boolean (absent: `out` unchanged).
  bool Bool(const pugi::xml_node& n, const char* name, bool& out);
  // The attribute is required and not empty.
  bool Required(const pugi::xml_node& n, const char* name, std::string& out);
  // Rejects a second item of the same key within one list.
  bool Unique(const pugi::xml_node& n, std::set<std::string>& seen, const std::string& key);

  // One field from its attribute's text.
  bool ReadField(const pugi::xml_node& n, const Field& field, const char* text, void* record);

 private:
  const std::string& xml_;
  std::string error_;
};

}  // namespace velmora::sim::codec
