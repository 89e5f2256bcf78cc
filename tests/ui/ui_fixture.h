// A headless toolkit on the test's thread with a manual clock as the clock port.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/sim/machine.h"
#include "ui/dialog.h"
#include "ui/controls/grid.h"
#include "ui/headless/driver.h"
#include "ui/toolkit.h"
#include "ui/controls/tree.h"
#include "ui/window.h"

namespace velmora::ui::testing {

using headless::ControlState;
using headless::GridState;

class UiTest : public ::testing::Test {
 protected:
  // Installs a platform whose clock points at the member clock_, set to a manual time, so the
  // toolkit's notion of now moves only when a test advances it.
  UiTest() {
    clock_.SetManual(platform::LocalTime{2024, 5, 1, 9, 0, 0, 0});
    platform::Platform p;
    p.clock = &clock_;
    platform::Install(p);
  }
  // The destructor body runs before the members are destroyed, so the default platform is back in
  // place before clock_ goes away.
  ~UiTest() override { platform::Install(platform::Platform{}); }

  // A window layout with one root control around `body`.
  static std::string WindowXml(const std::string& body, const std::string& attrs = "size=\"400,300\"") {
    // The attributes replace the default whole, so a caller passing its own must repeat size, as
    // the transparent-window cases do; WindowXml("<Label/>") yields a 400 by 300 window whose root
    // VerticalLayout holds the Label.
    return "<Window " + attrs + "><VerticalLayout name=\"root\">" + body + "</VerticalLayout></Window>";
  }

  sim::SimClock clock_;
  headless::Driver drv;
};

// Records what a form saw, as "form:kind:sender" lines.
class RecordingForm : public Form {
 public:
  RecordingForm(std::string tag, std::vector<std::string>* log) : tag_(std::move(tag)), log_(log) {}

  void OnClick(const Notify& n) override { Note(n); }
  void OnTimer(const Notify& n) override { Note(n); }
  void OnTextChanged(const Notify& n) override { Note(n); }
  void OnSelectChanged(const Notify& n) override { Note(n); }
  void OnDrawItem(const Notify& n) override { Note(n); }
  void OnItemRightClick(const Notify& n) override { Note(n); }
  void OnMenuCommand(const Notify& n) override { Note(n); }
  void OnWindowInit(const Notify& n) override { Note(n); }
  void OnOtherNotify(const Notify& n) override { Note(n); }
  void Init() override { log_->push_back(tag_ + ":init"); }
  bool OnWindowMessage(Message& m) override {
    // Every message is logged before the decision, so the log shows messages the form lets through
    // as well.
    log_->push_back(tag_ + ":msg:" + std::to_string(m.id));
    return consumes_ == m.id;
  }
  // The message number this form consumes (0: none).
  void Consume(uint32_t id) { consumes_ = id; }

 private:
  void Note(const Notify& n) { log_->push_back(tag_ + ":" + std::string(n.Name()) + ":" + std::string(n.SenderName())); }
  std::string tag_;
  // Not owned: the vector must outlive the form.
  std::vector<std::string>* log_;
  uint32_t consumes_ = 0;
};

}  // namespace velmora::ui::testing
