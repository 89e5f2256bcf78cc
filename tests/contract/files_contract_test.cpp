// Files port: folders, files, listings and short paths below a scratch folder.
#include <algorithm>
#include <string>
#include <vector>

#include "common/text.h"
#include "contract_env.h"
#include "platform/errors.h"

namespace velmora::contract {
namespace {

using platform::CreateDisposition;

// Returns the size as text so it compares with literals like "5"; a failing Size call is recorded
// as a non-fatal failure and gives "0".
std::string SizeText(platform::File& f) {
  uint64_t size = 0;
  EXPECT_EQ(f.Size(size), platform::kOk);
  return std::to_string(size);
}

// A comparable view of a folder entry; the defaulted equality compares name, kind and size field
// by field.
struct Listed {
  std::string name;
  bool isFolder;
  uint64_t size;
  bool operator==(const Listed&) const = default;
};

// The port's result goes to rc, and the listing is still returned, so a failed listing can be
// checked through rc alone.
std::vector<Listed> Listing(platform::Files& files, const std::string& folder, uint32_t& rc) {
  std::vector<platform::FolderEntry> entries;
  rc = files.ListFolder(folder, entries);
  std::vector<Listed> out;
  // Folder sizes are set to 0 so the comparison does not depend on what the port reports for a
  // folder.
  for (const auto& e : entries) out.push_back({e.name, e.isFolder, e.isFolder ? 0 : e.size});
  // Sorted because the listing order is not checked; byte order puts "." and ".." first and
  // "Drucker" before "empty", as the expected vectors are written.
  std::sort(out.begin(), out.end(), [](const Listed& a, const Listed& b) { return a.name < b.name; });
  return out;
}

class FilesContract : public Contract {
 protected:
  platform::Files& files() { return *ports().files; }
  std::string At(const std::string& relative) { return env().scratch + "\\" + relative; }
  // Any nonzero result is turned into "<error N>" so a failed read shows its number in the
  // comparison.
  std::string ReadAll(const std::string& path) {
    std::vector<uint8_t> data;
    uint32_t rc = platform::ReadWholeFile(files(), path, data);
    if (rc) return "<error " + std::to_string(rc) + ">";
    return std::string(data.begin(), data.end());
  }
};

TEST_P(FilesContract, FoldersAreCreatedOneLevelOrWhole) {
  ASSERT_EQ(files().CreateFolder(At("a")), platform::kOk);
  EXPECT_EQ(files().CreateFolder(At("a")), platform::kErrorAlreadyExists);
  // CreateFolder makes one level only: a missing parent gives kErrorPathNotFound and no parent is
  // left behind.
  EXPECT_EQ(files().CreateFolder(At("missing\\b")), platform::kErrorPathNotFound);
  EXPECT_FALSE(files().Exists(At("missing")));

  ASSERT_EQ(files().CreateFolderTree(At("x\\y\\z")), platform::kOk);
  bool isFolder = false;
  ASSERT_TRUE(files().Exists(At("x\\y\\z"), &isFolder));
  EXPECT_TRUE(isFolder);
  EXPECT_EQ(files().CreateFolderTree(At("x\\y\\z")), platform::kErrorAlreadyExists);

  // A folder must be empty to go.
  EXPECT_EQ(files().RemoveFolder(At("x\\y")), platform::kErrorDirNotEmpty);
  EXPECT_EQ(files().RemoveFolder(At("x\\y\\z")), platform::kOk);
  // The parent still exists, so the missing folder gives kErrorFileNotFound rather than
  // kErrorPathNotFound.
  EXPECT_EQ(files().RemoveFolder(At("x\\y\\z")), platform::kErrorFileNotFound);
  EXPECT_EQ(files().RemoveFolder(At("x\\y")), platform::kOk);
}

TEST_P(FilesContract, CreateDispositions) {
  const std::string path = At("f.txt");
  uint32_t error = 0;
  EXPECT_FALSE(files().Open(path, CreateDisposition::OpenExisting, error));
  EXPECT_EQ(error, platform::kErrorFileNotFound);
  EXPECT_FALSE(files().Open(At("missing\\f.txt"), CreateDisposition::CreateAlways, error));
  EXPECT_EQ(error, platform::kErrorPathNotFound);

  {
    // Each block closes its file at the closing brace, so the next Open and ReadAll see the data
    // written.
    auto f = files().Open(path, CreateDisposition::CreateNew, error);
    ASSERT_TRUE(f) << error;
    ASSERT_EQ(f->Write("hello", 5), platform::kOk);
  }
  EXPECT_FALSE(files().Open(path, CreateDisposition::CreateNew, error));
  EXPECT_EQ(error, platform::kErrorFileExists);

  {
    // Open always keeps what is there and starts at the beginning.
    auto f = files().Open(path, CreateDisposition::OpenAlways, error);
    ASSERT_TRUE(f) << error;
    EXPECT_EQ(SizeText(*f), "5");
    // Written at position 0, turning "hello" into "Jello", which shows OpenAlways starts at the
    // beginning.
    ASSERT_EQ(f->Write("J", 1), platform::kOk);
    // Appending after a seek to the end.
    ASSERT_EQ(f->SeekToEnd(), platform::kOk);
    ASSERT_EQ(f->Write(" world", 6), platform::kOk);
  }
  EXPECT_EQ(ReadAll(path), "Jello world");

  {
    // Set end of file cuts at the position reached.
    auto f = files().Open(path, CreateDisposition::OpenExisting, error);
    ASSERT_TRUE(f) << error;
    char buffer[5] = {};
    size_t got = 0;
    ASSERT_EQ(f->Read(buffer, sizeof(buffer), got), platform::kOk);
    EXPECT_EQ(std::string(buffer, got), "Jello");
    // After reading 5 of the 11 bytes, the file is cut to "Jello".
    ASSERT_EQ(f->SetEndOfFile(), platform::kOk);
    EXPECT_EQ(SizeText(*f), "5");
    // Reading at the end gives nothing, without an error.
    ASSERT_EQ(f->Read(buffer, sizeof(buffer), got), platform::kOk);
    EXPECT_EQ(got, 0u);
  }
  EXPECT_EQ(ReadAll(path), "Jello");

  {
    // CreateAlways empties the existing 5-byte file.
    auto f = files().Open(path, CreateDisposition::CreateAlways, error);
    ASSERT_TRUE(f) << error;
    EXPECT_EQ(SizeText(*f), "0");
  }
  {
    // OpenAlways creates a file that is not there yet.
    auto f = files().Open(At("new.txt"), CreateDisposition::OpenAlways, error);
    ASSERT_TRUE(f) << error;
    EXPECT_EQ(SizeText(*f), "0");
  }
  EXPECT_TRUE(files().Exists(At("new.txt")));
}

TEST_P(FilesContract, AnOpenFileIsShared) {
  const std::string path = At("locked.bin");
  uint32_t error = 0;
  auto f = files().Open(path, CreateDisposition::CreateNew, error);
  ASSERT_TRUE(f) << error;
  // Opened for reading and writing, shared for reading only: a second writer and a
  // delete are refused while it is open.
  EXPECT_FALSE(files().Open(path, CreateDisposition::OpenExisting, error));
  // The first handle is still open in this scope, so the second writer is refused.
  EXPECT_EQ(error, platform::kErrorSharingViolation);
  EXPECT_EQ(files().DeleteFile(path), platform::kErrorSharingViolation);
  // Closing the first handle lifts the sharing restriction, so the delete now succeeds.
  f.reset();
  EXPECT_EQ(files().DeleteFile(path), platform::kOk);
}

TEST_P(FilesContract, FilesAreDeleted) {
  ASSERT_EQ(platform::WriteWholeFile(files(), At("d.txt"), "x", 1), platform::kOk);
  bool isFolder = true;
  ASSERT_TRUE(files().Exists(At("d.txt"), &isFolder));
  EXPECT_FALSE(isFolder);
  EXPECT_EQ(files().DeleteFile(At("d.txt")), platform::kOk);
  EXPECT_FALSE(files().Exists(At("d.txt")));
  EXPECT_EQ(files().DeleteFile(At("d.txt")), platform::kErrorFileNotFound);
  EXPECT_EQ(files().DeleteFile(At("missing\\d.txt")), platform::kErrorPathNotFound);
  ASSERT_EQ(files().CreateFolder(At("folder")), platform::kOk);
  // DeleteFile does not remove a folder; it answers kErrorAccessDenied.
  EXPECT_EQ(files().DeleteFile(At("folder")), platform::kErrorAccessDenied);
}

TEST_P(FilesContract, FolderListingsIncludeDotEntries) {
  uint32_t rc = 0;
  ASSERT_EQ(files().CreateFolder(At("list")), platform::kOk);
  // Even an empty folder lists "." and "..".
  EXPECT_EQ(Listing(files(), At("list"), rc), (std::vector<Listed>{{".", true, 0}, {"..", true, 0}}));
  EXPECT_EQ(rc, platform::kOk);

  // A UTF-8 name with a non-ASCII letter, which must come back unchanged from the listing.
  ASSERT_EQ(platform::WriteWholeFile(files(), At("list\\Drucker B\xc3\xbcro.inf"), "12345", 5), platform::kOk);
  ASSERT_EQ(platform::WriteWholeFile(files(), At("list\\empty"), "", 0), platform::kOk);
  ASSERT_EQ(files().CreateFolder(At("list\\sub")), platform::kOk);
  ASSERT_EQ(platform::WriteWholeFile(files(), At("list\\sub\\inner.txt"), "1", 1), platform::kOk);
  const std::vector<Listed> expected = {
      {".", true, 0}, {"..", true, 0}, {"Drucker B\xc3\xbcro.inf", false, 5}, {"empty", false, 0}, {"sub", true, 0}};
  EXPECT_EQ(Listing(files(), At("list"), rc), expected);
  EXPECT_EQ(rc, platform::kOk);
  // A trailing backslash names the same folder.
  EXPECT_EQ(Listing(files(), At("list\\"), rc), expected);
  EXPECT_EQ(rc, platform::kOk);

  // Only rc is checked; the returned listing is ignored.
  Listing(files(), At("missing"), rc);
  EXPECT_EQ(rc, platform::kErrorPathNotFound);
}

TEST_P(FilesContract, ShortPathsNameTheSameFolder) {
  const std::string folder = At("A Long Folder Name");
  ASSERT_EQ(files().CreateFolder(folder), platform::kOk);
  ASSERT_EQ(platform::WriteWholeFile(files(), folder + "\\marker.txt", "m", 1), platform::kOk);
  std::string shortPath;
  ASSERT_EQ(files().ShortPath(folder, shortPath), platform::kOk);
  EXPECT_FALSE(shortPath.empty());
  // Windows may have short names switched off on a volume; Wine and the simulated
  // machine always have them.
  if (!env().realWindows) {
    // A short name holds no space, so finding one means the long name came back.
    EXPECT_EQ(shortPath.find(' '), std::string::npos) << shortPath;
  }
  bool isFolder = false;
  ASSERT_TRUE(files().Exists(shortPath, &isFolder)) << shortPath;
  EXPECT_TRUE(isFolder);
  EXPECT_TRUE(files().Exists(shortPath + "\\marker.txt")) << shortPath;

  // A missing leaf below an existing scratch folder gives kErrorFileNotFound.
  EXPECT_EQ(files().ShortPath(At("missing"), shortPath), platform::kErrorFileNotFound);
}

TEST_P(FilesContract, SpecialFolders) {
  std::string local;
  ASSERT_EQ(files().LocalAppDataFolder(local), platform::kOk);
  bool isFolder = false;
  EXPECT_TRUE(files().Exists(local, &isFolder)) << local;
  EXPECT_TRUE(isFolder);
  std::string programFiles;
  ASSERT_EQ(files().ProgramFilesFolder(programFiles), platform::kOk);
  // substr(1) skips the drive letter, so "C:\Program Files" is checked as ":\Program Files"; a
  // name such as "Program Files (x86)" also matches.
  EXPECT_TRUE(text::StartsWithNoCase(programFiles.substr(1), ":\\Program Files")) << programFiles;
  std::string module = files().ModulePath();
  EXPECT_TRUE(text::EndsWithNoCase(module, ".exe")) << module;
  EXPECT_TRUE(files().Exists(module));
}

// Runs every test above once for each factory, naming each instance after the factory's name.
INSTANTIATE_TEST_SUITE_P(Machines, FilesContract, ::testing::ValuesIn(ContractFactories()),
                         [](const ::testing::TestParamInfo<NamedFactory>& info) { return info.param.name; });

}  // namespace
}  // namespace velmora::contract
