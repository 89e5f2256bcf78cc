// Command lines by the Windows rules: quoting one argument so that the system's
// argument splitting gives it back unchanged, and joining several.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmora::cmdline {

// Quotes an argument when it needs quoting (empty, white space or a double quote),
// doubling the backslashes that precede a quote or the closing quote.
std::string QuoteArgument(std::string_view arg);
// The same, always enclosed in double quotes (for command lines whose readers expect
// every value quoted).
std::string QuoteAlways(std::string_view arg);
// Joins arguments with single spaces, each quoted as needed.
std::string Join(const std::vector<std::string>& args);
// Splits a command line as CommandLineToArgvW does for the arguments after the
// program name (backslash and quote rules, "" inside quotes). The program name
// itself is not treated specially: pass only the argument text.
std::vector<std::string> SplitArguments(std::string_view commandLine);

}  // namespace velmora::cmdline
