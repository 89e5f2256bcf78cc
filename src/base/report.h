// Progress lines of the engine. A line goes to the message view when one is
// attached; in command-line mode there is none and the line is dropped.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace velmora::base {

// Report colours (COLORREF values).
inline constexpr uint32_t kColorSuccess = 0xFF0000;  // blue
inline constexpr uint32_t kColorFailure = 0x0000FF;  // red
inline constexpr uint32_t kColorInfo = 0x000000;     // black

using MessageSink = std::function<void(uint32_t color, const std::string& text)>;

// Installs (or, with an empty function, removes) the receiver of the lines.
void SetMessageSink(MessageSink sink);
void ReportMessage(uint32_t color, const std::string& text);

}  // namespace velmora::base
