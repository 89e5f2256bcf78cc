// Loading the embedded XML documents (the catalogue, XML 131, and the manufacturer
// profile document, XML 132) into their holders.
#include <string>

#include "catalogue/catalogue.h"
#include "platform/errors.h"
#include "platform/platform.h"

namespace velmora::catalogue {
namespace {

void Debug(const std::string& text) {
  if (platform::System* system = platform::Current().system) system->DebugOutput(text);
}

}  // namespace

XmlDocumentHolder::XmlDocumentHolder() = default;
XmlDocumentHolder::~XmlDocumentHolder() = default;

bool XmlDocumentHolder::LoadBytes(std::span<const uint8_t> data, std::string* error) {
  doc_.reset();
  // Default options; the encoding is detected from the data and the library keeps
  // its own (converted) copy of the bytes. On a parse error pugixml keeps the nodes
  // parsed before the error: that partial document stays.
  pugi::xml_parse_result result =
      doc_.load_buffer(data.data(), data.size(), pugi::parse_default, pugi::encoding_auto);
  MarkLoaded();
  OnLoaded();
  if (!result) {
    if (error) *error = result.description();
    return false;
  }
  if (error) error->clear();
  return true;
}

void LoadXmlResource(uint32_t id, XmlDocumentHolder& holder) {
  if (holder.Loaded()) return;
  platform::Resources* resources = platform::Current().resources;
  if (resources == nullptr) return;
  std::span<const uint8_t> data;
  uint32_t err = resources->Find("XML", id, data);
  if (err == platform::kErrorResourceTypeNotFound || err == platform::kErrorResourceNameNotFound) {
    return;  // no such resource: the holder stays unloaded and empty
  }
  if (err != platform::kOk) {
    Debug("load packaga resource error");
    return;
  }
  if (data.empty()) {
    Debug("load packaga resource error size == 0");
    return;
  }
  std::string error;
  if (!holder.LoadBytes(data, &error)) Debug(error);
}

}  // namespace velmora::catalogue
