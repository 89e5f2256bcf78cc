// The images of the package (the logo, the layouts' images): the bytes are measured as
// the backends measure them (Backend::MeasureImage: PNG, GIF, BMP and JPEG headers,
// SVG documents), once under a name of each kind, since an SVG is recognised by its
// name. A measured image has a positive width and height.
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "ui/headless/headless_backend.h"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  static ui::headless::HeadlessBackend backend;
  for (const char* path : {"images/logo.png", "images/logo.svg"}) {
    ui::Size measured;
    if (!backend.MeasureImage(path, bytes, measured)) continue;
    fuzz::Note(std::string(path) + ": " + std::to_string(measured.cx) + " x " + std::to_string(measured.cy));
    FUZZ_CHECK(measured.cx > 0 && measured.cy > 0);
  }
  return 0;
}
