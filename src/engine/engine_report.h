// How the engine's steps word their progress lines: texts whose source is Chinese go
// through the translation and are filled by the checked formatter (a translation that
// does not fit its arguments falls back to the source text); the English debug texts
// are not translated and appear only in debug mode.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/report.h"
#include "common/text.h"

namespace velmora::engine {

bool DebugMode();
// The system's description of an error number.
std::string ErrorText(uint32_t code);
// Writes to the debugger output.
void DebugOutput(const std::string& text);

// A line with a translated format.
void Report(uint32_t color, const char* sourceFormat, const std::vector<text::FormatArg>& args = {});
// An English line, only in debug mode.
void ReportDebug(uint32_t color, const char* format, const std::vector<text::FormatArg>& args = {});

}  // namespace velmora::engine
