// The command line: the bytes are the argument text after the program name. Split by
// the Windows rules (cmdline::SplitArguments), scanned for the switches and parsed
// into the request (CAppCommand::Parse) as the process entry does. Quoting the
// arguments again (cmdline::Join, used for every child command line) must give them
// back unchanged when split.
#include <string>
#include <vector>

#include "app/app_command.h"
#include "common/cmdline.h"
#include "fuzz_check.h"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> args = cmdline::SplitArguments(fuzz::Text(data, size));
  bool commandLineMode = false;
  for (const std::string& arg : args) {
    if (app::CAppCommand::IsCommandLineArgument(arg)) commandLineMode = true;
  }
  app::CAppCommand command;
  command.Parse(args);
  // Every request the parse takes comes from an option of the command line.
  if (command.install || command.remove || command.importSettings || command.exportSettings ||
      command.listDevices || command.listDrivers || command.help || command.automatic || command.network)
    FUZZ_CHECK(commandLineMode);
  (void)app::ResultText(command.resultCode);

  const std::string joined = cmdline::Join(args);
  fuzz::Note(std::to_string(args.size()) + " arguments: " + joined);
  FUZZ_CHECK(cmdline::SplitArguments(joined) == args);
  for (const std::string& arg : args) FUZZ_CHECK(cmdline::SplitArguments(cmdline::QuoteArgument(arg)).size() == 1);
  return 0;
}
