// Shell port: what the shell answers for files it cannot open (nothing is started).
#include <string>

#include "contract_env.h"
#include "platform/errors.h"

namespace velmora::contract {
namespace {

using namespace platform;

TEST_P(Contract, TheShellCannotOpenAMissingFile) {
  Shell& shell = *ports().shell;
  EXPECT_EQ(shell.Execute("open", env().scratch + "\\velmora-missing.exe", "", kShowNormal), kErrorFileNotFound);
  const uint32_t missingFolder = shell.Execute("open", env().scratch + "\\no-folder\\velmora.exe", "", kShowNormal);
  if (wine() && missingFolder == kErrorFileNotFound)
    GTEST_SKIP() << "Wine's shell answers 2 for a file in a missing folder; Windows answers 3";
  EXPECT_EQ(missingFolder, kErrorPathNotFound);
}

}  // namespace
}  // namespace velmora::contract
