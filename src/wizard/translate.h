// Translation lookup: the program's texts are Chinese source strings; each is looked up
// in the current language's string table, and a text the table does not hold stands
// for itself.
#pragma once

#include <string>
#include <string_view>

namespace velmora::wizard {

// The current language's text for `source`; `source` itself when there is none.
std::string Translate(std::string_view source);

}  // namespace velmora::wizard
