// The printer models of the driver sets beside a packaged tool, read from their INF
// files: what makes a printer "one of ours" for the settings tool's /check and for the
// installer service. The tools do not carry the program's catalogue; the INF files of
// the extracted package name every model the package installs, with its hardware ids.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmora::tools {

struct PackageModel {
  std::string name;                      // the model line's key: the driver's name
  std::vector<std::string> hardwareIds;  // "USBPRINT\VelmoraVL-430TC477", ...
};

class PackageModels {
 public:
  // Reads, through the files port, every folder F directly below `folder` (links are
  // not entered): its INFs F\F0.inf, F\F1.inf, ... up to the first that is missing or
  // cannot be read (the numbering the installer uses), and in each the models lines of
  // every models section its [Manufacturer] lines name (the undecorated section and each
  // decorated one). A model listed several times is one model with every hardware id.
  void Load(const std::string& folder);

  const std::vector<PackageModel>& Models() const { return models_; }
  // The model of a driver name, ignoring case as the spooler compares driver names.
  const PackageModel* FindByName(std::string_view driverName) const;
  // The model listing a hardware id (ignoring case).
  const PackageModel* FindByHardwareId(std::string_view hardwareId) const;

 private:
  void Add(const std::string& name, const std::vector<std::string>& hardwareIds);
  std::vector<PackageModel> models_;
};

// A port of the USB monitor: "USB" and one or more digits ("USB001"), ignoring case.
bool IsUsbPortName(std::string_view port);
// The ports of a printer's port field ("USB001,USB002" for a pooled printer).
std::vector<std::string> SplitPorts(std::string_view portField);

}  // namespace velmora::tools
