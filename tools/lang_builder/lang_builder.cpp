// The language file builder (a program for the build machine).
//
//   lang_builder build --sources <dir> --out <dir>
//       Writes <out>/Lang/<Language>/StringResource.lng and one <layout>.lng per layout
//       section for every translation source <sources>/<Language>.txt. <out> is
//       emptied first.
//   lang_builder check --sources <dir> --layouts <dir> --code <dir> --require <A,B,...>
//       Checks that each required language translates every text of the program:
//       every string literal holding Chinese characters in the code (*.cpp, *.h; a
//       line marked "no translation" is left out) and every layout text with a
//       resourceid. Lists what is missing; exit code 1 when anything is.
//
// Translation source format (UTF-8, one per language, see docs/languages.md):
//
//   # comment
//   isocode<TAB>en
//   [StringResource]
//   <Chinese source text><TAB><translation>
//   [DlgAbout.xml]
//   <text id><TAB>text=<text>[<TAB>tooltip=<text>][<TAB>tipvalue=<text>]
//
// In texts, \t, \n and \\ stand for a tab, a line feed and a backslash.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <pugixml.hpp>

namespace fs = std::filesystem;

namespace {

// The translated texts of one layout row; an empty member means the row gave no such field, and
// Build then writes no attribute for it.
struct LayoutText {
  std::string text, tooltip, tipvalue;
};

// One parsed translation source file, filled by ReadSource and used by both Build and Check.
struct LanguageSource {
  std::string name;  // the folder name (file name without .txt)
  std::string isocode;
  std::vector<std::pair<std::string, std::string>> strings;  // in file order
  std::map<std::string, std::map<int, LayoutText>> layouts;   // layout file -> id -> texts
};

// The section of the program's run-time strings; every other section name is a layout file name.
constexpr const char* kStringSection = "StringResource";

// Keeps empty fields: "a\t\tb" gives "a", "" and "b", and an empty line gives one empty field, so
// parts[0] always exists for the caller.
std::vector<std::string> Split(const std::string& line, char sep) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : line) {
    if (c == sep) {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  parts.push_back(cur);
  return parts;
}

// Decodes \t, \n and \\; any other escape, or a single backslash at the end, fails. A backslash
// followed by n between a and b becomes a, line feed, b.
bool Unescape(const std::string& in, std::string& out) {
  out.clear();
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '\\') {
      out += in[i];
      continue;
    }
    if (++i == in.size()) return false;
    switch (in[i]) {
      case 't': out += '\t'; break;
      case 'n': out += '\n'; break;
      case '\\': out += '\\'; break;
      default: return false;
    }
  }
  return true;
}

bool ReadSource(const fs::path& path, LanguageSource& src) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cerr << path.string() << ": cannot be read\n";
    return false;
  }
  // The language's folder name is the file name without extension: "English.txt" gives "English".
  src.name = path.stem().string();
  std::string line, section;
  int number = 0;
  bool ok = true;
  std::set<std::string> seen;
  // Each error is printed with file and line, and reading goes on, so one run reports every error
  // in the file; ok only records that one happened.
  auto fail = [&](const std::string& what) {
    std::cerr << path.string() << ":" << number << ": " << what << "\n";
    ok = false;
  };
  while (std::getline(in, line)) {
    ++number;
    // Accepts CRLF line ends.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A UTF-8 byte order mark at the very start of the file is dropped.
    if (number == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
    if (line.empty() || line[0] == '#') continue;
    if (line.front() == '[') {
      // "[]" is too short; "[x]" is the shortest header accepted.
      if (line.back() != ']' || line.size() < 3) {
        fail("malformed section header");
        continue;
      }
      section = line.substr(1, line.size() - 2);
      if (!seen.insert(section).second) fail("section [" + section + "] appears twice");
      // A layout section is created even when it stays empty, so Build still writes its .lng file.
      if (section != kStringSection) src.layouts[section];
      continue;
    }
    std::vector<std::string> parts = Split(line, '\t');
    // Before any section only the isocode row is allowed; a repeated isocode row replaces the
    // earlier value.
    if (section.empty()) {
      if (parts.size() == 2 && parts[0] == "isocode" && !parts[1].empty()) {
        src.isocode = parts[1];
      } else {
        fail("only \"isocode<TAB>code\" may come before the first section");
      }
      continue;
    }
    if (section == kStringSection) {
      std::string id, text;
      if (parts.size() != 2 || parts[0].empty()) {
        fail("a string row is \"<source><TAB><translation>\"");
        continue;
      }
      // Source text and translation are both unescaped, so the ids compare equal to the decoded
      // string literals that Check collects from the code.
      if (!Unescape(parts[0], id) || !Unescape(parts[1], text)) {
        fail("bad escape (only \\t, \\n and \\\\)");
        continue;
      }
      // Each row is compared with all earlier ones; a duplicate is reported but still appended, so
      // it appears twice in the output.
      for (const auto& [known, unused] : src.strings) {
        if (known == id) fail("source text listed twice: " + id);
      }
      src.strings.emplace_back(id, text);
      continue;
    }
    // A layout row.
    char* end = nullptr;
    long id = std::strtol(parts[0].c_str(), &end, 10);
    // strtol must consume the whole field and give a positive value: "12" is accepted, "12a", "0"
    // and "-3" are refused.
    if (parts[0].empty() || *end != '\0' || id <= 0) {
      fail("a layout row starts with a positive text id");
      continue;
    }
    auto& rows = src.layouts[section];
    // A duplicate id is reported, yet its fields still overwrite the same entry.
    if (rows.count(static_cast<int>(id))) fail("text id " + parts[0] + " listed twice in [" + section + "]");
    LayoutText& t = rows[static_cast<int>(id)];
    // A bare id is reported but still leaves an empty entry in the section.
    if (parts.size() < 2) fail("a layout row needs text=, tooltip= or tipvalue=");
    for (size_t i = 1; i < parts.size(); ++i) {
      size_t eq = parts[i].find('=');
      std::string key = eq == std::string::npos ? parts[i] : parts[i].substr(0, eq);
      std::string value;
      // A field without "=" or with a bad escape is reported and skipped; the row's other fields
      // still apply.
      if (eq == std::string::npos || !Unescape(parts[i].substr(eq + 1), value)) {
        fail("malformed field \"" + parts[i] + "\"");
        continue;
      }
      if (key == "text") t.text = value;
      else if (key == "tooltip") t.tooltip = value;
      else if (key == "tipvalue") t.tipvalue = value;
      else fail("unknown field \"" + key + "\"");
    }
  }
  // Checked after the whole file, so a missing isocode is reported once, with the number of the
  // last line read.
  if (src.isocode.empty()) fail("no isocode");
  return ok;
}

// Reads every .txt file directly in dir in sorted path order, so output and messages come in a
// stable order; every file is read even after one fails, and failed sources are still added to
// out, though the false result makes both callers stop.
bool ReadSources(const fs::path& dir, std::vector<LanguageSource>& out) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    std::cerr << dir.string() << ": not a folder\n";
    return false;
  }
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.is_regular_file() && entry.path().extension() == ".txt") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  bool ok = true;
  for (const fs::path& f : files) {
    LanguageSource src;
    ok = ReadSource(f, src) && ok;
    out.push_back(std::move(src));
  }
  return ok;
}

// Replaces the last extension with .lng: "DlgAbout.xml" gives "DlgAbout.lng", "a.b.xml" gives
// "a.b.lng", and "Main" gives "Main.lng".
std::string LngName(const std::string& layout) {
  size_t dot = layout.rfind('.');
  return (dot == std::string::npos ? layout : layout.substr(0, dot)) + ".lng";
}

bool Save(const pugi::xml_document& doc, const fs::path& path) {
  if (!doc.save_file(path.string().c_str(), "  ", pugi::format_default, pugi::encoding_utf8)) {
    std::cerr << path.string() << ": cannot be written\n";
    return false;
  }
  return true;
}

// Any source error stops the build before anything is touched; only after all sources read cleanly
// is out deleted, ignoring errors of the removal.
int Build(const fs::path& sources, const fs::path& out) {
  std::vector<LanguageSource> langs;
  if (!ReadSources(sources, langs)) return 1;
  std::error_code ec;
  fs::remove_all(out, ec);
  for (const LanguageSource& lang : langs) {
    fs::path folder = out / "Lang" / lang.name;
    fs::create_directories(folder, ec);
    if (ec) {
      std::cerr << folder.string() << ": " << ec.message() << "\n";
      return 1;
    }
    pugi::xml_document strings;
    pugi::xml_node root = strings.append_child("Language");
    root.append_attribute("isocode") = lang.isocode.c_str();
    // String rows keep the order of the source file.
    for (const auto& [id, text] : lang.strings) {
      pugi::xml_node row = root.append_child("String");
      row.append_attribute("id") = id.c_str();
      row.append_attribute("text") = text.c_str();
    }
    if (!Save(strings, folder / "StringResource.lng")) return 1;
    for (const auto& [layout, rows] : lang.layouts) {
      pugi::xml_document doc;
      pugi::xml_node lroot = doc.append_child("Language");
      lroot.append_attribute("isocode") = lang.isocode.c_str();
      // std::map orders the layouts by file name and each layout's rows by ascending id.
      for (const auto& [id, t] : rows) {
        pugi::xml_node row = lroot.append_child("Text");
        row.append_attribute("id") = id;
        if (!t.text.empty()) row.append_attribute("text") = t.text.c_str();
        if (!t.tooltip.empty()) row.append_attribute("tooltip") = t.tooltip.c_str();
        if (!t.tipvalue.empty()) row.append_attribute("tipvalue") = t.tipvalue.c_str();
      }
      // The first write failure returns 1 and leaves the output partly written.
      if (!Save(doc, folder / LngName(layout))) return 1;
    }
  }
  return 0;
}

// True when the UTF-8 text holds a CJK unified ideograph (U+4E00..U+9FFF).
bool HasChinese(const std::string& s) {
  // Looks only for a byte from 0xE4 through 0xE9 with at least two more bytes after it; the bytes
  // that follow are not inspected.
  for (size_t i = 0; i + 2 < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 0xE4 && c <= 0xE9) return true;
  }
  return false;
}

// The string literals of one line of C++ ("" when a literal's escapes are odd).
std::vector<std::string> Literals(const std::string& line) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < line.size()) {
    // Outside a literal "//" ends the scan, so quotes in a line comment are not collected.
    if (line[i] == '/' && i + 1 < line.size() && line[i + 1] == '/') break;
    if (line[i] == '\'') {  // a character literal
      // Skips a character literal: 'x' is three characters and '\n' four, so a quote inside one is
      // not taken as the start of a string.
      i += (i + 2 < line.size() && line[i + 1] == '\\') ? 4 : 3;
      continue;
    }
    if (line[i] != '"') {
      ++i;
      continue;
    }
    std::string lit;
    ++i;
    while (i < line.size() && line[i] != '"') {
      if (line[i] == '\\' && i + 1 < line.size()) {
        char e = line[i + 1];
        lit += e == 'n' ? '\n' : e == 't' ? '\t' : e;
        i += 2;
      } else {
        lit += line[i++];
      }
    }
    // A literal that reaches the line end without a closing quote is taken as it stands.
    ++i;
    out.push_back(lit);
  }
  return out;
}

int Check(const fs::path& sources, const fs::path& layouts, const fs::path& code, const std::string& require) {
  std::vector<LanguageSource> langs;
  if (!ReadSources(sources, langs)) return 1;
  int missing = 0;
  // Names are split on commas without trimming, so "English, Chinese" looks for " Chinese".
  for (const std::string& name : Split(require, ',')) {
    const LanguageSource* lang = nullptr;
    // Matches the folder name, which comes from the source file's name.
    for (const auto& l : langs) {
      if (l.name == name) lang = &l;
    }
    // A required language without a source file counts as one missing translation and its checks
    // are skipped.
    if (lang == nullptr) {
      std::cerr << name << ": no translation source " << (sources / (name + ".txt")).string() << "\n";
      ++missing;
      continue;
    }
    std::set<std::string> known;
    for (const auto& [id, text] : lang->strings) known.insert(id);
    // The program's run-time texts.
    std::vector<fs::path> files;
    // Every .cpp and .h file below code, at any depth, read in sorted order.
    for (const auto& entry : fs::recursive_directory_iterator(code)) {
      const std::string ext = entry.path().extension().string();
      if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h")) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
      std::ifstream in(f, std::ios::binary);
      std::string line;
      int number = 0;
      while (std::getline(in, line)) {
        ++number;
        // The marker anywhere on the line, even inside a literal, leaves the whole line out.
        if (line.find("no translation") != std::string::npos) continue;
        for (const std::string& lit : Literals(line)) {
          // A literal needs a translation only when it holds Chinese, and it must equal a source
          // text exactly.
          if (HasChinese(lit) && !known.count(lit)) {
            std::cerr << name << ": " << f.string() << ":" << number << ": no translation of \"" << lit << "\"\n";
            ++missing;
          }
        }
      }
    }
    // The layouts' texts.
    std::vector<fs::path> layoutFiles;
    // Only .xml files directly in layouts; subfolders are not searched.
    for (const auto& entry : fs::directory_iterator(layouts)) {
      if (entry.is_regular_file() && entry.path().extension() == ".xml") layoutFiles.push_back(entry.path());
    }
    std::sort(layoutFiles.begin(), layoutFiles.end());
    for (const fs::path& f : layoutFiles) {
      pugi::xml_document doc;
      // A layout that cannot be parsed counts as one missing translation, so the check fails.
      if (!doc.load_file(f.string().c_str())) {
        std::cerr << f.string() << ": malformed XML\n";
        ++missing;
        continue;
      }
      const std::string layout = f.filename().string();
      // The section is found by the layout's full file name, such as "[DlgAbout.xml]".
      auto section = lang->layouts.find(layout);
      // Every element with a resourceid attribute, at any depth of the layout.
      for (pugi::xpath_node xn : doc.select_nodes("//*[@resourceid]")) {
        pugi::xml_node node = xn.node();
        int id = node.attribute("resourceid").as_int();
        const LayoutText* t = nullptr;
        if (section != lang->layouts.end()) {
          auto it = section->second.find(id);
          if (it != section->second.end()) t = &it->second;
        }
        for (const char* attr : {"text", "tooltip", "tipvalue"}) {
          // Only attributes holding Chinese need a translation; an absent attribute reads as an
          // empty string and is passed over.
          if (!HasChinese(node.attribute(attr).as_string())) continue;
          // The second letter tells the three names apart: 'e' for text, 'o' for tooltip, 'i' for
          // tipvalue.
          const std::string* have = t == nullptr ? nullptr
                                    : attr[1] == 'e' ? &t->text
                                    : attr[1] == 'o' ? &t->tooltip
                                                     : &t->tipvalue;
          // Missing when the layout has no section, the section has no row for the id, or the row
          // lacks that field.
          if (have == nullptr || have->empty()) {
            std::cerr << name << ": " << layout << ": text id " << id << " has no " << attr << " (\""
                      << node.attribute(attr).as_string() << "\")\n";
            ++missing;
          }
        }
      }
    }
  }
  if (missing) std::cerr << missing << " translation(s) missing\n";
  // Exit code 1 when anything is missing, 0 when every required language is complete.
  return missing ? 1 : 0;
}

int Usage() {
  std::cerr << "usage: lang_builder build --sources <dir> --out <dir>\n"
               "       lang_builder check --sources <dir> --layouts <dir> --code <dir> --require <A,B>\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  std::map<std::string, std::string> opts;
  // Options are read in pairs from argv[2]; a later repetition of a name replaces the earlier
  // value, and unknown names are ignored.
  for (int i = 2; i + 1 < argc; i += 2) opts[argv[i]] = argv[i + 1];
  // An odd count of words after the mode is wrong usage: "build --sources s --out" has argc 5,
  // leaving three words.
  if ((argc - 2) % 2 != 0) return Usage();
  const std::string mode = argv[1];
  // An unknown mode or a missing required option falls through to the usage text and exit code 2.
  if (mode == "build" && opts.count("--sources") && opts.count("--out")) {
    return Build(opts["--sources"], opts["--out"]);
  }
  if (mode == "check" && opts.count("--sources") && opts.count("--layouts") && opts.count("--code") &&
      opts.count("--require")) {
    return Check(opts["--sources"], opts["--layouts"], opts["--code"], opts["--require"]);
  }
  return Usage();
}
