// The working folder's clean-up and hidden child processes.
#include <gtest/gtest.h>

#include "engine/folders.h"
#include "engine/output_capture.h"
#include "platform/errors.h"
#include "platform/sim/machine_state.h"
#include "support/test_machine.h"

namespace velmora::engine {
namespace {

using testing::TestMachine;

class FoldersAndChildrenTest : public ::testing::Test {
 protected:
  TestMachine tm;
};

// The folder is passed without a trailing backslash. After the clean-up only the "." and ".."
// entries may be listed, so the file at the top and the file two folders deep must both be gone
// while base itself still lists.
TEST_F(FoldersAndChildrenTest, DeleteFolderContentsKeepsTheFolder) {
  platform::Files& files = *platform::Current().files;
  const std::string base = "C:\\Work\\Drivers\\Velmora";
  ASSERT_EQ(files.CreateFolderTree(base + "\\amd64\\deep\\er"), platform::kOk);
  ASSERT_EQ(platform::WriteWholeFile(files, base + "\\a.inf", "x", 1), platform::kOk);
  ASSERT_EQ(platform::WriteWholeFile(files, base + "\\amd64\\deep\\b.dll", "y", 1), platform::kOk);
  DeleteFolderContents(base);  // without the trailing backslash
  std::vector<platform::FolderEntry> entries;
  ASSERT_EQ(files.ListFolder(base, entries), platform::kOk);
  for (const auto& e : entries) EXPECT_TRUE(e.name == "." || e.name == "..") << e.name;
  // A missing folder with a trailing backslash gives nothing to check. The test only shows that
  // the call returns.
  DeleteFolderContents("C:\\Does\\Not\\Exist\\");  // failures are ignored
}

// A link planted in the working folder: the clean-up removes the link and never
// enters it, and a folder that is itself a link is left alone.
TEST_F(FoldersAndChildrenTest, DeleteFolderContentsNeverEntersALink) {
  platform::Files& files = *platform::Current().files;
  ASSERT_EQ(files.CreateFolderTree("C:\\Windows\\System32\\drivers"), platform::kOk);
  ASSERT_EQ(platform::WriteWholeFile(files, "C:\\Windows\\System32\\kernel.dll", "k", 1), platform::kOk);
  const std::string mfr = "C:\\Work\\Drivers\\Velmora";
  ASSERT_EQ(files.CreateFolderTree(mfr), platform::kOk);
  // The first link points at a folder. The second, added with false, points at a file. Both
  // targets lie outside the working folder.
  ASSERT_EQ(tm.machine().AddLink(mfr + "\\amd64", "C:\\Windows\\System32"), platform::kOk);
  ASSERT_EQ(tm.machine().AddLink(mfr + "\\a.inf", "C:\\Windows\\System32\\kernel.dll", false), platform::kOk);

  DeleteFolderContents(mfr);
  EXPECT_FALSE(files.Exists(mfr + "\\amd64"));
  EXPECT_FALSE(files.Exists(mfr + "\\a.inf"));
  // The targets still exist, so the clean-up removed the links themselves and did not delete
  // through them.
  EXPECT_TRUE(files.Exists("C:\\Windows\\System32\\kernel.dll"));
  EXPECT_TRUE(files.Exists("C:\\Windows\\System32\\drivers"));

  // Here the folder handed to the clean-up is itself a link. Its target keeps its file, and the
  // link stays a reparse point. A plain folder and a missing path both answer false.
  ASSERT_EQ(tm.machine().AddLink("C:\\Work\\Linked", "C:\\Windows\\System32"), platform::kOk);
  DeleteFolderContents("C:\\Work\\Linked\\");
  EXPECT_TRUE(files.Exists("C:\\Windows\\System32\\kernel.dll"));
  EXPECT_TRUE(IsReparsePoint("C:\\Work\\Linked\\"));
  EXPECT_FALSE(IsReparsePoint("C:\\Work\\Drivers"));
  EXPECT_FALSE(IsReparsePoint("C:\\Work\\Missing"));
}

TEST_F(FoldersAndChildrenTest, RunProcessAndWait) {
  // A missing program gives ran false and the file-not-found code instead of failing the test.
  RunResult missing = RunProcessAndWait("C:\\Nowhere\\tool.exe /x");
  EXPECT_FALSE(missing.ran);
  EXPECT_EQ(missing.error, platform::kErrorFileNotFound);

  std::vector<std::string> seen;
  // The tool records the arguments it was handed and returns 3. RunProcessAndWait must pass that
  // back as exitCode.
  tm.machine().RegisterTool("devcon64.exe", [&seen](const sim::ToolCall& call, sim::Machine&) {
    seen = call.args;
    return 3u;
  });
  // A registered tool runs only where its program file is.
  EXPECT_EQ(RunProcessAndWait("\"C:\\Work dir\\devcon64.exe\" rescan").error, platform::kErrorPathNotFound);
  platform::Files& files = *platform::Current().files;
  ASSERT_EQ(files.CreateFolder("C:\\Work dir"), platform::kOk);
  ASSERT_EQ(platform::WriteWholeFile(files, "C:\\Work dir\\devcon64.exe", "MZ", 2), platform::kOk);
  // The quoted program path with a space and the quoted "a b" argument show that the command line
  // is split on quotes, with the quotes removed.
  RunResult ran = RunProcessAndWait("\"C:\\Work dir\\devcon64.exe\" rescan \"a b\"");
  EXPECT_TRUE(ran.ran);
  EXPECT_EQ(ran.exitCode, 3u);
  EXPECT_EQ(seen, (std::vector<std::string>{"rescan", "a b"}));
}

}  // namespace
}  // namespace velmora::engine
