// The layering of the sources: which folder may include which, where pages, dialogs
// and controls live, and where Windows headers and _WIN32 may appear. The table is the
// one of docs/layering.md; the libraries are linked in the same order, so a wrong-way
// call does not link either. The rules are checked on this tree and, to show that
// they catch what they are for, on small trees with a planted fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "layering/layering_rules.h"

namespace velmora::layering {
namespace {

namespace fs = std::filesystem;

// Root of the real tree, fixed at build time by VELMORA_SOURCE_DIR. The tree-wide tests and the
// Windows scan read it, while the PlantedTree tests pass their own root to the same checks.
const fs::path kSource = fs::path(VELMORA_SOURCE_DIR);

// Puts one finding per line as "where what", so a failed expectation prints every broken rule and
// not just a count. It returns an empty string when there are no findings.
std::string Describe(const std::vector<Finding>& findings) {
  std::string out;
  for (const Finding& f : findings) out += f.where + " " + f.what + "\n";
  return out;
}

TEST(Layering, EveryFolderOfTheProgramIsInTheTable) {
  const std::vector<Finding> findings = UnknownFolders(kSource);
  EXPECT_TRUE(findings.empty()) << Describe(findings);
}

// Files in folders the table lacks are skipped by WrongWayIncludes, so the folder test above is
// the one that reports them.
TEST(Layering, IncludesRunOneWay) {
  const std::vector<Finding> findings = WrongWayIncludes(kSource);
  EXPECT_TRUE(findings.empty()) << Describe(findings);
}

TEST(Layering, PagesDialogsAndControlsLiveInTheirFolders) {
  const std::vector<Finding> findings = MisplacedRoles(kSource);
  EXPECT_TRUE(findings.empty()) << Describe(findings);
}

// A tree of its own with one planted file each: the checks find exactly the fault.
class PlantedTree : public ::testing::Test {
 protected:
  // The folder is named after the running test, so no two tests of the fixture share a tree. It is
  // wiped at the start in case an earlier run left files behind, and wiped again by the
  // destructor.
  PlantedTree() {
    root_ = fs::temp_directory_path() /
            ("velmora-layering-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(root_);
  }
  ~PlantedTree() override { fs::remove_all(root_); }
  // The relative path must start with "src/", because every check reads <root>/src. Missing parent
  // folders are created first.
  void Plant(const std::string& relative, const std::string& text) {
    fs::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative) << text;
  }
  fs::path root_;
};

TEST_F(PlantedTree, WrongWayIncludesAreFound) {
  const struct {
    const char* file;
    const char* include;
    bool wrong;
  } cases[] = {
      {"src/devices/usb.cpp", "ui/window.h", true},                      // device logic never sees a window
      {"src/devices/usb.cpp", "ui/controls/grid.h", true},
      {"src/base/log.cpp", "ui/toolkit.h", true},                        // base does not link the toolkit
      {"src/engine/step.cpp", "wizard/main_frame.h", true},
      {"src/wizard/main_frame.cpp", "pages/setup/form_main.h", true},    // the frame knows pages by name only
      {"src/pages/devices/form_x.cpp", "pages/setup/form_main.h", true}, // roads never include each other
      {"src/pages/setup/form_x.cpp", "platform/win32/win32_api.h", true},
      {"src/ui/controls/button.cpp", "ui/layouts/container.h", false},   // one library
      {"src/wizard/views/msg_wnd2.cpp", "wizard/main_frame.h", false},
      {"src/pages/devices/form_x.cpp", "wizard/views/loading_frames.h", false},
      {"src/platform/win32/spooler/x.cpp", "platform/win32/win32_api.h", false},
      {"src/app/app.cpp", "pages/devices/device_pages.h", false},
  };
  // Some cases are allowed: wizard/views and wizard/main_frame.h are both "wizard", and app may
  // use pages_devices through belowApp, so those cases count 0.
  for (const auto& c : cases) {
    fs::remove_all(root_);
    Plant(c.file, std::string("#include \"") + c.include + "\"\n");
    const std::vector<Finding> findings = WrongWayIncludes(root_);
    EXPECT_EQ(findings.size(), c.wrong ? 1u : 0u) << c.file << " -> " << c.include << "\n" << Describe(findings);
  }
}

// pages/later has no rule, and ui/controls is not recursive, so ui/controls/extra is unknown too.
// Findings come out of a std::set, which sorts them alphabetically and fixes their order.
TEST_F(PlantedTree, AFolderNotInTheTableIsFound) {
  Plant("src/pages/setup/form_a.cpp", "");
  Plant("src/pages/later/form_b.cpp", "");
  Plant("src/ui/controls/extra/thing.cpp", "");
  const std::vector<Finding> findings = UnknownFolders(root_);
  ASSERT_EQ(findings.size(), 2u) << Describe(findings);
  EXPECT_EQ(findings[0].where, "src/pages/later");
  EXPECT_EQ(findings[1].where, "src/ui/controls/extra");
}

TEST_F(PlantedTree, PagesDialogsAndPeersOutOfPlaceAreFound) {
  Plant("src/pages/devices/form_printer_search.cpp", "");
  Plant("src/pages/devices/dlg_input_bluetooth_pin.cpp", "");
  Plant("src/wizard/dialogs/dlg_loading.cpp", "");
  Plant("src/ui/win32/controls/grid_peer.cpp", "");
  Plant("src/ui/win32/native_peer.cpp", "");
  Plant("src/devices/form_printer_search.cpp", "");
  Plant("src/wizard/dlg_about.cpp", "");
  Plant("src/ui/win32/tree_peer.cpp", "");
  const std::vector<Finding> findings = MisplacedRoles(root_);
  ASSERT_EQ(findings.size(), 3u) << Describe(findings);
  EXPECT_EQ(findings[0].where, "src/devices/form_printer_search.cpp");
  EXPECT_EQ(findings[1].where, "src/ui/win32/tree_peer.cpp");
  EXPECT_EQ(findings[2].where, "src/wizard/dlg_about.cpp");
}

TEST(Layering, WindowsHeadersOnlyInTheWindowsParts) {
  for (const char* root : {"src", "tests", "tools", "bench", "fuzz"}) {
    if (!fs::exists(kSource / root)) continue;
    for (const fs::path& file : SourcesBelow(kSource / root)) {
      const std::string relative = fs::relative(file, kSource).generic_string();
      // tests/layering is skipped because this checker and its rules name the headers and the
      // macro themselves.
      if (MayUseWindows(relative) || relative.rfind("tests/layering/", 0) == 0) continue;  // not this checker
      std::ifstream in(file);
      std::string line;
      int number = 0;
      while (std::getline(in, line)) {
        ++number;
        std::string lower = line;
        // The line is lowercased so that "Windows.h" still matches, since every entry of
        // WindowsHeaders is lowercase.
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        size_t i = lower.find_first_not_of(" \t");
        if (i != std::string::npos && lower.compare(i, 8, "#include") == 0) {
          size_t open = lower.find_first_of("<\"", i);
          // The closing delimiter may be either '>' or '"'. When no opening one is found, close
          // stays npos and nothing is extracted.
          size_t close = open == std::string::npos ? open : lower.find_first_of(">\"", open + 1);
          if (close != std::string::npos) {
            std::string header = lower.substr(open + 1, close - open - 1);
            EXPECT_FALSE(WindowsHeaders().count(header)) << relative << ":" << number << " includes <" << header << ">";
          }
        }
        // The original line is used here, not the lowered one, because MentionsWin32Macro matches
        // the uppercase _WIN32. Every line is checked, comments included.
        EXPECT_FALSE(MentionsWin32Macro(line)) << relative << ":" << number << " tests _WIN32";
      }
    }
  }
}

// The checks themselves: a table of made-up cases.
TEST(Layering, TheRulesAnswerAsTheTableSays) {
  // LibraryOf works on the folder of the path. The recursive platform/sim rule takes spooler/,
  // platform/files.h falls to the plain platform rule, and ui/win32/controls beats ui by the
  // longest match. devices/pages has no rule, so it gives "".
  EXPECT_EQ(LibraryOf("platform/sim/core.h"), "platform_sim");
  EXPECT_EQ(LibraryOf("platform/sim/spooler/spooler_state.h"), "platform_sim");
  EXPECT_EQ(LibraryOf("platform/files.h"), "platform");
  EXPECT_EQ(LibraryOf("pages/devices/x.cpp"), "pages_devices");
  EXPECT_EQ(LibraryOf("ui/controls/grid.h"), "ui");
  EXPECT_EQ(LibraryOf("ui/win32/controls/grid_peer.h"), "ui_win32");
  EXPECT_EQ(LibraryOf("wizard/views/msg_wnd2.h"), "wizard");
  EXPECT_EQ(LibraryOf("devices/pages/x.cpp"), "");
  EXPECT_EQ(LibraryOf("nowhere/x.cpp"), "");
  // The table is one-way: engine may use catalogue but not the reverse, and nothing below the top
  // may reach the layer above it.
  EXPECT_TRUE(AllowedLibraries().at("engine").count("catalogue"));
  EXPECT_FALSE(AllowedLibraries().at("catalogue").count("engine"));
  EXPECT_FALSE(AllowedLibraries().at("engine").count("wizard"));
  EXPECT_FALSE(AllowedLibraries().at("devices").count("ui"));
  EXPECT_FALSE(AllowedLibraries().at("wizard").count("app"));
  EXPECT_FALSE(AllowedLibraries().at("app").count("platform_sim"));
  EXPECT_TRUE(MentionsWin32Macro("#ifdef _WIN32"));
  EXPECT_TRUE(MentionsWin32Macro("#if defined(_WIN32)"));
  // A match counts only when no identifier character touches either side of _WIN32. In
  // SERVICE_WIN32_OWN_PROCESS and _WIN32_WINNT, letters or '_' touch it, so neither line counts.
  EXPECT_FALSE(MentionsWin32Macro("uint32_t type = 0x10;  // SERVICE_WIN32_OWN_PROCESS"));
  EXPECT_FALSE(MentionsWin32Macro("_WIN32_WINNT"));
  EXPECT_TRUE(MayUseWindows("tests/contract/contract_win32.cpp"));
  EXPECT_FALSE(MayUseWindows("tests/contract/contract_sim.cpp"));
  EXPECT_FALSE(MayUseWindows("src/engine/extraction.cpp"));
}

}  // namespace
}  // namespace velmora::layering
