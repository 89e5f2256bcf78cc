// The INF reader's parsing rules, on the fixtures under tests/data/inf (the same files the
// contract test reads with the system's setup library) and on bad input made in memory.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "common/text.h"
#include "engine/inf_file.h"
#include "platform/errors.h"

namespace velmora::engine {
namespace {

// This is the byte form of the fixture reader for Parse. A failed open is recorded and gives an
// empty vector.
std::vector<uint8_t> ReadFixture(const std::string& name) {
  std::ifstream in(std::string(VELMORA_TEST_DATA) + "/inf/" + name, std::ios::binary);
  EXPECT_TRUE(in.good()) << name;
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> Bytes(std::string_view text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// Control characters in a value are made visible so that they cannot be mistaken for Dump's own
// line ends. CR becomes \r, a tab becomes \t, and any other byte below 0x20 becomes \xNN, so a
// newline shows as \x0a. Bytes from 0x20 up, including UTF-8, pass through unchanged.
std::string Escaped(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Every section but [Version]: "[name]", then one "<key> = <value>,<value>" per line.
std::string Dump(const CInfFile& inf) {
  std::string out;
  // [Version] is skipped, matched ignoring case, so the expected texts never repeat the header. An
  // empty key prints as "<>".
  for (const InfSection& section : inf.Sections()) {
    if (text::EqualsNoCase(section.name, "Version")) continue;
    out += "[" + Escaped(section.name) + "]\n";
    for (const InfLine& line : section.lines) {
      out += "<" + Escaped(line.key) + "> =";
      // The first value is preceded by " <" and the rest by ",<". For example, key "k" with values
      // {"1", ""} prints "<k> = <1>,<>".
      for (size_t i = 0; i < line.values.size(); ++i) out += (i ? ",<" : " <") + Escaped(line.values[i]) + ">";
      out += "\n";
    }
  }
  return out;
}

// These lines end in LF alone, unlike the CRLF header of the other test file. Both forms must
// parse.
const char* const kVersion = "[Version]\nSignature=\"$Windows NT$\"\nClass=Printer\n";

TEST(InfParser, Fixtures) {
  const struct {
    const char* file;
    std::string expected;
  } cases[] = {
      {"fields.inf",
       "[Fields]\n"
       "<key> = <value>\n"
       "<key> = <v1>,<v2>,<v3>\n"
       "<spaced  key> = <inner  spaces  kept>,<b>\n"
       "<tab\\tkey> = <x>,<y>\n"
       "<single> = <single>\n"              // no '=': field 0 is the only value
       "<> = <first>,<second>\n"            // no '=' and several values: no key
       "<> = <first>,<second=third>\n"      // '=' after a ',' is text
       "<> = <no key>,<x>\n"
       "<a> = <>,<>,<c>\n"
       "<> = <>,<>,<>\n"
       "<> = <>,<>\n"
       "<a> = <>\n"
       "<> = <>\n"
       "<last> = <1>,<>\n"
       "<k> = <v=w>\n"},
      {"quotes.inf",
       "[Quotes]\n"
       "<k> = <quoted value>\n"
       "<k> = <  padded  >\n"
       "<k> = < a >,< b >,<c>\n"
       "<k> = <say \"hi\">\n"
       "<k> = <>\n"
       "<k> = <>,<>\n"
       "<k> = <a;b>\n"
       "<k> = <a,b>,<c>\n"
       "<k> = <abcdef>\n"
       "<k> = <ab cd>\n"
       "<k> = < x>\n"        // white space after a quote is inside the value
       "<k> = <a    >\n"
       "<quoted key> = <v>\n"
       "<a=b> = <a=b>\n"
       "<k\"q> = <v>\n"
       "<> = <empty key>\n"
       "<> = <>\n"
       "<k> = <back\\slash\\>\n"},
      {"comments.inf",
       "[Comments]\n"
       "<k> = <v>\n"
       "<k> = <v>\n"
       "<key> = <key>\n"
       "<k2> = <k2>\n"
       "<k> = <a;b>\n"
       "[Header]\n"
       "<k> = <1>\n"},
      {"continuation.inf",
       "[Continued]\n"
       "<abcd> = <ef>\n"
       "<key> = <joined>\n"
       "<k> = <one>,<two>,<three>\n"
       "<k> = <vw>\n"
       "<k> = <ab>\n"
       "<k> = <ab>\n"
       "<k> = <mid\\dle>\n"
       "<k> = <a\\ \\ b>\n"
       "<k> = <in\\>\n"
       "<k> = <before>\n"
       "<after> = <1>\n"
       "<k> = <x[Swallowed]>\n"  // a continued line takes the next line, even a header
       "<k> = <after the swallowed header>\n"
       "<only> = <continued>\n"
       "<k> = <not continued>\n"
       "<k> = <eof>,<>\n"},      // a continuation at the end of the file
      {"duplicates.inf",
       "[First]\n"
       "<k> = <1>\n"
       "<k> = <2>\n"
       "<k> = <3>\n"
       "[Second]\n"
       "<s> = <1>\n"
       "<s> = <2>\n"
       "[Empty]\n"
       "[Empty2]\n"},
      {"strings.inf",
       "[Subst]\n"
       "<k> = <Acme>\n"
       "<k> = <Acme>\n"
       "<k> = <Acme>\n"
       "<k> = <Acme Printers>\n"
       "<k> = <AcmeAcme>\n"
       "<k> = <100%>\n"
       "<k> = <%Mfg%>\n"
       "<k> = <%Unknown%>\n"
       "<k> = <%Unknown%Mfg%>\n"
       "<k> = <50%>\n"
       "<k> = <%>\n"
       "<k> = <%>\n"
       "<k> = <spaced>\n"
       "<k> = <first>\n"
       "<k> = <%Mfg%>\n"  // a string's own tokens are not expanded again
       "<k> = <  padded; with semicolon  >\n"
       "<k> = <a,b>\n"
       "<k> = <first>\n"
       "<token key> = <in the key>\n"
       "<k> = <Acme>\n"
       "[Strings]\n"
       "<Mfg> = <Acme>\n"
       "<Spaced Key> = <spaced>\n"
       "<List> = <first>,<second>\n"
       "<Raw> = <Acme>\n"
       "<Quoted> = <  padded; with semicolon  >\n"
       "<Comma> = <a,b>\n"
       "<Dup> = <first>\n"
       "<DUP> = <second>\n"
       "<KeyToken> = <token key>\n"
       "<Late> = <late value>\n"},
      {"line_ends.inf",
       "[LF]\n"
       "<k> = <lf only>\n"
       "[CRLF]\n"
       "<k> = <crlf>\n"
       "<k> = <lone\\rreturn>\n"
       "[Mixed]\n"
       "<k> = <1>\n"
       "<k> = <2>\n"},
      {"ctrl_z.inf",
       "[A]\n"
       "<k> = <before>\n"
       "<k> = <cut>\n"},
      {"whitespace.inf",
       "[Blanks]\n"
       "<k> = <no-break>\n"
       "<k> = <ideographic>\n"
       "<k> = <em>\n"
       "<k> = <\u200bzero width\u200b>\n"
       "<k> = <\ufeffbom\ufeff>\n"
       "<k> = <vt>\n"},
      {"unicode_sections.inf",
       "[\u00c4pfel]\n"
       "<k> = <1>\n"
       "<k> = <2>\n"
       "[Stra\u00dfe]\n"
       "<k> = <3>\n"
       "[STRASSE]\n"
       "<k> = <4>\n"},
      {"unterminated_quote_crlf.inf",
       "[A]\n"
       "<k> = <open\\r>\n"
       "<k> = <a>,<b  \\r>\n"
       "<next> = <1>\n"},
      {"ansi_1252.inf",
       "[Ansi]\n"
       "<k> = <caf\u00e9 \u20ac5 \u2122>\n"
       "<\u00c9tiquette> = <\u00fc>\n"},
      {"signature_chicago.inf", "[A]\n<k> = <1>\n"},
      {"signature_win95.inf", ""},
      {"signature_second_version.inf", "[Other]\n<k> = <1>\n"},
      {"classguid_printer.inf", "[A]\n<k> = <1>\n"},
      {"class_token.inf", "[Strings]\n<PrinterClass> = <Printer>\n"},
      {"section_name_255.inf", "[" + std::string(255, 's') + "]\n<k> = <1>\n"},
  };
  // Every fixture must parse with Error 0 and dump to exactly the expected text. A fixture that
  // fails to parse stops the test, with its error shown in hex.
  for (const auto& c : cases) {
    CInfFile inf;
    ASSERT_TRUE(inf.Parse(ReadFixture(c.file))) << c.file << " error " << std::hex << inf.Error();
    EXPECT_EQ(inf.Error(), 0u) << c.file;
    EXPECT_EQ(Dump(inf), c.expected) << c.file;
  }
}

TEST(InfParser, SectionsKeepFileOrderAndMergeIgnoringCase) {
  CInfFile inf;
  ASSERT_TRUE(inf.Parse(ReadFixture("duplicates.inf")));
  std::vector<std::string> names;
  for (const InfSection& s : inf.Sections()) names.push_back(s.name);
  // Duplicate section headers merge into one entry. The order and spelling are those of the first
  // appearance.
  EXPECT_EQ(names, (std::vector<std::string>{"Version", "First", "Second", "Empty", "Empty2"}));
  ASSERT_NE(inf.FindSection("EMPTY2"), nullptr);
  EXPECT_TRUE(inf.FindSection("empty2")->lines.empty());
  // FindSection returns a pointer into Sections(), so it must equal the address of the second
  // entry.
  EXPECT_EQ(inf.FindSection("fIrSt"), &inf.Sections()[1]);
  EXPECT_EQ(inf.FindSection("Missing"), nullptr);
  // Letters beyond ASCII fold the way Windows folds names.
  ASSERT_TRUE(inf.Parse(ReadFixture("unicode_sections.inf")));
  // The object is reused, so this Parse replaces the earlier sections. ä and Ä fold together, so
  // both headers' lines land in one section: two lines. "strasse" finds only [STRASSE] with its
  // one line, so ß is not folded into SS.
  ASSERT_NE(inf.FindSection("\u00e4PFEL"), nullptr);
  EXPECT_EQ(inf.FindSection("\u00e4PFEL")->lines.size(), 2u);
  EXPECT_EQ(inf.FindSection("strasse")->lines.size(), 1u);
}

TEST(InfParser, EncodingsGiveTheSameText) {
  const std::string expected =
      "[Manufacturer]\n"
      "<\u00dcn\u00efcode Printers \u682a\u5f0f\u4f1a\u793e> = <Mfg>,<NTamd64>\n"
      "[Mfg.NTamd64]\n"
      "<Caf\u00e9 \u00c9tiquette 80> = <Install>,<USBPRINT\\Cafe80>\n"
      "<\u6253\u5370\u673a 58mm> = <Install>,<USBPRINT\\Dayin58>\n"
      "<\u03a9mega> = <Install>,<USBPRINT\\Omega>\n"
      "[Strings]\n"
      "<Mfg> = <\u00dcn\u00efcode Printers \u682a\u5f0f\u4f1a\u793e>\n";
  // The same text is stored as UTF-16 with and without a BOM and as UTF-8 with and without a BOM.
  // Each must give the same dump and the same substituted provider.
  for (const char* file : {"utf16_bom.inf", "utf16_nobom.inf", "utf8_bom.inf", "utf8_nobom.inf"}) {
    CInfFile inf;
    ASSERT_TRUE(inf.Parse(ReadFixture(file))) << file;
    EXPECT_EQ(Dump(inf), expected) << file;
    EXPECT_EQ(inf.GetProvider(), "\u00dcn\u00efcode Printers \u682a\u5f0f\u4f1a\u793e") << file;
  }
}

TEST(InfParser, LongFieldsAreCut) {
  CInfFile inf;
  ASSERT_TRUE(inf.Parse(ReadFixture("long_fields.inf")));
  const InfSection* s = inf.FindSection("Long");
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->lines.size(), 5u);
  // Over-long values and keys in long_fields.inf are cut to kInfMaxFieldLength, and the field
  // after a cut value is still read.
  EXPECT_EQ(s->lines[0].values, (std::vector<std::string>{std::string(kInfMaxFieldLength, 'v'), "short"}));
  EXPECT_EQ(s->lines[1].key, std::string(kInfMaxFieldLength, 'K'));
  EXPECT_EQ(s->lines[2].values.front(), std::string(kInfMaxFieldLength, 'q'));
  EXPECT_EQ(s->lines[3].values.front(), std::string(511, 'e'));
  // A line of 301 values keeps all of them, ending with "end".
  ASSERT_EQ(s->lines[4].values.size(), 301u);
  EXPECT_EQ(s->lines[4].values.back(), "end");

  // Substitution makes a value grow up to the string limit, not beyond.
  std::string big = kVersion + std::string("[Strings]\nbig=\"") + std::string(400, 'x') + "\"\n[T]\nk=";
  // The string is 400 characters. Twelve substitutions would give 4800, which is cut to
  // kInfMaxStringLength. Two give 800, which is under the limit and kept whole.
  for (int i = 0; i < 12; ++i) big += "%big%";
  big += "\nm=%big%%big%\n";
  ASSERT_TRUE(inf.Parse(Bytes(big)));
  EXPECT_EQ(inf.FindLine("T", "k")->values.front(), std::string(kInfMaxStringLength, 'x'));
  EXPECT_EQ(inf.FindLine("T", "m")->values.front(), std::string(800, 'x'));
  // The cut never splits a surrogate pair: 255 of U+1F5A8 is 510 code units, a 256th
  // would end at 512.
  std::string emoji;
  for (int i = 0; i < 256; ++i) emoji += "\xF0\x9F\x96\xA8";
  ASSERT_TRUE(inf.Parse(Bytes(kVersion + std::string("[T]\nk=") + emoji + "\n")));
  // Each character is four UTF-8 bytes and two UTF-16 units. So the expected value is the first
  // 255 * 4 = 1020 bytes.
  EXPECT_EQ(inf.FindLine("T", "k")->values.front(), emoji.substr(0, 255 * 4));
}

TEST(InfParser, FilesTheSetupLibraryRefuses) {
  const struct {
    const char* file;
    uint32_t error;
    uint32_t line;
  } cases[] = {
      {"bad_no_signature.inf", kInfErrorWrongInfStyle, 0},
      {"bad_no_version.inf", kInfErrorWrongInfStyle, 0},
      {"bad_signature.inf", kInfErrorWrongInfStyle, 0},
      {"bad_signature_quoted_space.inf", kInfErrorWrongInfStyle, 0},
      {"bad_signature_first_wins.inf", kInfErrorWrongInfStyle, 0},
      {"bad_signature_token.inf", kInfErrorWrongInfStyle, 0},  // the signature is not substituted
      {"bad_line_before_section.inf", kInfErrorExpectedSectionName, 1},
      {"bad_unterminated_section.inf", kInfErrorBadSectionNameLine, 6},
      {"bad_unterminated_section_eof.inf", kInfErrorBadSectionNameLine, 4},
      {"bad_section_name_too_long.inf", kInfErrorSectionNameTooLong, 4},
      {"bad_empty.inf", kInfErrorEmptyFile, 0},
      {"bad_utf16_big_endian.inf", kInfErrorGeneralSyntax, 1},
      {"bad_class_image.inf", kInfErrorClassMismatch, 0},
      {"bad_class_missing.inf", kInfErrorClassMismatch, 0},
  };
  // fields.inf is parsed first in each case. The checks after the refused file then prove that a
  // failed Parse drops every earlier section. ErrorLine is 0 for whole-file faults such as the
  // signature, class or empty file, and the file's line number for syntax faults.
  for (const auto& c : cases) {
    CInfFile inf;
    ASSERT_TRUE(inf.Parse(ReadFixture("fields.inf")));
    EXPECT_FALSE(inf.Parse(ReadFixture(c.file))) << c.file;
    EXPECT_EQ(inf.Error(), c.error) << c.file << std::hex << " got " << inf.Error();
    EXPECT_EQ(inf.ErrorLine(), c.line) << c.file;
    EXPECT_TRUE(inf.Sections().empty()) << c.file;  // nothing of the earlier file is left
    EXPECT_EQ(inf.FindSection("Fields"), nullptr) << c.file;
  }
}

TEST(InfParser, TextBeforeTheFirstSection) {
  const struct {
    std::string text;
    bool opens;
    uint32_t line;
    std::vector<std::string> sections;
  } cases[] = {
      {"; comment\n\n  \t\n" + std::string(kVersion), true, 0, {"Version"}},
      {"\n\nstray\n" + std::string(kVersion), false, 3, {}},
      // A file with a [Strings] section skips such text, a character at a time: a '[' on
      // the stray line still opens a section and a ';' a comment.
      {"stray\n" + std::string(kVersion) + "[Strings]\n", true, 0, {"Version", "Strings"}},
      {"ab\"[X]\"\n" + std::string(kVersion) + "[strings]\n", true, 0, {"X", "Version", "strings"}},
      {"ab;[X]\n" + std::string(kVersion) + "[Strings]\n", true, 0, {"Version", "Strings"}},
      {"stray\n" + std::string(kVersion) + "[Strings.0409]\n", false, 1, {}},
  };
  for (const auto& c : cases) {
    CInfFile inf;
    EXPECT_EQ(inf.Parse(Bytes(c.text)), c.opens) << c.text;
    EXPECT_EQ(inf.ErrorLine(), c.line) << c.text;
    EXPECT_EQ(inf.Error(), c.opens ? 0u : kInfErrorExpectedSectionName) << c.text;
    std::vector<std::string> names;
    for (const InfSection& s : inf.Sections()) names.push_back(s.name);
    EXPECT_EQ(names, c.sections) << c.text;
  }
}

TEST(InfParser, NulCharacters) {
  CInfFile inf;
  // Padding at the end is dropped.
  std::string padded = kVersion + std::string("[A]\nk=v\n");
  padded.append(3, '\0');
  ASSERT_TRUE(inf.Parse(Bytes(padded)));
  EXPECT_EQ(Dump(inf), "[A]\n<k> = <v>\n");
  // Inside the text it is not an INF.
  std::string inside = kVersion + std::string("[A]\nk=v\nm=a");
  inside += '\0';
  inside += "b\nz=1\n";
  EXPECT_FALSE(inf.Parse(Bytes(inside)));
  EXPECT_EQ(inf.Error(), kInfErrorGeneralSyntax);
  EXPECT_EQ(inf.ErrorLine(), 6u);
}

TEST(InfParser, EndlessAndUnterminatedInput) {
  const struct {
    std::string tail;
    std::string expected;
  } cases[] = {
      {"k=a,\\", "[A]\n<k> = <a>,<>\n"},
      {"k=a\\\\\\\\", "[A]\n<k> = <a>\n"},
      {"\\", "[A]\n<> = <>\n"},
      {"\\\n\\\n\\\n", "[A]\n<> = <>\n"},
      {"k=\"open", "[A]\n<k> = <open>\n"},
      {"k=\"open\\\nm=1", "[A]\n<k> = <open\\>\n<m> = <1>\n"},
      {"k=a ;\\", "[A]\n<k> = <a>\n"},
      {"\"", "[A]\n<> = <>\n"},
      {"=", "[A]\n<> = <>\n"},
      {"k=%unterminated", "[A]\n<k> = <%unterminated>\n"},
  };
  // Notes on the cases: a backslash at the end of the file still ends the line, and a trailing
  // comma adds an empty value. An unclosed quote runs to the end of its line. A lone quote or '='
  // gives a line with an empty key and one empty value. An unclosed %token stays literal.
  for (const auto& c : cases) {
    CInfFile inf;
    ASSERT_TRUE(inf.Parse(Bytes(kVersion + std::string("[A]\n") + c.tail))) << c.tail;
    EXPECT_EQ(Dump(inf), c.expected) << c.tail;
  }
}

TEST(InfParser, HugeInputStaysBounded) {
  CInfFile inf;
  // One line of 1 MB: the value is cut, the next line is still read.
  std::string huge = kVersion + std::string("[A]\nk=") + std::string(1u << 20, 'x') + ",y\nnext=1\n";
  // The value is cut at kInfMaxFieldLength, but reading goes on to the end of the line. The ",y"
  // after it still becomes the last value, and the next line is still read.
  ASSERT_TRUE(inf.Parse(Bytes(huge)));
  EXPECT_EQ(inf.FindLine("A", "k")->values.front().size(), kInfMaxFieldLength);
  EXPECT_EQ(inf.FindLine("A", "k")->values.back(), "y");
  EXPECT_NE(inf.FindLine("A", "next"), nullptr);

  // Many small sections and lines.
  std::string many = kVersion;
  // 20000 sections plus [Version] make 20001. The last one is found with a different case for both
  // section and key.
  for (int i = 0; i < 20000; ++i) many += "[S" + std::to_string(i) + "]\nk=" + std::to_string(i) + "\n";
  ASSERT_TRUE(inf.Parse(Bytes(many)));
  EXPECT_EQ(inf.Sections().size(), 20001u);
  EXPECT_EQ(inf.FindLine("s19999", "K")->values.front(), "19999");

  // Input whose parsed form would take far more memory than the input itself is refused.
  std::string commas = kVersion + std::string("[A]\nk=") + std::string(5u << 20, ',');
  // Each comma starts another empty value, so five mebibytes of commas would make millions of
  // values. Parse refuses with not-enough-memory and keeps no sections.
  EXPECT_FALSE(inf.Parse(Bytes(commas)));
  EXPECT_EQ(inf.Error(), platform::kErrorNotEnoughMemory);
  EXPECT_TRUE(inf.Sections().empty());

  // Input one byte over kInfMaxFileBytes is refused with the same error.
  std::vector<uint8_t> tooLarge(kInfMaxFileBytes + 1, ' ');
  EXPECT_FALSE(inf.Parse(tooLarge));
  EXPECT_EQ(inf.Error(), platform::kErrorNotEnoughMemory);
}

TEST(InfParser, BinaryGarbageNeverBreaksTheReader) {
  // Random bytes, and random mixes of the characters the parser treats specially, after a
  // valid header and on their own; whatever they give, the reader answers and what it
  // holds is consistent.
  std::mt19937 random(20240615);
  const std::string special = "[]=,;\"\\%\r\n\t \x1a";
  for (int round = 0; round < 3000; ++round) {
    std::string body;
    const size_t length = random() % 400;
    for (size_t i = 0; i < length; ++i) {
      const uint32_t r = random();
      // An odd draw takes one of the special characters, chosen by the remaining bits. An even
      // draw takes an arbitrary byte from bits 8 and up.
      body += (r & 1) ? special[(r >> 1) % special.size()] : static_cast<char>(r >> 8);
    }
    // Each body is tried twice. The first time it follows a header whose [Strings] entries a and b
    // name each other, which checks that substitution ends. The second time it stands alone, with
    // no signature.
    for (const std::string& input : {kVersion + std::string("[Strings]\na=%b%\nb=%a%\n[T]\n") + body, body}) {
      CInfFile inf;
      const bool opened = inf.Parse(Bytes(input));
      // Whatever the input, these rules must hold. Parse succeeds exactly when Error is 0.
      // FindSection finds the same section by its upper-cased name. Every line holds at least one
      // value. No value exceeds kInfMaxStringLength UTF-16 units.
      EXPECT_EQ(opened, inf.Error() == 0);
      for (const InfSection& s : inf.Sections()) {
        EXPECT_EQ(inf.FindSection(s.name)->name, inf.FindSection(text::ToUpper(s.name))->name);
        for (const InfLine& line : s.lines) {
          EXPECT_FALSE(line.values.empty());
          for (const std::string& v : line.values) EXPECT_LE(text::Utf16Length(v), kInfMaxStringLength);
        }
      }
    }
  }
}

}  // namespace
}  // namespace velmora::engine
