// The fixture of the Win32 backend's tests under Wine: a toolkit on the native backend
// with a manual clock, a form recording notifications, and helpers to open a window
// from a layout and pump the native loop.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "platform/sim/machine.h"
#include "platform/system.h"
#include "ui/dialog.h"
#include "ui/controls/grid.h"
#include "ui/layouts/layouts.h"
#include "ui/toolkit.h"
#include "ui/controls/tree.h"
#include "ui/win32/win32_backend.h"
#include "ui/window.h"

// After the program's headers: the native probes of the list and tree views.
#include <windows.h>
#include <commctrl.h>

#undef MessageBox

namespace velmora::ui::win32::win32_tests {

using namespace std::chrono_literals;

constexpr auto kWatchdog = 10s;  // real time; only ends a broken run

class Recorder : public Form {
 public:
  explicit Recorder(std::vector<std::string>* log) : log_(log) {}
  void OnClick(const Notify& n) override { Note(n); }
  void OnTimer(const Notify& n) override { Note(n); }
  void OnTextChanged(const Notify& n) override { Note(n); }
  void OnSelectChanged(const Notify& n) override { Note(n); }
  void OnDrawItem(const Notify& n) override {
    Note(n);
    if (auto* g = dynamic_cast<Grid*>(n.sender)) {
      int row = static_cast<int>(n.wParam);
      g->SetCellText(row, 1, "row " + std::to_string(row));
      g->SetCellChecked(row, 0, row == 2);
    }
  }
  void OnItemRightClick(const Notify& n) override { Note(n); }
  void OnOtherNotify(const Notify& n) override { Note(n); }
  void OnMenuCommand(const Notify& n) override { Note(n); }
  bool OnWindowMessage(Message& m) override {
    if (m.id == kMsgKeyDown) {
      log_->push_back("key:" + std::to_string(m.wParam));
      return m.wParam == static_cast<uint64_t>(kVkF9);
    }
    if (m.id >= kMsgUser + 100) {
      log_->push_back("msg:" + std::to_string(m.wParam));
      m.result = static_cast<int64_t>(m.wParam) * 2;
      return true;
    }
    return false;
  }

 private:
  void Note(const Notify& n) { log_->push_back(std::string(n.Name()) + ":" + std::string(n.SenderName())); }
  std::vector<std::string>* log_;
};

class Win32BackendTest : public ::testing::Test {
 protected:
  Win32BackendTest() {
    clock_.SetManual(platform::LocalTime{2024, 5, 1, 9, 0, 0, 0});
    platform::Platform p;
    p.clock = &clock_;
    platform::Install(p);
    toolkit_ = std::make_unique<Toolkit>(backend_);
    resources_ = std::make_shared<MemoryResourceSource>();
    toolkit_->SetResourceSource(resources_);
  }
  ~Win32BackendTest() override {
    toolkit_.reset();
    platform::Install(platform::Platform{});
  }
  void SetUp() override {
    if (!backend_.IsUsable()) GTEST_SKIP() << "no native windows here: " << backend_.InitError();
  }

  // Creates a window from `xml` with the recorder as its form, shows it and pumps.
  ::testing::AssertionResult Open(Window& w, const std::string& file, const std::string& xml) {
    resources_->Add(file, xml);
    w.AddForm(&form_);
    if (!w.Create(file)) return ::testing::AssertionFailure() << w.LastError();
    w.Show();
    Pump();
    log_.clear();
    return ::testing::AssertionSuccess();
  }
  void Pump() {
    backend_.PumpUntil([] { return false; }, 0ms);
  }
  template <typename T>
  T& Get(Window& w, const char* name) {
    T* c = w.Find<T>(name);
    EXPECT_NE(c, nullptr) << name;
    return *c;
  }

  sim::SimClock clock_;
  Win32Backend backend_;
  std::unique_ptr<Toolkit> toolkit_;
  std::shared_ptr<MemoryResourceSource> resources_;
  std::vector<std::string> log_;
  Recorder form_{&log_};
};

}  // namespace velmora::ui::win32::win32_tests
