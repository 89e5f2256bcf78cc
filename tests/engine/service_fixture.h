// A simulated machine with a manual clock and the engine's progress lines collected,
// for the service controller's tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/switches.h"
#include "support/test_machine.h"
#include "base/report.h"
#include "platform/sim/machine_state.h"

namespace velmora::testing {

struct Line {
  uint32_t color;
  std::string text;
  bool operator==(const Line&) const = default;
};

inline void PrintTo(const Line& line, std::ostream* os) {
  *os << (line.color == base::kColorFailure   ? "red "
          : line.color == base::kColorSuccess ? "blue "
          : line.color == base::kColorInfo    ? "black "
                                        : "?? ")
      << '"' << line.text << '"';
}

class ServiceFixture : public ::testing::Test {
 protected:
  ServiceFixture() {
    tm.machine().Clock().SetManual({2024, 5, 6, 10, 0, 0, 0});
    base::SetMessageSink([this](uint32_t color, const std::string& text) { lines.push_back({color, text}); });
    base::TheSwitches().debugMode = 0;
  }
  ~ServiceFixture() override {
    base::SetMessageSink({});
    base::TheSwitches().debugMode = 0;
  }

  void Debug(bool on) { base::TheSwitches().debugMode = on ? 1 : 0; }

  // Changes the named service under the machine's lock (adding it when missing).
  void EditService(const std::string& name, const std::function<void(sim::SimService&)>& edit) {
    auto lock = tm.machine().Lock();
    sim::SimService* s = tm.machine().State().FindService(name);
    if (!s) {
      sim::SimService added;
      added.name = name;
      added.displayName = name;
      tm.machine().State().services.push_back(added);
      s = &tm.machine().State().services.back();
    }
    edit(*s);
  }

  // A copy of the named service; `exists` tells whether there is one.
  sim::SimService Service(const std::string& name, bool* exists = nullptr) {
    auto lock = tm.machine().Lock();
    const sim::SimService* s = tm.machine().State().FindService(name);
    if (exists) *exists = s != nullptr;
    return s ? *s : sim::SimService{};
  }

  uint64_t Tick() { return tm.machine().Clock().TickMs(); }

  TestMachine tm;
  std::vector<Line> lines;
};

}  // namespace velmora::testing
