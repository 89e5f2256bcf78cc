#include "wizard/translate.h"

namespace velmora::wizard {

// No language file is loaded yet: every look-up misses and the source text stands.
std::string Translate(std::string_view source) { return std::string(source); }

}  // namespace velmora::wizard
