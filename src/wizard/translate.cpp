/*
 * Forwards each translation request to the language module's string lookup.
 */
#include "wizard/translate.h"

#include "wizard/language.h"

namespace velmora::wizard {

std::string Translate(std::string_view source) { return LookUpString(source); }

}  // namespace velmora::wizard
