// The manufacturer profile: the initial profile from the catalogue's header, the
// profile document and its look-ups.
#include "catalogue/profile.h"

#include "common/text.h"

namespace velmora::catalogue {
namespace {

// The element's text: its first text or character-data child; null when the child
// element or its text is missing.
const char* ChildText(const pugi::xml_node& parent, const char* name) {
  // A missing child gives a null node whose text() is empty, so a missing element and an element
  // with no text both give null.
  pugi::xml_text t = parent.child(name).text();
  return t ? t.get() : nullptr;
}

std::string TextOf(const pugi::xml_node& parent, const char* name) {
  const char* v = ChildText(parent, name);
  return v ? std::string(v) : std::string();
}

int32_t IntOf(const pugi::xml_node& parent, const char* name, int32_t def) {
  const char* v = ChildText(parent, name);
  // Present text that is not a number gives ParseInt's 0, not def: <V0>abc</V0> reads as 0, while
  // <V0/> reads as def.
  return v ? text::ParseInt(v) : def;
}

bool BoolOf(const pugi::xml_node& parent, const char* name, bool def) {
  const char* v = ChildText(parent, name);
  return v ? text::ParseBool(v) : def;
}

}  // namespace

// Fills only the fields the catalogue header carries; LogoFile, Manufacturer, SetupPackageName,
// Time, Remark and the two flags keep their struct defaults.
ManufacturerProfile InitialProfile(const Catalogue& catalogue) {
  ManufacturerProfile p;
  p.Name = catalogue.Model();
  p.ProductName = catalogue.Product();
  p.ProductEnName = catalogue.ProductEn();
  p.CompanyName = catalogue.Company();
  p.CompanyEnName = catalogue.CompanyEn();
  p.WebSite = catalogue.Website();
  p.Email = catalogue.Email();
  p.Tel = catalogue.Tel();
  p.CopyRight = catalogue.Copyright();
  p.V0 = catalogue.Version(0);
  p.V1 = catalogue.Version(1);
  p.V2 = catalogue.Version(2);
  p.V3 = catalogue.Version(3);
  // Until a profile is loaded from the document the port page preselects USB.
  p.DefaultSetupPortType = 0;
  return p;
}

std::vector<pugi::xml_node> ProfileDocument::Profiles() const {
  std::vector<pugi::xml_node> out;
  // Walks only Manufacturer children of the root Manufacturers element; elements with other names
  // are skipped.
  for (pugi::xml_node m : doc_.child("Manufacturers").children("Manufacturer")) out.push_back(m);
  return out;
}

pugi::xml_node ProfileDocument::FindProfile(std::string_view name) const {
  for (pugi::xml_node m : doc_.child("Manufacturers").children("Manufacturer")) {
    // The first match in document order wins; any duplicate after it is never reached.
    if (text::EqualsNoCase(TextOf(m, "Name"), name)) return m;
  }
  return {};
}

ManufacturerProfile LoadProfile(const pugi::xml_node& m) {
  ManufacturerProfile p;
  p.Name = TextOf(m, "Name");
  p.ProductName = TextOf(m, "ProductName");
  p.ProductEnName = TextOf(m, "ProductEnName");
  p.CompanyName = TextOf(m, "CompanyName");
  p.CompanyEnName = TextOf(m, "CompanyEnName");
  p.WebSite = TextOf(m, "WebSite");
  p.Email = TextOf(m, "Email");
  p.Tel = TextOf(m, "Tel");
  p.CopyRight = TextOf(m, "CopyRight");
  p.LogoFile = TextOf(m, "LogoFile");
  p.Manufacturer = TextOf(m, "Manufacturer");
  p.SetupPackageName = TextOf(m, "SetupPackageName");
  p.V0 = IntOf(m, "V0", 0);
  p.V1 = IntOf(m, "V1", 0);
  p.V2 = IntOf(m, "V2", 0);
  p.V3 = IntOf(m, "V3", 0);
  p.Time = TextOf(m, "Time");
  p.Disable = BoolOf(m, "Disable", false);
  p.Remark = TextOf(m, "Remark");
  // A missing element gives -1 here, not the 0 that InitialProfile sets.
  p.DefaultSetupPortType = IntOf(m, "DefaultSetupPortType", -1);
  p.MacOsNetWorkUtils = BoolOf(m, "MacOsNetWorkUtils", false);
  return p;
}

bool ChooseFirstProfile(ManufacturerProfile& current, const ProfileDocument& document) {
  // A non-empty Name, such as the catalogue model set by InitialProfile, keeps the current profile
  // unchanged.
  if (current.Name.empty()) {
    for (pugi::xml_node m : document.Profiles()) {
      // Exact, case-sensitive comparison, unlike FindProfile's.
      if (TextOf(m, "Name") != kNativeSection) {
        current = LoadProfile(m);
        break;
      }
    }
  }
  // False when every profile is named kNativeSection (or there are none) or the one loaded has no
  // Name.
  return !current.Name.empty();
}

}  // namespace velmora::catalogue
