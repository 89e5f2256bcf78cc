/*
 * Converts both names to UTF-16 and compares them unit by unit after upper-case folding, so each
 * half of a surrogate pair is compared on its own rather than as one code point.
 */
#include "platform/sim/names.h"

#include <algorithm>
#include <string>

#include "common/text.h"

namespace velmora::sim {

int CompareNamesUpper(std::string_view a, std::string_view b) {
  std::u16string wa = text::Utf8ToUtf16(a);
  std::u16string wb = text::Utf8ToUtf16(b);
  size_t n = std::min(wa.size(), wb.size());
  for (size_t i = 0; i < n; ++i) {
    char32_t ca = text::FoldUpper(wa[i]);
    char32_t cb = text::FoldUpper(wb[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  // When all shared units match, the shorter name comes first: "ab" sorts before "ABC".
  if (wa.size() == wb.size()) return 0;
  return wa.size() < wb.size() ? -1 : 1;
}

}  // namespace velmora::sim
