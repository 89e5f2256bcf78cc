// CInfFile: the INF reader, one portable parser for both builds that presents a file the
// way the system's setup library does (docs/inf-reader.md has the rules); the search for
// the INF that lists a model and the recursive file search.
#include "engine/inf_file.h"

#include <algorithm>

#include "base/system_facts.h"
#include "common/text.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/platform.h"

namespace velmora::engine {
namespace {

// Everything the parser keeps (fields, lines, sections) is counted against this budget,
// so that no input, however it is made, takes more memory than a few times its size. The
// costs are fixed (not the sizes of this build's types), so both builds refuse the same files.
constexpr size_t kMemoryBudget = 128u << 20;
constexpr size_t kFieldCost = 32;
constexpr size_t kLineCost = 64;
// Folder depth FindFileRecursive descends to.
constexpr int kMaxFolderDepth = 128;

constexpr const char* kPrinterClass = "Printer";
constexpr const char* kPrinterClassGuid = "{4D36E979-E325-11CE-BFC1-08002BE10318}";

// The white space the setup library trims around unquoted text.
bool IsSpace(char16_t c) {
  switch (c) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20:
    case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

// Windows-1252 bytes 0x80..0x9F; the five bytes the code page leaves undefined map to the
// C1 control of the same number, as the system's conversion does.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool IsValidUtf8(std::span<const uint8_t> b) {
  size_t i = 0;
  while (i < b.size()) {
    uint8_t c = b[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t len = 0;
    uint32_t cp = 0;
    if ((c & 0xE0) == 0xC0) {
      len = 2;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (i + len > b.size()) return false;
    for (size_t k = 1; k < len; ++k) {
      if ((b[i + k] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (b[i + k] & 0x3F);
    }
    const uint32_t minimum = len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += len;
  }
  return true;
}

std::u16string FromUtf16Le(std::span<const uint8_t> b) {
  std::u16string out;
  out.reserve(b.size() / 2);
  for (size_t i = 0; i + 1 < b.size(); i += 2) out.push_back(static_cast<char16_t>(b[i] | (b[i + 1] << 8)));
  return out;
}

std::u16string FromCp1252(std::span<const uint8_t> b) {
  std::u16string out;
  out.reserve(b.size());
  for (uint8_t c : b) out.push_back(c >= 0x80 && c < 0xA0 ? kCp1252High[c - 0x80] : static_cast<char16_t>(c));
  return out;
}

std::u16string Decode(std::span<const uint8_t> b) {
  if (b.size() >= 2 && b[0] == 0xFF && b[1] == 0xFE) return FromUtf16Le(b.subspan(2));
  if (b.size() >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
    auto rest = b.subspan(3);
    return text::Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(rest.data()), rest.size()));
  }
  // UTF-16LE without a byte-order mark: the first character is an ASCII one.
  if (b.size() >= 2 && b[0] != 0 && b[1] == 0) return FromUtf16Le(b);
  if (IsValidUtf8(b)) return text::Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
  return FromCp1252(b);
}

std::string Fold(std::u16string_view s) { return text::ToUpper(text::Utf16ToUtf8(s)); }

// Cuts a text to `limit` code units without splitting a surrogate pair.
void CutTo(std::u16string& s, size_t limit) {
  if (s.size() <= limit) return;
  size_t n = limit;
  if (n > 0 && s[n - 1] >= 0xD800 && s[n - 1] <= 0xDBFF) --n;
  s.resize(n);
}

struct RawLine {
  bool hasKey = false;
  std::u16string key;
  std::vector<std::u16string> values;
};

struct RawSection {
  std::u16string name;
  std::vector<RawLine> lines;
};

// One pass over the decoded text: sections with their raw lines (quotes and
// continuations resolved, %key% tokens still in place).
class Parser {
 public:
  explicit Parser(std::u16string_view text) : text_(text) {}

  bool Run() {
    while (pos_ < text_.size()) {
      SkipBlanks();
      if (pos_ >= text_.size()) break;
      const char16_t c = text_[pos_];
      if (c == u'\n') {
        NextLine();
      } else if (c == u';') {
        SkipToLineEnd();
      } else if (c == u'[') {
        if (!SectionHeader()) return false;
      } else if (current_ == kNone) {
        // Text before the first section is skipped character by character (a '[' or ';'
        // further on starts a section or a comment); it is an error only in a file that
        // has no [Strings] section.
        if (strayLine_ == 0) strayLine_ = line_;
        ++pos_;
      } else if (!Entry()) {
        return false;
      }
    }
    if (strayLine_ != 0 && index_.find("STRINGS") == index_.end()) {
      line_ = strayLine_;
      return Fail(kInfErrorExpectedSectionName);
    }
    return true;
  }

  std::vector<RawSection> sections;
  uint32_t error = 0;
  uint32_t errorLine = 0;

 private:
  static constexpr size_t kNone = static_cast<size_t>(-1);

  // A key or value being read. Text beyond the field limit is not kept (it is cut at the
  // end anyway), only whether anything but white space follows.
  struct Field {
    static constexpr size_t kCap = kInfMaxFieldLength + 1;
    std::u16string text;
    size_t keep = 0;       // length up to the last character that is not trailing white space
    bool started = false;  // something other than leading white space was seen
    void Add(char16_t c) {
      if (text.size() < kCap) text.push_back(c);
      keep = text.size();
      started = true;
    }
    void AddSpace(char16_t c) {
      if (started && text.size() < kCap) text.push_back(c);
    }
  };

  bool Fail(uint32_t code) {
    error = code;
    errorLine = line_;
    return false;
  }

  bool Spend(size_t bytes) {
    used_ += bytes;
    if (used_ <= kMemoryBudget) return true;
    error = platform::kErrorNotEnoughMemory;
    errorLine = 0;
    return false;
  }

  void NextLine() {
    ++pos_;
    ++line_;
  }
  void SkipBlanks() {
    while (pos_ < text_.size() && text_[pos_] != u'\n' && IsSpace(text_[pos_])) ++pos_;
  }
  void SkipToLineEnd() {
    while (pos_ < text_.size() && text_[pos_] != u'\n') ++pos_;
  }

  // "[name]": the name is everything between the brackets; the rest of the line is ignored.
  bool SectionHeader() {
    const size_t start = ++pos_;
    while (pos_ < text_.size() && text_[pos_] != u']' && text_[pos_] != u'\n') ++pos_;
    const size_t length = pos_ - start;
    if (pos_ >= text_.size() || text_[pos_] != u']') return Fail(kInfErrorBadSectionNameLine);
    if (length > kInfMaxSectionNameLength) return Fail(kInfErrorSectionNameTooLong);
    std::u16string name(text_.substr(start, length));
    SkipToLineEnd();
    std::string folded = Fold(name);
    auto found = index_.find(folded);
    if (found != index_.end()) {
      current_ = found->second;  // a repeated section continues the first one
      return true;
    }
    if (!Spend(kLineCost + name.size() * 2 + folded.size() * 2)) return false;
    index_.emplace(std::move(folded), sections.size());
    current_ = sections.size();
    sections.push_back(RawSection{std::move(name), {}});
    return true;
  }

  bool Finish(Field& field, std::u16string& out) {
    field.text.resize(field.keep);
    CutTo(field.text, kInfMaxFieldLength);
    out = std::move(field.text);
    field = Field();
    return Spend(kFieldCost + out.size() * 2);
  }

  // One entry: key = value, value, ... or value, value, ... over one or more physical
  // lines joined by continuations.
  bool Entry() {
    RawLine entry;
    Field field;
    bool inKey = true;     // still in the first field of the line, before any ',' or '='
    bool quoted = false;
    while (pos_ < text_.size()) {
      const char16_t c = text_[pos_];
      if (quoted) {
        // An unterminated quote ends at the line feed (a carriage return before it is text).
        if (c == u'\n') break;
        if (c == u'"') {
          if (pos_ + 1 < text_.size() && text_[pos_ + 1] == u'"') {
            field.Add(u'"');
            pos_ += 2;
          } else {
            quoted = false;
            field.keep = field.text.size();
            ++pos_;
          }
          continue;
        }
        field.Add(c);
        ++pos_;
        continue;
      }
      if (c == u'\n') break;
      if (c == u';') {
        SkipToLineEnd();
        break;
      }
      if (c == u'"') {
        quoted = true;
        field.started = true;
        field.keep = field.text.size();
        ++pos_;
        continue;
      }
      if (c == u'=' && inKey) {
        if (!Finish(field, entry.key)) return false;
        entry.hasKey = true;
        inKey = false;
        ++pos_;
        continue;
      }
      if (c == u',') {
        entry.values.emplace_back();
        if (!Finish(field, entry.values.back())) return false;
        inKey = false;
        ++pos_;
        continue;
      }
      if (c == u'\\') {
        Backslash(field);
        continue;
      }
      if (IsSpace(c)) {
        field.AddSpace(c);
      } else {
        field.Add(c);
      }
      ++pos_;
    }
    entry.values.emplace_back();
    if (!Finish(field, entry.values.back())) return false;
    if (!Spend(kLineCost)) return false;
    sections[current_].lines.push_back(std::move(entry));
    return true;
  }

  // At an unquoted backslash: when only white space, more backslashes or a comment follow
  // it on its line, the entry goes on at the first non-blank character of the next line,
  // and white space before the backslash is dropped with it. Otherwise the backslash and
  // the white space and backslashes after it are text.
  void Backslash(Field& field) {
    size_t j = pos_ + 1;
    while (j < text_.size() && text_[j] != u'\n' && (IsSpace(text_[j]) || text_[j] == u'\\')) ++j;
    if (j < text_.size() && text_[j] != u'\n' && text_[j] != u';') {
      for (; pos_ < j; ++pos_) field.Add(text_[pos_]);
      return;
    }
    field.text.resize(field.keep);
    pos_ = j;
    SkipToLineEnd();
    if (pos_ < text_.size()) NextLine();
    SkipBlanks();
  }

  std::u16string_view text_;
  size_t pos_ = 0;
  uint32_t line_ = 1;
  size_t current_ = kNone;
  uint32_t strayLine_ = 0;
  size_t used_ = 0;
  std::unordered_map<std::string, size_t> index_;
};

// %key% substitution from [Strings]: "%%" is a percent sign, an unknown or unterminated
// token stays as written, a string's own tokens are not expanded again.
class Substitution {
 public:
  explicit Substitution(const std::vector<RawSection>& sections) {
    for (const RawSection& s : sections) {
      if (!text::EqualsNoCase(text::Utf16ToUtf8(s.name), "Strings")) continue;
      for (const RawLine& l : s.lines) {
        const std::u16string& key = l.hasKey ? l.key : l.values.front();
        if (!l.hasKey && l.values.size() != 1) continue;
        strings_.emplace(Fold(key), l.values.front());
      }
    }
  }

  std::u16string Apply(const std::u16string& raw) const {
    if (raw.find(u'%') == std::u16string::npos) return raw;
    std::u16string out;
    size_t i = 0;
    while (i < raw.size() && out.size() <= kInfMaxStringLength) {
      if (raw[i] != u'%') {
        out.push_back(raw[i++]);
        continue;
      }
      const size_t close = raw.find(u'%', i + 1);
      if (close == std::u16string::npos) {
        out.append(raw, i, std::u16string::npos);
        break;
      }
      if (close == i + 1) {
        out.push_back(u'%');
      } else {
        auto found = strings_.find(Fold(std::u16string_view(raw).substr(i + 1, close - i - 1)));
        if (found != strings_.end()) {
          out.append(found->second);
        } else {
          out.append(raw, i, close - i + 1);
        }
      }
      i = close + 1;
    }
    CutTo(out, kInfMaxStringLength);
    return out;
  }

 private:
  std::unordered_map<std::string, std::u16string> strings_;
};

bool IsWindowsNtSignature(const std::vector<RawSection>& sections) {
  for (const RawSection& s : sections) {
    if (!text::EqualsNoCase(text::Utf16ToUtf8(s.name), "Version")) continue;
    for (const RawLine& l : s.lines) {
      if (!l.hasKey || !text::EqualsNoCase(text::Utf16ToUtf8(l.key), "Signature")) continue;
      const std::string signature = text::Utf16ToUtf8(l.values.front());
      return text::EqualsNoCase(signature, "$Windows NT$") || text::EqualsNoCase(signature, "$Chicago$") ||
             text::EqualsNoCase(signature, "$Windows 95$");
    }
  }
  return false;
}

// The wtoi of one part of a date: leading white space, a sign, decimal digits.
int LeadingNumber(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  long long value = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) value = std::min(value * 10 + (s[i] - '0'), 0x7FFFFFFFLL);
  return static_cast<int>(negative ? -value : value);
}

std::string SearchFolder(platform::Files& files, const std::string& folder, const std::string& fileName, int depth) {
  if (depth > kMaxFolderDepth) return "";
  std::vector<platform::FolderEntry> entries;
  if (files.ListFolder(folder, entries) != platform::kOk) return "";
  const std::string base = text::WithTrailingBackslash(folder);
  for (const platform::FolderEntry& entry : entries) {
    if (entry.name == "." || entry.name == "..") continue;
    if (entry.isFolder) {
      std::string found = SearchFolder(files, base + entry.name, fileName, depth + 1);
      if (!found.empty()) return found;
    } else if (entry.name == fileName) {
      return base + entry.name;
    }
  }
  return "";
}

}  // namespace

void CInfFile::Clear() {
  sections_.clear();
  index_.clear();
  error_ = 0;
  errorLine_ = 0;
}

bool CInfFile::Open(const std::string& path) {
  Clear();
  platform::Files* files = platform::Current().files;
  if (files == nullptr) {
    error_ = platform::kErrorInvalidHandle;
    return false;
  }
  uint32_t error = platform::kOk;
  std::unique_ptr<platform::File> file = files->Open(path, platform::CreateDisposition::OpenExisting, error);
  if (!file) {
    error_ = error ? error : platform::kErrorFileNotFound;
    return false;
  }
  uint64_t size = 0;
  if ((error = file->Size(size)) != platform::kOk) {
    error_ = error;
    return false;
  }
  if (size > kInfMaxFileBytes) {
    error_ = platform::kErrorNotEnoughMemory;
    return false;
  }
  std::vector<uint8_t> data(static_cast<size_t>(size));
  size_t got = 0;
  if (size != 0 && (error = file->Read(data.data(), data.size(), got)) != platform::kOk) {
    error_ = error;
    return false;
  }
  data.resize(got);
  file.reset();
  return Parse(data);
}

bool CInfFile::Parse(std::span<const uint8_t> bytes) {
  Clear();
  if (bytes.size() > kInfMaxFileBytes) {
    error_ = platform::kErrorNotEnoughMemory;
    return false;
  }
  if (bytes.empty()) {
    error_ = kInfErrorEmptyFile;
    return false;
  }
  std::u16string content = Decode(bytes);
  // Ctrl+Z ends the text; NUL padding at the end is dropped; a NUL inside is not text.
  content.resize(std::min(content.find(u'\x1A'), content.size()));
  while (!content.empty() && content.back() == 0) content.pop_back();
  if (size_t nul = content.find(char16_t(0)); nul != std::u16string::npos) {
    error_ = kInfErrorGeneralSyntax;
    errorLine_ = static_cast<uint32_t>(1 + std::count(content.begin(), content.begin() + nul, u'\n'));
    return false;
  }

  Parser parser(content);
  if (!parser.Run()) {
    error_ = parser.error;
    errorLine_ = parser.errorLine;
    return false;
  }
  content.clear();
  content.shrink_to_fit();
  if (!IsWindowsNtSignature(parser.sections)) {
    error_ = kInfErrorWrongInfStyle;
    return false;
  }

  // What SetupGetStringField gives for each field: tokens substituted; field 0 of a line
  // without '=' is its only value, or nothing when it has several.
  const Substitution substitution(parser.sections);
  size_t used = 0;
  sections_.reserve(parser.sections.size());
  for (RawSection& raw : parser.sections) {
    InfSection section;
    section.name = text::Utf16ToUtf8(raw.name);
    section.lines.reserve(raw.lines.size());
    for (RawLine& rawLine : raw.lines) {
      InfLine line;
      if (rawLine.hasKey) {
        line.key = text::Utf16ToUtf8(substitution.Apply(rawLine.key));
      } else if (rawLine.values.size() == 1) {
        line.key = text::Utf16ToUtf8(substitution.Apply(rawLine.values.front()));
      }
      used += kLineCost + line.key.size();
      line.values.reserve(rawLine.values.size());
      for (const std::u16string& value : rawLine.values) {
        line.values.push_back(text::Utf16ToUtf8(substitution.Apply(value)));
        used += kFieldCost + line.values.back().size();
        if (used > kMemoryBudget) {  // substitution can make the text much longer
          Clear();
          error_ = platform::kErrorNotEnoughMemory;
          return false;
        }
      }
      rawLine = RawLine();
      section.lines.push_back(std::move(line));
    }
    index_.emplace(text::ToUpper(section.name), sections_.size());
    sections_.push_back(std::move(section));
  }

  // Opened as an INF of the class "Printer": [Version] Class, or else ClassGUID.
  bool printerClass = false;
  if (const InfLine* cls = FindLine("Version", "Class")) {
    printerClass = text::EqualsNoCase(cls->values.front(), kPrinterClass);
  } else if (const InfLine* guid = FindLine("Version", "ClassGUID")) {
    printerClass = text::EqualsNoCase(guid->values.front(), kPrinterClassGuid);
  }
  if (!printerClass) {
    Clear();
    error_ = kInfErrorClassMismatch;
    return false;
  }
  return true;
}

const InfSection* CInfFile::FindSection(std::string_view name) const {
  auto found = index_.find(text::ToUpper(name));
  return found == index_.end() ? nullptr : &sections_[found->second];
}

const InfLine* CInfFile::FindLine(std::string_view section, std::string_view key) const {
  const InfSection* s = FindSection(section);
  if (s == nullptr) return nullptr;
  for (const InfLine& line : s->lines) {
    if (text::EqualsNoCase(line.key, key)) return &line;
  }
  return nullptr;
}

std::string CInfFile::GetString(std::string_view key) const {
  const InfLine* line = FindLine("Strings", key);
  return line && !line->values.empty() ? line->values.front() : std::string();
}

std::string CInfFile::GetManufacturer() const {
  const InfSection* s = FindSection("Manufacturer");
  return s && !s->lines.empty() ? s->lines.front().key : std::string();
}

std::string CInfFile::GetProvider() const {
  const InfLine* line = FindLine("Version", "Provider");
  if (line == nullptr || line->values.empty()) return "";
  const std::string& value = line->values.front();
  if (value.size() >= 2 && value.front() == '%' && value.back() == '%') {
    return GetString(std::string_view(value).substr(1, value.size() - 2));
  }
  return value;
}

platform::LocalTime CInfFile::GetDriverDate() const {
  platform::LocalTime date{0, 0, 0, 0, 0, 0, 0};
  const InfLine* line = FindLine("Version", "DriverVer");
  if (line == nullptr || line->values.empty()) return date;
  std::string_view rest = line->values.front();
  int* parts[] = {&date.month, &date.day, &date.year};
  for (int* part : parts) {
    const size_t slash = rest.find('/');
    *part = LeadingNumber(rest.substr(0, slash));
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  return date;
}

std::string CInfFile::GetDriverVersion() const {
  const InfLine* line = FindLine("Version", "DriverVer");
  return line && line->values.size() >= 2 ? line->values[1] : std::string();
}

std::string FindInfForModel(const std::string& manufacturer, const std::string& modelName) {
  const std::string folder = base::GetWorkFolder() + "Drivers\\" + manufacturer + "\\";
  for (int i = 0; i <= 9999; ++i) {
    const std::string fileName = manufacturer + std::to_string(i) + ".inf";
    CInfFile inf;
    if (!inf.Open(folder + fileName)) return "";
    const std::string section = inf.GetManufacturer();
    const InfSection* models = inf.FindSection(section + ".NTamd64");
    if (section.empty() || models == nullptr || models->lines.empty()) return "";
    for (const InfLine& line : models->lines) {
      if (line.key == modelName) return fileName;
    }
  }
  return "";
}

std::string FindFileRecursive(const std::string& folder, const std::string& fileName) {
  platform::Files* files = platform::Current().files;
  if (files == nullptr) return "";
  return SearchFolder(*files, folder, fileName, 0);
}

}  // namespace velmora::engine
