/*
 * Converts between UTF-8 and UTF-16 and compares and folds case by code point. Every routine reads
 * UTF-8 through Decode, which turns each bad sequence into U+FFFD, and writes through Encode or
 * Units; case folding goes through the sorted run tables of the included table file and maps only
 * the Basic Multilingual Plane. The remaining helpers parse the catalogue's boolean and integer
 * forms and run a small type-checked printf, from which FormatOr and the header's Format fall back
 * when a format does not fit its arguments.
 */
#include "common/text.h"

#include <algorithm>
#include <climits>

namespace velmora::text {
namespace {

// One run of a fold table: from first to last, every step-th code point counted from first maps by
// adding delta.
struct CaseRun {
  char32_t first;
  char32_t last;
  int delta;
  int step;
};
#include "common/casefold_table.inc"

template <size_t N>
char32_t MapThrough(const CaseRun (&runs)[N], char32_t cp) {
  // Code points above the Basic Multilingual Plane are never mapped.
  if (cp > 0xFFFF) return cp;
  // Runs are sorted by `first`; find the last run starting at or before cp.
  auto it = std::upper_bound(std::begin(runs), std::end(runs), cp,
                             [](char32_t v, const CaseRun& r) { return v < r.first; });
  if (it == std::begin(runs)) return cp;
  --it;
  if (cp > it->last) return cp;
  // For a run with first 0x100, last 0x10F, step 2 and delta 1, 0x102 maps to 0x103 while 0x103,
  // at an odd offset, stays as it is.
  if ((cp - it->first) % static_cast<char32_t>(it->step) != 0) return cp;
  return static_cast<char32_t>(static_cast<int>(cp) + it->delta);
}

// Decodes one code point from UTF-8 at s[i], advancing i. Invalid bytes give U+FFFD.
char32_t Decode(std::string_view s, size_t& i) {
  // The caller must ensure i < s.size().
  unsigned char c = static_cast<unsigned char>(s[i++]);
  if (c < 0x80) return c;
  int extra;
  char32_t cp;
  if ((c & 0xE0) == 0xC0) {
    extra = 1;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    extra = 2;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    extra = 3;
    cp = c & 0x07;
  } else {
    return 0xFFFD;
  }
  for (int k = 0; k < extra; ++k) {
    // A missing or non-continuation byte ends the sequence without being consumed, so it is read
    // again as the next lead byte.
    if (i >= s.size()) return 0xFFFD;
    unsigned char cc = static_cast<unsigned char>(s[i]);
    if ((cc & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (cc & 0x3F);
    ++i;
  }
  static const char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  // Overlong forms fail: C0 80 decodes to 0, below kMin[1] of 0x80, and gives U+FFFD; so do values
  // past U+10FFFF and surrogate code points.
  if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
  return cp;
}

void Encode(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Appends the UTF-16 code units of cp, folded with `fold` per code unit.
template <typename Fold>
void Units(std::string_view s, Fold fold, std::u16string& out) {
  size_t i = 0;
  while (i < s.size()) {
    char32_t cp = fold(Decode(s, i));
    if (cp >= 0x10000) {
      cp -= 0x10000;
      // For U+1F600 the subtraction leaves 0xF600, giving the units 0xD83D and then 0xDE00.
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
}

}  // namespace

char32_t FoldUpper(char32_t cp) {
  if (cp < 0x80) return (cp >= 'a' && cp <= 'z') ? cp - 32 : cp;
  return MapThrough(kUpperRuns, cp);
}

char32_t FoldLower(char32_t cp) {
  if (cp < 0x80) return (cp >= 'A' && cp <= 'Z') ? cp + 32 : cp;
  return MapThrough(kLowerRuns, cp);
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  // Each UTF-8 byte yields at most one UTF-16 unit, so the byte count bounds the result.
  out.reserve(utf8.size());
  Units(utf8, [](char32_t c) { return c; }, out);
  return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (size_t i = 0; i < utf16.size(); ++i) {
    char32_t cu = utf16[i];
    if (cu >= 0xD800 && cu <= 0xDBFF) {
      // A high surrogate counts only when a low one follows; any unpaired surrogate becomes
      // U+FFFD.
      if (i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
        char32_t lo = utf16[++i];
        Encode(0x10000 + ((cu - 0xD800) << 10) + (lo - 0xDC00), out);
      } else {
        Encode(0xFFFD, out);
      }
    } else if (cu >= 0xDC00 && cu <= 0xDFFF) {
      Encode(0xFFFD, out);
    } else {
      Encode(cu, out);
    }
  }
  return out;
}

size_t Utf16Length(std::string_view utf8) {
  size_t n = 0, i = 0;
  while (i < utf8.size()) n += Decode(utf8, i) >= 0x10000 ? 2 : 1;
  return n;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    // Compared code point by code point, so characters whose folds take different byte counts
    // still match; both strings must be used up together.
    if (FoldUpper(Decode(a, i)) != FoldUpper(Decode(b, j))) return false;
  }
  return i == a.size() && j == b.size();
}

int CompareNoCase(std::string_view a, std::string_view b) {
  std::u16string ua, ub;
  Units(a, FoldLower, ua);
  Units(b, FoldLower, ub);
  // Ordered by UTF-16 unit, so a supplementary character, held as surrogates from 0xD800, sorts
  // before U+E000 to U+FFFF.
  return ua.compare(ub) < 0 ? -1 : (ua == ub ? 0 : 1);
}

std::string ToLower(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) Encode(FoldLower(Decode(s, i)), out);
  return out;
}

std::string ToUpper(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) Encode(FoldUpper(Decode(s, i)), out);
  return out;
}

bool ContainsNoCase(std::string_view haystack, std::string_view needle) {
  // An empty needle is always found.
  return ToUpper(haystack).find(ToUpper(needle)) != std::string::npos;
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }
bool EndsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  // Compares the first prefix.size() bytes of s, so a match needs the same byte length on both
  // sides.
  return s.size() >= prefix.size() && EqualsNoCase(s.substr(0, prefix.size()), prefix);
}
bool EndsWithNoCase(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && EqualsNoCase(s.substr(s.size() - suffix.size()), suffix);
}

bool ParseBool(std::string_view value) {
  if (value.empty()) return false;
  // Only the first character counts: "yes" and "True" are true, while " 1" and "false" are false.
  switch (value[0]) {
    case '1':
    case 'T':
    case 'Y':
    case 't':
    case 'y':
      return true;
    default:
      return false;
  }
}

int32_t ParseInt(std::string_view v) {
  size_t i = 0;
  while (i < v.size() && (v[i] == ' ' || v[i] == '\t' || v[i] == '\n' || v[i] == '\r' || v[i] == '\v' || v[i] == '\f')) ++i;
  bool neg = false;
  if (i < v.size() && (v[i] == '+' || v[i] == '-')) neg = v[i++] == '-';
  int base = 10;
  // With "0x" and no hex digits after it the result is 0; "  -0x1F" gives -31.
  if (i + 1 < v.size() && v[i] == '0' && (v[i + 1] == 'x' || v[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  long long acc = 0;
  const long long limit = static_cast<long long>(INT32_MAX) + 1;
  for (; i < v.size(); ++i) {
    int d;
    char c = v[i];
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else break;
    acc = acc * base + d;
    // For "-2147483649" acc stops at 2147483648, and the sign then turns it into INT32_MIN.
    if (acc > limit) acc = limit;  // saturate; later digits cannot bring it back
  }
  if (neg) return acc >= limit ? INT32_MIN : static_cast<int32_t>(-acc);
  return acc > INT32_MAX ? INT32_MAX : static_cast<int32_t>(acc);
}

std::string WithTrailingBackslash(std::string_view path) {
  std::string p(path);
  // An empty path becomes a single backslash.
  if (p.empty() || p.back() != '\\') p.push_back('\\');
  return p;
}

bool FormatChecked(std::string_view f, const std::vector<FormatArg>& args, std::string& out) {
  std::string res;
  size_t next = 0;
  for (size_t i = 0; i < f.size(); ++i) {
    if (f[i] != '%') {
      res.push_back(f[i]);
      continue;
    }
    // A lone % at the end of the format fails.
    if (++i >= f.size()) return false;
    if (f[i] == '%') {
      res.push_back('%');
      continue;
    }
    bool left = false, zero = false;
    // The '+', ' ' and '#' flags are accepted but have no effect.
    for (; i < f.size() && (f[i] == '-' || f[i] == '0' || f[i] == '+' || f[i] == ' ' || f[i] == '#'); ++i) {
      if (f[i] == '-') left = true;
      if (f[i] == '0') zero = true;
    }
    size_t width = 0;
    // Width is capped at 4096 and precision at 1<<20, so long digit runs cannot overflow.
    for (; i < f.size() && f[i] >= '0' && f[i] <= '9'; ++i) width = std::min<size_t>(width * 10 + (f[i] - '0'), 4096);
    size_t precision = std::string::npos;
    if (i < f.size() && f[i] == '.') {
      precision = 0;
      for (++i; i < f.size() && f[i] >= '0' && f[i] <= '9'; ++i) precision = std::min<size_t>(precision * 10 + (f[i] - '0'), 1u << 20);
    }
    for (; i < f.size() && (f[i] == 'l' || f[i] == 'h' || f[i] == 'I' || f[i] == 'w'); ++i) {
    }
    // Fails when the conversion letter is missing or the format asks for more arguments than were
    // given.
    if (i >= f.size() || next >= args.size()) return false;
    const FormatArg& a = args[next++];
    std::string piece;
    switch (f[i]) {
      case 's':
      case 'S': {
        if (a.kind() != FormatArg::Kind::Str) return false;
        std::string_view s = a.AsStr();
        if (precision != std::string::npos && precision < s.size()) s = s.substr(0, precision);
        piece.assign(s);
        zero = false;
        break;
      }
      case 'd':
      case 'i':
        if (a.kind() == FormatArg::Kind::Str) return false;
        // %d of an unsigned value reads its low 32 bits as signed, so 4294967295u prints -1; %u of
        // an int -1 prints 4294967295.
        piece = std::to_string(a.kind() == FormatArg::Kind::UInt ? static_cast<long long>(static_cast<int32_t>(a.AsUInt())) : a.AsInt());
        break;
      case 'u':
        if (a.kind() == FormatArg::Kind::Str) return false;
        piece = std::to_string(a.kind() == FormatArg::Kind::Int ? static_cast<unsigned long long>(static_cast<uint32_t>(a.AsInt())) : a.AsUInt());
        break;
      case 'x':
      case 'X': {
        if (a.kind() == FormatArg::Kind::Str) return false;
        // A signed value prints its low 32 bits, so -1 gives ffffffff; an unsigned one prints all
        // 64 bits.
        unsigned long long v = a.kind() == FormatArg::Kind::Int ? static_cast<uint32_t>(a.AsInt()) : a.AsUInt();
        const char* digits = f[i] == 'x' ? "0123456789abcdef" : "0123456789ABCDEF";
        do {
          piece.insert(piece.begin(), digits[v % 16]);
          v /= 16;
        } while (v);
        break;
      }
      case 'c': {
        if (a.kind() == FormatArg::Kind::Str) return false;
        // The value, masked to 21 bits, is written as UTF-8; the 0 flag is ignored.
        Encode(static_cast<char32_t>(a.AsUInt() & 0x1FFFFF), piece);
        zero = false;
        break;
      }
      default:
        return false;
    }
    // Width counts UTF-16 units, not bytes.
    size_t len = Utf16Length(piece);
    if (len < width) {
      size_t pad = width - len;
      if (left) piece.append(pad, ' ');
      else if (zero && !piece.empty() && piece[0] == '-') piece.insert(1, pad, '0');
      else piece.insert(0, pad, zero ? '0' : ' ');
    }
    res += piece;
  }
  // Unused arguments fail too.
  if (next != args.size()) return false;
  out = std::move(res);
  return true;
}

std::string FormatOr(std::string_view format, std::string_view fallback, const std::vector<FormatArg>& args) {
  std::string out;
  if (FormatChecked(format, args, out)) return out;
  if (FormatChecked(fallback, args, out)) return out;
  return std::string(fallback);
}

}  // namespace velmora::text
