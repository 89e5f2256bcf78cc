/*
 * Parses an INF byte buffer into named sections of key and value lines, then reads a printer
 * driver and source folders out of the result. ParseSimInf first decodes the text. It then strips
 * comments and splits each line with SplitLine, and merges sections that share a name. Only after
 * the whole file is read does it replace %tokens% from [Strings] and check the [Version]
 * signature. FindInfPrinterDriver and InfSourceFolder only read the parsed SimInf, through Find
 * and Value, which both return the first match while ignoring case. The SimInf must therefore be
 * parsed before either is called.
 */
#include "platform/sim/devices/inf_package.h"

#include "common/text.h"
#include "platform/device_install.h"
#include "platform/errors.h"

namespace velmora::sim {

using namespace platform;

namespace {

// 32 << 20 is 33,554,432 bytes. Larger input is refused before it is decoded.
constexpr size_t kMaxInfBytes = 32u << 20;

// A buffer starting FF FE is read as UTF-16LE, low byte first, and an odd trailing byte is
// dropped. A buffer starting EF BB BF has those three bytes skipped. Any other buffer is passed on
// unchanged as UTF-8, so UTF-16 without a byte-order mark is not recognised.
std::string Decode(std::span<const uint8_t> bytes) {
  if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
    std::u16string wide;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) wide.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
    return text::Utf16ToUtf8(wide);
  }
  size_t start = bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF ? 3 : 0;
  return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end());
}

// '\n' is not a blank because lines are split at it. '\r' is a blank, so Trim drops the '\r' left
// at the end of a CRLF line.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Splits a line (comment already removed) at "=" (the first outside quotes) and ","
// into fields with their outer blanks dropped and quotes removed ("" inside quotes is a
// quote), so a quoted comma stays in its field.
void SplitLine(std::string_view line, bool& hasKey, std::string& key, std::vector<std::string>& fields) {
  // The outputs are reset because the caller passes in a fresh SimInfLine's members, and key must
  // stay "" when the line has no '='.
  fields.clear();
  hasKey = false;
  std::string current;
  bool quoted = false;
  auto finish = [&](bool asKey) {
    std::string field(Trim(current));
    current.clear();
    if (asKey) {
      key = field;
      hasKey = true;
    } else {
      fields.push_back(field);
    }
  };
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (c == '"') {
      // Inside quotes, a doubled quote yields one quote character. Any other quote only toggles
      // quoting and is never kept.
      if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
        current.push_back('"');
        ++i;
      } else {
        quoted = !quoted;
      }
    } else if (!quoted && c == '=' && !hasKey && fields.empty()) {
      finish(true);
    } else if (!quoted && c == ',') {
      finish(false);
    } else {
      current.push_back(c);
    }
  }
  // The last field is always pushed. "Key=" therefore gives key "Key" with one empty value, and a
  // line without '=' or ',' gives a single field.
  finish(false);
}

// The line without its comment (";" outside quotes).
std::string_view StripComment(std::string_view line) {
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    // A doubled quote toggles twice here, so it leaves the quoted state the same as SplitLine
    // does.
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == ';' && !quoted) return line.substr(0, i);
  }
  return line;
}

// Makes a single pass, so replacement text is not substituted again. For example, with [Strings]
// Mfg="Acme", "%Mfg% Inc" becomes "Acme Inc" and "100%%" becomes "100%". A '%' with no closing
// partner keeps the rest of the text as it is.
std::string Substitute(const std::string& value, const SimInf& inf) {
  if (value.find('%') == std::string::npos) return value;
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '%') {
      out.push_back(value[i]);
      continue;
    }
    size_t end = value.find('%', i + 1);
    if (end == std::string::npos) {
      out.append(value, i, std::string::npos);
      break;
    }
    if (end == i + 1) {
      out.push_back('%');
    } else {
      std::string token = value.substr(i + 1, end - i - 1);
      const SimInfSection* strings = inf.Find("Strings");
      const SimInfLine* found = nullptr;
      if (strings)
        for (const SimInfLine& l : strings->lines)
          if (!found && text::EqualsNoCase(l.key, token)) found = &l;
      // An unknown token stays as written, percent signs included.
      out += found && !found->values.empty() ? found->values[0] : value.substr(i, end - i + 1);
    }
    // The loop's ++i then steps past the closing '%'.
    i = end;
  }
  return out;
}

// Skips empty items and duplicates that differ only in case, keeping the first spelling and the
// first position.
void AddOnce(std::vector<std::string>& list, const std::string& item) {
  if (item.empty()) return;
  for (const std::string& s : list)
    if (text::EqualsNoCase(s, item)) return;
  list.push_back(item);
}

// The directory id a CopyFiles section copies to ([DestinationDirs], else its
// DefaultDestDir; 66000, the driver directory, when neither names one).
int32_t DestinationOf(const SimInf& inf, std::string_view copySection) {
  std::string id = inf.Value("DestinationDirs", copySection);
  if (id.empty()) id = inf.Value("DestinationDirs", "DefaultDestDir");
  // For example, "DefaultDestDir=11" yields 11, a system folder, for every CopyFiles section that
  // has no entry of its own.
  return id.empty() ? 66000 : text::ParseInt(id);
}

// Only these two ids count as the system folder. Every other id, 66000 included, sends files to
// the driver directory.
bool IsSystemFolder(int32_t dirId) { return dirId == 11 || dirId == 66002; }

}  // namespace

const SimInfSection* SimInf::Find(std::string_view name) const {
  for (const SimInfSection& s : sections)
    if (text::EqualsNoCase(s.name, name)) return &s;
  return nullptr;
}

std::string SimInf::Value(std::string_view section, std::string_view key) const {
  if (const SimInfSection* s = Find(section))
    for (const SimInfLine& l : s->lines)
      if (text::EqualsNoCase(l.key, key)) return l.values.empty() ? std::string() : l.values[0];
  return "";
}

uint32_t ParseSimInf(std::span<const uint8_t> bytes, SimInf& inf) {
  // On an error return, inf keeps the sections read up to that point.
  inf.sections.clear();
  if (bytes.size() > kMaxInfBytes) return kErrorNotEnoughMemory;
  const std::string content = Decode(bytes);
  SimInfSection* current = nullptr;
  size_t pos = 0;
  // The '<=' makes the loop also read a last line that has no trailing newline. An empty buffer
  // runs the loop once, with an empty line.
  while (pos <= content.size()) {
    size_t end = content.find('\n', pos);
    if (end == std::string::npos) end = content.size();
    std::string_view line = Trim(StripComment(std::string_view(content).substr(pos, end - pos)));
    pos = end + 1;
    if (line.empty()) continue;
    if (line.front() == '[') {
      size_t close = line.find(']');
      if (close == std::string_view::npos) return kErrorBadSectionNameLine;
      // The name is the text between '[' and the first ']', and it is not trimmed. Anything after
      // the ']' is ignored.
      std::string name(line.substr(1, close - 1));
      current = nullptr;
      // A repeated header reopens the earlier section, so its lines are appended there and Find
      // sees one merged section.
      for (SimInfSection& s : inf.sections)
        if (text::EqualsNoCase(s.name, name)) current = &s;
      if (!current) {
        inf.sections.push_back({name, {}});
        // current is only used until the next header, so re-pointing it after push_back is enough
        // even when the vector reallocates.
        current = &inf.sections.back();
      }
      continue;
    }
    if (!current) return kErrorExpectedSectionName;
    SimInfLine l;
    bool hasKey = false;
    SplitLine(line, hasKey, l.key, l.values);
    current->lines.push_back(std::move(l));
  }
  // Substitution after reading, so [Strings] may come last (it is not substituted itself).
  for (SimInfSection& s : inf.sections) {
    if (text::EqualsNoCase(s.name, "Strings")) continue;
    for (SimInfLine& l : s.lines) {
      // Keys are substituted as well as values. The [Strings] lines are left as written because
      // Substitute reads them.
      l.key = Substitute(l.key, inf);
      for (std::string& v : l.values) v = Substitute(v, inf);
    }
  }
  // Checked after substitution, so a signature written as a %token% also counts. Case is ignored.
  const std::string signature = inf.Value("Version", "Signature");
  if (!text::EqualsNoCase(signature, "$Windows NT$") && !text::EqualsNoCase(signature, "$Chicago$"))
    return kErrorWrongInfStyle;
  return kOk;
}

bool FindInfPrinterDriver(const SimInf& inf, std::string_view decoration, std::string_view hardwareId,
                          InfPrinterDriver& driver) {
  const SimInfSection* manufacturers = inf.Find("Manufacturer");
  // Returns false when there is no [Manufacturer] section or no hardware id.
  if (!manufacturers || hardwareId.empty()) return false;
  for (const SimInfLine& m : manufacturers->lines) {
    if (m.values.empty()) continue;
    // values[0] is the base name of the models section, and the later values are its decorations.
    const std::string& base = m.values[0];
    const SimInfSection* models = nullptr;
    for (size_t i = 1; i < m.values.size() && !models; ++i) {
      const std::string& d = m.values[i];
      // A decoration matches when it equals the machine's decoration or starts with it followed by
      // '.'. For example, machine "NTamd64" takes "NTamd64.10.0", which looks up
      // "<base>.NTamd64.10.0". The first match whose section exists wins.
      if (text::EqualsNoCase(d, decoration) || text::StartsWithNoCase(d, std::string(decoration) + "."))
        models = inf.Find(base + "." + d);
    }
    if (!models) models = inf.Find(base);
    if (!models) continue;
    for (const SimInfLine& model : models->lines) {
      bool listed = false;
      // A models line is "name = install section, id, id, ...", so hardware ids start at index 1.
      for (size_t i = 1; i < model.values.size(); ++i) listed = listed || text::EqualsNoCase(model.values[i], hardwareId);
      if (!listed || model.values.empty()) continue;
      driver = {};
      driver.model = model.key;
      driver.manufacturer = m.key;
      driver.provider = inf.Value("Version", "Provider");
      if (const SimInfSection* version = inf.Find("Version"))
        for (const SimInfLine& l : version->lines)
          if (text::EqualsNoCase(l.key, "DriverVer") && l.values.size() >= 2) driver.driverVer = l.values[0] + "," + l.values[1];
      // hardwareIds collects the ids from every line of this models section that has the same
      // model name, not just from the line that matched.
      for (const SimInfLine& other : models->lines)
        if (text::EqualsNoCase(other.key, model.key))
          for (size_t i = 1; i < other.values.size(); ++i) AddOnce(driver.hardwareIds, other.values[i]);
      const std::string& install = model.values[0];
      driver.driverFile = inf.Value(install, "DriverFile");
      driver.configFile = inf.Value(install, "ConfigFile");
      driver.dataFile = inf.Value(install, "DataFile");
      driver.helpFile = inf.Value(install, "HelpFile");
      driver.defaultDataType = inf.Value(install, "DefaultDataType");
      if (const SimInfSection* section = inf.Find(install)) {
        for (const SimInfLine& l : section->lines) {
          if (text::EqualsNoCase(l.key, "LanguageMonitor") && !l.values.empty()) {
            // "name,dll": two fields, or one when it came from a string of [Strings].
            std::vector<std::string> parts = l.values;
            // When a [Strings] value such as "Mon,mon.dll" was substituted into the line, it
            // arrives as one field, so it is split at its first comma into name "Mon" and dll
            // "mon.dll".
            if (parts.size() == 1 && parts[0].find(',') != std::string::npos) {
              const std::string whole = parts[0];
              const size_t comma = whole.find(',');
              parts = {std::string(Trim(whole.substr(0, comma))), std::string(Trim(whole.substr(comma + 1)))};
            }
            driver.monitorName = parts[0];
            if (parts.size() > 1) driver.monitorDll = parts[1];
          }
          if (!text::EqualsNoCase(l.key, "CopyFiles")) continue;
          for (const std::string& entry : l.values) {
            // "@file" puts that one file in the driver directory whatever the section's
            // destination.
            if (!entry.empty() && entry[0] == '@') {
              AddOnce(driver.driverDirectoryFiles, entry.substr(1));
              continue;
            }
            const SimInfSection* files = inf.Find(entry);
            if (!files) continue;
            const bool system = IsSystemFolder(DestinationOf(inf, entry));
            for (const SimInfLine& f : files->lines) {
              // A copy line without '=' has an empty key, so its first field is used as the file
              // name.
              std::string name = !f.key.empty() ? f.key : (f.values.empty() ? "" : f.values[0]);
              AddOnce(system ? driver.systemFiles : driver.driverDirectoryFiles, name);
            }
          }
        }
      }
      // Added after the CopyFiles entries, so a file that was already listed keeps its earlier
      // position.
      for (const std::string* f : {&driver.driverFile, &driver.configFile, &driver.dataFile, &driver.helpFile})
        AddOnce(driver.driverDirectoryFiles, *f);
      if (!driver.monitorDll.empty()) AddOnce(driver.systemFiles, driver.monitorDll);
      // The first model that lists the id wins, and later manufacturers are not searched.
      return true;
    }
  }
  return false;
}

// For example, SourceDisksNames has 1="Disk",,,\drv and SourceDisksFiles has a.dll=1,amd64. The
// disk path's fourth field "\drv" loses its leading backslash, giving "drv\amd64".
std::string InfSourceFolder(const SimInf& inf, std::string_view arch, std::string_view file) {
  std::vector<std::string> entry;
  for (const std::string& section : {"SourceDisksFiles." + std::string(arch), std::string("SourceDisksFiles")}) {
    if (const SimInfSection* s = inf.Find(section)) {
      for (const SimInfLine& l : s->lines)
        if (text::EqualsNoCase(l.key, file)) entry = l.values;
      // The arch-specific section is only skipped when it names the file. Otherwise the generic
      // section is tried.
      if (!entry.empty()) break;
    }
  }
  if (entry.empty()) return "";
  std::string diskPath;
  for (const std::string& section : {"SourceDisksNames." + std::string(arch), std::string("SourceDisksNames")}) {
    if (const SimInfSection* s = inf.Find(section)) {
      for (const SimInfLine& l : s->lines)
        if (text::EqualsNoCase(l.key, entry[0]) && l.values.size() >= 4) diskPath = l.values[3];
      if (!diskPath.empty()) break;
    }
  }
  std::string folder = diskPath;
  // The subfolder is the second field of the file's entry. A missing disk path or subfolder leaves
  // just the other part.
  const std::string sub = entry.size() >= 2 ? entry[1] : "";
  while (!folder.empty() && (folder.front() == '\\' || folder.front() == '/')) folder.erase(0, 1);
  if (!folder.empty() && !sub.empty()) folder += "\\";
  folder += sub;
  return folder;
}

}  // namespace velmora::sim
