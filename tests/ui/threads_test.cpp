// Messages from worker threads: posts arrive in posting order with their owned
// records, Send blocks the worker until the UI thread has handled the message, and
// nothing reaches a window that is gone (its records are still freed).
#include <atomic>
#include <thread>

#include "ui_fixture.h"

namespace velmora::ui::testing {
namespace {

struct Row {
  int seq = 0;
  std::string text;
  static std::atomic<int> alive;
  Row(int s, std::string t) : seq(s), text(std::move(t)) { ++alive; }
  ~Row() { --alive; }
};
std::atomic<int> Row::alive{0};

class Collector : public Form {
 public:
  std::vector<int> seqs;
  std::vector<std::string> texts;
  int ends = 0;
  std::thread::id handledOn;
  bool OnWindowMessage(Message& m) override {
    handledOn = std::this_thread::get_id();
    if (m.id == 1128) {
      if (Row* r = m.payload.Get<Row>()) {
        seqs.push_back(r->seq);
        texts.push_back(r->text);
        m.result = r->seq * 2;
      }
      return true;
    }
    if (m.id == 1129) {
      ++ends;
      return true;
    }
    return false;
  }
};

class ThreadTest : public UiTest {
 protected:
  void SetUp() override {
    drv.AddResource("DlgDriverPackages.xml", WindowXml(R"(<Grid name="grid_info"/>)"));
    w.AddForm(&collector);
    ASSERT_TRUE(w.Create("DlgDriverPackages.xml")) << w.LastError();
  }
  Collector collector;
  Window w;
};

TEST_F(ThreadTest, ThousandsOfPostsFromAnotherThreadArriveInOrderAndTheirRecordsAreFreed) {
  constexpr int kCount = 5000;
  Toolkit& tk = drv.toolkit();
  WindowHandle target = w.Handle();
  std::thread worker([&] {
    for (int i = 0; i < kCount; ++i) tk.Post(target, Message(1128, 0, 0, std::make_unique<Row>(i, "row")));
    tk.Post(target, Message(1129));
  });
  ASSERT_TRUE(drv.PumpUntil([&] { return collector.ends == 1; })) << drv.LastError();
  worker.join();
  ASSERT_EQ(collector.seqs.size(), static_cast<size_t>(kCount));
  for (int i = 0; i < kCount; ++i) ASSERT_EQ(collector.seqs[static_cast<size_t>(i)], i);
  EXPECT_EQ(collector.handledOn, std::this_thread::get_id());
  EXPECT_EQ(Row::alive.load(), 0);
}

TEST_F(ThreadTest, TwoPostingThreadsKeepEachOneOrder) {
  Toolkit& tk = drv.toolkit();
  WindowHandle target = w.Handle();
  auto post = [&](int base) {
    for (int i = 0; i < 2000; ++i) tk.Post(target, Message(1128, 0, 0, std::make_unique<Row>(base + i, "")));
  };
  std::thread a(post, 0), b(post, 100000);
  a.join();
  b.join();
  drv.Pump();
  ASSERT_EQ(collector.seqs.size(), 4000u);
  int lastA = -1, lastB = 99999;
  for (int s : collector.seqs) {
    int& last = s >= 100000 ? lastB : lastA;
    ASSERT_EQ(s, last + 1);
    last = s;
  }
}

TEST_F(ThreadTest, SendBlocksTheWorkerUntilTheUiThreadHandledIt) {
  Toolkit& tk = drv.toolkit();
  WindowHandle target = w.Handle();
  std::atomic<bool> returned{false};
  int64_t result = -1;
  // A borrowed record: valid only during the call, as message 1127's is.
  Row onStack(21, "borrowed");
  std::thread worker([&] {
    result = tk.Send(target, Message(1128, 0, 0, Payload::Borrow(&onStack)));
    returned = true;
  });
  // The worker waits in Send until the UI thread pumps.
  ASSERT_TRUE(drv.PumpUntil([&] { return !collector.seqs.empty(); })) << drv.LastError();
  worker.join();
  EXPECT_TRUE(returned);
  EXPECT_EQ(result, 42);
  EXPECT_EQ(collector.texts, (std::vector<std::string>{"borrowed"}));
  EXPECT_EQ(collector.handledOn, std::this_thread::get_id());
  EXPECT_EQ(Row::alive.load(), 1);  // the borrowed record is the sender's
  // On the UI thread itself Send is handled at once.
  EXPECT_EQ(w.Send(Message(1128, 0, 0, std::make_unique<Row>(5, "direct"))), 10);
  EXPECT_EQ(Row::alive.load(), 1);
}

TEST_F(ThreadTest, AWindowThatGoesAwayReleasesWaitersAndDropsPosts) {
  Toolkit& tk = drv.toolkit();
  WindowHandle target = w.Handle();
  ASSERT_TRUE(tk.Post(target, Message(1128, 0, 0, std::make_unique<Row>(1, ""))));
  std::atomic<int64_t> sent{-1};
  std::thread worker([&] { sent = tk.Send(target, Message(1128, 0, 0, std::make_unique<Row>(2, ""))); });
  // Wait (without pumping) until the worker's message is queued behind the post.
  while (Row::alive.load() < 2) std::this_thread::yield();
  w.Destroy();
  EXPECT_FALSE(tk.IsWindow(target));
  drv.Pump();
  worker.join();
  EXPECT_EQ(sent.load(), 0);
  EXPECT_TRUE(collector.seqs.empty());
  EXPECT_EQ(Row::alive.load(), 0);
  // Posting to it now fails and frees the record at once.
  EXPECT_FALSE(tk.Post(target, Message(1128, 0, 0, std::make_unique<Row>(3, ""))));
  EXPECT_EQ(Row::alive.load(), 0);
  EXPECT_EQ(tk.Send(target, Message(1128)), 0);
}

TEST_F(ThreadTest, TasksRunOnTheUiThreadWithTheWindow) {
  Toolkit& tk = drv.toolkit();
  WindowHandle target = w.Handle();
  std::thread::id ranOn;
  std::thread worker([&] {
    tk.PostTask(target, [&](Window& win) {
      ranOn = std::this_thread::get_id();
      win.Find<Grid>("grid_info")->SetVisible(false);
    });
  });
  worker.join();
  EXPECT_TRUE(w.Find<Grid>("grid_info")->OwnVisible());
  drv.Pump();
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  EXPECT_FALSE(w.Find<Grid>("grid_info")->OwnVisible());
}

// A worker's message box opens on the UI thread owned by the window it names, so it
// cannot open behind it; an owner that is gone leaves the box without one.
TEST_F(ThreadTest, AWorkersMessageBoxOpensOnTheUiThreadOwnedByItsWindow) {
  Toolkit& tk = drv.toolkit();
  drv.AnswerNextMessageBox(platform::kIdYes);
  std::atomic<int> answer{-1};
  std::thread worker([&] { answer = tk.MessageBox(&w, "Install the driver?", "Velmora", 0x24); });
  ASSERT_TRUE(drv.PumpUntil([&] { return answer != -1; }));
  worker.join();
  EXPECT_EQ(answer, platform::kIdYes);
  std::vector<headless::MessageBoxRecord> boxes = drv.MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].owner, w.Handle());
  EXPECT_TRUE(boxes[0].onUiThread);
  EXPECT_EQ(boxes[0].text, "Install the driver?");

  WindowHandle gone = w.Handle();
  w.Destroy();
  std::thread late([&] { answer = tk.MessageBox(gone, "Done", "Velmora", platform::kMbOk); });
  late.join();
  EXPECT_EQ(answer, platform::kIdOk);
  boxes = drv.MessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].owner, 0u);
  EXPECT_EQ(boxes[1].text, "Done");
}

TEST_F(ThreadTest, QuitEndsTheMessageLoopAfterThePendingMessages) {
  Toolkit& tk = drv.toolkit();
  WindowHandle target = w.Handle();
  std::thread worker([&] {
    for (int i = 0; i < 3; ++i) tk.Post(target, Message(1128, 0, 0, std::make_unique<Row>(i, "")));
    tk.PostQuit(7);
  });
  EXPECT_EQ(tk.Run(), 7);
  worker.join();
  EXPECT_EQ(collector.seqs.size(), 3u);
}

}  // namespace
}  // namespace velmora::ui::testing
