// Junctions and symbolic links of the simulated drives: paths through them lead to
// their targets; RemoveDirectory, DeleteFile and GetFileAttributes act on the link.
#include "platform/errors.h"
#include "sim_fixture.h"

namespace velmora::sim::testing {
namespace {

using platform::FolderEntry;

// Write asserts that a whole-file write succeeds. Attributes returns 0xFFFFFFFF when GetAttributes
// fails, so a missing path compares equal to that value. SetUp builds a target tree and then two
// links in Work: a folder link to the tree and, through the false argument, a file link to
// keep.txt.
class SimLinksTest : public SimTest {
 protected:
  platform::Files& files() { return *ports.files; }
  void Write(const std::string& path, const std::string& text) {
    ASSERT_EQ(platform::WriteWholeFile(files(), path, text.data(), text.size()), platform::kOk) << path;
  }
  uint32_t Attributes(const std::string& path) {
    uint32_t a = 0;
    uint32_t rc = files().GetAttributes(path, a);
    return rc ? 0xFFFFFFFFu : a;
  }
  void SetUp() override {
    ASSERT_EQ(files().CreateFolderTree("C:\\Target\\Sub"), platform::kOk);
    Write("C:\\Target\\keep.txt", "keep");
    ASSERT_EQ(files().CreateFolder("C:\\Work"), platform::kOk);
    ASSERT_EQ(machine.AddLink("C:\\Work\\Junction", "C:\\Target"), platform::kOk);
    ASSERT_EQ(machine.AddLink("C:\\Work\\file.lnk", "C:\\Target\\keep.txt", false), platform::kOk);
  }
};

// Paths through the folder link resolve to the target whatever their letter case. A write through
// the link lands in the target tree.
TEST_F(SimLinksTest, PathsThroughALinkLeadToItsTarget) {
  EXPECT_EQ(ReadAll("C:\\work\\JUNCTION\\keep.txt"), "keep");
  Write("C:\\Work\\Junction\\Sub\\new.txt", "through");
  EXPECT_EQ(ReadAll("C:\\Target\\Sub\\new.txt"), "through");
  EXPECT_EQ(ReadAll("C:\\Work\\file.lnk"), "keep");  // opening a file link opens its target
  std::vector<FolderEntry> entries;
  ASSERT_EQ(files().ListFolder("C:\\Work\\Junction", entries), platform::kOk);  // lists the target
  // The listing of the link's target holds ".", "..", keep.txt and Sub.
  EXPECT_EQ(entries.size(), 4u);  // ".", "..", keep.txt, Sub
}

// Listing Work shows both links as entries of their own, marked as reparse points. The file link
// sorts first because 'f' comes before 'J' when case is ignored.
TEST_F(SimLinksTest, ListingsAndAttributesShowTheLinkItself) {
  std::vector<FolderEntry> entries;
  ASSERT_EQ(files().ListFolder("C:\\Work", entries), platform::kOk);
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[2].name, "file.lnk");
  EXPECT_TRUE(entries[2].isReparsePoint);
  EXPECT_FALSE(entries[2].isFolder);
  EXPECT_EQ(entries[3].name, "Junction");
  EXPECT_TRUE(entries[3].isReparsePoint);
  EXPECT_TRUE(entries[3].isFolder);

  // A trailing backslash still names the link itself. A path that continues below the link gets
  // the target's entry, with no reparse bit.
  const struct {
    const char* path;
    uint32_t attributes;
  } cases[] = {
      {"C:\\Work\\Junction", platform::kFileAttributeDirectory | platform::kFileAttributeReparsePoint},
      {"C:\\Work\\Junction\\", platform::kFileAttributeDirectory | platform::kFileAttributeReparsePoint},
      {"C:\\Work\\file.lnk", platform::kFileAttributeArchive | platform::kFileAttributeReparsePoint},
      {"C:\\Work\\Junction\\Sub", platform::kFileAttributeDirectory},  // below the link: the target's entry
      {"C:\\Target", platform::kFileAttributeDirectory},
      {"C:\\Work\\missing", 0xFFFFFFFFu},
  };
  for (const auto& c : cases) EXPECT_EQ(Attributes(c.path), c.attributes) << c.path;
}

// Each remove call acts on the link and never on its target. DeleteFile refuses the folder link,
// and RemoveFolder refuses the file link.
TEST_F(SimLinksTest, RemovingALinkLeavesItsTarget) {
  EXPECT_EQ(files().DeleteFile("C:\\Work\\Junction"), platform::kErrorAccessDenied);  // a folder link
  EXPECT_EQ(files().RemoveFolder("C:\\Work\\file.lnk"), sim::kErrorDirectory);  // a file link
  EXPECT_EQ(files().RemoveFolder("C:\\Work\\Junction"), platform::kOk);  // its target is not empty
  EXPECT_EQ(files().DeleteFile("C:\\Work\\file.lnk"), platform::kOk);
  EXPECT_FALSE(files().Exists("C:\\Work\\Junction"));
  EXPECT_FALSE(files().Exists("C:\\Work\\file.lnk"));
  EXPECT_EQ(ReadAll("C:\\Target\\keep.txt"), "keep");
  // Removing both links also empties the machine's link list.
  EXPECT_TRUE(machine.State().links.empty());
  // The name is free again: a plain folder now.
  ASSERT_EQ(files().CreateFolder("C:\\Work\\Junction"), platform::kOk);
  EXPECT_EQ(Attributes("C:\\Work\\Junction"), platform::kFileAttributeDirectory);
}

// A link whose target is missing still has its own attributes, but paths through it fail with
// PathNotFound. Two links that point at each other make creation report CantResolveFilename.
TEST_F(SimLinksTest, DanglingLinksAndLoops) {
  ASSERT_EQ(machine.AddLink("C:\\Work\\Gone", "C:\\Nowhere"), platform::kOk);
  EXPECT_NE(Attributes("C:\\Work\\Gone"), 0xFFFFFFFFu);  // the link itself exists
  uint32_t error = 0;
  EXPECT_EQ(files().Open("C:\\Work\\Gone\\x.txt", platform::CreateDisposition::CreateAlways, error), nullptr);
  EXPECT_EQ(error, platform::kErrorPathNotFound);

  ASSERT_EQ(machine.AddLink("C:\\Work\\A", "C:\\Work\\B"), platform::kOk);
  ASSERT_EQ(machine.AddLink("C:\\Work\\B", "C:\\Work\\A"), platform::kOk);
  EXPECT_FALSE(files().Exists("C:\\Work\\A\\x"));
  EXPECT_EQ(files().CreateFolder("C:\\Work\\A\\x"), platform::kErrorCantResolveFilename);

  // AddLink refuses a name that already exists and a parent folder that is missing.
  EXPECT_EQ(machine.AddLink("C:\\Work\\Junction", "C:\\Target"), platform::kErrorAlreadyExists);
  EXPECT_EQ(machine.AddLink("C:\\No\\Such\\Link", "C:\\Target"), platform::kErrorPathNotFound);
}

// The scenario text is loaded into a second machine that has its own host folder.
TEST_F(SimLinksTest, LinksSurviveTheScenarioDocument) {
  std::string error;
  const std::string saved = machine.SaveScenarioText();
  Machine next{HostPathToUtf8(temp.Path() / "second")};
  platform::Platform p = next.Ports();
  // The document does not create Work, so it must exist before loading.
  ASSERT_EQ(p.files->CreateFolder("C:\\Work"), platform::kOk);  // the drives persist on their own
  ASSERT_TRUE(next.LoadScenarioText(saved, error)) << error;
  uint32_t a = 0;
  ASSERT_EQ(p.files->GetAttributes("C:\\Work\\Junction", a), platform::kOk);  // the stand-in was made
  EXPECT_EQ(a, platform::kFileAttributeDirectory | platform::kFileAttributeReparsePoint);
  // Both links come back, in the order they were added.
  ASSERT_EQ(next.State().links.size(), 2u);
  EXPECT_EQ(next.State().links[0].target, "C:\\Target");
}

}  // namespace
}  // namespace velmora::sim::testing
