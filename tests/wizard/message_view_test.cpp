// The message view: reports posted from any thread arrive in order, the time-stamp
// options and their attribute parsing, the 5000-line bound, and the output of child
// processes that reaches the view only in debug mode.
#include <atomic>
#include <thread>

#include "base/system_facts.h"
#include "base/report.h"
#include "wizard_fixture.h"

namespace velmora::wizard::test {
namespace {

std::string SetupEndWithView(const std::string& showDate, const std::string& showTime) {
  return R"(<VerticalLayout><MsgWnd2 name="text_setup_msg" custombasedfrom="MsgWnd" showdate=")" + showDate +
         R"(" showtime=")" + showTime + R"("/></VerticalLayout>)";
}

TEST_F(WizardTest, TimeStampOptionsFollowTheLayoutAttributes) {
  // The clock reads 2024-05-01 09:30:15.250.
  const struct {
    const char* showDate;
    const char* showTime;
    const char* line;
  } cases[] = {
      {"TRUE", "true", "2024-05-01 09:30:15.250 : step\r\n"},
      {"True", "false", "2024-05-01 : step\r\n"},
      {"yes", "tRUE", "09:30:15.250 : step\r\n"},
      {"yes", "1", "step\r\n"},
      {"false", "", "step\r\n"},
  };
  for (const auto& c : cases) {
    drv->AddResource("form_setup_end.xml", SetupEndWithView(c.showDate, c.showTime));
    frame.reset();
    Open();
    base::ReportMessage(base::kColorFailure, "step");
    drv->Pump();
    EXPECT_EQ(ViewText(), c.line) << c.showDate << " " << c.showTime;
    ASSERT_NE(LiveMessageView(), nullptr);
    EXPECT_EQ(LiveMessageView()->ColorAt(0), base::kColorFailure);
  }
}

TEST_F(WizardTest, ShippedViewShowsPlainLinesInTheirColours) {
  Open();
  CMsgWnd2UI* view = LiveMessageView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->Name(), "text_setup_msg");
  EXPECT_TRUE(view->IsA("MsgWnd2UI"));
  EXPECT_TRUE(view->IsA("richedit"));
  EXPECT_FALSE(view->ShowDate());
  EXPECT_FALSE(view->ShowTime());
  base::ReportMessage(base::kColorSuccess, "driver installed");
  base::ReportMessage(base::kColorInfo, "note");
  drv->Pump();
  EXPECT_EQ(view->Text(), "driver installed\r\nnote\r\n");
  EXPECT_EQ(view->ColorAt(0), base::kColorSuccess);
  EXPECT_EQ(view->ColorAt(std::string("driver installed\r\n").size()), base::kColorInfo);
  // Clearing: the text set to nothing.
  view->SetText("");
  EXPECT_EQ(view->LineCount(), 1u);
}

TEST_F(WizardTest, ReportsWithoutAViewAreDropped) {
  base::ReportMessage(base::kColorInfo, "before the window");
  Open();
  drv->Pump();
  EXPECT_EQ(ViewText(), "");
  frame.reset();
  EXPECT_EQ(LiveMessageView(), nullptr);
  base::ReportMessage(base::kColorInfo, "after the window");
  drv->Pump();
  EXPECT_TRUE(drv->toolkit().Warnings().empty());
}

TEST_F(WizardTest, SixThousandReportsFromAWorkerNeverLeaveMoreThan5000Lines) {
  Open();
  CMsgWnd2UI* view = LiveMessageView();
  ASSERT_NE(view, nullptr);
  constexpr int kCount = 6000;
  std::atomic<int> posted{0};
  std::thread worker([&] {
    for (int i = 0; i < kCount; ++i) {
      base::ReportMessage(base::kColorInfo, "line " + std::to_string(i));
      posted = i + 1;
    }
  });
  size_t most = 0;
  // Insertions happen on this thread, one pump at a time: watch every state.
  ASSERT_TRUE(drv->PumpUntil([&] {
    most = std::max(most, view->LineCount());
    return posted == kCount && view->Text().ends_with("line 5999\r\n");
  }));
  worker.join();
  EXPECT_LE(most, 5000u);
  // One automatic clearing, before line 4999 went in: lines 4999..5999 remain, in
  // posting order.
  std::string expected;
  for (int i = 4999; i < kCount; ++i) expected += "line " + std::to_string(i) + "\r\n";
  EXPECT_EQ(view->Text(), expected);
  EXPECT_EQ(view->LineCount(), 1002u);
}

TEST_F(WizardTest, ChildOutputIsCapturedAndShownOnlyInDebugMode) {
  tm.machine().RegisterTool("talker.exe", [](const sim::ToolCall& call, sim::Machine&) -> uint32_t {
    if (call.output != nullptr) call.output->Write("said: " + (call.args.empty() ? std::string() : call.args[0]));
    return 3;
  });
  Open();
  ASSERT_NE(engine::CapturePipe(), nullptr);

  // Debug mode off: the output is read and dropped (the reader is done with it once
  // the capture stops).
  engine::RunResult quiet = engine::RunProcessAndWait("talker quiet");
  EXPECT_TRUE(quiet.ran);
  EXPECT_EQ(quiet.exitCode, 3u);
  engine::StopOutputCapture();
  drv->Pump();
  EXPECT_EQ(ViewText(), "");

  // Debug mode on: the command line, then what the child wrote.
  base::TheSwitches().debugMode = 1;
  engine::StartOutputCapture();
  engine::RunResult loud = engine::RunProcessAndWait("talker loud");
  EXPECT_TRUE(loud.ran);
  ASSERT_TRUE(drv->PumpUntil([&] { return ViewText().find("said: loud") != std::string::npos; })) << ViewText();
  EXPECT_EQ(ViewText(), "talker loud\r\nsaid: loud\r\n");

  // After the window closed, children run without a pipe.
  frame->CloseWithCode2();
  drv->Pump();
  EXPECT_EQ(engine::CapturePipe(), nullptr);
  engine::RunResult after = engine::RunProcessAndWait("talker gone");
  EXPECT_TRUE(after.ran);
  drv->toolkit().ResetQuit();
}

}  // namespace
}  // namespace velmora::wizard::test
