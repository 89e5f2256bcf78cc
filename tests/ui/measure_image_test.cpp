// The backend's image measurement (Backend::MeasureImage): width and height from the
// headers of the package's images, and the headers it must refuse without reading past
// them or computing with what does not fit an int (fuzz/image_fuzzer).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ui/headless/headless_backend.h"

namespace velmora::ui::testing {
namespace {

std::vector<uint8_t> Bytes(std::initializer_list<uint8_t> head, size_t size = 0) {
  std::vector<uint8_t> b(head);
  if (b.size() < size) b.resize(size, 0);
  return b;
}
void PutLe32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
std::vector<uint8_t> Bmp(uint32_t width, uint32_t height) {
  std::vector<uint8_t> b = Bytes({'B', 'M'}, 26);
  PutLe32(b, 18, width);
  PutLe32(b, 22, height);
  return b;
}
std::vector<uint8_t> Text(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

TEST(MeasureImage, ReadsTheHeadersAndRefusesSizesThatAreNoSizes) {
  struct Case {
    const char* name;
    const char* path;
    std::vector<uint8_t> bytes;
    bool ok;
    Size size;
  };
  const Case cases[] = {
      {"png", "a.png",
       Bytes({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 1, 0, 0, 0, 0, 60}),
       true, {256, 60}},
      {"gif", "a.gif", Bytes({'G', 'I', 'F', '8', '9', 'a', 0x20, 0x00, 0x10, 0x00}), true, {32, 16}},
      {"bmp", "a.bmp", Bmp(40, 30), true, {40, 30}},
      {"top-down bmp", "a.bmp", Bmp(40, static_cast<uint32_t>(-30)), true, {40, 30}},
      {"jpeg", "a.jpg", Bytes({0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0x00, 0x48, 0x00, 0x64, 0x03}), true, {100, 72}},
      {"svg", "a.svg", Text(R"(<svg width="120px" height="80.5"/>)"), true, {120, 80}},
      {"svg view box", "a.svg", Text(R"(<svg viewBox="0,0 64 48"/>)"), true, {64, 48}},
      // A bitmap height of INT32_MIN has no positive counterpart.
      {"bmp height INT32_MIN", "a.bmp", Bmp(40, 0x80000000u), false, {}},
      {"bmp negative width", "a.bmp", Bmp(0xFFFFFFFFu, 30), false, {}},
      // SVG lengths beyond the int range, infinite or not a number are not sizes.
      {"svg huge width", "a.svg", Text(R"(<svg width="1e300" height="20"/>)"), false, {}},
      {"svg infinite height", "a.svg", Text(R"(<svg width="20" height="1e999"/>)"), false, {}},
      {"svg nan", "a.svg", Text(R"(<svg width="nan" height="20"/>)"), false, {}},
      {"svg view box beyond int", "a.svg", Text(R"(<svg viewBox="0 0 3e9 20"/>)"), false, {}},
      {"svg view box nan", "a.svg", Text(R"(<svg viewBox="0 0 20 NAN"/>)"), false, {}},
      {"svg width at the int limit", "a.svg", Text(R"(<svg width="2147483647" height="1"/>)"), true,
       {2147483647, 1}},
      {"truncated png", "a.png", Bytes({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'}),
       false, {}},
      {"jpeg without a frame", "a.jpg", Bytes({0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x01, 0, 0, 0, 0, 0, 0}), false, {}},
  };
  headless::HeadlessBackend backend;
  for (const Case& c : cases) {
    Size size;
    EXPECT_EQ(backend.MeasureImage(c.path, c.bytes, size), c.ok) << c.name;
    if (c.ok) {
      EXPECT_EQ(size, c.size) << c.name;
    }
  }
}

}  // namespace
}  // namespace velmora::ui::testing
