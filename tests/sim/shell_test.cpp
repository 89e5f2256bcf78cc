// The simulated shell: what it finds, which verbs each kind of file has, and the record
// of every call.
#include "platform/errors.h"
#include "sim_fixture.h"

namespace velmora::sim::testing {
namespace {

using namespace platform;

class SimShellTest : public SimTest {
 protected:
  uint32_t Execute(const std::string& verb, const std::string& file) {
    return ports.shell->Execute(verb, file, "", kShowNormal);
  }
};

TEST_F(SimShellTest, AnswersAsTheShellDoes) {
  ASSERT_EQ(ports.files->CreateFolder("C:\\Work"), kOk);
  Write("C:\\Work\\notes.txt", "x");
  Write("C:\\Work\\data.velmora", "x");
  Write("C:\\Work\\Tool.exe", "MZ");
  struct Case {
    const char* verb;
    const char* file;
    uint32_t error;
  };
  const Case cases[] = {
      // The system's programs are on the clean drive and found by name.
      {"open", "explorer.exe", kOk},
      {"", "C:\\Windows\\explorer.exe", kOk},
      {"runas", "sc", kOk},  // a registered tool, ".exe" added
      {"open", "notepad-missing.exe", kErrorFileNotFound},
      {"open", "C:\\Work\\missing.exe", kErrorFileNotFound},
      {"open", "C:\\Nowhere\\x.exe", kErrorPathNotFound},
      {"open", "", kErrorFileNotFound},
      {"open", "\\\\server\\share\\x.exe", 53},
      {"print", "C:\\Work\\Tool.exe", kErrorNoAssociation},  // a program has no print verb
      {"open", "C:\\Work\\tool", kOk},                        // ".exe" tried for a name without extension
      // Documents by their type; folders and shell locations.
      {"print", "C:\\Work\\notes.txt", kOk},
      {"open", "C:\\Work\\data.velmora", kErrorNoAssociation},
      {"explore", "C:\\Work", kOk},
      {"print", "C:\\Work", kErrorNoAssociation},
      {"open", "shell:::{A8A91A66-3A7D-4424-8D24-04E180695C7A}", kOk},
      {"open", "velmora-unknown:thing", kErrorNoAssociation},
  };
  for (const Case& c : cases) EXPECT_EQ(Execute(c.verb, c.file), c.error) << c.verb << " " << c.file;
  // Every call is recorded, failed ones too.
  std::vector<std::string> calls = machine.ShellExecutions();
  ASSERT_EQ(calls.size(), std::size(cases));
  EXPECT_EQ(calls[0], "open|explorer.exe||1");
  EXPECT_EQ(ports.shell->Execute("open", "explorer.exe", "/e,C:\\Work", kShowHide), kOk);
  EXPECT_EQ(machine.ShellExecutions().back(), "open|explorer.exe|/e,C:\\Work|0");
}

}  // namespace
}  // namespace velmora::sim::testing
