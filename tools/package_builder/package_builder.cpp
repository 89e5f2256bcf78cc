// velmora_package_builder: the build's helper for the package's driver set. It runs
// on the build machine (compiled with the host compiler in every build).
//
//   velmora_package_builder sample-set --catalogue FILE --profile FILE --out DIR
//                                      [--libraries ARCH=DIR]...
//     Writes the sample driver set for the manufacturer that the catalogue header's
//     `model` names: DIR/{Mfr}/{Mfr}{n}.inf and .cat, DIR/{Mfr}/{Mfr}{n}/{model}.dat,
//     and copies the driver libraries of each ARCH folder (files ending in UNI.dll,
//     UI.dll and LM.dll) to DIR/{Mfr}/ARCH/{Mfr}UNI.dll and so on. The output depends
//     only on the inputs.
//
//   velmora_package_builder zip-entries ZIP
//     Lists the zip's entries (one name a line, in central-directory order) and checks
//     them as the installer's package reader needs them: every entry a file,
//     deflate-compressed, its name relative and written with forward slashes.
//
//   velmora_package_builder normalise-zip ZIP
//     Sets the access and change times that the zip writer records next to each
//     entry's modification time to that time, so that the same files give the same
//     zip whenever and wherever they were staged.
//
//   velmora_package_builder check DIR
//     Checks a driver set (a folder of manufacturer folders) the way the installer
//     will use it: INF files numbered from 0 without gaps, a signature catalogue for
//     each, every file that a SourceDisksFiles section names present in its folder,
//     and the models section of the 64-bit decoration that the installer searches.
//
// Exit code 0 on success; 1 with a message on standard error otherwise; 2 for a wrong
// command line.
#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------------------------
// Small helpers

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) { return Lower(a) == Lower(b); }

std::string Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return std::string(s);
}

std::vector<std::string> SplitList(std::string_view s) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t at = s.find(',', start);
    std::string part = Trim(s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (!part.empty()) out.push_back(part);
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  return out;
}

bool ReadFile(const fs::path& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool WriteFile(const fs::path& path, std::string_view bytes, std::string& error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    error = "cannot write " + path.string();
    return false;
  }
  return true;
}

// A name that the installer uses as a file name inside its folders.
bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    if (static_cast<unsigned char>(c) < 0x20) return false;
    if (std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos) return false;
  }
  return name.back() != '.' && name.back() != ' ';
}

// The entry of `folder` whose name equals `name` ignoring letter case (the package
// reader matches entry names that way).
std::optional<fs::path> FindIgnoringCase(const fs::path& folder, std::string_view name) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return std::nullopt;
  fs::path exact = folder / std::string(name);
  if (fs::exists(exact, ec)) return exact;
  for (const fs::directory_entry& e : fs::directory_iterator(folder, ec))
    if (EqualsIgnoreCase(e.path().filename().string(), name)) return e.path();
  return std::nullopt;
}

// UTF-16 little-endian text (with or without its byte-order mark) to UTF-8.
std::string Utf16LeToUtf8(std::string_view bytes) {
  std::string out;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    uint32_t c = static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
    if (c >= 0xD800 && c < 0xDC00 && i + 3 < bytes.size()) {
      uint32_t low = static_cast<unsigned char>(bytes[i + 2]) | (static_cast<unsigned char>(bytes[i + 3]) << 8);
      if (low >= 0xDC00 && low < 0xE000) {
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// UTF-8 to UTF-16 little-endian with a byte-order mark (invalid bytes become U+FFFD).
std::string Utf8ToUtf16LeWithBom(std::string_view text) {
  std::string out = "\xFF\xFE";
  auto put = [&out](uint32_t unit) {
    out += static_cast<char>(unit & 0xFF);
    out += static_cast<char>(unit >> 8);
  };
  for (size_t i = 0; i < text.size();) {
    unsigned char b = static_cast<unsigned char>(text[i]);
    uint32_t c = 0xFFFD;
    size_t n = 1;
    if (b < 0x80) {
      c = b;
    } else if ((b & 0xE0) == 0xC0 && i + 1 < text.size()) {
      c = ((b & 0x1F) << 6) | (text[i + 1] & 0x3F), n = 2;
    } else if ((b & 0xF0) == 0xE0 && i + 2 < text.size()) {
      c = ((b & 0x0F) << 12) | ((text[i + 1] & 0x3F) << 6) | (text[i + 2] & 0x3F), n = 3;
    } else if ((b & 0xF8) == 0xF0 && i + 3 < text.size()) {
      c = ((b & 0x07) << 18) | ((text[i + 1] & 0x3F) << 12) | ((text[i + 2] & 0x3F) << 6) | (text[i + 3] & 0x3F), n = 4;
    }
    i += n;
    if (c >= 0x10000) {
      c -= 0x10000;
      put(0xD800 + (c >> 10));
      put(0xDC00 + (c & 0x3FF));
    } else {
      put(c);
    }
  }
  return out;
}

// ---------------------------------------------------------------------------------
// INF reading (for the check): sections in file order, each line a key and values.

struct InfLine {
  std::string key;  // empty when the line has no "="
  std::vector<std::string> values;
};

struct InfSection {
  std::string name;
  std::vector<InfLine> lines;
};

// Splits at commas outside double quotes; trims and unquotes each part ("" inside
// quotes is one quote).
std::vector<std::string> SplitInfValues(std::string_view text) {
  std::vector<std::string> parts;
  std::string current;
  bool quoted = false;
  bool any = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '"') {
      if (quoted && i + 1 < text.size() && text[i + 1] == '"') {
        current += '"';
        ++i;
      } else {
        quoted = !quoted;
      }
      any = true;
    } else if (c == ',' && !quoted) {
      parts.push_back(Trim(current));
      current.clear();
    } else {
      current += c;
      any = true;
    }
  }
  if (any || !parts.empty()) parts.push_back(Trim(current));
  return parts;
}

std::vector<InfSection> ParseInf(std::string bytes) {
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE)
    bytes = Utf16LeToUtf8(std::string_view(bytes).substr(2));
  else if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
    bytes.erase(0, 3);

  std::vector<InfSection> sections;
  std::istringstream in(bytes);
  std::string raw;
  std::string pending;
  while (std::getline(in, raw)) {
    // Drop the comment (a ";" outside quotes), then join continued lines.
    std::string line;
    bool quoted = false;
    for (char c : raw) {
      if (c == '"') quoted = !quoted;
      if (c == ';' && !quoted) break;
      line += c;
    }
    line = Trim(line);
    if (!line.empty() && line.back() == '\\') {
      pending += line.substr(0, line.size() - 1);
      continue;
    }
    line = pending + line;
    pending.clear();
    if (line.empty()) continue;
    if (line.front() == '[') {
      size_t close = line.find(']');
      sections.push_back({Trim(line.substr(1, close == std::string::npos ? std::string::npos : close - 1)), {}});
      continue;
    }
    if (sections.empty()) continue;
    InfLine entry;
    size_t eq = std::string::npos;
    quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '"') quoted = !quoted;
      if (line[i] == '=' && !quoted) {
        eq = i;
        break;
      }
    }
    if (eq == std::string::npos) {
      entry.values = SplitInfValues(line);
    } else {
      std::vector<std::string> key = SplitInfValues(line.substr(0, eq));
      entry.key = key.empty() ? std::string() : key.front();
      entry.values = SplitInfValues(line.substr(eq + 1));
    }
    sections.back().lines.push_back(std::move(entry));
  }
  return sections;
}

const InfSection* FindSection(const std::vector<InfSection>& sections, std::string_view name) {
  for (const InfSection& s : sections)
    if (EqualsIgnoreCase(s.name, name)) return &s;
  return nullptr;
}

// ---------------------------------------------------------------------------------
// check

bool IsRelativeSubfolder(std::string_view s) {
  if (s.empty() || s.front() == '\\' || s.front() == '/' || s.find(':') != std::string_view::npos) return false;
  size_t start = 0;
  for (;;) {
    size_t at = s.find_first_of("\\/", start);
    std::string_view part = s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start);
    if (!IsPlainFileName(part)) return false;
    if (at == std::string_view::npos) return true;
    start = at + 1;
  }
}

// The folder below `base` named by the backslash- or slash-separated `subfolder`,
// matching each level ignoring case.
std::optional<fs::path> ResolveFolder(fs::path base, std::string_view subfolder) {
  size_t start = 0;
  for (;;) {
    size_t at = subfolder.find_first_of("\\/", start);
    std::string_view part = subfolder.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start);
    std::optional<fs::path> next = FindIgnoringCase(base, part);
    if (!next) return std::nullopt;
    base = *next;
    if (at == std::string_view::npos) return base;
    start = at + 1;
  }
}

int CheckManufacturer(const fs::path& folder, std::vector<std::string>& errors) {
  const std::string mfr = folder.filename().string();
  int infCount = 0;
  for (int n = 0; n <= 9999; ++n) {
    const std::string base = mfr + std::to_string(n);
    std::optional<fs::path> inf = FindIgnoringCase(folder, base + ".inf");
    if (!inf) break;
    ++infCount;
    const std::string where = mfr + "/" + inf->filename().string();
    if (!FindIgnoringCase(folder, base + ".cat")) errors.push_back(where + ": no signature catalogue " + base + ".cat");

    std::string bytes;
    if (!ReadFile(*inf, bytes)) {
      errors.push_back(where + ": cannot be read");
      continue;
    }
    std::vector<InfSection> sections = ParseInf(bytes);

    const InfSection* manufacturer = FindSection(sections, "Manufacturer");
    if (manufacturer == nullptr || manufacturer->lines.empty()) {
      errors.push_back(where + ": no [Manufacturer] section");
    } else {
      const std::string models = manufacturer->lines.front().key + ".NTamd64";
      const InfSection* section = FindSection(sections, models);
      if (section == nullptr || section->lines.empty())
        errors.push_back(where + ": no models in [" + models + "], where the installer looks for its models");
    }

    for (const char* name : {"SourceDisksFiles.amd64", "SourceDisksFiles.arm64", "SourceDisksFiles.x86"}) {
      const InfSection* section = FindSection(sections, name);
      if (section == nullptr) continue;
      for (const InfLine& line : section->lines) {
        const std::string& file = line.key.empty() && !line.values.empty() ? line.values.front() : line.key;
        if (!IsPlainFileName(file)) {
          errors.push_back(where + ": [" + std::string(name) + "] names \"" + file + "\", which is not a file name");
          continue;
        }
        std::optional<fs::path> dir = folder;
        std::string shown = mfr + "/" + file;
        if (!line.key.empty() && line.values.size() >= 2) {
          const std::string& sub = line.values[1];
          if (!IsRelativeSubfolder(sub)) {
            errors.push_back(where + ": [" + std::string(name) + "] puts " + file + " in \"" + sub +
                             "\", which is not a folder below " + mfr);
            continue;
          }
          dir = ResolveFolder(folder, sub);
          std::string slashed = sub;
          std::replace(slashed.begin(), slashed.end(), '\\', '/');
          shown = mfr + "/" + slashed + "/" + file;
        }
        if (!dir || !FindIgnoringCase(*dir, file)) errors.push_back(where + ": [" + std::string(name) + "] names " + shown + ", which is missing");
      }
    }
  }
  if (infCount == 0) {
    errors.push_back(mfr + ": no " + mfr + "0.inf");
  } else {
    // INF files after a gap are never read by the installer.
    std::error_code ec;
    std::vector<fs::path> files;
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
      std::string name = Lower(file.filename().string());
      std::string prefix = Lower(mfr);
      if (name.size() <= prefix.size() + 4 || name.compare(0, prefix.size(), prefix) != 0 ||
          name.compare(name.size() - 4, 4, ".inf") != 0)
        continue;
      std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - 4);
      if (digits.find_first_not_of("0123456789") != std::string::npos) continue;
      if (std::stoul(digits.substr(0, 6)) >= static_cast<unsigned long>(infCount))
        errors.push_back(mfr + "/" + file.filename().string() + " follows a gap in the INF numbers; the installer stops at " +
                         mfr + std::to_string(infCount) + ".inf");
    }
  }
  return infCount;
}

int Check(const fs::path& root) {
  std::error_code ec;
  if (!fs::is_directory(root, ec)) {
    std::fprintf(stderr, "driver set %s: not a folder\n", root.string().c_str());
    return 1;
  }
  std::vector<std::string> errors;
  std::vector<fs::path> entries;
  for (const fs::directory_entry& e : fs::directory_iterator(root, ec)) entries.push_back(e.path());
  std::sort(entries.begin(), entries.end());
  std::vector<fs::path> folders;
  for (const fs::path& entry : entries) {
    if (entry.filename().string().front() == '.') continue;  // left out of the package
    if (fs::is_directory(entry, ec))
      folders.push_back(entry);
    else
      errors.push_back(entry.filename().string() + ": a file at the top of the driver set; only manufacturer folders belong there");
  }
  if (folders.empty()) errors.push_back("no manufacturer folder");
  for (const fs::path& folder : folders) CheckManufacturer(folder, errors);
  for (const std::string& e : errors) std::fprintf(stderr, "driver set %s: %s\n", root.string().c_str(), e.c_str());
  return errors.empty() ? 0 : 1;
}

// ---------------------------------------------------------------------------------
// zip-entries

uint32_t Le(const std::string& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<size_t>(i)]);
  return v;
}

// The entry count and the offset of the central directory, from the end-of-central-
// directory record (the last one within the file's final 64 KiB).
bool FindCentralDirectory(const std::string& zip, uint32_t& count, size_t& offset) {
  if (zip.size() < 22) return false;
  const size_t lowest = zip.size() > 22 + 65535 ? zip.size() - 22 - 65535 : 0;
  for (size_t i = zip.size() - 22 + 1; i-- > lowest;) {
    if (Le(zip, i, 4) == 0x06054b50) {
      count = Le(zip, i + 10, 2);
      offset = Le(zip, i + 16, 4);
      return true;
    }
  }
  return false;
}

int ZipEntries(const fs::path& path) {
  std::string zip;
  if (!ReadFile(path, zip)) {
    std::fprintf(stderr, "%s: cannot be read\n", path.string().c_str());
    return 1;
  }
  uint32_t count = 0;
  size_t at = 0;
  if (!FindCentralDirectory(zip, count, at)) {
    std::fprintf(stderr, "%s: not a zip file\n", path.string().c_str());
    return 1;
  }
  int errors = 0;
  auto complain = [&](const std::string& name, const char* what) {
    std::fprintf(stderr, "%s: entry \"%s\" %s\n", path.string().c_str(), name.c_str(), what);
    ++errors;
  };
  for (uint32_t n = 0; n < count; ++n) {
    if (at + 46 > zip.size() || Le(zip, at, 4) != 0x02014b50) {
      std::fprintf(stderr, "%s: broken central directory\n", path.string().c_str());
      return 1;
    }
    const uint32_t method = Le(zip, at + 10, 2);
    const size_t nameLength = Le(zip, at + 28, 2);
    const size_t skip = 46 + nameLength + Le(zip, at + 30, 2) + Le(zip, at + 32, 2);
    if (at + skip > zip.size()) {
      std::fprintf(stderr, "%s: broken central directory\n", path.string().c_str());
      return 1;
    }
    const std::string name = zip.substr(at + 46, nameLength);
    at += skip;
    std::printf("%s\n", name.c_str());
    if (name.empty() || name.back() == '/') complain(name, "is a folder");
    if (name.find('\\') != std::string::npos) complain(name, "has a backslash");
    if (!name.empty() && (name.front() == '/' || name.find(':') != std::string::npos)) complain(name, "is not relative");
    if (("/" + name + "/").find("/../") != std::string::npos || ("/" + name + "/").find("/./") != std::string::npos)
      complain(name, "leaves its folder");
    if (method != 8) complain(name, "is not deflate-compressed");
  }
  return errors == 0 ? 0 : 1;
}

// In the extra fields between `extra` and `end`: the times of each extended-timestamp
// field (0x5455) after the first (the modification time) become the modification time.
void NormaliseTimes(std::string& zip, size_t extra, size_t end) {
  while (extra + 4 <= end) {
    const uint32_t tag = Le(zip, extra, 2);
    const size_t size = Le(zip, extra + 2, 2);
    if (extra + 4 + size > end) return;
    if (tag == 0x5455 && size >= 5 && (zip[extra + 4] & 1) != 0)
      for (size_t t = extra + 9; t + 4 <= extra + 4 + size; t += 4) zip.replace(t, 4, zip, extra + 5, 4);
    extra += 4 + size;
  }
}

int NormaliseZip(const fs::path& path) {
  std::string zip;
  if (!ReadFile(path, zip)) {
    std::fprintf(stderr, "%s: cannot be read\n", path.string().c_str());
    return 1;
  }
  uint32_t count = 0;
  size_t at = 0;
  if (!FindCentralDirectory(zip, count, at)) {
    std::fprintf(stderr, "%s: not a zip file\n", path.string().c_str());
    return 1;
  }
  for (uint32_t n = 0; n < count; ++n) {
    if (at + 46 > zip.size() || Le(zip, at, 4) != 0x02014b50) break;
    const size_t nameLength = Le(zip, at + 28, 2), extraLength = Le(zip, at + 30, 2);
    const size_t local = Le(zip, at + 42, 4);
    if (at + 46 + nameLength + extraLength > zip.size()) break;
    NormaliseTimes(zip, at + 46 + nameLength, at + 46 + nameLength + extraLength);
    if (local + 30 <= zip.size() && Le(zip, local, 4) == 0x04034b50) {
      const size_t extra = local + 30 + Le(zip, local + 26, 2);
      const size_t end = extra + Le(zip, local + 28, 2);
      if (end <= zip.size()) NormaliseTimes(zip, extra, end);
    }
    at += 46 + nameLength + extraLength + Le(zip, at + 32, 2);
  }
  std::string error;
  if (!WriteFile(path, zip, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  return 0;
}

// ---------------------------------------------------------------------------------
// sample-set: the catalogue as the generator reads it

class Catalogue {
 public:
  bool Load(const fs::path& path, std::string& error) {
    pugi::xml_parse_result r = doc_.load_file(path.c_str());
    if (!r) {
      error = path.string() + ": " + r.description();
      return false;
    }
    return true;
  }
  pugi::xml_node Root() const { return doc_.child("Drivers"); }
  pugi::xml_node Section(std::string_view mode) const {
    for (pugi::xml_node m : Root().child("Manufacturers").children("Manufacturer"))
      if (m.attribute("mode") && mode == m.attribute("mode").value()) return m;
    return {};
  }
  pugi::xml_node FindDriver(std::string_view mode, std::string_view name) const {
    for (pugi::xml_node d : Section(mode).children("Driver"))
      if (name == d.attribute("name").value()) return d;
    return {};
  }
  // The model's own attribute, else its parent's, and so on; nullopt when no model
  // of the chain has it (a chain that comes back to a model ends the search).
  std::optional<std::string> Inherited(pugi::xml_node driver, const char* attribute) const {
    std::set<const void*> seen;
    while (driver && seen.insert(driver.internal_object()).second) {
      if (pugi::xml_attribute a = driver.attribute(attribute)) return std::string(a.value());
      pugi::xml_attribute parent = driver.attribute("parent");
      if (!parent) return std::nullopt;
      pugi::xml_attribute pm = driver.attribute("parentmanufacturer");
      driver = FindDriver(pm ? pm.value() : "Native", parent.value());
    }
    return std::nullopt;
  }
  std::string Get(pugi::xml_node driver, const char* attribute) const { return Inherited(driver, attribute).value_or(""); }

 private:
  pugi::xml_document doc_;
};

struct Paper {
  std::string name;
  std::string width;
  std::string length;
};

struct SampleModel {
  std::string name;
  std::string section;  // install section name in the INF
  std::string hardwareId;
  bool languageMonitor = false;
  bool receipt = false;
  std::string data;  // the {model}.dat text
};

// Catalogue attributes written into the data file, inherited, in this order.
constexpr const char* kDataAttributes[] = {
    "cmd",       "dpi",          "xdpi",       "ydpi",          "headtype",     "defheadtype",   "speeds",
    "defspeed",  "densitys",     "defdensity", "accessor",      "headsize",     "hmargin",       "minwidth",
    "maxwidth",  "minlength",    "maxlength",  "defgap",        "defpapersize", "defpapername",  "papertypelist",
    "defpapertype", "feedendpage", "cropBottomEdge", "compress", "graymethod", "threshold", "rotate",
    "duplex",    "vid",          "pid",        "MeasurementUnits"};

bool IsTrue(std::string_view v) { return !v.empty() && std::string_view("1tTyY").find(v.front()) != std::string_view::npos; }

std::string OneLine(std::string s) {
  for (char& c : s)
    if (c == '\r' || c == '\n' || c == '\t') c = ' ';
  return Trim(s);
}

std::string DataFileText(const Catalogue& cat, pugi::xml_node driver, const std::string& mfr) {
  std::string name = driver.attribute("name").value();
  std::string out;
  out += "; " + name + ".dat: model data of the " + mfr + " sample driver, written by the package builder\r\n";
  out += "; from the driver catalogue. Sizes in millimetres.\r\n";
  out += "[Model]\r\nformat=1\r\n";
  out += "name=" + OneLine(name) + "\r\n";
  out += "manufacturer=" + OneLine(mfr) + "\r\n";
  for (const char* attribute : kDataAttributes) {
    std::optional<std::string> v = cat.Inherited(driver, attribute);
    if (v && !Trim(*v).empty()) out += std::string(attribute) + "=" + OneLine(*v) + "\r\n";
  }
  // Papers: the model's own, then those of its paper lists, each name once.
  std::vector<Paper> papers;
  std::set<std::string> names;
  auto add = [&](pugi::xml_node paperNode) {
    std::vector<std::string> size = SplitList(paperNode.attribute("size").value());
    std::string paperName = OneLine(paperNode.attribute("name").value());
    if (size.size() != 2 || paperName.empty() || !names.insert(paperName).second) return;
    papers.push_back({paperName, size[0], size[1]});
  };
  for (pugi::xml_node group : driver.children("Papers"))
    for (pugi::xml_node p : group.children("Paper")) add(p);
  for (const std::string& type : SplitList(cat.Get(driver, "paperlist")))
    for (pugi::xml_node group : cat.Root().child("Form").children("Papers"))
      if (type == group.attribute("type").value())
        for (pugi::xml_node p : group.children("Paper")) add(p);
  out += "[Papers]\r\n";
  for (const Paper& p : papers) out += p.width + "," + p.length + "," + p.name + "\r\n";
  return out;
}

std::string InfQuote(const std::string& s) {
  if (s.find_first_of(" ,;=\"%[]") == std::string::npos && !s.empty()) return s;
  std::string out = "\"";
  for (char c : s) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

// Strings in [Strings] are always quoted; "%" is doubled so that it stays a character.
std::string InfString(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"') out += "\"\"";
    else if (c == '%') out += "%%";
    else out += c;
  }
  return out + "\"";
}

std::string SectionName(const std::string& model, std::set<std::string>& used) {
  std::string s = "Install_";
  for (char c : model) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    s += ok ? c : '_';
  }
  std::string name = s;
  for (int i = 2; !used.insert(Lower(name)).second; ++i) name = s + "_" + std::to_string(i);
  return name;
}

struct Profile {
  std::string provider;
  std::string version = "1.0.0.0";
  std::string date = "01/01/2024";  // month/day/year
};

// The provider, version and date of the INFs: from the manufacturer's profile record,
// else from the catalogue header.
Profile ReadProfile(const fs::path& path, const Catalogue& cat, const std::string& mfr) {
  Profile p;
  pugi::xml_document doc;
  pugi::xml_node record;
  if (doc.load_file(path.c_str())) {
    for (pugi::xml_node m : doc.child("Manufacturers").children("Manufacturer"))
      if (mfr == m.child_value("Name")) {
        record = m;
        break;
      }
  }
  auto first = [](std::initializer_list<std::string> values) {
    for (const std::string& v : values)
      if (!Trim(v).empty()) return Trim(v);
    return std::string();
  };
  pugi::xml_node h = cat.Root();
  p.provider = first({record.child_value("CompanyEnName"), record.child_value("CompanyName"),
                      h.attribute("company_en").value(), h.attribute("company").value(), mfr});
  auto number = [](std::string v) {
    v = Trim(v);
    return !v.empty() && v.find_first_not_of("0123456789") == std::string::npos && v.size() <= 5 ? v : std::string();
  };
  std::string v[4];
  bool fromProfile = true;
  for (int i = 0; i < 4; ++i) {
    v[i] = number(record.child_value(("V" + std::to_string(i)).c_str()));
    fromProfile = fromProfile && !v[i].empty();
  }
  if (!fromProfile) {
    for (int i = 0; i < 4; ++i) v[i] = number(h.attribute(("version" + std::to_string(i)).c_str()).value());
  }
  if (!v[0].empty() && !v[1].empty() && !v[2].empty() && !v[3].empty())
    p.version = v[0] + "." + v[1] + "." + v[2] + "." + v[3];
  // "YYYY-MM-DD ..." to "MM/DD/YYYY".
  std::string time = first({record.child_value("Time"), h.attribute("time").value()});
  if (time.size() >= 10 && time[4] == '-' && time[7] == '-' &&
      (time.substr(0, 4) + time.substr(5, 2) + time.substr(8, 2)).find_first_not_of("0123456789") == std::string::npos)
    p.date = time.substr(5, 2) + "/" + time.substr(8, 2) + "/" + time.substr(0, 4);
  return p;
}

// A DER-encoded PKCS #7 SignedData without signers, holding a short text as its
// content: the sample set's catalogue files are of the signed form but unsigned.
std::string Der(unsigned char tag, const std::string& content) {
  std::string out(1, static_cast<char>(tag));
  size_t n = content.size();
  if (n < 0x80) {
    out += static_cast<char>(n);
  } else {
    std::string len;
    for (size_t v = n; v > 0; v >>= 8) len.insert(len.begin(), static_cast<char>(v & 0xFF));
    out += static_cast<char>(0x80 | len.size());
    out += len;
  }
  return out + content;
}

std::string UnsignedCatalogue(const std::string& text) {
  const std::string oidSignedData = Der(0x06, std::string("\x2A\x86\x48\x86\xF7\x0D\x01\x07\x02", 9));
  const std::string oidData = Der(0x06, std::string("\x2A\x86\x48\x86\xF7\x0D\x01\x07\x01", 9));
  const std::string encap = Der(0x30, oidData + Der(0xA0, Der(0x04, text)));
  const std::string signedData = Der(0x30, Der(0x02, std::string("\x01", 1)) + Der(0x31, "") + encap + Der(0x31, ""));
  return Der(0x30, oidSignedData + Der(0xA0, signedData));
}

std::string InfText(const std::string& mfr, int n, const std::string& title, const std::vector<const SampleModel*>& models,
                    const Profile& profile) {
  const std::string base = mfr + std::to_string(n);
  const std::string uni = mfr + "UNI.dll", ui = mfr + "UI.dll", lm = mfr + "LM.dll";
  std::ostringstream o;
  o << "; " << base << ".inf: " << mfr << " " << title << " (sample driver set).\r\n"
    << "; Written by the package builder from the driver catalogue; do not edit.\r\n\r\n"
    << "[Version]\r\n"
    << "Signature=\"$Windows NT$\"\r\n"
    << "Class=Printer\r\n"
    << "ClassGuid={4D36E979-E325-11CE-BFC1-08002BE10318}\r\n"
    << "Provider=%Provider%\r\n"
    << "DriverVer=" << profile.date << "," << profile.version << "\r\n"
    << "CatalogFile=" << base << ".cat\r\n\r\n"
    << "[Manufacturer]\r\n"
    << InfQuote(mfr) << "=" << InfQuote(mfr) << ",NTamd64,NTx86\r\n";
  for (const char* decoration : {"NTamd64", "NTx86"}) {
    o << "\r\n[" << mfr << "." << decoration << "]\r\n";
    for (const SampleModel* m : models) {
      o << InfQuote(m->name) << "=" << m->section;
      if (!m->hardwareId.empty()) o << "," << InfQuote(m->hardwareId);
      o << "\r\n";
    }
  }
  for (const SampleModel* m : models) {
    const std::string dat = m->name + ".dat";
    o << "\r\n[" << m->section << "]\r\n"
      << "CopyFiles=" << mfr << "DriverFiles," << (m->languageMonitor ? mfr + "MonitorFiles," : std::string()) << "@"
      << InfQuote(dat) << "\r\n"
      << "DataFile=" << InfQuote(dat) << "\r\n"
      << "DriverFile=" << InfQuote(uni) << "\r\n"
      << "ConfigFile=" << InfQuote(ui) << "\r\n"
      << "DefaultDataType=RAW\r\n";
    if (m->languageMonitor) o << "LanguageMonitor=%Monitor%\r\n";
  }
  o << "\r\n[DestinationDirs]\r\n"
    << "DefaultDestDir=66000\r\n"
    << mfr << "MonitorFiles=66002\r\n\r\n"
    << "[" << mfr << "DriverFiles]\r\n"
    << InfQuote(uni) << "\r\n"
    << InfQuote(ui) << "\r\n\r\n"
    << "[" << mfr << "MonitorFiles]\r\n"
    << InfQuote(lm) << ",,,0x00000020\r\n\r\n"
    << "[SourceDisksNames]\r\n"
    << "1=%Disk%,,,\r\n";
  for (const auto& [section, arch] : {std::pair<const char*, const char*>{"SourceDisksFiles.amd64", "amd64"},
                                      std::pair<const char*, const char*>{"SourceDisksFiles.x86", "i386"}}) {
    o << "\r\n[" << section << "]\r\n";
    for (const std::string& lib : {uni, ui, lm}) o << InfQuote(lib) << "=1," << arch << "\r\n";
    for (const SampleModel* m : models) o << InfQuote(m->name + ".dat") << "=1," << base << "\r\n";
  }
  o << "\r\n[Strings]\r\n"
    << "Provider=" << InfString(profile.provider) << "\r\n"
    << "Disk=" << InfString(mfr + " printer driver files") << "\r\n"
    << "Monitor=" << InfString(mfr + " Language Monitor," + lm) << "\r\n";
  std::string text = o.str();
  // SetupAPI reads an INF as UTF-16 when it starts with a byte-order mark, else in
  // the system's ANSI code page: non-ASCII text needs UTF-16.
  bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  return ascii ? text : Utf8ToUtf16LeWithBom(text);
}

int SampleSet(const fs::path& cataloguePath, const fs::path& profilePath, const fs::path& out,
              const std::vector<std::pair<std::string, fs::path>>& libraries) {
  std::string error;
  Catalogue cat;
  if (!cat.Load(cataloguePath, error)) {
    std::fprintf(stderr, "sample driver set: %s\n", error.c_str());
    return 1;
  }
  const std::string mfr = Trim(cat.Root().attribute("model").value());
  if (!IsPlainFileName(mfr) || mfr.find_first_of(" ,;=%[]\"") != std::string::npos) {
    std::fprintf(stderr, "sample driver set: the catalogue header's model \"%s\" cannot name a manufacturer folder\n",
                 mfr.c_str());
    return 1;
  }
  pugi::xml_node section = cat.Section(mfr);
  if (!section.child("Driver")) {
    std::fprintf(stderr, "sample driver set: the catalogue has no models in the section \"%s\"\n", mfr.c_str());
    return 1;
  }
  Profile profile = ReadProfile(profilePath, cat, mfr);

  std::vector<SampleModel> models;
  std::set<std::string> names;
  std::set<std::string> sections = {"version", "manufacturer", "destinationdirs", "sourcedisksnames", "strings",
                                    "sourcedisksfiles.amd64", "sourcedisksfiles.x86",
                                    Lower(mfr + ".NTamd64"), Lower(mfr + ".NTx86"),
                                    Lower(mfr + "DriverFiles"), Lower(mfr + "MonitorFiles")};
  for (pugi::xml_node d : section.children("Driver")) {
    SampleModel m;
    m.name = d.attribute("name").value();
    if (!IsPlainFileName(m.name + ".dat")) {
      std::fprintf(stderr, "sample driver set: the model name \"%s\" cannot name a data file\n", m.name.c_str());
      return 1;
    }
    if (!names.insert(Lower(m.name)).second) {
      std::fprintf(stderr, "sample driver set: the model \"%s\" is listed twice\n", m.name.c_str());
      return 1;
    }
    m.section = SectionName(m.name, sections);
    m.hardwareId = OneLine(cat.Get(d, "usbname"));
    m.languageMonitor = IsTrue(cat.Get(d, "languagemonitor"));
    m.receipt = cat.Get(d, "cmd") == "escpos";
    m.data = DataFileText(cat, d, mfr);
    models.push_back(std::move(m));
  }

  // Label printers in the first INF, receipt printers in the next; an empty group
  // takes no number.
  struct Group {
    const char* title;
    std::vector<const SampleModel*> models;
  } groups[] = {{"label printers", {}}, {"receipt printers", {}}};
  for (const SampleModel& m : models) groups[m.receipt ? 1 : 0].models.push_back(&m);

  std::error_code ec;
  fs::remove_all(out, ec);
  const fs::path folder = out / mfr;
  fs::create_directories(folder, ec);
  if (ec) {
    std::fprintf(stderr, "sample driver set: cannot create %s\n", folder.string().c_str());
    return 1;
  }
  int n = 0;
  for (const Group& g : groups) {
    if (g.models.empty()) continue;
    const std::string base = mfr + std::to_string(n);
    fs::create_directories(folder / base, ec);
    for (const SampleModel* m : g.models)
      if (!WriteFile(folder / base / (m->name + ".dat"), m->data, error)) break;
    std::string files = base + ".inf\n" + mfr + "UNI.dll\n" + mfr + "UI.dll\n" + mfr + "LM.dll\n";
    for (const SampleModel* m : g.models) files += m->name + ".dat\n";
    if (error.empty()) WriteFile(folder / (base + ".inf"), InfText(mfr, n, g.title, g.models, profile), error);
    if (error.empty())
      WriteFile(folder / (base + ".cat"),
                UnsignedCatalogue("Unsigned catalogue of the " + mfr + " sample driver set. Files:\n" + files), error);
    if (!error.empty()) {
      std::fprintf(stderr, "sample driver set: %s\n", error.c_str());
      return 1;
    }
    ++n;
  }

  for (const auto& [arch, dir] : libraries) {
    fs::create_directories(folder / arch, ec);
    bool found[3] = {false, false, false};
    const char* roles[3] = {"UNI.dll", "UI.dll", "LM.dll"};
    for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
      std::string file = e.path().filename().string();
      for (int r = 0; r < 3; ++r) {
        std::string role = roles[r];
        if (file.size() < role.size() || file.compare(file.size() - role.size(), role.size(), role) != 0) continue;
        fs::copy_file(e.path(), folder / arch / (mfr + role), fs::copy_options::overwrite_existing, ec);
        if (ec) {
          std::fprintf(stderr, "sample driver set: cannot copy %s\n", e.path().string().c_str());
          return 1;
        }
        found[r] = true;
      }
    }
    for (int r = 0; r < 3; ++r)
      if (!found[r]) {
        std::fprintf(stderr, "sample driver set: no *%s in %s\n", roles[r], dir.string().c_str());
        return 1;
      }
  }
  return 0;
}

int Usage() {
  std::fprintf(stderr,
               "usage: velmora_package_builder sample-set --catalogue FILE --profile FILE --out DIR [--libraries ARCH=DIR]...\n"
               "       velmora_package_builder check DIR\n"
               "       velmora_package_builder zip-entries ZIP\n"
               "       velmora_package_builder normalise-zip ZIP\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Usage();
  if (args[0] == "check") return args.size() == 2 ? Check(args[1]) : Usage();
  if (args[0] == "zip-entries") return args.size() == 2 ? ZipEntries(args[1]) : Usage();
  if (args[0] == "normalise-zip") return args.size() == 2 ? NormaliseZip(args[1]) : Usage();
  if (args[0] != "sample-set") return Usage();
  fs::path catalogue, profile, out;
  std::vector<std::pair<std::string, fs::path>> libraries;
  for (size_t i = 1; i + 1 < args.size(); i += 2) {
    const std::string& option = args[i];
    const std::string& value = args[i + 1];
    if (option == "--catalogue") {
      catalogue = value;
    } else if (option == "--profile") {
      profile = value;
    } else if (option == "--out") {
      out = value;
    } else if (option == "--libraries" && value.find('=') != std::string::npos) {
      libraries.emplace_back(value.substr(0, value.find('=')), value.substr(value.find('=') + 1));
    } else {
      return Usage();
    }
  }
  if (args.size() % 2 == 0 || catalogue.empty() || out.empty()) return Usage();
  return SampleSet(catalogue, profile, out, libraries);
}
