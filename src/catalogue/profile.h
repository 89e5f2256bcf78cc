// The manufacturer profile: the record of the brand the program works for, the
// embedded profile document and its look-ups.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue.h"

namespace velmora::catalogue {

struct ManufacturerProfile {
  std::string Name;
  std::string ProductName;
  std::string ProductEnName;
  std::string CompanyName;
  std::string CompanyEnName;
  std::string WebSite;
  std::string Email;
  std::string Tel;
  std::string CopyRight;
  std::string LogoFile;
  std::string Manufacturer;
  std::string SetupPackageName;
  int32_t V0 = 0;
  int32_t V1 = 0;
  int32_t V2 = 0;
  int32_t V3 = 0;
  std::string Time;
  bool Disable = false;
  std::string Remark;
  int32_t DefaultSetupPortType = -1;
  bool MacOsNetWorkUtils = false;
};

// The profile filled from the catalogue's header at start-up (DefaultSetupPortType 0).
ManufacturerProfile InitialProfile(const Catalogue& catalogue);

// The manufacturer profile document (root Manufacturers, one Manufacturer per profile).
class ProfileDocument : public XmlDocumentHolder {
 public:
  // The Manufacturer elements in document order.
  std::vector<pugi::xml_node> Profiles() const;
  // First profile whose Name equals `name` ignoring case; empty node when none.
  pugi::xml_node FindProfile(std::string_view name) const;
};

// Reads every field from the element's children (missing child: the default).
ManufacturerProfile LoadProfile(const pugi::xml_node& manufacturer);

// When current.Name is empty, the first profile whose Name is not exactly "Native"
// becomes the current profile. Returns true when current.Name is non-empty afterwards.
bool ChooseFirstProfile(ManufacturerProfile& current, const ProfileDocument& document);

}  // namespace velmora::catalogue
