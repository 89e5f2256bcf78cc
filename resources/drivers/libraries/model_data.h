// The model data file {model}.dat of the sample driver set: a small text file that
// the package builder writes from the driver catalogue and the configuration library
// (VelmoraUI.dll) reads to answer the model's paper sizes, resolution and defaults.
// Portable code: no Windows headers.
//
//   ; comment
//   [Model]
//   format=1
//   name=VL-420D
//   manufacturer=Velmora
//   xdpi=203            (and every other catalogue attribute of the model, inherited)
//   [Papers]
//   101.6,50.8,4 x 2 in (width and length in millimetres, then the paper name)
//
// Lines are UTF-8; a line ending in CR LF is accepted.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::drivers {

struct ModelPaper {
  std::string name;
  int width = 0;   // tenths of a millimetre
  int length = 0;  // tenths of a millimetre
};

struct ModelData {
  std::string name;
  std::string manufacturer;
  std::string command;  // printer language (catalogue "cmd")
  int xdpi = 203;
  int ydpi = 203;
  std::vector<ModelPaper> papers;  // never empty after ParseModelData / DefaultModelData
  size_t defaultPaper = 0;
  int minWidth = 100, maxWidth = 1080;      // tenths of a millimetre
  int minLength = 100, maxLength = 22860;   // tenths of a millimetre
  std::vector<int> speeds;                  // may be empty
  int defaultSpeed = 0;
  int minDensity = 0, maxDensity = 15, defaultDensity = 8;
  std::vector<std::string> mediaTypes;      // never empty after parsing
  size_t defaultMediaType = 0;
};

// The data a driver falls back to when its data file cannot be read: a 203 dpi
// label printer with 4 x 6 in labels.
ModelData DefaultModelData();

// Parses a data file. Unknown keys and sections are ignored; values that do not
// parse keep the defaults of DefaultModelData. Fails (with a description) only when
// the text is not a model data file: no [Model] section or a format other than 1.
bool ParseModelData(std::string_view text, ModelData& out, std::string& error);

// Millimetres written as a decimal ("107.6", "58") to tenths of a millimetre,
// rounded; false when the text is not such a number.
bool ParseTenthsOfMillimetre(std::string_view text, int& tenths);

}  // namespace velmora::drivers
