// The debug-mode log: file per day, byte-order mark, line format, writer thread.
#include <gtest/gtest.h>

#include "base/my_log.h"
#include "common/text.h"
#include "support/test_machine.h"

namespace velmora::base {
namespace {

using testing::TestMachine;
using testing::Utf16Le;

// The log folder comes from the module path: Start takes the module's own folder and adds "Log\",
// so this module path gives kLogFolder, which SecondStartKeepsFirstPrefixAndFolder checks through
// Folder().
const char* kModule = "C:\\Program Files (x86)\\Velmora\\velmora.exe";
const char* kLogFolder = "C:\\Program Files (x86)\\Velmora\\Log\\";

// Fields go in the order year, month, day, hour, minute, second, millisecond, and a line stamp
// prints them zero-padded with three-digit milliseconds, so 3 s and 7 ms appear as "03.007".
platform::LocalTime At(int y, int mo, int d, int h, int mi, int s, int ms) { return {y, mo, d, h, mi, s, ms}; }

class LogTest : public ::testing::Test {
 protected:
  // A manual clock makes every stamp and the day in the file name predictable. Making the program
  // folder first means Start only has to create the Log subfolder beneath it.
  void SetUp() override {
    tm.machine().Clock().SetManual(At(2026, 12, 8, 9, 5, 3, 7));
    platform::Current().files->CreateFolderTree("C:\\Program Files (x86)\\Velmora");
  }
  TestMachine tm;
};

// Before Start, writes are dropped: nothing is queued and no folder is made, so Started stays
// false.
TEST_F(LogTest, NothingBeforeStart) {
  CMyLog log;
  log.Write("early");
  log.WriteFormat("%s %d", "early", 2);
  EXPECT_FALSE(log.Started());
  EXPECT_FALSE(platform::Current().files->Exists(kLogFolder));
}

TEST_F(LogTest, FileLinesAndByteOrderMark) {
  CMyLog log;
  log.Start(kModule, "Velmora");
  log.Write("Run Velmora application");
  log.WaitIdle();
  // Advancing 1500 ms turns 03.007 into 04.507. The two writes after it share that stamp because
  // the clock does not move between them.
  tm.machine().Clock().Advance(1500);
  log.WriteFormat("answer from %s: %d bytes", "192.168.1.50", 42);
  log.Write("\xE4\xB8\xAD\xE6\x96\x87");  // non-ASCII text is written as UTF-16
  log.WaitIdle();
  // The FF FE mark appears once, at the head of the file. Each line is "stamp : text" followed by
  // CR LF, all encoded as UTF-16LE.
  std::string expected = std::string("\xFF\xFE") + Utf16Le("2026-12-08 09:05:03.007 : Run Velmora application\r\n") +
                         Utf16Le("2026-12-08 09:05:04.507 : answer from 192.168.1.50: 42 bytes\r\n") +
                         Utf16Le("2026-12-08 09:05:04.507 : \xE4\xB8\xAD\xE6\x96\x87\r\n");
  EXPECT_EQ(tm.ReadFile(std::string(kLogFolder) + "Velmora 2026-12-08.log"), expected);
}

TEST_F(LogTest, SecondStartKeepsFirstPrefixAndFolder) {
  CMyLog log;
  log.Start(kModule, "Velmora");
  // Only the first Start counts: the prefix and folder from this later call are ignored.
  log.Start("C:\\Other\\x.exe", "Other");
  EXPECT_EQ(log.Prefix(), "Velmora");
  EXPECT_EQ(log.Folder(), kLogFolder);
  log.Write("x");
  log.WaitIdle();
  EXPECT_NE(tm.ReadFile(std::string(kLogFolder) + "Velmora 2026-12-08.log"), "<missing>");
}

// The stamp is taken when a line is queued (23:59:59.900), but the file is picked when the writer
// runs. After Advance(200) that is the next day, so the line lands in the next day's file still
// carrying the earlier stamp.
TEST_F(LogTest, LineQueuedBeforeMidnightLandsInNextDaysFile) {
  tm.machine().Clock().SetManual(At(2026, 12, 8, 23, 59, 59, 900));
  // With a Manual writer no thread runs, so each WritePending call is one writing pass on the
  // calling thread.
  CMyLog log(CMyLog::Writer::Manual);
  log.Start(kModule, "Velmora");
  log.Write("late");
  tm.machine().Clock().Advance(200);  // the writer gets to it after midnight
  log.WritePending();
  EXPECT_EQ(tm.ReadFile(std::string(kLogFolder) + "Velmora 2026-12-08.log"), "<missing>");
  EXPECT_EQ(tm.ReadFile(std::string(kLogFolder) + "Velmora 2026-12-09.log"),
            std::string("\xFF\xFE") + Utf16Le("2026-12-08 23:59:59.900 : late\r\n"));
}

// The byte-order mark is written only when the pass creates the file. Later passes append only
// their lines.
TEST_F(LogTest, LaterPassesAppendWithoutSecondMark) {
  CMyLog log(CMyLog::Writer::Manual);
  log.Start(kModule, "Velmora");
  log.Write("one");
  log.WritePending();
  log.Write("two");
  log.WritePending();
  log.WritePending();  // a pass with nothing queued leaves the file as it is
  EXPECT_EQ(tm.ReadFile(std::string(kLogFolder) + "Velmora 2026-12-08.log"),
            std::string("\xFF\xFE") + Utf16Le("2026-12-08 09:05:03.007 : one\r\n2026-12-08 09:05:03.007 : two\r\n"));
}

TEST_F(LogTest, UncreatableFolderLosesLinesSilently) {
  CMyLog log;
  // Lines are still accepted and then lost. No folder is created on the way and no message box is
  // shown.
  log.Start("C:\\Missing\\Deeper\\velmora.exe", "Velmora");  // "Log" cannot be made: its parent is missing
  for (int i = 0; i < 100; ++i) log.WriteFormat("line %d", i);
  log.WaitIdle();
  EXPECT_FALSE(platform::Current().files->Exists("C:\\Missing"));
  EXPECT_TRUE(tm.machine().MessageBoxes().empty());
}

// Four threads write 250 lines each, so the file must hold exactly 1000 CR LF endings. Each
// thread's last line, numbered 249, must also be present.
TEST_F(LogTest, ManyThreadsWriteEveryLineOnce) {
  CMyLog log;
  log.Start(kModule, "Velmora");
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&log, t] {
      for (int i = 0; i < 250; ++i) log.WriteFormat("t%d-%d", t, i);
    });
  for (auto& th : threads) th.join();
  log.WaitIdle();
  std::string content = tm.ReadFile(std::string(kLogFolder) + "Velmora 2026-12-08.log");
  ASSERT_GE(content.size(), 2u);
  std::u16string wide;
  // Skip the two mark bytes, then join each low and high byte pair into one UTF-16 unit before
  // converting the text to UTF-8 for counting.
  for (size_t i = 2; i + 1 < content.size(); i += 2)
    wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(content[i]) | (static_cast<unsigned char>(content[i + 1]) << 8)));
  std::string utf8 = text::Utf16ToUtf8(wide);
  size_t lines = 0;
  for (size_t pos = 0; (pos = utf8.find("\r\n", pos)) != std::string::npos; pos += 2) ++lines;
  EXPECT_EQ(lines, 1000u);
  for (int t = 0; t < 4; ++t) EXPECT_NE(utf8.find(text::Format(" : t%d-249\r\n", t)), std::string::npos);
}

}  // namespace
}  // namespace velmora::base
