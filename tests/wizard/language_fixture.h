// A simulated machine with the process state the application fills, a headless toolkit whose resource
// source is the package, and the language module reading through it.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "base/process_state.h"
#include "base/settings.h"
#include "catalogue/catalogue.h"
#include "support/test_machine.h"
#include "platform/sim/machine_state.h"
#include "ui/headless/driver.h"
#include "wizard/language.h"

namespace velmora::wizard::testing {

class LanguageTest : public ::testing::Test {
 protected:
  LanguageTest() {
    base::TheProcessState().company = "QZNT";
    base::TheProcessState().application = "Velmora";
  }
  ~LanguageTest() override {
    // The language is process-wide: leave it empty for the next test.
    SetLanguageReader([](const std::string&, std::vector<uint8_t>&) { return false; });
    SetLanguage("", "");
    SetLanguageReader(nullptr);
    base::TheProcessState() = base::ProcessState{};
  }

  void SetPrimaryId(int id) { ASSERT_TRUE(base::WriteProfileInt(kLanguageSection, kLanguageValue, id)); }
  int PrimaryId() { return base::GetProfileInt(kLanguageSection, kLanguageValue, -1); }
  void SetSystemLanguage(uint16_t langId) { tm.machine().State().user.uiLanguage = langId; }

  // A layout of the repository, added to the package.
  void AddLayoutFromSource(const std::string& name) {
    std::ifstream in(std::string(VELMORA_SOURCE_DIR) + "/resources/layouts/" + name, std::ios::binary);
    ASSERT_TRUE(in) << name;
    drv.AddResource(name, std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
  }

  velmora::testing::TestMachine tm;
  catalogue::Catalogue catalogue;
  ui::headless::Driver drv;
};

}  // namespace velmora::wizard::testing
