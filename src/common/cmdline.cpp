/*
 * Builds and parses command lines by the Windows quoting rules. QuoteArgument leaves a non-empty
 * argument free of blanks, newlines and quotes bare and sends any other to QuoteAlways; Join puts
 * one space between such quoted arguments, and SplitArguments reads text of that form back into
 * separate arguments.
 */
#include "common/cmdline.h"

namespace velmora::cmdline {

std::string QuoteArgument(std::string_view arg) {
  // An empty argument is quoted, as two quote characters, so it does not vanish from the line.
  if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string_view::npos) return std::string(arg);
  return QuoteAlways(arg);
}

std::string QuoteAlways(std::string_view arg) {
  std::string out = "\"";
  size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      // Backslashes before a quote are doubled and one more escapes the quote: a\"b becomes a\\\"b
      // in the output.
      out.append(backslashes * 2 + 1, '\\');
    } else {
      out.append(backslashes, '\\');
    }
    backslashes = 0;
    out.push_back(c);
  }
  out.append(backslashes * 2, '\\');
  out.push_back('"');
  return out;
}

std::string Join(const std::vector<std::string>& args) {
  std::string out;
  for (size_t i = 0; i < args.size(); ++i) {
    if (i) out.push_back(' ');
    out += QuoteArgument(args[i]);
  }
  return out;
}

std::vector<std::string> SplitArguments(std::string_view s) {
  std::vector<std::string> args;
  size_t i = 0;
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (true) {
    while (i < s.size() && blank(s[i])) ++i;
    if (i >= s.size()) break;
    std::string cur;
    bool quoted = false;
    while (i < s.size()) {
      char c = s[i];
      if (!quoted && blank(c)) break;
      if (c == '\\') {
        size_t n = 0;
        while (i < s.size() && s[i] == '\\') {
          ++n;
          ++i;
        }
        if (i < s.size() && s[i] == '"') {
          // 2n backslashes before a quote give n; 2n+1 give n plus a literal quote that does not
          // toggle quoting.
          cur.append(n / 2, '\\');
          if (n % 2) {
            cur.push_back('"');
            ++i;
          }
        } else {
          cur.append(n, '\\');
        }
        continue;
      }
      if (c == '"') {
        ++i;
        if (quoted && i < s.size() && s[i] == '"') {
          // A doubled quote inside a quoted part stands for one quote and ends the
          // quoted part, as the system's splitting does.
          cur.push_back('"');
          ++i;
          quoted = false;
        } else {
          quoted = !quoted;
        }
        continue;
      }
      cur.push_back(c);
      ++i;
    }
    args.push_back(std::move(cur));
  }
  return args;
}

}  // namespace velmora::cmdline
