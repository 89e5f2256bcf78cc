// Generator of large driver catalogues for tests and benchmarks.
//
// Writes a catalogue document with the shape of a full manufacturer package: a
// "Native" section of base models first, then brand sections whose models inherit
// from a base model, and a Form section of paper types. The output depends only on
// the options (the seed included): the same options give the same bytes on every
// platform (the generator has its own random number generator).
//
// Header-only so that the tool, the benchmark and the tests share one definition
// without a library of their own.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::catalogue_gen {

// Generate reads every field. The seed also sets the version3 attribute as seed % 1000, so the
// default seed gives 611. Every random choice comes from this one seed, so equal options give
// byte-identical documents.
struct Options {
  uint64_t seed = 20240611;
  int sections = 53;         // "Native" included
  int nativeModels = 59;     // base models in "Native"
  int totalModels = 1778;    // every Driver of every section
  int paperTypes = 22;       // Papers elements under Form
};

namespace detail {

// splitmix64: small, fast and identical on every platform.
class Rng {
 public:
  // The seed becomes the state unchanged. Each Next call adds a fixed odd increment to the state
  // and returns a mixed copy of it, so the seed alone fixes the whole sequence.
  explicit Rng(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [0, n).
  int Below(int n) { return n <= 0 ? 0 : static_cast<int>(Next() % static_cast<uint64_t>(n)); }
  // True with probability percent/100.
  bool Chance(int percent) { return Below(100) < percent; }
  // Needs a non-empty vector, because Below(0) returns 0 and index 0 would then be read. For
  // example, Pick on a four-entry list with two empty strings returns "" for half of the possible
  // draws.
  template <typename T>
  const T& Pick(const std::vector<T>& v) { return v[static_cast<size_t>(Below(static_cast<int>(v.size())))]; }

 private:
  uint64_t state_;
};

// Replaces the four characters that would break a double-quoted attribute value. Apostrophes pass
// through because every attribute is written in double quotes. For example, "4 x 6 in" stays
// unchanged and "a<b" becomes "a&lt;b".
inline std::string Escape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// CRC-16/CCITT of the text: the 4-hex-digit check value of a USB hardware id.
inline std::string CheckValue(std::string_view s) {
  // Starts from all ones. Each byte is XORed into the high byte, then shifted out bit by bit,
  // applying the polynomial whenever a set top bit falls off. The result is printed as four
  // upper-case hex digits, zero padded.
  uint16_t crc = 0xFFFF;
  for (unsigned char c : s) {
    crc = static_cast<uint16_t>(crc ^ (c << 8));
    for (int i = 0; i < 8; ++i) crc = static_cast<uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
  }
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(crc));
  return buf;
}

// "USBPRINT\" + manufacturer and model text (spaces as underscores) + check value.
inline std::string UsbName(std::string_view manufacturer, std::string_view model) {
  // The check value covers the text after spaces become underscores. For example, "Candoria" and
  // "Candoria CND80B" give "USBPRINT\CandoriaCandoria_CND80B" followed by the check value of
  // "CandoriaCandoria_CND80B".
  std::string text = std::string(manufacturer) + std::string(model);
  std::replace(text.begin(), text.end(), ' ', '_');
  return "USBPRINT\\" + text + CheckValue(text);
}

// Masks to the low 16 bits, so the result always has exactly four digits: Hex4(0x1FC9 + 2) is
// "1FCB", and 0x14000 gives "4000".
inline std::string Hex4(int v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(v & 0xFFFF));
  return buf;
}

// Always one decimal place: 30 gives "30.0" and 4 * 25.4 + 2.4 gives "104.0".
inline std::string Fixed1(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

// Builds the whole document in one string. Open writes only "<element" and leaves the tag open, so
// Attr calls must follow, then Line("/>") for an empty element or Line(">") when children follow.
// Only attribute values are escaped; names and Raw or Line text are written as given.
class Writer {
 public:
  void Open(std::string_view element) { out_ += "<"; out_ += element; }
  void Attr(std::string_view name, std::string_view value) {
    out_ += " ";
    out_ += name;
    out_ += "=\"";
    out_ += Escape(value);
    out_ += "\"";
  }
  void Attr(std::string_view name, int value) { Attr(name, std::to_string(value)); }
  void Line(std::string_view s) { out_ += s; out_ += "\n"; }
  void Raw(std::string_view s) { out_ += s; }
  std::string& Text() { return out_; }

 private:
  std::string out_;
};

// One Native base model. Brand models refer to it through their parent attribute, and during
// generation they also read its label, dpi and name.
struct BaseModel {
  std::string name;
  bool label = true;   // label printer (else receipt)
  bool transfer = false;
  int widthInch = 4;
  int dpi = 203;
  std::string cmd;
  std::string paperType;
};

// One Papers element of the Form section. papers holds name and size pairs already formatted as
// text; receipt types get a zero margin on each Paper when written.
struct PaperType {
  std::string type;
  std::string comment;
  bool receipt = false;
  std::vector<std::pair<std::string, std::string>> papers;  // name, size
};

inline std::vector<PaperType> MakePaperTypes(Rng& rng, int count) {
  // Real thermal media: inch labels, metric labels, receipt rolls, shipping labels.
  struct Seed { const char* type; const char* comment; bool receipt; double width; };
  static const Seed kSeeds[] = {
      {"LABEL_1IN", "1 inch labels", false, 25.4},     {"LABEL_2IN", "2 inch labels", false, 50.8},
      {"LABEL_3IN", "3 inch labels", false, 76.2},     {"LABEL_4IN", "4 inch labels", false, 101.6},
      {"SHIP_4X6", "4 x 6 in shipping labels", false, 101.6},
      {"LABEL_30MM", "30 mm labels", false, 30.0},     {"LABEL_40MM", "40 mm labels", false, 40.0},
      {"LABEL_50MM", "50 mm labels", false, 50.0},     {"LABEL_60MM", "60 mm labels", false, 60.0},
      {"LABEL_70MM", "70 mm labels", false, 70.0},     {"LABEL_80MM", "80 mm labels", false, 80.0},
      {"LABEL_100MM", "100 mm labels", false, 100.0},  {"RECEIPT_58", "58 mm receipt rolls", true, 58.0},
      {"RECEIPT_80", "80 mm receipt rolls", true, 80.0}, {"RECEIPT_112", "112 mm receipt rolls", true, 112.0},
      {"TAG_JEWEL", "jewellery tags", false, 22.0},    {"WRIST_1IN", "1 inch wristbands", false, 25.4},
      {"LABEL_6IN", "6 inch labels", false, 152.4},    {"TICKET_2IN", "2 inch tickets", false, 50.8},
      {"CARD_CR80", "CR80 cards", false, 53.98},       {"LABEL_108MM", "108 mm labels", false, 108.0},
      {"FANFOLD_4IN", "4 inch fanfold labels", false, 101.6},
  };
  // The table holds 22 seeds, so the default count of 22 uses each seed exactly once.
  constexpr int kSeedCount = static_cast<int>(sizeof kSeeds / sizeof kSeeds[0]);
  std::vector<PaperType> types;
  for (int i = 0; i < count; ++i) {
    // Indices past the table wrap around. With count 25, i = 22 reuses the first seed and is named
    // "LABEL_1IN_2" (22 / 22 + 1), which keeps type names distinct.
    const Seed& s = kSeeds[i % kSeedCount];
    PaperType t;
    t.type = i < kSeedCount ? s.type : std::string(s.type) + "_" + std::to_string(i / kSeedCount + 1);
    t.comment = s.comment;
    t.receipt = s.receipt;
    // "IN" in the type name marks inch media such as LABEL_2IN, WRIST_1IN and FANFOLD_4IN. Receipt
    // types and SHIP_4X6 take their own branches before this flag is read.
    const bool inch = std::string_view(s.type).find("IN") != std::string_view::npos || s.width == 101.6;
    // Receipt rolls get five fixed lengths and draw no random numbers. For example, RECEIPT_58
    // with length 200 gives "58.0 x 200 mm" with size "58.0, 200".
    if (t.receipt) {
      for (int len : {100, 150, 200, 297, 3276}) {
        t.papers.emplace_back(Fixed1(s.width) + " x " + std::to_string(len) + " mm",
                              Fixed1(s.width) + ", " + std::to_string(len));
      }
    } else if (std::string_view(s.type) == "SHIP_4X6") {
      t.papers.emplace_back("4 x 6 in", "101.6, 152.4");
      t.papers.emplace_back("4 x 4 in", "101.6, 101.6");
      t.papers.emplace_back("4 x 8 in", "101.6, 203.2");
      t.papers.emplace_back("4 x 6.25 in", "101.6, 158.8");
    } else if (inch) {
      // Each of the eight inch heights is dropped with 25% chance. LABEL_2IN with height 2 gives
      // "2 x 2 in" and size "50.8, 50.8"; the size is in millimetres, width first.
      const double w = s.width / 25.4;
      for (double h : {0.5, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0, 6.0}) {
        if (rng.Chance(25)) continue;
        char name[64];
        std::snprintf(name, sizeof name, "%g x %g in", w, h);
        t.papers.emplace_back(name, Fixed1(s.width) + ", " + Fixed1(h * 25.4));
      }
    } else {
      // Each of the eleven metric heights is dropped with 35% chance. LABEL_40MM with height 30
      // gives "40.0 x 30 mm" with size "40.0, 30".
      for (int h : {10, 15, 20, 25, 30, 40, 50, 60, 80, 100, 150}) {
        if (rng.Chance(35)) continue;
        char name[64];
        std::snprintf(name, sizeof name, "%s x %d mm", Fixed1(s.width).c_str(), h);
        t.papers.emplace_back(name, Fixed1(s.width) + ", " + std::to_string(h));
      }
    }
    // When every height was dropped, one width x 30 mm paper keeps the Papers element from being
    // empty.
    if (t.papers.empty()) t.papers.emplace_back(Fixed1(s.width) + " x 30 mm", Fixed1(s.width) + ", 30");
    types.push_back(std::move(t));
  }
  return types;
}

// The nine fixed brands always come first and in this order, so the first brand section is
// "Velmora" whenever there is one. "Native" is reserved so that no brand takes the name of the
// base section.
inline std::vector<std::string> BrandNames(Rng& rng, int count) {
  // The brands the program treats specially come first, then invented ones.
  std::vector<std::string> names = {"Velmora",   "Plimsy",  "Morvex",   "Hollisbrook", "Candoria",
                                    "CandoriaA4O", "Quorvy", "Pelloric", "Tessavrine"};
  static const std::vector<std::string> kHead = {"Ar", "Bel", "Cor", "Dax", "El", "Fen", "Gar", "Hal", "Iv",
                                                 "Jor", "Kel", "Lum", "Mar", "Nor", "Or", "Pax", "Quin", "Ros",
                                                 "Sol", "Tav", "Ul", "Ver", "Wes", "Xan", "Yor", "Zel"};
  static const std::vector<std::string> kMid = {"a", "e", "i", "o", "u", "ae", "io", "ra", "li", "mo"};
  static const std::vector<std::string> kTail = {"tek", "print", "lab", "tron", "mark", "code", "via", "nix",
                                                 "ton", "dex", "ware", "scan", "line", "jet", "pos"};
  std::set<std::string> used(names.begin(), names.end());
  used.insert("Native");
  // Each attempt draws three numbers whether or not the name is new, so a rejected duplicate still
  // advances the generator.
  while (static_cast<int>(names.size()) < count) {
    std::string n = rng.Pick(kHead) + rng.Pick(kMid) + rng.Pick(kTail);
    if (used.insert(n).second) names.push_back(n);
  }
  // A count below nine trims the fixed list and draws nothing: count 3 keeps Velmora, Plimsy and
  // Morvex. A count of zero or less gives an empty list.
  names.resize(static_cast<size_t>(std::max(count, 0)));
  return names;
}

// Model prefix of a brand: its first letter and the next two consonants, upper case.
inline std::string BrandPrefix(const std::string& brand) {
  // Reads brand[0], so the brand must be non-empty. The first character is kept upper-cased
  // whatever it is, then up to two later letters other than A, E, I, O and U are added (Y counts):
  // "Velmora" gives "VLM", "Candoria" "CND", "Quorvy" "QRV". "Aeo" gives just "A".
  std::string p(1, static_cast<char>(std::toupper(static_cast<unsigned char>(brand[0]))));
  for (size_t i = 1; i < brand.size() && p.size() < 3; ++i) {
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(brand[i])));
    if (c >= 'A' && c <= 'Z' && std::string_view("AEIOU").find(c) == std::string_view::npos) p += c;
  }
  return p;
}

}  // namespace detail

// The catalogue document (UTF-8, with XML declaration).
inline std::string Generate(const Options& options) {
  using namespace detail;
  // Every draw below shifts all later ones. Adding, removing or reordering a draw changes the rest
  // of the document for the same seed. Paper types draw first, then base models, then the base
  // attributes while writing, then brand names, counts and brand models.
  Rng rng(options.seed);
  Writer w;
  w.Line("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  w.Raw("<Drivers model=\"Velmora\" product=\"\" product_en=\"\" company=\"\" company_en=\"\" website=\"\" "
        "email=\"\" tel=\"\" copyright=\"\" version0=\"1\" version1=\"0\" version2=\"0\" version3=\"");
  // For example, 20240611 gives "611".
  w.Raw(std::to_string(options.seed % 1000));
  w.Line("\" time=\"2024-06-11 09:30:00\">");
  w.Line(" <Manufacturers>");

  // At least one paper type is made even if the options ask for none, so the label list is never
  // empty.
  const std::vector<PaperType> paperTypes = MakePaperTypes(rng, std::max(options.paperTypes, 1));
  std::vector<std::string> labelTypes, receiptTypes;
  for (const PaperType& t : paperTypes) (t.receipt ? receiptTypes : labelTypes).push_back(t.type);
  if (labelTypes.empty()) labelTypes = receiptTypes;
  // Receipt seeds sit at indices 12 to 14, so fewer than thirteen types means no receipt type
  // exists. For example, --papers 5 gives five label types, and receipt bases then list one of
  // those.
  if (receiptTypes.empty()) receiptTypes = labelTypes;

  std::set<std::string> usedNames;
  // usedNames spans the Native and brand sections, so each Driver name is distinct across the
  // document. A second "DT-4L203" becomes "DT-4L203 2" and a third "DT-4L203 3".
  auto unique = [&](std::string name) {
    std::string candidate = name;
    for (int n = 2; !usedNames.insert(candidate).second; ++n) candidate = name + " " + std::to_string(n);
    return candidate;
  };

  // --- Native: the base models.
  std::vector<BaseModel> bases;
  {
    static const int kWidths[] = {2, 3, 4, 4, 4, 5, 6};
    static const int kDpis[] = {203, 203, 300, 600};
    // Below(5) over these letters makes R (receipt) and M one fifth each and L three fifths.
    // kWidths lists 4 three times, making 4 inch the likeliest label width.
    static const char* kKinds = "RLLLM";
    for (int i = 0; i < options.nativeModels; ++i) {
      BaseModel b;
      const char kind = kKinds[rng.Below(5)];
      b.label = kind != 'R';
      b.transfer = b.label && kind == 'L' && rng.Chance(40);
      b.widthInch = kind == 'R' ? (rng.Chance(50) ? 2 : 3) : kWidths[rng.Below(7)];
      b.dpi = kind == 'R' ? 203 : kDpis[rng.Below(4)];
      // R kinds use escpos and M kinds cpcl. L kinds use tspl, or tsplclr with a 15% chance.
      b.cmd = kind == 'R' ? "escpos" : (kind == 'M' ? "cpcl" : (rng.Chance(15) ? "tsplclr" : "tspl"));
      b.paperType = b.label ? rng.Pick(labelTypes) : rng.Pick(receiptTypes);
      // Only L kinds can be transfer models. Names look like "DT-4L203", or "TT-3L300B" when the
      // model is transfer and the 30% suffix draw hits.
      std::string name = std::string(b.transfer ? "TT-" : "DT-") + std::to_string(b.widthInch) + kind +
                         std::to_string(b.dpi);
      if (rng.Chance(30)) name += static_cast<char>('A' + rng.Below(4));
      b.name = unique(name);
      bases.push_back(b);
    }
  }
  // Writes one self-closing Driver with the full attribute set. index feeds the pid. The random
  // attributes are drawn here during writing, so they come after all the construction draws of
  // every base model.
  auto writeBase = [&](const BaseModel& b, int index) {
    w.Raw("    ");
    w.Open("Driver");
    w.Attr("name", b.name);
    w.Attr("cmd", b.cmd);
    w.Attr("dpi", b.dpi);
    w.Attr("xdpi", b.dpi);
    w.Attr("ydpi", b.dpi);
    w.Attr("headtype", b.transfer ? "DT,TT" : "DT");
    w.Attr("defheadtype", b.transfer ? "TT" : "DT");
    w.Attr("speeds", b.label ? "2,3,4,5,6" : "3,4,5,6,7,8");
    w.Attr("defspeed", b.label ? 4 : 6);
    w.Attr("densitys", "0,15");
    w.Attr("defdensity", 8);
    static const std::vector<std::string> kAccessors = {"", "", "cutter", "cutter\\peeler"};
    w.Attr("accessor", b.label ? rng.Pick(kAccessors) : "cutter");
    // 2 and 3 inch heads are fixed at 48.0 and 72.0 mm. Wider heads take the inch width plus 2.4
    // mm, so 4 inch gives "104.0"; maxwidth adds 6 mm to give "107.6".
    const double headMm = b.widthInch == 2 ? 48.0 : b.widthInch == 3 ? 72.0 : b.widthInch * 25.4 + 2.4;
    w.Attr("headsize", Fixed1(headMm));
    w.Attr("hmargin", "0");
    w.Attr("minwidth", "20");
    w.Attr("maxwidth", Fixed1(b.widthInch * 25.4 + 6.0));
    w.Attr("minlength", "10");
    w.Attr("maxlength", b.label ? "2286" : "3276");
    w.Attr("defgap", b.label ? "3,0" : "0,0");
    w.Attr("defpapersize", b.label ? (b.widthInch >= 4 ? "101.6,152.4" : "50.8,25.4") : (b.widthInch == 2 ? "58,200" : "80,200"));
    w.Attr("paperlist", b.paperType);
    w.Attr("defpapertype", b.label ? "gap" : "continuous");
    w.Attr("feedendpage", b.label ? 1 : 0);
    w.Attr("compress", b.cmd == "escpos" ? "0" : "1");
    w.Attr("graymethod", rng.Below(3));
    w.Attr("threshold", 128);
    w.Attr("rotate", 0);
    w.Attr("usbname", UsbName("Native", b.name));
    w.Attr("vid", Hex4(0x2D37));
    // The pid counts up from 0x4000 by position, so the eleventh base gets "400A"; Hex4 wraps past
    // 0xFFFF.
    w.Attr("pid", Hex4(0x4000 + index));
    // The wizard's attributes, some set to their default, some not set at all.
    if (rng.Chance(20)) w.Attr("btadapter", rng.Chance(50) ? "1" : "0");
    if (rng.Chance(50)) w.Attr("bluetoothdriver", rng.Chance(70) ? "true" : "false");
    w.Attr("wifi", rng.Chance(60) ? "1" : "0");
    w.Attr("lan", rng.Chance(70) ? "1" : "0");
    if (rng.Chance(60)) w.Attr("udpsearch", rng.Chance(60) ? "1" : "0");
    if (rng.Chance(50)) w.Attr("configusbnetwork", rng.Chance(60) ? "1" : "0");
    if (rng.Chance(30)) w.Attr("configbluetoothnetwork", rng.Chance(40) ? "1" : "0");
    if (rng.Chance(40)) w.Attr("languagemonitor", rng.Chance(50) ? "1" : "0");
    if (rng.Chance(15)) w.Attr("customprinttestpage", "1");
    w.Attr("comment", b.label ? "Thermal label printer" : "Thermal receipt printer");
    w.Attr("MeasurementUnits", b.widthInch >= 4 ? "inch" : "mm");
    w.Line("/>");
  };
  w.Line("  <Manufacturer mode=\"Native\">");
  for (size_t i = 0; i < bases.size(); ++i) writeBase(bases[i], static_cast<int>(i));
  w.Line("  </Manufacturer>");

  // --- Brand sections: the remaining models spread over them (at least one each;
  // the package's own brand gets the largest share).
  const int brandCount = std::max(options.sections - 1, 0);
  const std::vector<std::string> brands = BrandNames(rng, brandCount);
  std::vector<int> counts(static_cast<size_t>(brandCount), 1);
  int remaining = std::max(options.totalModels - options.nativeModels, 0);
  if (brandCount > 0) {
    // Each brand first gets one model, and only what is left is shared out. If totalModels minus
    // nativeModels is below the brand count, remaining goes negative, nothing more is handed out,
    // and each brand still keeps its single model.
    remaining -= brandCount;
    std::vector<int> weights(static_cast<size_t>(brandCount));
    int total = 0;
    // The first brand weighs 80 and each other brand between 4 and 43.
    for (int i = 0; i < brandCount; ++i) total += (weights[static_cast<size_t>(i)] = i == 0 ? 80 : 4 + rng.Below(40));
    int given = 0;
    for (int i = 0; i < brandCount && remaining > 0; ++i) {
      // Shares are floored and computed in 64 bits so the product cannot overflow int.
      int share = static_cast<int>(static_cast<int64_t>(remaining) * weights[static_cast<size_t>(i)] / total);
      counts[static_cast<size_t>(i)] += share;
      given += share;
    }
    // The remainder left by flooring goes out one model at a time, starting at the first brand.
    // For example, 3 sections, 10 models and 4 native give two brands and remaining 6 - 2 = 4.
    // Weights 80 and 20 give shares 3 and 0, and the leftover model goes to the first brand:
    // counts 5 and 1, six in all.
    for (int i = 0; given < remaining; i = (i + 1) % brandCount, ++given) ++counts[static_cast<size_t>(i)];
  }

  static const std::vector<std::string> kNumbers = {"58",  "80",  "108", "200", "210", "220", "244", "310",
                                                    "320", "345", "420", "430", "460", "470", "520", "610",
                                                    "2120", "3200", "4200", "4300", "6200"};
  static const std::vector<std::string> kSuffixes = {"", "", "B", "T", "U", "W", "BT", "L", "E", "Plus", "Pro",
                                                     "II", "D", "C"};
  for (int bi = 0; bi < brandCount; ++bi) {
    const std::string& brand = brands[static_cast<size_t>(bi)];
    const std::string prefix = BrandPrefix(brand);
    // Candoria brands, "CandoriaA4O" included by the prefix match, always use the spaced form and
    // skip this draw by short-circuit. Other brands use it with 20% chance.
    const bool spaced = brand.rfind("Candoria", 0) == 0 || rng.Chance(20);  // "Brand designation"
    w.Raw("  ");
    w.Open("Manufacturer");
    w.Attr("mode", brand);
    if (rng.Chance(30)) w.Attr("paperlist", rng.Pick(labelTypes));
    if (rng.Chance(20)) w.Attr("dottedline", "1");
    if (rng.Chance(20)) w.Attr("showcropwnd", "0");
    if (rng.Chance(8)) w.Attr("customprinttestpage", "1");
    w.Line(">");
    for (int mi = 0; mi < counts[static_cast<size_t>(bi)]; ++mi) {
      const BaseModel& base = rng.Pick(bases);
      // Receipt bases get "R" before the number. Prefix "VLM", number "80" and suffix "B" give
      // "VLM-80B", or "Velmora VLM80B" in spaced form; unique may still append " 2".
      std::string designation = (base.label ? "" : "R") + rng.Pick(kNumbers) + rng.Pick(kSuffixes);
      std::string name = unique(spaced ? brand + " " + prefix + designation : prefix + "-" + designation);
      w.Raw("    ");
      w.Open("Driver");
      w.Attr("name", name);
      w.Attr("parent", base.name);
      if (rng.Chance(5)) w.Attr("parentmanufacturer", "Native");
      if (rng.Chance(92)) w.Attr("usbname", UsbName(brand, name));  // else the base model's
      if (rng.Chance(8)) w.Attr("customname", brand + " " + name + " Label Printer");
      if (rng.Chance(6)) w.Attr("comment", brand + " thermal printer");
      if (rng.Chance(10)) w.Attr("wifi", rng.Chance(50) ? "1" : "0");
      if (rng.Chance(10)) w.Attr("lan", rng.Chance(50) ? "1" : "0");
      if (rng.Chance(8)) w.Attr("udpsearch", rng.Chance(50) ? "1" : "0");
      if (rng.Chance(5)) w.Attr("btadapter", "1");
      if (rng.Chance(6)) w.Attr("bluetoothdriver", "0");
      if (rng.Chance(5)) w.Attr("configusbnetwork", "1");
      if (rng.Chance(3)) w.Attr("configbluetoothnetwork", "1");
      if (rng.Chance(4)) w.Attr("languagemonitor", "1");
      if (rng.Chance(3)) w.Attr("customprinttestpage", rng.Chance(50) ? "1" : "0");
      if (rng.Chance(15)) w.Attr("dpi", base.dpi == 203 ? 300 : 203);
      if (rng.Chance(10)) w.Attr("speeds", "2,3,4");
      if (rng.Chance(20)) {
        // The vid steps with the brand index and the pid with the model index inside the brand.
        // For example, the third brand's first model gets vid "1FCB" and pid "2000".
        w.Attr("vid", Hex4(0x1FC9 + bi));
        w.Attr("pid", Hex4(0x2000 + mi));
      }
      // These models close their start tag with ">" and hold a nested Papers element, so they end
      // with an explicit closing tag instead of "/>".
      if (bi == 0 && mi < 2) {  // two models carry their own paper list
        w.Line(">");
        w.Line("     <Papers type=\"OWN\" comment=\"model paper\">");
        w.Line("      <Paper name=\"" + prefix + " 40 x 30 mm\" size=\"40.0, 30.0\"/>");
        w.Line("     </Papers>");
        w.Line("    </Driver>");
      } else {
        w.Line("/>");
      }
    }
    w.Line("  </Manufacturer>");
  }
  w.Line(" </Manufacturers>");

  // --- Form: the paper types.
  w.Line(" <Form>");
  for (const PaperType& t : paperTypes) {
    // Type and comment are escaped by hand here because Line writes raw text.
    w.Line("  <Papers type=\"" + Escape(t.type) + "\" comment=\"" + Escape(t.comment) + "\">");
    for (const auto& [name, size] : t.papers) {
      w.Raw("   ");
      w.Open("Paper");
      w.Attr("name", name);
      w.Attr("size", size);
      // Only receipt papers carry the zero margin.
      if (t.receipt) w.Attr("margin", "0, 0, 0, 0");
      w.Line("/>");
    }
    w.Line("  </Papers>");
  }
  w.Line(" </Form>");
  w.Line("</Drivers>");
  // Moves the buffer out of the local writer instead of copying it.
  return std::move(w.Text());
}

}  // namespace velmora::catalogue_gen
