/*
 * Thin wrappers that send the engine's progress and debug lines to base::ReportMessage and the
 * platform system; debug mode comes from the switches.
 */
#include "engine/engine_report.h"

#include "base/switches.h"
#include "base/translate.h"
#include "platform/platform.h"

namespace velmora::engine {

bool DebugMode() { return base::TheSwitches().debugMode != 0; }

std::string ErrorText(uint32_t code) { return platform::Current().system->ErrorText(code); }

void DebugOutput(const std::string& text) {
  // With no platform system the text is dropped.
  if (platform::System* system = platform::Current().system) system->DebugOutput(text);
}

void Report(uint32_t color, const char* sourceFormat, const std::vector<text::FormatArg>& args) {
  // The translation is the preferred format; FormatOr uses the source text when the translation
  // does not fit the arguments.
  base::ReportMessage(color, text::FormatOr(base::Translate(sourceFormat), sourceFormat, args));
}

void ReportDebug(uint32_t color, const char* format, const std::vector<text::FormatArg>& args) {
  if (DebugMode()) base::ReportMessage(color, text::FormatOr(format, format, args));
}

}  // namespace velmora::engine
