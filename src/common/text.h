// Text helpers shared by every component: UTF-8 <-> UTF-16 conversion, case folding
// the way Windows folds names (also beyond ASCII, the same on both builds), the value
// forms of the catalogue (booleans and integers), and a checked printf-style formatter.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::text {

// UTF-8 <-> UTF-16. Invalid sequences become U+FFFD; nothing throws.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

// Number of UTF-16 code units the text takes (what wcslen would count).
size_t Utf16Length(std::string_view utf8);

// Simple one-to-one case mappings of the Basic Multilingual Plane.
char32_t FoldUpper(char32_t cp);
char32_t FoldLower(char32_t cp);

// Equality ignoring case, as Windows compares printer, port, driver and control names.
bool EqualsNoCase(std::string_view a, std::string_view b);
// Three-way comparison ignoring case (both sides folded to lower case, compared by
// UTF-16 code unit, like the C runtime's _wcsicmp). <0, 0, >0.
int CompareNoCase(std::string_view a, std::string_view b);
// Case-insensitive containment (search boxes).
bool ContainsNoCase(std::string_view haystack, std::string_view needle);
std::string ToLower(std::string_view s);
std::string ToUpper(std::string_view s);

bool StartsWith(std::string_view s, std::string_view prefix);
bool EndsWith(std::string_view s, std::string_view suffix);
bool StartsWithNoCase(std::string_view s, std::string_view prefix);
bool EndsWithNoCase(std::string_view s, std::string_view suffix);

// Catalogue value forms. A boolean is true when its first character is one of
// "1TYty"; an empty text is false.
bool ParseBool(std::string_view value);
// Optionally signed decimal, or hexadecimal after "0x"/"0X", after leading white
// space; digits stop at the first other character; clamped to the int32 range;
// no digits gives 0.
int32_t ParseInt(std::string_view value);

// Path helpers for Windows-style paths (backslash separated).
std::string WithTrailingBackslash(std::string_view path);

// Formatting: a small type-checked printf. Supports %s, %d, %u, %x, %X, %c, %%
// with optional flags '-', '0', width and (for %s) precision, and the length
// modifiers l/ll/h which are ignored. A format whose conversions do not fit the
// arguments (wrong count or kind) yields std::nullopt-like failure: Format returns
// false and leaves out untouched.
class FormatArg {
 public:
  enum class Kind { Int, UInt, Str };
  FormatArg(int v) : kind_(Kind::Int), i_(v) {}
  FormatArg(long v) : kind_(Kind::Int), i_(v) {}
  FormatArg(long long v) : kind_(Kind::Int), i_(v) {}
  FormatArg(unsigned v) : kind_(Kind::UInt), u_(v) {}
  FormatArg(unsigned long v) : kind_(Kind::UInt), u_(v) {}
  FormatArg(unsigned long long v) : kind_(Kind::UInt), u_(v) {}
  FormatArg(const char* s) : kind_(Kind::Str), s_(s ? s : "") {}
  FormatArg(std::string_view s) : kind_(Kind::Str), s_(s) {}
  FormatArg(const std::string& s) : kind_(Kind::Str), s_(s) {}
  Kind kind() const { return kind_; }
  long long AsInt() const { return kind_ == Kind::UInt ? static_cast<long long>(u_) : i_; }
  unsigned long long AsUInt() const { return kind_ == Kind::Int ? static_cast<unsigned long long>(i_) : u_; }
  std::string_view AsStr() const { return s_; }

 private:
  Kind kind_;
  long long i_ = 0;
  unsigned long long u_ = 0;
  std::string_view s_;
};

bool FormatChecked(std::string_view format, const std::vector<FormatArg>& args, std::string& out);

// Formats; when the format does not fit its arguments, returns `fallback` formatted
// instead (the source text of a translated format); if that does not fit either, the
// fallback text itself.
std::string FormatOr(std::string_view format, std::string_view fallback, const std::vector<FormatArg>& args);

template <typename... Args>
std::string Format(std::string_view format, const Args&... args) {
  std::string out;
  if (!FormatChecked(format, std::vector<FormatArg>{FormatArg(args)...}, out)) return std::string(format);
  return out;
}

}  // namespace velmora::text
