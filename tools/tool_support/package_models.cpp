/*
 * Load scans each subfolder of a folder for consecutively numbered INF files, follows their
 * [Manufacturer] lines to the models sections, and merges every model line into models_ through
 * Add. Load clears models_ first, so each call replaces the previous result. FindByName and
 * FindByHardwareId then search that list linearly, ignoring case. IsUsbPortName and SplitPorts
 * parse spooler port fields.
 */
#include "tool_support/package_models.h"

#include "common/text.h"
#include "engine/inf_file.h"
#include "platform/platform.h"

namespace velmora::tools {

namespace {

// Allows at most F0.inf to F9999.inf per driver set.
constexpr int kMaxInfNumber = 9999;

// Skips empty items and case-insensitive duplicates, keeping the first spelling.
void AddOnce(std::vector<std::string>& list, const std::string& item) {
  if (item.empty()) return;
  for (const std::string& s : list)
    if (text::EqualsNoCase(s, item)) return;
  list.push_back(item);
}

}  // namespace

void PackageModels::Add(const std::string& name, const std::vector<std::string>& hardwareIds) {
  if (name.empty()) return;
  for (PackageModel& m : models_) {
    // A model seen again, in any case, gains only its new ids rather than a second entry.
    if (!text::EqualsNoCase(m.name, name)) continue;
    for (const std::string& id : hardwareIds) AddOnce(m.hardwareIds, id);
    return;
  }
  PackageModel model{name, {}};
  for (const std::string& id : hardwareIds) AddOnce(model.hardwareIds, id);
  models_.push_back(std::move(model));
}

void PackageModels::Load(const std::string& folder) {
  models_.clear();
  platform::Files& files = *platform::Current().files;
  const std::string base = text::WithTrailingBackslash(folder);
  std::vector<platform::FolderEntry> entries;
  // A folder that cannot be listed leaves no models.
  if (files.ListFolder(base, entries) != 0) return;
  for (const platform::FolderEntry& entry : entries) {
    if (!entry.isFolder || entry.isReparsePoint || entry.name == "." || entry.name == "..") continue;
    const std::string set = base + entry.name + "\\";
    for (int i = 0; i <= kMaxInfNumber; ++i) {
      const std::string path = set + entry.name + std::to_string(i) + ".inf";
      bool isFolder = false;
      // Numbering stops at the first gap: with F0 and F2 but no F1, F2 is never read.
      if (!files.Exists(path, &isFolder) || isFolder) break;
      engine::CInfFile inf;
      if (!inf.Open(path)) break;
      const engine::InfSection* manufacturers = inf.FindSection("Manufacturer");
      // An INF without [Manufacturer] is skipped, but the next number is still tried.
      if (!manufacturers) continue;
      for (const engine::InfLine& m : manufacturers->lines) {
        if (m.values.empty()) continue;
        std::vector<std::string> sections = {m.values[0]};
        // "Acme=Acme,NTamd64,NTx86" yields Acme, Acme.NTamd64 and Acme.NTx86.
        for (size_t d = 1; d < m.values.size(); ++d) sections.push_back(m.values[0] + "." + m.values[d]);
        for (const std::string& name : sections) {
          const engine::InfSection* models = inf.FindSection(name);
          if (!models) continue;
          // The key is the model name. Values after the first (the install section) are its
          // hardware ids.
          for (const engine::InfLine& line : models->lines)
            Add(line.key, line.values.size() > 1 ? std::vector<std::string>(line.values.begin() + 1, line.values.end())
                                                  : std::vector<std::string>{});
        }
      }
    }
  }
}

const PackageModel* PackageModels::FindByName(std::string_view driverName) const {
  for (const PackageModel& m : models_)
    if (text::EqualsNoCase(m.name, driverName)) return &m;
  return nullptr;
}

const PackageModel* PackageModels::FindByHardwareId(std::string_view hardwareId) const {
  if (hardwareId.empty()) return nullptr;
  for (const PackageModel& m : models_)
    for (const std::string& id : m.hardwareIds)
      if (text::EqualsNoCase(id, hardwareId)) return &m;
  return nullptr;
}

bool IsUsbPortName(std::string_view port) {
  // "USB" alone fails the length check, and "USB1a" fails the digit loop.
  if (port.size() < 4 || !text::StartsWithNoCase(port, "USB")) return false;
  for (char c : port.substr(3))
    if (c < '0' || c > '9') return false;
  return true;
}

std::vector<std::string> SplitPorts(std::string_view portField) {
  std::vector<std::string> ports;
  size_t start = 0;
  // Uses <= so the part after a final comma is still read. "LPT2:, USB002" gives "LPT2:" and
  // "USB002"; empty parts such as in "a,,b" are dropped.
  while (start <= portField.size()) {
    size_t comma = portField.find(',', start);
    std::string_view part = portField.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
    if (!part.empty()) ports.emplace_back(part);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return ports;
}

}  // namespace velmora::tools
