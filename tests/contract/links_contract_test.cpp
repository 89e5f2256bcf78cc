// Junctions in the working folder: the files port shows the link itself, and the
// folder clean-up removes it without emptying what it leads to.
#include <string>
#include <vector>

#include "contract_env.h"
#include "engine/folders.h"
#include "platform/errors.h"

namespace velmora::contract {
namespace {

class LinksContract : public Contract {
 protected:
  platform::Files& files() { return *ports().files; }
  std::string At(const std::string& relative) { return env().scratch + "\\" + relative; }
  void Write(const std::string& path, const std::string& text) {
    ASSERT_EQ(platform::WriteWholeFile(files(), path, text.data(), text.size()), platform::kOk) << path;
  }
};

TEST_P(LinksContract, TheCleanUpLeavesWhatAJunctionLeadsTo) {
  ASSERT_EQ(files().CreateFolderTree(At("system\\sub")), platform::kOk);
  Write(At("system\\keep.dll"), "system");
  ASSERT_EQ(files().CreateFolderTree(At("work\\Drivers\\Acme\\i386")), platform::kOk);
  Write(At("work\\Drivers\\Acme\\Acme0.inf"), "inf");
  Write(At("work\\Drivers\\Acme\\i386\\AcmeUI.dll"), "ui");
  const std::string link = At("work\\Drivers\\Acme\\amd64");
  const std::string why = env().makeFolderLink ? env().makeFolderLink(link, At("system")) : "no way to make links";
  if (!why.empty()) GTEST_SKIP() << why;

  // The port shows the link itself.
  std::vector<platform::FolderEntry> entries;
  ASSERT_EQ(files().ListFolder(At("work\\Drivers\\Acme"), entries), platform::kOk);
  bool listed = false;
  for (const auto& e : entries) {
    if (e.name != "amd64") continue;
    listed = true;
    EXPECT_TRUE(e.isFolder);
    EXPECT_TRUE(e.isReparsePoint);
  }
  EXPECT_TRUE(listed);
  uint32_t attributes = 0;
  ASSERT_EQ(files().GetAttributes(link, attributes), platform::kOk);
  EXPECT_EQ(attributes & (platform::kFileAttributeDirectory | platform::kFileAttributeReparsePoint),
            platform::kFileAttributeDirectory | platform::kFileAttributeReparsePoint);
  uint32_t plain = 0;
  ASSERT_EQ(files().GetAttributes(At("work\\Drivers\\Acme\\i386"), plain), platform::kOk);
  EXPECT_EQ(plain & platform::kFileAttributeReparsePoint, 0u);

  // The clean-up, as the extraction runs it.
  platform::Platform previous = platform::Current();
  platform::Install(ports());
  engine::DeleteFolderContents(At("work\\Drivers\\Acme\\"));
  platform::Install(previous);

  EXPECT_TRUE(files().Exists(At("system\\keep.dll")));
  EXPECT_TRUE(files().Exists(At("system\\sub")));
  EXPECT_FALSE(files().Exists(At("work\\Drivers\\Acme\\Acme0.inf")));
  EXPECT_FALSE(files().Exists(At("work\\Drivers\\Acme\\i386")));
  if (wine()) {
    // Wine's RemoveDirectory does not remove a symbolic link (error 145); what matters
    // here holds all the same: nothing behind the link was touched.
    EXPECT_TRUE(files().Exists(link));
  } else {
    EXPECT_FALSE(files().Exists(link));
  }
}

INSTANTIATE_TEST_SUITE_P(Machines, LinksContract, ::testing::ValuesIn(ContractFactories()),
                         [](const ::testing::TestParamInfo<NamedFactory>& info) { return info.param.name; });

}  // namespace
}  // namespace velmora::contract
