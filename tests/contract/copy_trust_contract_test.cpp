// Files port: copies, the system folder and WOW64's file-system redirection; trust port:
// the verdict on files without a signature.
#include <string>
#include <vector>

#include "common/text.h"
#include "contract_env.h"
#include "platform/errors.h"

namespace velmora::contract {
namespace {

using platform::kOk;

// Returns the file's bytes as a string, or the text "<unreadable>" when the read fails, so a
// comparison against expected content fails with a visible value instead of stopping the test.
std::string Content(platform::Files& files, const std::string& path) {
  std::vector<uint8_t> data;
  if (platform::ReadWholeFile(files, path, data) != kOk) return "<unreadable>";
  return std::string(data.begin(), data.end());
}

uint32_t Write(platform::Files& files, const std::string& path, const std::string& text) {
  return platform::WriteWholeFile(files, path, text.data(), text.size());
}

TEST_P(Contract, FilesAreCopiedWithOrWithoutOverwriting) {
  platform::Files& files = *ports().files;
  const std::string a = env().scratch + "\\a.dll", b = env().scratch + "\\b.dll";
  ASSERT_EQ(Write(files, a, "first"), kOk);
  ASSERT_EQ(Write(files, b, "second"), kOk);
  struct Case {
    std::string source, target;
    bool failIfExists;
    uint32_t error;
  };
  // The cases run in order on the same files: the first leaves b as "second" because it exists,
  // the second overwrites it with a's text, and c.dll is new, so refusing to overwrite still
  // succeeds there.
  const Case cases[] = {
      {a, b, true, platform::kErrorFileExists},
      {a, b, false, kOk},
      {a, env().scratch + "\\c.dll", true, kOk},
      {env().scratch + "\\missing.dll", b, false, platform::kErrorFileNotFound},
      {a, env().scratch + "\\no folder\\d.dll", false, platform::kErrorPathNotFound},
  };
  for (const Case& c : cases) EXPECT_EQ(files.CopyFile(c.source, c.target, c.failIfExists), c.error) << c.target;
  EXPECT_EQ(Content(files, b), "first");
  EXPECT_EQ(Content(files, env().scratch + "\\c.dll"), "first");
  // No copy may change its source.
  EXPECT_EQ(Content(files, a), "first");
}

TEST_P(Contract, SystemFolderAndWow64Redirection) {
  platform::Files& files = *ports().files;
  std::string system;
  ASSERT_EQ(files.SystemFolder(system), kOk);
  EXPECT_TRUE(text::EndsWithNoCase(system, ":\\Windows\\system32")) << system;
  bool wow64 = false;
  // The return value reports whether the query worked; the answer itself lands in wow64.
  ASSERT_TRUE(ports().system->IsWow64Process(wow64));
  uintptr_t previous = 0;
  // Called before the branch, so a native process also checks that it is refused.
  const uint32_t error = files.DisableWow64FsRedirection(previous);
  if (!wow64) {
    EXPECT_EQ(error, platform::kErrorInvalidFunction);  // nothing to switch for a native program
    return;
  }
  ASSERT_EQ(error, kOk);
  // Switched off, System32 is the real system folder ...
  const std::string name = Unique("velmora-contract") + ".tmp";
  const std::string real = system + "\\" + name;
  const std::string native = system.substr(0, system.size() - 8) + "Sysnative\\" + name;
  ASSERT_EQ(Write(files, real, "native"), kOk);
  EXPECT_TRUE(files.Exists(real));
  // Must come before the checks below: while redirection is off, both names lead to the same
  // folder.
  ASSERT_EQ(files.RevertWow64FsRedirection(previous), kOk);
  // ... switched on again, the 32-bit program's System32 is another folder, and the
  // real one is Sysnative.
  EXPECT_FALSE(files.Exists(real));
  EXPECT_EQ(Content(files, native), "native");
  // Removed through Sysnative because the real path now leads to the redirected folder.
  EXPECT_EQ(files.DeleteFile(native), kOk);
}

TEST_P(Contract, AFileWithoutASignatureIsNotTrusted) {
  const std::string catalogue = env().scratch + "\\velmora.cat";
  ASSERT_EQ(Write(*ports().files, catalogue, "not a signed catalogue"), kOk);
  for (const std::string& path : {catalogue, env().scratch + "\\missing.cat"}) {
    platform::SignatureInfo info;
    // Set beforehand so the check below shows that the call clears the signer rather than leaving
    // an earlier one.
    info.signerName = "stale";
    // Both the unsigned file and the missing one are answered with kOk; the verdict is carried in
    // info.status.
    ASSERT_EQ(ports().trust->VerifyFileSignature(path, info), kOk) << path;
    EXPECT_FALSE(platform::Succeeded(info.status)) << path << ": " << std::hex << platform::Value(info.status);
    EXPECT_EQ(info.signerName, "") << path;
  }
}

}  // namespace
}  // namespace velmora::contract
