// The drives of the simulated machine: path mapping, folder and file calls, short names.
#include <filesystem>
#include <fstream>

#include "common/text.h"
#include "platform/errors.h"
#include "sim_fixture.h"

namespace velmora::sim::testing {
namespace {

namespace fs = std::filesystem;
using platform::CreateDisposition;
using platform::FolderEntry;

// Adds to the shared fixture a short way to the files port and a probe that turns an open into its
// error code.
class SimFilesTest : public SimTest {
 protected:
  platform::Files& files() { return *ports.files; }
  // Returns 0 when Open hands back a file object and otherwise the code Open wrote to err. The
  // object is dropped on return, so a probe that succeeds leaves nothing open that a later open or
  // delete in the same test could collide with.
  uint32_t OpenError(const std::string& path, CreateDisposition d = CreateDisposition::OpenAlways) {
    uint32_t err = 0;
    auto f = files().Open(path, d, err);
    return f ? 0u : err;
  }
};

// Each case maps a Windows path to the host path below the drive folders. Existing parts take the
// spelling already on disk, missing parts keep the spelling as written, and ".." never climbs
// above the drive. For example, "C:\\Users\\Admin. \\AppData" loses the trailing ". " and resolves
// to the existing "Admin", then "AppData".
TEST_F(SimFilesTest, WindowsPathsMapBelowTheHostFolder) {
  struct Case {
    const char* windows;
    const char* host;
  };
  // Relative paths and a bare "C:" resolve against the current folder, which is the program's
  // folder, while a leading backslash means the root of the current drive.
  const Case cases[] = {
      {"C:\\Users\\Admin", "C/Users/Admin"},
      {"c:\\USERS\\admin\\appdata", "C/Users/Admin/AppData"},  // letter case of what exists
      {"C:/Users/Admin/./AppData/../AppData/Local", "C/Users/Admin/AppData/Local"},
      {"C:\\Users\\Admin. \\AppData", "C/Users/Admin/AppData"},      // trailing dots and spaces
      {"C:\\users\\New Folder\\x.TXT", "C/Users/New Folder/x.TXT"},  // missing part as written
      {"C:\\..\\..\\etc\\passwd", "C/etc/passwd"},                   // ".." stops at the root
      {"C:\\Users\\..\\..\\..\\..\\x", "C/x"},
      {"C:..\\..\\y", "C/y"},
      {"\\Windows", "C/Windows"},                                                 // root of the current drive
      {"relative\\file.txt", "C/Program Files (x86)/Velmora/relative/file.txt"},  // the program's folder
      {"C:", "C/Program Files (x86)/Velmora"},                                    // the current folder of C:
      {"C:\\", "C"},
  };
  for (const auto& c : cases) EXPECT_EQ(Mapped(c.windows), c.host) << c.windows;
}

// Host entries that differ only in letter case: an exact spelling takes its own entry,
// any other spelling the first match of the folder's listing, whatever the host's own
// case rules.
TEST_F(SimFilesTest, EntriesDifferingOnlyInCase) {
  // The host folder that holds one subfolder per drive letter, "C" here.
  const fs::path root = HostPathFromUtf8(machine.FilesRoot());
  fs::create_directories(root / "C" / "Data");
  std::error_code ec;
  // The error_code form keeps this from throwing. On a host that ignores letter case, "DATA" names
  // the existing "Data" and nothing new is made.
  fs::create_directories(root / "C" / "DATA", ec);
  // On a host that ignores case, the second write lands in the same file as the first, so only one
  // of the two names exists.
  std::ofstream(root / "C" / "Data" / "f.txt") << "lower";
  std::ofstream(root / "C" / "Data" / "F.TXT") << "upper";
  std::vector<FolderEntry> entries;
  // The drive root's listing order decides which spelling counts as the first match. firstData
  // records the first name that equals "data" ignoring case.
  ASSERT_EQ(files().ListFolder("C:\\", entries), platform::kOk);
  std::string firstData;
  for (const auto& e : entries)
    if (text::EqualsNoCase(e.name, "data") && firstData.empty()) firstData = e.name;
  EXPECT_EQ(Mapped("C:\\Data"), "C/Data");
  // Counts host entries whose name matches ignoring case. A count of 2 shows that the host kept
  // both spellings as separate entries.
  auto count = [](const fs::path& folder, const char* name) {
    size_t n = 0;
    for (const auto& e : fs::directory_iterator(folder)) n += text::EqualsNoCase(e.path().filename().string(), name);
    return n;
  };
  // "data" matches neither spelling exactly, so it takes whichever spelling the listing gave
  // first.
  if (count(root / "C", "data") == 2) {  // a host that tells the two spellings apart
    EXPECT_EQ(Mapped("C:\\DATA"), "C/DATA");
    EXPECT_EQ(Mapped("C:\\data"), "C/" + firstData);
  }
  EXPECT_EQ(Mapped("C:\\Data\\f.txt"), "C/Data/f.txt");
  if (count(root / "C" / "Data", "f.txt") == 2) {
    EXPECT_EQ(Mapped("C:\\Data\\F.TXT"), "C/Data/F.TXT");
  }
}

// Each unusable path must fail to open with its own error and must map to the empty string. The
// failures are a reserved character, a device name even with an extension, a network path, a
// missing drive, and bytes that are not valid UTF-8.
TEST_F(SimFilesTest, UnusablePathsGiveTheirErrors) {
  struct Case {
    const char* path;
    uint32_t error;
  };
  const Case cases[] = {
      {"", platform::kErrorPathNotFound},
      {"C:\\a<b", platform::kErrorInvalidName},
      {"C:\\x\\what?.txt", platform::kErrorInvalidName},
      {"C:\\x\\NUL", platform::kErrorInvalidName},
      {"C:\\x\\com1.txt", platform::kErrorInvalidName},
      {"\\\\server\\share\\x", kErrorBadNetPath},
      {"\\\\?\\UNC\\server\\share", kErrorBadNetPath},
      {"D:\\x", platform::kErrorPathNotFound},               // no drive D:
      {"C:\\bad\xFF\xFEname", platform::kErrorInvalidName},  // not UTF-8
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OpenError(c.path), c.error) << c.path;
    EXPECT_EQ(Mapped(c.path), "") << c.path;
  }
  // The "\\\\?\\" prefix before a drive path is accepted. OpenAlways creates the file, so the
  // probe returns 0.
  EXPECT_EQ(OpenError("\\\\?\\C:\\Users\\long.txt"), 0u);
}

TEST_F(SimFilesTest, NothingLeavesTheHostFolder) {
  const fs::path root = HostPathFromUtf8(machine.FilesRoot());
  // The ".." parts are clamped at the drive root, so the folder is created directly under C and
  // not beside the host folder.
  ASSERT_EQ(files().CreateFolderTree("C:\\..\\..\\..\\escape"), 0u);
  EXPECT_TRUE(fs::is_directory(root / "C" / "escape"));
  EXPECT_FALSE(fs::exists(root.parent_path() / "escape"));

  // A link placed below the drive by someone else is not followed.
  const fs::path outside = temp.Path() / "outside";
  fs::create_directories(outside);
  std::error_code ec;
  // The error_code form turns a host refusal into a skip below instead of an exception.
  fs::create_directory_symlink(outside, root / "C" / "link", ec);
  if (ec) GTEST_SKIP() << "the host cannot make links here: " << ec.message();
  // The lookup ignores case, so "LINK" finds the host link as well. Both the open and the folder
  // creation are refused, and the empty check on the outside folder confirms that nothing was
  // written through the link.
  EXPECT_EQ(OpenError("C:\\link\\x.txt"), platform::kErrorAccessDenied);
  EXPECT_EQ(files().CreateFolder("C:\\LINK\\sub"), platform::kErrorAccessDenied);
  EXPECT_TRUE(fs::is_empty(outside));
}

// Folder creation and removal must report Windows error codes. A name that already exists, in any
// letter case or as a file, gives AlreadyExists. A missing parent, or a parent that is a file,
// gives PathNotFound. The drive root cannot be created.
TEST_F(SimFilesTest, FoldersAreCreatedAndRemovedWithWindowsErrors) {
  Write("C:\\file.txt", "x");
  EXPECT_EQ(files().CreateFolder("C:\\Work"), 0u);
  EXPECT_EQ(files().CreateFolder("C:\\work"), platform::kErrorAlreadyExists);
  EXPECT_EQ(files().CreateFolder("C:\\file.txt"), platform::kErrorAlreadyExists);
  EXPECT_EQ(files().CreateFolder("C:\\Nope\\Sub"), platform::kErrorPathNotFound);
  EXPECT_EQ(files().CreateFolder("C:\\file.txt\\Sub"), platform::kErrorPathNotFound);
  EXPECT_EQ(files().CreateFolder("C:\\"), platform::kErrorAccessDenied);

  // CreateFolderTree makes every missing level. When the whole path already exists it reports
  // AlreadyExists, and it rejects a relative path outright.
  EXPECT_EQ(files().CreateFolderTree("C:\\Work\\a\\b\\c"), 0u);
  EXPECT_EQ(files().CreateFolderTree("C:\\WORK\\A\\B\\C"), platform::kErrorAlreadyExists);
  EXPECT_EQ(files().CreateFolderTree("C:\\file.txt\\a"), platform::kErrorPathNotFound);
  EXPECT_EQ(files().CreateFolderTree("relative\\a"), kErrorBadPathname);
  // The all-caps call created nothing, so the stored spellings are still the ones from the first
  // tree: "Work", "a", "b".
  EXPECT_EQ(Mapped("c:\\work\\A\\b"), "C/Work/a/b");

  EXPECT_EQ(files().RemoveFolder("C:\\Work\\a\\b"), platform::kErrorDirNotEmpty);
  EXPECT_EQ(files().RemoveFolder("C:\\Work\\a\\b\\c"), 0u);
  // When only the last part is missing the error is FileNotFound. When an earlier part is missing,
  // as in the next line, it is PathNotFound.
  EXPECT_EQ(files().RemoveFolder("C:\\Work\\a\\b\\c"), platform::kErrorFileNotFound);
  EXPECT_EQ(files().RemoveFolder("C:\\Work\\x\\y"), platform::kErrorPathNotFound);
  EXPECT_EQ(files().RemoveFolder("C:\\file.txt"), kErrorDirectory);

  bool isFolder = false;
  EXPECT_TRUE(files().Exists("c:\\WORK\\a", &isFolder));
  EXPECT_TRUE(isFolder);
  EXPECT_TRUE(files().Exists("C:\\FILE.TXT", &isFolder));
  EXPECT_FALSE(isFolder);
  // The folder flag pointer is optional.
  EXPECT_FALSE(files().Exists("C:\\Work\\a\\b\\c"));
}

// DeleteFile refuses folders. A file that is open blocks deletion with SharingViolation, even when
// the delete spells the name in another letter case.
TEST_F(SimFilesTest, DeleteFile) {
  Write("C:\\a.txt", "x");
  ASSERT_EQ(files().CreateFolder("C:\\dir"), 0u);
  EXPECT_EQ(files().DeleteFile("C:\\dir"), platform::kErrorAccessDenied);
  EXPECT_EQ(files().DeleteFile("C:\\nope\\a.txt"), platform::kErrorPathNotFound);
  {
    uint32_t err = 0;
    auto open = files().Open("C:\\A.TXT", CreateDisposition::OpenExisting, err);
    ASSERT_TRUE(open);
    EXPECT_EQ(files().DeleteFile("C:\\a.txt"), platform::kErrorSharingViolation);
  }
  // The handle closed at the end of the block above, so deletion now succeeds. A second delete
  // then finds no file.
  EXPECT_EQ(files().DeleteFile("C:\\A.txt"), 0u);
  EXPECT_EQ(files().DeleteFile("C:\\a.txt"), platform::kErrorFileNotFound);
}

// The expected order matches comparing names upper-cased byte by byte. "_x" sorts after "Zed"
// because '_' is above 'Z', and "A.txt" comes before "a1" because '.' is below '1'.
TEST_F(SimFilesTest, ListFolderGivesDotEntriesFirstThenTheFolderOrder) {
  ASSERT_EQ(files().CreateFolderTree("C:\\L\\Zed"), 0u);
  for (const char* f : {"b.txt", "A.txt", "_x", "a1"}) Write(std::string("C:\\L\\") + f, "12345");
  std::vector<FolderEntry> entries;
  ASSERT_EQ(files().ListFolder("c:\\l", entries), 0u);
  std::vector<std::string> names;
  for (const auto& e : entries) names.push_back(e.name);
  EXPECT_EQ(names, (std::vector<std::string>{".", "..", "A.txt", "a1", "b.txt", "Zed", "_x"}));
  // Index 0 is ".", 5 is "Zed" and 2 is "A.txt", which holds the five bytes "12345".
  EXPECT_TRUE(entries[0].isFolder);
  EXPECT_TRUE(entries[5].isFolder);
  EXPECT_FALSE(entries[2].isFolder);
  EXPECT_EQ(entries[2].size, 5u);

  ASSERT_EQ(files().ListFolder("C:\\", entries), 0u);
  ASSERT_FALSE(entries.empty());
  EXPECT_NE(entries[0].name, ".");  // a drive's root has no dot entries
  EXPECT_EQ(files().ListFolder("C:\\Missing", entries), platform::kErrorPathNotFound);
  // Listing a file, not a folder, reports PathNotFound.
  EXPECT_EQ(files().ListFolder("C:\\L\\a1", entries), platform::kErrorPathNotFound);
}

// For each disposition, with and without an existing file holding "old", the table gives the open
// error and the content after writing "N" at offset 0. "Nld" shows an open without truncation
// overwriting the first byte. "N" alone shows a new or truncated file. "<error>" is what this row
// expects ReadAll to give when no file exists.
TEST_F(SimFilesTest, OpenDispositions) {
  struct Case {
    CreateDisposition disposition;
    bool exists;
    uint32_t error;
    const char* after;  // content after writing "N" at the start
  };
  const Case cases[] = {
      {CreateDisposition::CreateNew, true, platform::kErrorFileExists, "old"},
      {CreateDisposition::CreateNew, false, 0, "N"},
      {CreateDisposition::CreateAlways, true, 0, "N"},
      {CreateDisposition::CreateAlways, false, 0, "N"},
      {CreateDisposition::OpenExisting, true, 0, "Nld"},
      {CreateDisposition::OpenExisting, false, platform::kErrorFileNotFound, "<error>"},
      {CreateDisposition::OpenAlways, true, 0, "Nld"},
      {CreateDisposition::OpenAlways, false, 0, "N"},
  };
  for (const auto& c : cases) {
    // The trace label is the enumerator's integer value times ten, plus 1 when the file existed
    // beforehand.
    SCOPED_TRACE(static_cast<int>(c.disposition) * 10 + c.exists);
    // The result is ignored. The only purpose is for each row to start without the file.
    files().DeleteFile("C:\\f.txt");
    if (c.exists) Write("C:\\f.txt", "old");
    uint32_t err = 0;
    {
      // The name is spelled in a different case from the one written, so this also checks that the
      // lookup ignores case.
      auto f = files().Open("C:\\F.txt", c.disposition, err);
      EXPECT_EQ(err, c.error);
      // A file object must come back exactly when no error is expected.
      ASSERT_EQ(f != nullptr, c.error == 0);
      if (f) {
        EXPECT_EQ(f->Write("N", 1), 0u);
      }
    }
    // The file object was destroyed with its block, so nothing is still open when ReadAll reads
    // the file back.
    EXPECT_EQ(ReadAll("C:\\f.txt"), c.after);
    // A missing folder and a folder in the way fail the same for every disposition.
    EXPECT_EQ(OpenError("C:\\none\\f.txt", c.disposition), platform::kErrorPathNotFound);
    // Opening an existing folder as a file is refused for every disposition.
    EXPECT_EQ(OpenError("C:\\Users", c.disposition), platform::kErrorAccessDenied);
  }
}

// The first open writes "hello" and the second appends " world", giving 5 + 6 = 11 bytes. The
// third reads 5 bytes, which leaves the position at 5, cuts the file there, and then writes "!" at
// that point, giving "hello!".
TEST_F(SimFilesTest, FileReadWriteSeekAndTruncate) {
  uint32_t err = 0;
  auto f = files().Open("C:\\log.txt", CreateDisposition::OpenAlways, err);
  ASSERT_TRUE(f);
  ASSERT_EQ(f->Write("hello", 5), 0u);
  // The file is open for writing and shares only reading: a second open fails.
  EXPECT_EQ(OpenError("C:\\LOG.TXT", CreateDisposition::OpenExisting), platform::kErrorSharingViolation);
  // Closing the writer is what lets the next open succeed.
  f.reset();

  f = files().Open("C:\\log.txt", CreateDisposition::OpenExisting, err);
  ASSERT_TRUE(f);
  ASSERT_EQ(f->SeekToEnd(), 0u);
  ASSERT_EQ(f->Write(" world", 6), 0u);
  uint64_t size = 0;
  ASSERT_EQ(f->Size(size), 0u);
  EXPECT_EQ(size, 11u);
  f.reset();

  f = files().Open("C:\\log.txt", CreateDisposition::OpenExisting, err);
  ASSERT_TRUE(f);
  char buf[16] = {};
  size_t got = 0;
  ASSERT_EQ(f->Read(buf, 5, got), 0u);
  EXPECT_EQ(std::string(buf, got), "hello");
  ASSERT_EQ(f->SetEndOfFile(), 0u);  // cut at the current position
  ASSERT_EQ(f->Size(size), 0u);
  EXPECT_EQ(size, 5u);
  ASSERT_EQ(f->Read(buf, sizeof buf, got), 0u);  // at the end: success, nothing read
  EXPECT_EQ(got, 0u);
  ASSERT_EQ(f->Write("!", 1), 0u);
  f.reset();
  EXPECT_EQ(ReadAll("C:\\log.txt"), "hello!");
}

// The name part is made from the first six usable characters, upper-cased, followed by "~1". The
// extension is the first three characters after the last dot. Spaces and other dots are dropped, a
// leading dot is skipped, and a disallowed character becomes '_'. A two-byte UTF-8 letter also
// becomes a single '_', as in "R_SUM_".
TEST(SimShortNames, Generation) {
  struct Case {
    const char* longName;
    const char* shortName;
  };
  const Case cases[] = {
      {"Administrator", "ADMINI~1"},
      {"Program Files", "PROGRA~1"},
      {".htaccess", "HTACCE~1"},
      {"a+b=c d.text", "A_B_CD~1.TEX"},
      {"long name.html", "LONGNA~1.HTM"},
      {"r\xC3\xA9sum\xC3\xA9.docx", "R_SUM_~1.DOC"},
      {"my.file.name.txt", "MYFILE~1.TXT"},
  };
  // The second argument lists the short names already taken in the folder.
  for (const auto& c : cases) EXPECT_EQ(MakeShortName(c.longName, {}), c.shortName) << c.longName;
  std::vector<std::string> taken;
  for (int i = 1; i <= 9; ++i) taken.push_back("ADMINI~" + std::to_string(i));
  // With ~1 to ~9 taken, the two-digit number leaves room for only five name characters.
  EXPECT_EQ(MakeShortName("Administrator", taken), "ADMIN~10");

  // A valid short name has at most eight name characters and three extension characters. Letters
  // may be in either case, and '_', '-' and '~' are allowed. Spaces, a second dot, a leading dot,
  // '+' and non-ASCII characters make a name invalid.
  for (const char* valid : {"README.TXT", "readme.txt", "Users", "AppData", "A", "x_y-z.c", "PROGRA~1"})
    EXPECT_TRUE(IsValidShortName(valid)) << valid;
  for (const char* invalid : {"Program Files", "Administrator", "a.b.c", "file.html", ".git", "a+b", "\xC3\xA9"})
    EXPECT_FALSE(IsValidShortName(invalid)) << invalid;
}

// Short names are numbered in the folder's order, not in the order they are asked for. ShortPath
// replaces only the parts that need a short name and keeps the caller's spelling and any trailing
// backslash for the rest.
TEST_F(SimFilesTest, ShortPathsAreStableAndResolve) {
  ASSERT_EQ(files().CreateFolderTree("C:\\Users\\Administrator\\AppData\\Local"), 0u);
  ASSERT_EQ(files().CreateFolderTree("C:\\Users\\Administrators"), 0u);
  std::string s;
  // Asked for the second name first: names are given in the folder's order.
  ASSERT_EQ(files().ShortPath("C:\\Users\\Administrators", s), 0u);
  EXPECT_EQ(s, "C:\\Users\\ADMINI~2");
  ASSERT_EQ(files().ShortPath("c:\\users\\administrator\\AppData\\Local\\", s), 0u);
  EXPECT_EQ(s, "c:\\users\\ADMINI~1\\AppData\\Local\\");
  ASSERT_EQ(files().ShortPath("C:\\Program Files (x86)\\Velmora", s), 0u);
  // "Program Files" sorts first and holds ~1, so "Program Files (x86)" gets ~2.
  EXPECT_EQ(s, "C:\\PROGRA~2\\Velmora");

  // A short name works wherever the long one does.
  ASSERT_EQ(files().CreateFolderTree("C:\\Users\\ADMINI~1\\AppData\\Local\\Velmora\\"), 0u);
  EXPECT_EQ(Mapped("C:\\Users\\ADMINI~1\\AppData\\Local\\Velmora"), "C/Users/Administrator/AppData/Local/Velmora");
  EXPECT_EQ(Mapped("C:\\PROGRA~1"), "C/Program Files");

  // When the last part is missing the error is FileNotFound. When a middle part is missing it is
  // PathNotFound.
  EXPECT_EQ(files().ShortPath("C:\\Users\\Nobody", s), platform::kErrorFileNotFound);
  EXPECT_EQ(files().ShortPath("C:\\Users\\Nobody\\x", s), platform::kErrorPathNotFound);

  // A new entry takes the next free number; the given names stay.
  ASSERT_EQ(files().CreateFolder("C:\\Users\\Administrator Backup"), 0u);
  // In folder order this name falls between the other two, because a space sorts below 's'. It
  // still takes ~3, because numbers already handed out are kept.
  ASSERT_EQ(files().ShortPath("C:\\Users\\Administrator Backup", s), 0u);
  EXPECT_EQ(s, "C:\\Users\\ADMINI~3");
  ASSERT_EQ(files().ShortPath("C:\\Users\\Administrator", s), 0u);
  EXPECT_EQ(s, "C:\\Users\\ADMINI~1");
}

TEST_F(SimFilesTest, TheCleanMachineHasItsStandardFolders) {
  EXPECT_EQ(files().ModulePath(), "C:\\Program Files (x86)\\Velmora\\velmora.exe");
  bool isFile = true;
  // The module path exists and is a file. isFile starts true, so a call that never sets the flag
  // cannot pass.
  EXPECT_TRUE(files().Exists(files().ModulePath(), &isFile) && !isFile);
  std::string path;
  ASSERT_EQ(files().LocalAppDataFolder(path), 0u);
  EXPECT_EQ(path, "C:\\Users\\Admin\\AppData\\Local");
  ASSERT_EQ(files().ProgramFilesFolder(path), 0u);
  EXPECT_EQ(path, "C:\\Program Files (x86)");
  for (const char* folder :
       {"C:\\Users\\Admin\\AppData\\Local", "C:\\Program Files", "C:\\Program Files (x86)\\Velmora",
        "C:\\Windows\\System32\\spool\\drivers\\x64", "C:\\Windows\\System32\\spool\\drivers\\W32X86"}) {
    bool isFolder = false;
    EXPECT_TRUE(files().Exists(folder, &isFolder) && isFolder) << folder;
  }
  {
    // The machine lock is held only while the failure is injected. The block releases it before
    // the port call below reads that failure.
    auto lock = machine.Lock();
    machine.State().failures.programFiles = platform::kErrorPathNotFound;
  }
  EXPECT_EQ(files().ProgramFilesFolder(path), platform::kErrorPathNotFound);
}

}  // namespace
}  // namespace velmora::sim::testing
