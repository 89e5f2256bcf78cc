// Per-control timers run on the clock port: advancing the manual clock fires each due
// timer at its time, in order; nothing fires without the clock moving.
#include "ui_fixture.h"

namespace velmora::ui::testing {
namespace {

class TimerForm : public Form {
 public:
  std::vector<std::string> fired;  // "sender/id@tick"
  std::function<void(const Notify&)> onTimer;
  void OnTimer(const Notify& n) override {
    fired.push_back(std::string(n.SenderName()) + "/" + std::to_string(n.wParam) + "@" +
                    std::to_string(GetWindow()->GetToolkit()->Now() - start));
    if (onTimer) onTimer(n);
  }
  uint64_t start = 0;
};

class TimerTest : public UiTest {
 protected:
  void SetUp() override {
    drv.AddResource("Timers.xml", WindowXml(R"(
        <AnimPicture name="pic_form_printer_search_loading" frames="images\Loading\1.png;images\Loading\2.png;images\Loading\3.png" framedelay="200"/>
        <Label name="label_clock"/>)"));
    w.AddForm(&form);
    ASSERT_TRUE(w.Create("Timers.xml")) << w.LastError();
    w.Show();
    drv.Pump();
    form.start = drv.toolkit().Now();
    pic = w.FindControl("pic_form_printer_search_loading");
    label = w.FindControl("label_clock");
  }
  TimerForm form;
  Window w;
  Control* pic = nullptr;
  Control* label = nullptr;
};

TEST_F(TimerTest, TimersFireAtTheirTimesWhenTheClockAdvances) {
  ASSERT_TRUE(pic->SetTimer(500, 500));
  ASSERT_TRUE(label->SetTimer(7, 300));
  drv.Pump();
  EXPECT_TRUE(form.fired.empty());  // no real time passes in a test
  drv.AdvanceClock(299);
  EXPECT_TRUE(form.fired.empty());
  drv.AdvanceClock(1301);  // to 1600
  EXPECT_EQ(form.fired, (std::vector<std::string>{"label_clock/7@300", "pic_form_printer_search_loading/500@500",
                                                  "label_clock/7@600", "label_clock/7@900",
                                                  "pic_form_printer_search_loading/500@1000", "label_clock/7@1200",
                                                  "pic_form_printer_search_loading/500@1500", "label_clock/7@1500"}));
}

TEST_F(TimerTest, KillingReplacingAndRemovingStopTimers) {
  ASSERT_TRUE(pic->SetTimer(500, 500));
  ASSERT_TRUE(label->SetTimer(1, 100));
  // A handler that kills its own timer after the second tick.
  int ticks = 0;
  form.onTimer = [&](const Notify& n) {
    if (n.sender == label && ++ticks == 2) {
      EXPECT_TRUE(label->KillTimer(1));
    }
  };
  drv.AdvanceClock(450);
  EXPECT_EQ(ticks, 2);
  // Setting the same id again restarts it with the new period.
  ASSERT_TRUE(pic->SetTimer(500, 1000));
  form.fired.clear();
  drv.AdvanceClock(999);
  EXPECT_TRUE(form.fired.empty());
  drv.AdvanceClock(1);
  EXPECT_EQ(form.fired.size(), 1u);
  // A control that leaves the window takes its timers with it.
  w.Find<Container>("root")->Remove(pic);
  form.fired.clear();
  drv.AdvanceClock(5000);
  EXPECT_TRUE(form.fired.empty());
  EXPECT_FALSE(drv.toolkit().NextTimerDue().has_value());
  EXPECT_FALSE(label->KillTimer(1));
}

TEST_F(TimerTest, AnimatedPicturesStepTheirFramesWithoutNotifyingAndStopWithTheWindow) {
  auto* anim = dynamic_cast<AnimPicture*>(pic);
  ASSERT_NE(anim, nullptr);
  EXPECT_EQ(anim->Frames().size(), 3u);
  EXPECT_EQ(anim->Frames()[1], "images\\Loading\\2.png");
  EXPECT_FALSE(anim->IsPlaying());
  anim->Play();
  drv.AdvanceClock(199);
  EXPECT_EQ(anim->CurrentFrame(), 0);
  drv.AdvanceClock(1);
  EXPECT_EQ(anim->CurrentFrame(), 1);
  drv.AdvanceClock(400);
  EXPECT_EQ(anim->CurrentFrame(), 0);  // wrapped after the third frame
  // The program's own timer on the picture is separate from the animation's.
  ASSERT_TRUE(anim->SetTimer(500, 500));
  drv.AdvanceClock(500);
  EXPECT_EQ(form.fired.size(), 1u);
  anim->Stop();
  int frame = anim->CurrentFrame();
  drv.AdvanceClock(1000);
  EXPECT_EQ(anim->CurrentFrame(), frame);
  EXPECT_EQ(form.fired.size(), 3u);
  // Refilling the frame list of a playing picture keeps it playing.
  anim->Play();
  anim->ClearFrames();
  for (int i = 1; i <= 8; ++i) anim->AddFrame("images\\Loading\\" + std::to_string(i) + ".png");
  EXPECT_TRUE(anim->IsPlaying());
  w.Destroy();
  EXPECT_FALSE(drv.toolkit().NextTimerDue().has_value());
}

}  // namespace
}  // namespace velmora::ui::testing
