// The sample driver set's model data file (see model_data.h).
#include "model_data.h"

#include <cstdlib>

namespace velmora::drivers {

namespace {

// Strips spaces and tabs from both ends and a CR from the end only, so a line of a CR LF file
// parses like an LF one.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Always returns at least one part, each trimmed: "" gives one empty part and "a,,b" gives three
// with an empty middle, so callers must skip or reject empty parts themselves.
std::vector<std::string_view> Split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    size_t at = s.find(sep, start);
    parts.push_back(Trim(s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start)));
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  return parts;
}

// Accepts only plain digits, with no sign, and at most 9 of them, so v * 10 stays below
// 1,000,000,000 and cannot overflow int. On failure `value` keeps what it held.
bool ParseInt(std::string_view text, int& value) {
  text = Trim(text);
  if (text.empty() || text.size() > 9) return false;
  int v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  value = v;
  return true;
}

// Needs exactly two comma parts. Both outputs are written only when both parse, so a bad pair
// leaves the earlier values in place.
bool ParsePair(std::string_view text, int& first, int& second, bool tenths) {
  std::vector<std::string_view> parts = Split(text, ',');
  if (parts.size() != 2) return false;
  int a = 0, b = 0;
  bool ok = tenths ? ParseTenthsOfMillimetre(parts[0], a) && ParseTenthsOfMillimetre(parts[1], b)
                   : ParseInt(parts[0], a) && ParseInt(parts[1], b);
  if (!ok) return false;
  first = a;
  second = b;
  return true;
}

// Lowers ASCII letters only; UTF-8 bytes of other characters pass unchanged.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace

// The first fraction digit is the tenths and the second rounds up from 5; any later digits are
// checked but dropped. "107.65" gives 1070 + 6 + 1 = 1077, ".5" gives 5, and "12." and "." fail.
// `tenths` is untouched on failure.
bool ParseTenthsOfMillimetre(std::string_view text, int& tenths) {
  text = Trim(text);
  size_t dot = text.find('.');
  std::string_view whole = text.substr(0, dot);
  std::string_view fraction = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
  if (whole.empty() && fraction.empty()) return false;
  int w = 0;
  if (!whole.empty() && !ParseInt(whole, w)) return false;
  if (w > 100000) return false;
  int value = w * 10;
  if (!fraction.empty()) {
    for (char c : fraction)
      if (c < '0' || c > '9') return false;
    value += fraction[0] - '0';
    if (fraction.size() > 1 && fraction[1] >= '5') ++value;
  } else if (dot != std::string_view::npos) {
    return false;  // "12."
  }
  tenths = value;
  return true;
}

ModelData DefaultModelData() {
  ModelData d;
  d.papers.push_back({"4 x 6 in", 1016, 1524});
  d.mediaTypes = {"gap"};
  return d;
}

// Collects the default keys raw and resolves them only after the loop, so the order of keys within
// [Model] does not matter. `out` is assigned only on success.
bool ParseModelData(std::string_view text, ModelData& out, std::string& error) {
  ModelData d;
  std::string defPaperName;
  int defWidth = 0, defLength = 0;
  bool haveDefSize = false;
  std::string defMediaType;
  bool haveDefSpeed = false, haveDefDensity = false;
  int dpi = 0;
  bool haveX = false, haveY = false;

  // Skips a UTF-8 byte order mark.
  if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF && static_cast<unsigned char>(text[1]) == 0xBB &&
      static_cast<unsigned char>(text[2]) == 0xBF)
    text.remove_prefix(3);

  std::string section;
  bool sawModel = false;
  int format = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    std::string_view line = Trim(text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos));
    pos = end == std::string_view::npos ? text.size() : end + 1;
    if (line.empty() || line.front() == ';') continue;
    // The section name runs from '[' to the first ']', or to the line end, and is lowered, so
    // "[MODEL]" matches. A repeated section keeps adding or overriding.
    if (line.front() == '[') {
      size_t close = line.find(']');
      section = Lower(line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
      if (section == "model") sawModel = true;
      continue;
    }
    // Width and length come first and the rest of the line, commas included, is the name:
    // "101.6,50.8,4 x 2 in" gives 1016 by 508. A malformed line is skipped silently.
    if (section == "papers") {
      // width,length,name
      size_t c1 = line.find(',');
      size_t c2 = c1 == std::string_view::npos ? c1 : line.find(',', c1 + 1);
      if (c2 == std::string_view::npos) continue;
      ModelPaper p;
      p.name = std::string(Trim(line.substr(c2 + 1)));
      if (p.name.empty() || !ParseTenthsOfMillimetre(line.substr(0, c1), p.width) ||
          !ParseTenthsOfMillimetre(line.substr(c1 + 1, c2 - c1 - 1), p.length) || p.width <= 0 || p.length <= 0)
        continue;
      d.papers.push_back(std::move(p));
      continue;
    }
    // Lines before any section header, with an empty section, or in unknown sections are ignored,
    // and keys compare lowercased.
    if (section != "model") continue;
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    std::string key = Lower(Trim(line.substr(0, eq)));
    std::string_view value = Trim(line.substr(eq + 1));
    int n = 0;
    // The last format line wins; one that does not parse becomes -1 so the format check below
    // refuses it.
    if (key == "format") {
      if (!ParseInt(value, format)) format = -1;
    } else if (key == "name") {
      d.name = std::string(value);
    } else if (key == "manufacturer") {
      d.manufacturer = std::string(value);
    } else if (key == "cmd") {
      d.command = std::string(value);
    } else if (key == "dpi") {
      if (ParseInt(value, n) && n > 0) dpi = n;
    } else if (key == "xdpi") {
      if (ParseInt(value, n) && n > 0) d.xdpi = n, haveX = true;
    } else if (key == "ydpi") {
      if (ParseInt(value, n) && n > 0) d.ydpi = n, haveY = true;
    } else if (key == "minwidth") {
      ParseTenthsOfMillimetre(value, d.minWidth);
    } else if (key == "maxwidth") {
      ParseTenthsOfMillimetre(value, d.maxWidth);
    } else if (key == "minlength") {
      ParseTenthsOfMillimetre(value, d.minLength);
    } else if (key == "maxlength") {
      ParseTenthsOfMillimetre(value, d.maxLength);
    } else if (key == "speeds") {
      d.speeds.clear();
      for (std::string_view part : Split(value, ','))
        if (ParseInt(part, n)) d.speeds.push_back(n);
    } else if (key == "defspeed") {
      if (ParseInt(value, n)) d.defaultSpeed = n, haveDefSpeed = true;
    } else if (key == "densitys") {
      ParsePair(value, d.minDensity, d.maxDensity, false);
    } else if (key == "defdensity") {
      if (ParseInt(value, n)) d.defaultDensity = n, haveDefDensity = true;
    } else if (key == "defpapersize") {
      // Only the last defpapersize line counts, so a later bad one clears an earlier good one.
      haveDefSize = ParsePair(value, defWidth, defLength, true);
    } else if (key == "defpapername") {
      defPaperName = std::string(value);
    } else if (key == "papertypelist") {
      d.mediaTypes.clear();
      for (std::string_view part : Split(value, ','))
        if (!part.empty()) d.mediaTypes.emplace_back(part);
    } else if (key == "defpapertype") {
      defMediaType = std::string(value);
    }
  }
  if (!sawModel) {
    error = "not a model data file: no [Model] section";
    return false;
  }
  if (format != 1) {
    error = "unsupported model data format";
    return false;
  }

  // Resolution: "dpi" stands for both directions unless they are given.
  if (dpi > 0) {
    if (!haveX) d.xdpi = dpi;
    if (!haveY) d.ydpi = dpi;
  }
  // A maximum below its minimum is raised to it: minwidth=50 with maxwidth=20 makes both 500.
  if (d.minWidth > d.maxWidth) d.maxWidth = d.minWidth;
  if (d.minLength > d.maxLength) d.maxLength = d.minLength;

  // The default paper: by name, else by size, else the first; a model without a
  // paper list gets one paper of its default size.
  if (d.papers.empty()) {
    if (haveDefSize && defWidth > 0 && defLength > 0) {
      d.papers.push_back({defPaperName.empty() ? "Default" : defPaperName, defWidth, defLength});
    } else {
      d.papers = DefaultModelData().papers;
    }
  }
  // The name is tried first, then an exact size; the first match wins, and paper 0 is the default
  // if neither matches.
  d.defaultPaper = 0;
  bool found = false;
  if (!defPaperName.empty()) {
    for (size_t i = 0; i < d.papers.size() && !found; ++i)
      if (d.papers[i].name == defPaperName) d.defaultPaper = i, found = true;
  }
  if (!found && haveDefSize) {
    for (size_t i = 0; i < d.papers.size() && !found; ++i)
      if (d.papers[i].width == defWidth && d.papers[i].length == defLength) d.defaultPaper = i, found = true;
  }

  if (d.mediaTypes.empty()) d.mediaTypes.push_back(defMediaType.empty() ? "gap" : defMediaType);
  d.defaultMediaType = 0;
  // With no break, the last media type equal to defpapertype wins; with none equal the default is
  // index 0.
  for (size_t i = 0; i < d.mediaTypes.size(); ++i)
    if (d.mediaTypes[i] == defMediaType) d.defaultMediaType = i;

  // defspeed counts only if it is in the list, else the first speed is used; an empty list leaves
  // defaultSpeed as parsed.
  if (!d.speeds.empty()) {
    bool listed = false;
    for (int s : d.speeds) listed = listed || s == d.defaultSpeed;
    if (!haveDefSpeed || !listed) d.defaultSpeed = d.speeds.front();
  }
  // A missing or out-of-range density becomes the midpoint, rounded down: 0..15 gives 7.
  if (!haveDefDensity || d.defaultDensity < d.minDensity || d.defaultDensity > d.maxDensity)
    d.defaultDensity = d.minDensity + (d.maxDensity - d.minDensity) / 2;

  out = std::move(d);
  return true;
}

}  // namespace velmora::drivers
