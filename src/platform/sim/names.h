// The order in which the registry and NTFS list names.
#pragma once

#include <string_view>

namespace velmora::sim {

// Compares names the way the registry and NTFS order them: UTF-16 code units after
// folding to upper case. <0, 0, >0.
int CompareNamesUpper(std::string_view a, std::string_view b);

}  // namespace velmora::sim
