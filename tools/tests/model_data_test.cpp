// The sample driver's model data file, as its configuration library reads it.
#include <gtest/gtest.h>

#include <string>

#include "model_data.h"

namespace {

using velmora::drivers::ModelData;
using velmora::drivers::ParseModelData;
using velmora::drivers::ParseTenthsOfMillimetre;

// Parses text that the caller expects to be accepted. A refusal fails the test and shows the
// parser's error text. The ModelData is still returned, so the checks that follow run and report
// as well.
ModelData Parse(const std::string& text) {
  ModelData d;
  std::string error;
  EXPECT_TRUE(ParseModelData(text, d, error)) << error;
  return d;
}

// Millimetre strings and their results in tenths of a millimetre. The result is rounded to the
// nearest tenth: "50.85" gives 509 and "50.84" gives 508. Spaces around the number are accepted. A
// trailing dot, an empty string, a sign, two dots or a number too large for the result are
// refused.
TEST(ModelData, Millimetres) {
  struct Case {
    const char* text;
    bool ok;
    int tenths;
  } cases[] = {
      {"107.6", true, 1076}, {"58", true, 580},  {" 50.85 ", true, 509}, {"50.84", true, 508},
      {".5", true, 5},       {"0", true, 0},     {"12.", false, 0},      {"", false, 0},
      {"a", false, 0},       {"-3", false, 0},   {"1.2.3", false, 0},    {"999999999", false, 0},
  };
  for (const Case& c : cases) {
    // Starts at -1, so a parse that reports success without writing the output still shows up. The
    // value is only compared when the case is expected to succeed.
    int tenths = -1;
    EXPECT_EQ(ParseTenthsOfMillimetre(c.text, tenths), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(tenths, c.tenths) << c.text;
    }
  }
}

TEST(ModelData, ReadsAGeneratedFile) {
  // As the package builder writes it (CR LF, catalogue attributes, papers).
  ModelData d = Parse(
      "\xEF\xBB\xBF; VL-5200DW.dat\r\n[Model]\r\nformat=1\r\nname=VL-5200DW\r\nmanufacturer=Velmora\r\ncmd=tspl\r\n"
      "dpi=300\r\nxdpi=203\r\nspeeds=2,3,4,5,6\r\ndefspeed=4\r\ndensitys=0,15\r\ndefdensity=8\r\nminwidth=20\r\n"
      "maxwidth=107.6\r\nminlength=10\r\nmaxlength=2286\r\ndefpapersize=101.6,152.4\r\ndefpapername=4 x 6 in\r\n"
      "papertypelist=gap,bline,continuous\r\ndefpapertype=bline\r\nMeasurementUnits=inch\r\n[Papers]\r\n"
      "100,70,VL-5200 100 x 70 mm\r\n101.6,101.6,4 x 4 in\r\n101.6,152.4,4 x 6 in\r\n");
  EXPECT_EQ(d.name, "VL-5200DW");
  EXPECT_EQ(d.manufacturer, "Velmora");
  EXPECT_EQ(d.command, "tspl");
  EXPECT_EQ(d.xdpi, 203);  // its own value wins over "dpi"
  // With no separate vertical key in the file, ydpi takes the 300 of "dpi".
  EXPECT_EQ(d.ydpi, 300);
  ASSERT_EQ(d.papers.size(), 3u);
  EXPECT_EQ(d.papers[0].name, "VL-5200 100 x 70 mm");
  // Paper sizes are held in tenths of a millimetre, so the "100,70" line gives 1000 by 700.
  EXPECT_EQ(d.papers[0].width, 1000);
  EXPECT_EQ(d.papers[0].length, 700);
  // Index 2 is the "4 x 6 in" paper, which both defpapername and defpapersize name.
  EXPECT_EQ(d.defaultPaper, 2u);
  EXPECT_EQ(d.minWidth, 200);
  EXPECT_EQ(d.maxWidth, 1076);
  // maxlength=2286 millimetres becomes 22860 tenths.
  EXPECT_EQ(d.maxLength, 22860);
  EXPECT_EQ(d.speeds, (std::vector<int>{2, 3, 4, 5, 6}));
  EXPECT_EQ(d.defaultSpeed, 4);
  EXPECT_EQ(d.defaultDensity, 8);
  EXPECT_EQ(d.mediaTypes, (std::vector<std::string>{"gap", "bline", "continuous"}));
  // "bline" is the second entry of papertypelist, so the default media type is index 1.
  EXPECT_EQ(d.defaultMediaType, 1u);
}

// Each case gives the expected index and paper name. With "none" matching no name, the size "50.8,
// 50.8" (a space allowed) picks the second paper. A size that matches nothing falls back to index
// 0. Without [Papers], the list holds one paper built from defpapersize and defpapername. With
// neither, it holds a built-in 4 x 6 in paper. Lines with a zero size, a non-number or no name are
// dropped.
TEST(ModelData, ChoosesTheDefaultPaper) {
  const std::string head = "[Model]\nformat=1\n";
  const std::string papers = "[Papers]\n50.8,25.4,2 x 1 in\n50.8,50.8,2 x 2 in\n";
  struct Case {
    std::string text;
    size_t index;
    std::string name;
  } cases[] = {
      {head + "defpapername=2 x 2 in\n" + papers, 1, "2 x 2 in"},                        // by name
      {head + "defpapername=none\ndefpapersize=50.8, 50.8\n" + papers, 1, "2 x 2 in"},  // by size
      {head + "defpapersize=10,10\n" + papers, 0, "2 x 1 in"},                            // the first
      {head + "defpapersize=58,200\ndefpapername=Roll\n", 0, "Roll"},                     // no list: its size
      {head, 0, "4 x 6 in"},                                                              // nothing: built-in
      {head + "[Papers]\n0,10,Zero\nx,1,Bad\n5,5\n" + "50,30,Good\n", 0, "Good"},          // bad lines dropped
  };
  for (const Case& c : cases) {
    ModelData d = Parse(c.text);
    // Asserted first, so the index into papers below cannot read out of range.
    ASSERT_LT(d.defaultPaper, d.papers.size()) << c.text;
    EXPECT_EQ(d.defaultPaper, c.index) << c.text;
    EXPECT_EQ(d.papers[d.defaultPaper].name, c.name) << c.text;
  }
}

TEST(ModelData, KeepsDefaultsInRange) {
  // Speed 5 is not among 4 and 6, so the first speed, 4, is taken. Density 30 lies outside 2..10,
  // so the middle, (2 + 10) / 2 = 6, is taken. With no papertypelist, the media types hold only
  // the default type.
  ModelData d = Parse("[Model]\nformat=1\nspeeds=4,6\ndefspeed=5\ndensitys=2,10\ndefdensity=30\ndefpapertype=bline\n");
  EXPECT_EQ(d.defaultSpeed, 4);     // not among the speeds: the first
  EXPECT_EQ(d.defaultDensity, 6);   // out of range: the middle
  EXPECT_EQ(d.mediaTypes, (std::vector<std::string>{"bline"}));
}

// Refused texts: an empty text, a key outside any section, only a [Papers] section, [Model]
// without format, format 2, and a format that is not a number. Each refusal must also fill in the
// error.
TEST(ModelData, RefusesOtherFiles) {
  const char* texts[] = {"", "name=x\n", "[Papers]\n1,1,a\n", "[Model]\nname=x\n", "[Model]\nformat=2\n",
                         "[Model]\nformat=one\n"};
  for (const char* text : texts) {
    ModelData d;
    std::string error;
    EXPECT_FALSE(ParseModelData(text, d, error)) << text;
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
