// The capture pipe of the Windows adapter: a real child writes its standard output and
// error into it, the reader gets the bytes and then the end once the write end is
// closed; the process's standard output is restored afterwards.
#include <gtest/gtest.h>

#include <string>

#include "platform/win32/processes/win32_processes.h"

namespace velmora::platform::win32 {
namespace {

std::string Drain(OutputPipe& pipe) {
  std::string all;
  uint8_t buffer[4095];
  while (size_t n = pipe.Read(std::span<uint8_t>(buffer, sizeof buffer))) {
    all.append(reinterpret_cast<const char*>(buffer), n);
  }
  return all;
}

TEST(CapturePipeWin32, ChildOutputAndErrorArriveThenTheEnd) {
  Win32Processes processes;
  uint32_t error = 1;
  std::unique_ptr<OutputPipe> pipe = processes.CreateOutputPipe(error);
  ASSERT_NE(pipe, nullptr) << error;
  EXPECT_EQ(error, 0u);
  ASSERT_TRUE(pipe->MakeStandardOutput());

  ProcessOutcome out = processes.RunHiddenAndWait("cmd.exe /c echo captured& echo to-error 1>&2& exit 5", pipe.get());
  ASSERT_TRUE(out.ran) << out.error;
  EXPECT_EQ(out.exitCode, 5u);
  EXPECT_TRUE(pipe->Write("from us"));

  pipe->RestoreStandardOutput();
  pipe->CloseWriteEnd();
  EXPECT_FALSE(pipe->Write("too late"));
  std::string all = Drain(*pipe);
  EXPECT_NE(all.find("captured"), std::string::npos) << all;
  EXPECT_NE(all.find("to-error"), std::string::npos) << all;
  EXPECT_NE(all.find("from us"), std::string::npos) << all;
  EXPECT_EQ(pipe->Decode(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>("abc"), 3)), "abc");
  pipe->CloseReadEnd();
  EXPECT_EQ(Drain(*pipe), "");
}

TEST(CapturePipeWin32, WithoutAPipeTheChildStillRuns) {
  Win32Processes processes;
  ProcessOutcome out = processes.RunHiddenAndWait("cmd.exe /c exit 7", nullptr);
  ASSERT_TRUE(out.ran) << out.error;
  EXPECT_EQ(out.exitCode, 7u);
}

}  // namespace
}  // namespace velmora::platform::win32
