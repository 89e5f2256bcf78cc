// The driver catalogue: walks, look-ups, inherited attributes, header getters.
//
// Every query has a plain linear definition over the document (first section with a
// mode, first Driver with a name, first model of a walk with an inherited usbname).
// The index built once after loading answers the look-ups with the same document-order
// results: each map keeps the first node it meets in walk order (try_emplace never
// overwrites). Its keys are views into the document's own strings, which stay put
// because the document is never changed after loading.
#include "catalogue/catalogue.h"

#include <cstring>
#include <unordered_map>
#include <utility>

#include "common/text.h"

namespace velmora::catalogue {
namespace {

constexpr const char* kDrivers = "Drivers";
constexpr const char* kManufacturers = "Manufacturers";
constexpr const char* kManufacturer = "Manufacturer";
constexpr const char* kDriver = "Driver";

bool IsAllManufacturers(std::string_view mode) { return text::EqualsNoCase(mode, kAllManufacturers); }

// Whether the zero-terminated `text` equals `name`, without measuring `text` first.
bool NameIs(const char* text, std::string_view name) {
  for (char c : name) {
    if (*text == '\0' || *text != c) return false;
    ++text;
  }
  return *text == '\0';
}

// The attribute of that name on the element, or a null attribute. Names compare exactly.
pugi::xml_attribute FindAttribute(const pugi::xml_node& node, std::string_view name) {
  for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
    if (NameIs(a.name(), name)) return a;
  }
  return {};
}

// The model's own Manufacturer element (its parent), or a null node.
pugi::xml_node ManufacturerOf(const pugi::xml_node& driver) {
  pugi::xml_node parent = driver.parent();
  if (parent.type() == pugi::node_element && std::strcmp(parent.name(), kManufacturer) == 0) return parent;
  return {};
}

// The models a parent chain has passed through: the first few inline (chains in a
// catalogue are short), more on the heap.
class VisitedModels {
 public:
  bool Contains(const pugi::xml_node& node) const {
    for (size_t i = 0; i < count_ && i < kInline; ++i) {
      if (inline_[i] == node) return true;
    }
    for (const pugi::xml_node& seen : more_) {
      if (seen == node) return true;
    }
    return false;
  }
  void Add(const pugi::xml_node& node) {
    if (count_ < kInline) {
      inline_[count_] = node;
    } else {
      more_.push_back(node);
    }
    ++count_;
  }

 private:
  static constexpr size_t kInline = 8;
  pugi::xml_node inline_[kInline];
  size_t count_ = 0;
  std::vector<pugi::xml_node> more_;
};

// The attribute on the model, then (when asked) on its Manufacturer element, then on
// the parent chain. A chain that comes back to a model already visited ends there, and
// so does one longer than kMaxParentSteps: a catalogue of one long chain would
// otherwise make every look-up, and the index built at loading, walk all of it.
const char* LookupChain(const CatalogueRef& ref, std::string_view attribute, bool consultManufacturer) {
  if (ref.Empty()) return nullptr;
  if (pugi::xml_attribute a = FindAttribute(ref.node, attribute)) return a.value();
  if (consultManufacturer) {
    if (pugi::xml_attribute a = FindAttribute(ManufacturerOf(ref.node), attribute)) return a.value();
  }
  VisitedModels visited;
  visited.Add(ref.node);
  size_t steps = 0;
  for (CatalogueRef current = ref.catalogue->FindParentDriver(ref); !current.Empty();
       current = current.catalogue->FindParentDriver(current)) {
    if (++steps > kMaxParentSteps) return nullptr;        // deeper than any real catalogue
    if (visited.Contains(current.node)) return nullptr;  // the chain loops
    if (pugi::xml_attribute a = FindAttribute(current.node, attribute)) return a.value();
    visited.Add(current.node);
  }
  return nullptr;
}

std::string TextOr(const char* value, std::string_view def) { return value ? std::string(value) : std::string(def); }
bool BoolOr(const char* value, bool def) { return value ? text::ParseBool(value) : def; }

std::string Inherited(const CatalogueRef& ref, std::string_view attribute) {
  return TextOr(LookupChain(ref, attribute, false), "");
}
bool InheritedBool(const CatalogueRef& ref, std::string_view attribute, bool def) {
  return BoolOr(LookupChain(ref, attribute, false), def);
}

}  // namespace

struct Catalogue::Index {
  using NodeMap = std::unordered_map<std::string_view, pugi::xml_node>;
  struct Section {
    pugi::xml_node node;  // the first Manufacturer with this mode
    NodeMap byName;       // name -> first Driver of the section
    NodeMap byUsbName;    // inherited usbname -> first Driver of the section
  };
  std::unordered_map<std::string_view, Section> sections;  // by mode
  NodeMap allByUsbName;  // inherited usbname -> first Driver of the all-sections walk
};

Catalogue::Catalogue() = default;
Catalogue::~Catalogue() = default;

void Catalogue::OnLoaded() {
  index_.reset();
  auto index = std::make_unique<Index>();
  const pugi::xml_node manufacturers = doc_.child(kDrivers).child(kManufacturers);
  std::vector<pugi::xml_node> sections;  // every Manufacturer, in document order
  for (pugi::xml_node m = manufacturers.child(kManufacturer); m; m = m.next_sibling(kManufacturer)) {
    sections.push_back(m);
    pugi::xml_attribute mode = m.attribute("mode");
    if (!mode) continue;  // a section without mode matches no mode
    auto [it, inserted] = index->sections.try_emplace(std::string_view(mode.value()));
    if (!inserted) continue;  // only the first section with a mode is ever searched
    it->second.node = m;
    for (pugi::xml_node d = m.child(kDriver); d; d = d.next_sibling(kDriver)) {
      it->second.byName.try_emplace(std::string_view(d.attribute("name").value()), d);
    }
  }
  // The names are indexed: parent look-ups (and so inherited values) can use them.
  index_ = std::move(index);

  // The inherited usbname of every model, once, section by section.
  std::vector<std::vector<std::pair<pugi::xml_node, std::string_view>>> usbNames(sections.size());
  for (size_t i = 0; i < sections.size(); ++i) {
    for (pugi::xml_node d = sections[i].child(kDriver); d; d = d.next_sibling(kDriver)) {
      const char* v = LookupChain(CatalogueRef{d, this}, "usbname", false);
      usbNames[i].emplace_back(d, v ? std::string_view(v) : std::string_view());
    }
  }
  size_t walked = 0;
  for (size_t i = 0; i < sections.size(); ++i) {
    pugi::xml_attribute mode = sections[i].attribute("mode");
    auto it = mode ? index_->sections.find(std::string_view(mode.value())) : index_->sections.end();
    if (it != index_->sections.end() && it->second.node == sections[i]) {
      it->second.byUsbName.reserve(usbNames[i].size());
      for (const auto& [d, usb] : usbNames[i]) it->second.byUsbName.try_emplace(usb, d);
    }
    if (walked == i && !usbNames[i].empty()) ++walked;
  }
  // The all-sections walk: from the first section on, and it ends at the first section
  // that has no Driver child (exactly as NextDriver continues it).
  for (size_t i = 0; i < walked; ++i) {
    for (const auto& [d, usb] : usbNames[i]) index_->allByUsbName.try_emplace(usb, d);
  }
}

CatalogueRef Catalogue::FirstDriver(std::string_view mode) const {
  pugi::xml_node section;
  if (IsAllManufacturers(mode)) {
    section = doc_.child(kDrivers).child(kManufacturers).child(kManufacturer);
  } else if (index_) {
    auto it = index_->sections.find(mode);
    if (it != index_->sections.end()) section = it->second.node;
  }
  pugi::xml_node driver = section.child(kDriver);
  if (!driver) return {};
  return CatalogueRef{driver, this};
}

CatalogueRef Catalogue::NextDriver(std::string_view mode, const CatalogueRef& ref) const {
  if (ref.Empty()) return {};
  pugi::xml_node next = ref.node.next_sibling(kDriver);
  if (!next && IsAllManufacturers(mode)) {
    next = ref.node.parent().next_sibling(kManufacturer).child(kDriver);
  }
  if (!next) return {};
  return CatalogueRef{next, this};
}

CatalogueRef Catalogue::FindDriver(std::string_view mode, std::string_view name) const {
  if (!index_) return {};
  auto section = index_->sections.find(mode);
  if (section == index_->sections.end()) return {};
  auto it = section->second.byName.find(name);
  if (it == section->second.byName.end()) return {};
  return CatalogueRef{it->second, this};
}

CatalogueRef Catalogue::FindDriverByUsbName(std::string_view mode, std::string_view hardwareId) const {
  if (!index_) return {};
  const Index::NodeMap* map = nullptr;
  if (IsAllManufacturers(mode)) {
    map = &index_->allByUsbName;
  } else {
    auto section = index_->sections.find(mode);
    if (section == index_->sections.end()) return {};
    map = &section->second.byUsbName;
  }
  auto it = map->find(hardwareId);
  if (it == map->end()) return {};
  return CatalogueRef{it->second, this};
}

CatalogueRef Catalogue::FindParentDriver(const CatalogueRef& ref) const {
  if (ref.Empty()) return {};
  pugi::xml_attribute parent = ref.node.attribute("parent");
  if (!parent) return {};  // a base model
  pugi::xml_attribute manufacturer = ref.node.attribute("parentmanufacturer");
  return FindDriver(manufacturer ? std::string_view(manufacturer.value()) : kNativeSection, parent.value());
}

std::string Catalogue::Model() const { return doc_.child(kDrivers).attribute("model").value(); }
std::string Catalogue::Product() const { return doc_.child(kDrivers).attribute("product").value(); }
std::string Catalogue::ProductEn() const { return doc_.child(kDrivers).attribute("product_en").value(); }
std::string Catalogue::Company() const { return doc_.child(kDrivers).attribute("company").value(); }
std::string Catalogue::CompanyEn() const { return doc_.child(kDrivers).attribute("company_en").value(); }
std::string Catalogue::Website() const { return doc_.child(kDrivers).attribute("website").value(); }
std::string Catalogue::Email() const { return doc_.child(kDrivers).attribute("email").value(); }
std::string Catalogue::Tel() const { return doc_.child(kDrivers).attribute("tel").value(); }
std::string Catalogue::Copyright() const { return doc_.child(kDrivers).attribute("copyright").value(); }
std::string Catalogue::Time() const { return doc_.child(kDrivers).attribute("time").value(); }

int32_t Catalogue::Version(int part) const {
  static constexpr const char* kParts[] = {"version0", "version1", "version2", "version3"};
  if (part < 0 || part > 3) return 0;
  pugi::xml_attribute a = doc_.child(kDrivers).attribute(kParts[part]);
  return a ? text::ParseInt(a.value()) : 0;
}

std::string Catalogue::VersionText() const {
  return text::Format("%d.%d.%d.%d", Version(0), Version(1), Version(2), Version(3));
}

std::vector<std::string> Catalogue::PaperNames() const {
  std::vector<std::string> names;
  for (pugi::xml_node papers : doc_.child(kDrivers).child("Form").children("Papers")) {
    // A Paper without name stands for the empty name, as every text value does.
    for (pugi::xml_node paper : papers.children("Paper")) names.emplace_back(paper.attribute("name").value());
  }
  return names;
}

std::string GetName(const CatalogueRef& ref) {
  if (ref.Empty()) return {};
  return ref.node.attribute("name").value();
}

std::optional<std::string> GetInheritedAttribute(const CatalogueRef& ref, std::string_view attribute) {
  if (const char* v = LookupChain(ref, attribute, false)) return std::string(v);
  return std::nullopt;
}

std::string GetManufacturerMode(const CatalogueRef& ref) {
  if (ref.Empty()) return {};
  return ManufacturerOf(ref.node).attribute("mode").value();
}

std::string GetUsbName(const CatalogueRef& ref) { return Inherited(ref, "usbname"); }
std::string GetCustomName(const CatalogueRef& ref) { return Inherited(ref, "customname"); }
std::string GetComment(const CatalogueRef& ref) { return Inherited(ref, "comment"); }
bool GetBtAdapter(const CatalogueRef& ref) { return InheritedBool(ref, "btadapter", false); }
bool GetBluetoothDriver(const CatalogueRef& ref) { return InheritedBool(ref, "bluetoothdriver", true); }
bool GetWifi(const CatalogueRef& ref) { return InheritedBool(ref, "wifi", true); }
bool GetLan(const CatalogueRef& ref) { return InheritedBool(ref, "lan", true); }
bool GetUdpSearch(const CatalogueRef& ref) { return InheritedBool(ref, "udpsearch", false); }
bool GetConfigUsbNetwork(const CatalogueRef& ref) { return InheritedBool(ref, "configusbnetwork", false); }
bool GetConfigBluetoothNetwork(const CatalogueRef& ref) {
  return InheritedBool(ref, "configbluetoothnetwork", false);
}
bool GetLanguageMonitor(const CatalogueRef& ref) { return InheritedBool(ref, "languagemonitor", false); }
bool GetCustomPrintTestPage(const CatalogueRef& ref) {
  return BoolOr(LookupChain(ref, "customprinttestpage", true), false);
}

}  // namespace velmora::catalogue
