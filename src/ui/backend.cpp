// The backend's default image measurement: width and height from the headers of
// PNG, GIF, BMP and JPEG files and from the root of SVG files.
#include "ui/backend.h"

#include <pugixml.hpp>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "common/text.h"

namespace velmora::ui {

namespace {

uint32_t Be32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}
uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
int32_t Le32(const uint8_t* p) {
  return static_cast<int32_t>(uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24));
}

// Whether a length read from an SVG file is a size in pixels: positive and within the
// int range (not infinite, not a NaN).
bool IsSvgSize(double d) { return d > 0 && d <= INT32_MAX; }

// "120", "120px", "120.5" -> 120; false for percentages and other units.
bool SvgLength(const char* v, double& out) {
  char* end = nullptr;
  double d = std::strtod(v, &end);
  if (end == v || !IsSvgSize(d)) return false;
  std::string_view unit(end);
  if (!unit.empty() && unit != "px") return false;
  out = d;
  return true;
}

bool MeasureSvg(const std::vector<uint8_t>& b, Size& out) {
  pugi::xml_document doc;
  if (!doc.load_buffer(b.data(), b.size())) return false;
  pugi::xml_node svg = doc.document_element();
  if (!svg || !text::EqualsNoCase(svg.name(), "svg")) return false;
  double w = 0, h = 0;
  if (SvgLength(svg.attribute("width").value(), w) && SvgLength(svg.attribute("height").value(), h)) {
    out = Size{static_cast<int>(w), static_cast<int>(h)};
    return out.cx > 0 && out.cy > 0;
  }
  // Fall back on the view box: "minx miny width height".
  std::string vb = svg.attribute("viewBox").value();
  for (char& c : vb) {
    if (c == ',') c = ' ';
  }
  double v[4];
  const char* p = vb.c_str();
  for (double& x : v) {
    char* end = nullptr;
    x = std::strtod(p, &end);
    if (end == p) return false;
    p = end;
  }
  if (!IsSvgSize(v[2]) || !IsSvgSize(v[3])) return false;
  out = Size{static_cast<int>(v[2]), static_cast<int>(v[3])};
  return out.cx > 0 && out.cy > 0;
}

}  // namespace

bool Backend::MeasureImage(const std::string& path, const std::vector<uint8_t>& b, Size& out) {
  const uint8_t* d = b.data();
  size_t n = b.size();
  static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (n >= 24 && std::memcmp(d, kPng, 8) == 0 && std::memcmp(d + 12, "IHDR", 4) == 0) {
    uint32_t w = Be32(d + 16), h = Be32(d + 20);
    if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF) return false;
    out = Size{static_cast<int>(w), static_cast<int>(h)};
    return true;
  }
  if (n >= 10 && (std::memcmp(d, "GIF87a", 6) == 0 || std::memcmp(d, "GIF89a", 6) == 0)) {
    out = Size{Le16(d + 6), Le16(d + 8)};
    return out.cx > 0 && out.cy > 0;
  }
  if (n >= 26 && d[0] == 'B' && d[1] == 'M') {
    // A negative height marks a top-down bitmap; INT32_MIN has no positive counterpart.
    int32_t w = Le32(d + 18), h = Le32(d + 22);
    if (h == INT32_MIN) return false;
    if (h < 0) h = -h;
    out = Size{w, h};
    return w > 0 && h > 0;
  }
  if (n >= 4 && d[0] == 0xFF && d[1] == 0xD8) {
    size_t i = 2;
    while (i + 9 < n) {
      if (d[i] != 0xFF) return false;
      uint8_t marker = d[i + 1];
      if (marker == 0xFF) {
        ++i;
        continue;
      }
      size_t len = Be16(d + i + 2);
      bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
      if (sof) {
        out = Size{Be16(d + i + 7), Be16(d + i + 5)};
        return out.cx > 0 && out.cy > 0;
      }
      if (len < 2) return false;
      i += 2 + len;
    }
    return false;
  }
  if (text::EndsWithNoCase(path, ".svg")) return MeasureSvg(b, out);
  return false;
}

}  // namespace velmora::ui
