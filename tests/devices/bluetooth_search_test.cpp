// The Bluetooth search: which devices are handed on, the first radio only, the
// inquiry's time on the clock, stopping by the flag; accepting finds into the list.
#include <atomic>
#include <thread>

#include "bluetooth_fixture.h"
#include "devices/bluetooth_search.h"
#include "wizard/worker_sinks.h"
#include "ui/headless/driver.h"

namespace velmora::devices::testing {
namespace {

class SearchTest : public BluetoothTest {
 protected:
  // One search round; the names handed on.
  std::vector<std::string> SearchOnce() {
    std::vector<std::string> names;
    CThreadBluetoothSearch search(searching, [&](const platform::BluetoothDeviceInfo& d) { names.push_back(d.name); });
    search.SearchOnce();
    return names;
  }
  std::atomic<int> searching{1};
};

TEST_F(SearchTest, OnlyTheExactPrinterClassOfDeviceIsHandedOn) {
  const struct {
    const char* cod;
    bool listed;
  } cases[] = {
      {"0x040680", true},   // imaging, printer, rendering service
      {"0x000680", false},  // without the rendering service bit
      {"0x040681", false},  // lowest bit
      {"0x040E80", false},  // another major class bit
      {"0x040640", false},  // scanner instead of printer
      {"0x840680", false},  // a further service bit
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cod);
    LoadDevices(std::string("<device address='0011223344AA' name='Printer' classOfDevice='") + c.cod + "'/>");
    EXPECT_EQ(SearchOnce().size(), c.listed ? 1u : 0u);
  }
}

TEST_F(SearchTest, SearchesTheFirstRadioWithItsInquiryTimeOnTheClock) {
  Load(R"(<bluetoothRadios><radio name='First'/><radio name='Second'/></bluetoothRadios>
          <bluetoothDevices>
            <device address='000000000001' name='Seen by both'/>
            <device address='000000000002' name='Seen by the second only' radio='Second'/>
            <device address='000000000003' name='Seen by the first only' radio='First'/>
            <device address='000000000004' name='Paired, out of range' authenticated='true' remembered='true' inRange='false'/>
            <device address='000000000005' name='Unknown, out of range' inRange='false'/>
          </bluetoothDevices>)");
  const uint64_t before = Tick();
  EXPECT_EQ(SearchOnce(), (std::vector<std::string>{"Seen by both", "Seen by the first only", "Paired, out of range"}));
  EXPECT_EQ(Tick() - before, 5u * 1280u);  // inquiry multiplier 5
  // Every handle the round opened is closed again.
  auto lock = tm.machine().Lock();
  for (auto kind : {sim::HandleKind::BluetoothRadioFind, sim::HandleKind::BluetoothRadio,
                    sim::HandleKind::BluetoothDeviceFind})
    EXPECT_EQ(tm.machine().State().session.handles.Count(kind), 0u);
}

TEST_F(SearchTest, WithoutARadioARoundEndsAtOnceWithNothing) {
  Load("");
  const uint64_t before = Tick();
  EXPECT_TRUE(SearchOnce().empty());
  EXPECT_EQ(Tick(), before);
}

TEST_F(SearchTest, TheThreadRepeatsOneSecondApartUntilTheFlagIsCleared) {
  LoadDevices("<device address='0011223344AA' name='A'/><device address='0011223344AB' name='B'/>");
  std::vector<std::string> names;
  const uint64_t before = Tick();
  {
    CThreadBluetoothSearch search(searching, [&](const platform::BluetoothDeviceInfo& d) {
      names.push_back(d.name);
      // Cleared on the third find: the round ends before handing on the fourth.
      if (names.size() == 3) searching = 0;
    });
    search.Start();
    search.Join();
  }
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "A"}));
  // Two inquiries and the pause between the rounds.
  EXPECT_EQ(Tick() - before, 2u * 6400u + 1000u);
}

TEST_F(SearchTest, AcceptingFindsKeepsOneRecordPerAddressAndNoEmptyNames) {
  std::vector<catalogue::DriverModelRecord> list;
  platform::BluetoothDeviceInfo d;
  d.address = 0x0011223344AAull;
  d.classOfDevice = 0x040680;
  d.name = "";
  EXPECT_FALSE(AcceptFoundPrinter(list, d));
  d.name = "Printer One";
  EXPECT_TRUE(AcceptFoundPrinter(list, d));
  d.name = "Renamed";
  EXPECT_FALSE(AcceptFoundPrinter(list, d));
  d.address = 0xA0B0C0D0E0F0ull;
  EXPECT_TRUE(AcceptFoundPrinter(list, d));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].bluetoothAddress, "0011223344AA");
  EXPECT_EQ(list[0].modelName, "Printer One");
  EXPECT_EQ(list[0].radioHandle, 0u);
  EXPECT_EQ(list[0].pin, "6729");
  EXPECT_EQ(list[1].bluetoothAddress, "A0B0C0D0E0F0");
  EXPECT_EQ(list[1].bluetoothInfo.name, "Renamed");
}

// A window that takes message 1127 into its device list, as the Bluetooth page does.
class FoundListWindow : public ui::Window {
 public:
  std::vector<catalogue::DriverModelRecord> devices;
  int messages = 0;

 protected:
  bool HandleMessage(ui::Message& m) override {
    if (m.id != kMsgBluetoothPrinterFound) return false;
    ++messages;
    const auto* device = m.payload.Get<platform::BluetoothDeviceInfo>();
    if (m.wParam == 1 && device != nullptr) AcceptFoundPrinter(devices, *device);
    return true;
  }
};

TEST_F(SearchTest, FindsReachTheWindowBySynchronousMessages) {
  LoadDevices(R"(<device address='0011223344AA' name='Printer A'/>
                 <device address='0011223344AB' name=''/>
                 <device address='0011223344AC' name='Phone' classOfDevice='0x5A020C'/>)");
  ui::headless::Driver drv;
  FoundListWindow window;
  ASSERT_TRUE(window.CreateFromXml(R"(<Window size="400,300"><VerticalLayout name="body"/></Window>)"));
  std::atomic<bool> done{false};
  std::thread searcher([&] {
    CThreadBluetoothSearch search(searching, wizard::SendBluetoothFound(window.Handle()));
    search.SearchOnce();  // twice: the list keeps one record per address
    search.SearchOnce();
    done = true;
    drv.toolkit().PostTask(window.Handle(), [](ui::Window&) {});  // wakes the pump
  });
  EXPECT_TRUE(drv.PumpUntil([&] { return done.load(); }));
  searcher.join();
  EXPECT_EQ(window.messages, 4);  // the two printers of each round; the phone is not one
  ASSERT_EQ(window.devices.size(), 1u);  // the unnamed printer is ignored
  EXPECT_EQ(window.devices[0].modelName, "Printer A");
  EXPECT_EQ(window.devices[0].bluetoothAddress, "0011223344AA");
}

}  // namespace
}  // namespace velmora::devices::testing
