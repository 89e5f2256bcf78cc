// The driver catalogue: the embedded XML document of every model of the package,
// its queries (walks, look-ups, inherited attributes) and the package header.
// The document is read-only after loading; it is indexed once at load so that the
// look-ups answer in document order without walking the whole catalogue.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

namespace velmora::catalogue {

inline constexpr std::string_view kAllManufacturers = "QzntPrt";  // pseudo-mode: every section
inline constexpr std::string_view kNativeSection = "Native";       // base section of parent models
// The parent steps an inherited look-up follows at most: a deeper chain ends there,
// as a looping one does (real catalogues have one or two levels).
inline constexpr size_t kMaxParentSteps = 32;

class Catalogue;

// Identifies one model: a Driver element and the catalogue that holds it. Empty when
// no model is chosen.
struct CatalogueRef {
  pugi::xml_node node;
  const Catalogue* catalogue = nullptr;
  bool Empty() const { return !node || catalogue == nullptr; }
  friend bool operator==(const CatalogueRef& a, const CatalogueRef& b) {
    return a.node == b.node && a.catalogue == b.catalogue;
  }
};

// An XML document loaded from the program's resources: a loaded flag and the
// document. Loading happens at most once.
class XmlDocumentHolder {
 public:
  XmlDocumentHolder();
  virtual ~XmlDocumentHolder();
  XmlDocumentHolder(const XmlDocumentHolder&) = delete;
  XmlDocumentHolder& operator=(const XmlDocumentHolder&) = delete;

  bool Loaded() const { return loaded_; }
  const pugi::xml_document& Document() const { return doc_; }

  // Loads from bytes (the resource data). A parse error keeps what was parsed and
  // returns false with the library's description in `error`. Sets the loaded flag in
  // both cases. Builds the index (see OnLoaded).
  bool LoadBytes(std::span<const uint8_t> data, std::string* error = nullptr);

 protected:
  friend void LoadXmlResource(uint32_t id, XmlDocumentHolder& holder);
  // Called after every load (also a partial one) to build derived indexes.
  virtual void OnLoaded() {}
  void MarkLoaded() { loaded_ = true; }

  bool loaded_ = false;
  pugi::xml_document doc_;
};

// Loads resource type "XML" `id` of the program (platform::Current().resources) into
// the holder once. Missing resource: nothing happens (stays unloaded). Load failure:
// "load packaga resource error" to the debugger output. Empty resource: "load packaga
// resource error size == 0". Parse error: the library's description to the debugger
// output, what was parsed stays. The loaded flag is set after any parse attempt.
void LoadXmlResource(uint32_t id, XmlDocumentHolder& holder);

class Catalogue : public XmlDocumentHolder {
 public:
  Catalogue();
  ~Catalogue() override;

  // Walks. A mode equal to "QzntPrt" (ignoring case) walks every section.
  CatalogueRef FirstDriver(std::string_view mode) const;
  CatalogueRef NextDriver(std::string_view mode, const CatalogueRef& ref) const;
  // First Driver named `name` (exact) in the first section whose mode equals `mode`.
  CatalogueRef FindDriver(std::string_view mode, std::string_view name) const;
  // First model of the walk with `mode` whose inherited usbname equals `hardwareId`.
  CatalogueRef FindDriverByUsbName(std::string_view mode, std::string_view hardwareId) const;
  CatalogueRef FindParentDriver(const CatalogueRef& ref) const;

  // Package header (root attributes of Drivers).
  std::string Model() const;
  std::string Product() const;
  std::string ProductEn() const;
  std::string Company() const;
  std::string CompanyEn() const;
  std::string Website() const;
  std::string Email() const;
  std::string Tel() const;
  std::string Copyright() const;
  int32_t Version(int part) const;  // part 0..3 (version0..version3)
  std::string Time() const;
  std::string VersionText() const;  // "%d.%d.%d.%d"

  // Every Paper name under Form, in document order.
  std::vector<std::string> PaperNames() const;

 protected:
  void OnLoaded() override;

 private:
  struct Index;
  std::unique_ptr<Index> index_;
};

// Model attributes. Each returns the schema's default when the reference is empty or
// the lookup finds nothing.
std::string GetName(const CatalogueRef& ref);  // own `name`, no inheritance
// The attribute on the model or up its parent chain (a chain that loops ends).
std::optional<std::string> GetInheritedAttribute(const CatalogueRef& ref, std::string_view attribute);
std::string GetManufacturerMode(const CatalogueRef& ref);
std::string GetUsbName(const CatalogueRef& ref);
std::string GetCustomName(const CatalogueRef& ref);
std::string GetComment(const CatalogueRef& ref);
bool GetBtAdapter(const CatalogueRef& ref);              // default false
bool GetBluetoothDriver(const CatalogueRef& ref);        // default true
bool GetWifi(const CatalogueRef& ref);                   // default true
bool GetLan(const CatalogueRef& ref);                    // default true
bool GetUdpSearch(const CatalogueRef& ref);              // default false
bool GetConfigUsbNetwork(const CatalogueRef& ref);       // default false
bool GetConfigBluetoothNetwork(const CatalogueRef& ref); // default false
bool GetLanguageMonitor(const CatalogueRef& ref);        // default false
// Own element, then its Manufacturer element, then the inherited chain.
bool GetCustomPrintTestPage(const CatalogueRef& ref);    // default false

}  // namespace velmora::catalogue
