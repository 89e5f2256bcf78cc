/*
 * Unit tests for the text helpers and command-line quoting: UTF-8/UTF-16 conversion with U+FFFD
 * replacement, case-insensitive comparison, lenient boolean and integer parsing, printf-style
 * formatting that checks its arguments, and joining and splitting of arguments. Each test pins
 * down edge cases such as invalid bytes, overflow, mismatched format arguments and quotes or
 * backslashes in arguments.
 */
#include <gtest/gtest.h>

#include <climits>
#include <random>

#include "common/cmdline.h"
#include "common/text.h"

namespace velmora {
namespace {

TEST(Utf, RoundTripAndInvalidInput) {
  const std::string samples[] = {"", "abc", "Gr\xC3\xBC\xC3\x9F" "e", "\xE4\xB8\xAD\xE6\x96\x87", "\xF0\x9F\x96\xA8 printer"};
  // For valid input the round trip must be exact, including the empty string and two-, three- and
  // four-byte sequences.
  for (const std::string& s : samples) EXPECT_EQ(text::Utf16ToUtf8(text::Utf8ToUtf16(s)), s);
  EXPECT_EQ(text::Utf8ToUtf16("\xF0\x9F\x96\xA8").size(), 2u);  // surrogate pair
  // One four-byte character needs two UTF-16 units, so with "ab" added the length is 2 + 2 = 4.
  EXPECT_EQ(text::Utf16Length("\xF0\x9F\x96\xA8" "ab"), 4u);
  // Truncated, overlong and stray bytes become U+FFFD instead of failing.
  EXPECT_EQ(text::Utf8ToUtf16("\xE4\xB8"), u"\xFFFD");
  EXPECT_EQ(text::Utf8ToUtf16("\xC0\x80"), u"\xFFFD");
  EXPECT_EQ(text::Utf8ToUtf16("a\x80" "b"), u"a\xFFFD" "b");
  // An unpaired high surrogate also becomes U+FFFD, which comes out as its three-byte UTF-8 form.
  EXPECT_EQ(text::Utf16ToUtf8(u"\xD800x"), "\xEF\xBF\xBDx");
}

// Folding covers non-ASCII letters as well. Characters without case compare equal only when
// identical.
TEST(CaseFolding, NamesCompareLikeWindows) {
  const struct {
    const char* a;
    const char* b;
    bool equal;
  } cases[] = {
      {"Printer", "PRINTER", true},
      {"USB001", "usb001", true},
      {"\xC3\x84rger", "\xC3\xA4RGER", true},          // Ä / ä
      {"\xD0\x9F\xD1\x80\xD0\xB8", "\xD0\xBF\xD0\xA0\xD0\x98", true},  // Cyrillic При / пРИ
      {"\xCE\xA3", "\xCF\x83", true},                  // Σ / σ
      {"abc", "abd", false},
      {"abc", "abcd", false},
      {"", "", true},
      {"\xE4\xB8\xAD", "\xE4\xB8\xAD", true},          // no case: identical only
  };
  for (const auto& c : cases) EXPECT_EQ(text::EqualsNoCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
  EXPECT_LT(text::CompareNoCase("alpha", "BETA"), 0);
  EXPECT_GT(text::CompareNoCase("Zeta", "beta"), 0);
  EXPECT_EQ(text::CompareNoCase("MiXed", "mixed"), 0);
  // Like the C runtime's case-insensitive compare: letters fold to lower case, so an
  // underscore sorts before letters.
  EXPECT_LT(text::CompareNoCase("A_B", "AAB"), 0);
  // ContainsNoCase searches for a substring anywhere in the text, ignoring case.
  EXPECT_TRUE(text::ContainsNoCase("Velmora VL-420T", "vl-420"));
  EXPECT_FALSE(text::ContainsNoCase("Velmora", "xyz"));
}

TEST(ValueForms, Booleans) {
  // Leading whitespace is not skipped here (" 1" is false), unlike ParseInt. "10" and "Yes" count
  // as true, while "2" and "no" do not.
  for (const char* t : {"1", "T", "Y", "t", "y", "true", "Yes", "10"}) EXPECT_TRUE(text::ParseBool(t)) << t;
  for (const char* f : {"", "0", "F", "false", "no", " 1", "n", "2"}) EXPECT_FALSE(text::ParseBool(f)) << f;
}

// ParseInt skips leading whitespace, takes a sign and a 0x/0X prefix, and stops at the first
// non-digit ("12abc" gives 12, "3.9" gives 3). No digits gives 0. Overflow clamps to the int32
// limits, so "2147483648" gives INT32_MAX and "-2147483649" gives INT32_MIN.
TEST(ValueForms, Integers) {
  const struct {
    const char* text;
    int32_t value;
  } cases[] = {
      {"0", 0},           {"42", 42},           {"-7", -7},          {"+5", 5},
      {"  12", 12},       {"\t\n-3", -3},       {"0x1F", 31},        {"0X1f", 31},
      {"-0x10", -16},     {"12abc", 12},        {"0x", 0},           {"abc", 0},
      {"", 0},            {"2147483647", INT32_MAX}, {"2147483648", INT32_MAX},
      {"99999999999999999999", INT32_MAX},     {"-2147483648", INT32_MIN}, {"-2147483649", INT32_MIN},
      {"0xFFFFFFFFFF", INT32_MAX},              {"3.9", 3},
  };
  for (const auto& c : cases) EXPECT_EQ(text::ParseInt(c.text), c.value) << c.text;
}

// Flags, width, precision and the l modifier (%ls, %lu) are accepted and applied as printf would.
TEST(Format, CheckedAgainstItsArguments) {
  EXPECT_EQ(text::Format("%s(%d)", std::string("Shop"), 2), "Shop(2)");
  EXPECT_EQ(text::Format("%04d-%02d-%02d %03d", 2026, 12, 8, 7), "2026-12-08 007");
  EXPECT_EQ(text::Format("%-5s|%5s|", "ab", "cd"), "ab   |   cd|");
  EXPECT_EQ(text::Format("%x %X %u %%", 255, 255, 7u), "ff FF 7 %");
  EXPECT_EQ(text::Format("%d", -12), "-12");
  EXPECT_EQ(text::Format("%05d", -12), "-0012");
  EXPECT_EQ(text::Format("%.2s", "abcdef"), "ab");
  EXPECT_EQ(text::Format("%ls and %lu", "wide", 3u), "wide and 3");
  // A format that does not fit its arguments never reads a missing one.
  std::string out = "untouched";
  EXPECT_FALSE(text::FormatChecked("%s %s", {text::FormatArg("one")}, out));
  EXPECT_FALSE(text::FormatChecked("%d", {text::FormatArg("text")}, out));
  EXPECT_FALSE(text::FormatChecked("%s", {text::FormatArg(3)}, out));
  EXPECT_FALSE(text::FormatChecked("%s", {text::FormatArg("a"), text::FormatArg("b")}, out));
  // A lone trailing % is rejected, and %n is rejected even with an argument.
  EXPECT_FALSE(text::FormatChecked("100%", {}, out));
  EXPECT_FALSE(text::FormatChecked("%n", {text::FormatArg(1)}, out));
  EXPECT_EQ(out, "untouched");
  // When the arguments do not fit, Format returns the pattern text unchanged.
  EXPECT_EQ(text::Format("%s %s", "only"), "%s %s");
  // FormatOr uses the second pattern when the first does not fit the arguments. When neither fits,
  // pattern text comes back as is.
  EXPECT_EQ(text::FormatOr("%d files", "%s files", {text::FormatArg("three")}), "three files");
  EXPECT_EQ(text::FormatOr("%d", "%d", {text::FormatArg("x")}), "%d");
}

// Join followed by SplitArguments must give back the same list, including empty arguments, quotes,
// tabs and runs of backslashes.
TEST(CommandLine, QuotingRoundTrips) {
  const std::vector<std::string> cases[] = {
      {"-install", "-name", "My Printer"},
      {"", "a\"b", "c:\\path with space\\", "trail\\\\"},
      {"\\\\server\\share", "\"", "\\\"", "tab\there"},
      {"-path", "C:\\Users\\A\\settings \"v2\".dat"},
  };
  for (const auto& args : cases) EXPECT_EQ(cmdline::SplitArguments(cmdline::Join(args)), args) << cmdline::Join(args);
  // The fixed seed makes the 500 random lists repeatable. The alphabet is weighted toward blank,
  // tab, backslash, quote and dash.
  std::mt19937 rng(7);
  const char alphabet[] = "ab \\\"\t-";
  for (int round = 0; round < 500; ++round) {
    // Each list has 0 to 3 arguments of 0 to 7 characters each. `sizeof alphabet - 1` leaves out
    // the terminating NUL.
    std::vector<std::string> args(rng() % 4);
    for (auto& a : args)
      for (size_t n = rng() % 8; n; --n) a.push_back(alphabet[rng() % (sizeof alphabet - 1)]);
    ASSERT_EQ(cmdline::SplitArguments(cmdline::Join(args)), args) << cmdline::Join(args);
  }
  // A doubled quote inside quotes is one quote and ends the quoted part.
  EXPECT_EQ(cmdline::SplitArguments("\"a\"\"b\" c"), (std::vector<std::string>{"a\"b c"}));
  // Two backslashes before a quote give one backslash, and the quote opens a quoted part. Blanks
  // outside quotes are dropped.
  EXPECT_EQ(cmdline::SplitArguments("  a\\\\\"b c\"  "), (std::vector<std::string>{"a\\b c"}));
  EXPECT_EQ(cmdline::QuoteArgument("plain"), "plain");
  // An empty argument must be quoted so it survives splitting. A trailing backslash is doubled
  // inside quotes so that it does not escape the closing quote.
  EXPECT_EQ(cmdline::QuoteArgument(""), "\"\"");
  EXPECT_EQ(cmdline::QuoteArgument("a b\\"), "\"a b\\\\\"");
}

}  // namespace
}  // namespace velmora
