// Pairing: the PIN order and the dialog's PIN, already paired printers, the retries
// of time-outs on the clock, PINs the printer refuses, missing newer calls, and the
// callback's answer.
#include "bluetooth_fixture.h"
#include "devices/bluetooth_pairing.h"

namespace velmora::devices::testing {
namespace {

// Pair runs PairPrinter with a prompt that records in asked the PIN it is handed. A null typed
// answers false, which counts as a cancel; otherwise the typed PIN is written back and the prompt
// returns true.
class PairingTest : public BluetoothTest {
 protected:
  // Pairs with a prompt that answers `typed` (or cancels when null); the PINs asked with.
  bool Pair(catalogue::DriverModelRecord& r, const char* typed) {
    return PairPrinter(r, [&](std::string& pin) {
      asked.push_back(pin);
      if (!typed) return false;
      pin = typed;
      return true;
    });
  }
  std::vector<std::string> asked;
};

// Device PIN 5820 refuses the first default 6729 and pairs on the second; 1234 refuses both, so
// the prompt is asked once, with 6729, and the typed 1234 pairs. An already paired device leaves
// r.pin at 6729 whatever its own PIN, and a cancel leaves r.pin empty.
TEST_F(PairingTest, PinOrderAndTheUsersPin) {
  const struct {
    const char* what;
    const char* device;
    const char* typed;
    bool paired;
    const char* lastPin;
    bool asked;
  } cases[] = {
      {"already paired", "authenticated='true' remembered='true' pin='9999'", nullptr, true, "6729", false},
      {"first default", "pin='6729'", nullptr, true, "6729", false},
      {"second default", "pin='5820'", nullptr, true, "5820", false},
      {"no PIN: numeric comparison", "pinRule='none'", nullptr, true, "6729", false},
      {"the user's PIN", "pin='1234'", "1234", true, "1234", true},
      {"cancelled", "pin='1234'", nullptr, false, "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case reloads a clean machine, so a pairing from the previous case does not carry over.
    LoadDevices(std::string("<device address='0011223344AA' name='P' ") + c.device + "/>");
    lines.clear();
    asked.clear();
    catalogue::DriverModelRecord r = Selection("0011223344AA");
    EXPECT_EQ(Pair(r, c.typed), c.paired);
    EXPECT_EQ(r.pin, c.lastPin);
    EXPECT_EQ(Device("0011223344AA").authenticated, c.paired);
    EXPECT_EQ(asked, c.asked ? std::vector<std::string>{"6729"} : std::vector<std::string>{});
    EXPECT_TRUE(Lines().empty());  // no message, also when cancelled
  }
}

// An already paired device answers kErrorNoMoreItems (259) at the first attempt, which PairPrinter
// counts as paired in the case table above; the call still refreshes the record's information.
TEST_F(PairingTest, AlreadyPairedPrinterAnswers259AtTheFirstAttempt) {
  LoadDevices("<device address='0011223344AA' name='P' authenticated='true' remembered='true'/>");
  catalogue::DriverModelRecord r = Selection("0011223344AA");
  EXPECT_EQ(PairDevice(r), platform::kErrorNoMoreItems);
  EXPECT_TRUE(r.bluetoothInfo.authenticated);  // the call updated the information
}

TEST_F(PairingTest, SixDigitPinCannotBePairedAndAllFourReasonsAreReported) {
  LoadDevices("<device address='0011223344AA' name='P' pinRule='6-digit' pin='123456'/>");
  catalogue::DriverModelRecord r = Selection("0011223344AA");
  // Even the right PIN: only 4 PIN bytes are offered.
  EXPECT_FALSE(Pair(r, "123456"));
  EXPECT_FALSE(Device("0011223344AA").authenticated);
  // One failure-colored line lists the four reasons, each with code 1244, kErrorNotAuthenticated,
  // and its system text.
  const std::string e = ErrorText(platform::kErrorNotAuthenticated);
  EXPECT_EQ(Lines(), (std::vector<Line>{{base::kColorFailure, "Bluetooth authentication error.\r\n Reason1(1244)=" + e +
                                                                  " Reason2(1244)=" + e + " Reason3(1244)=" + e +
                                                                  " Reason4(1244)=" + e}}));
}

// Each time-out costs one second on the manual clock, whichever PIN it hits, so the wait is the
// number of time-outs times 1000 ms. With 22 time-outs and PIN 5820, pairing ends on 5820 after
// 22000 ms.
TEST_F(PairingTest, TimeOutsAreRetriedOneSecondApartOnTheClock) {
  const struct {
    uint32_t timeouts;
    const char* lastPin;
    uint64_t waited;
  } cases[] = {
      {3, "6729", 3000},    // the first PIN after three retries
      {20, "5820", 20000},  // 20 attempts of the first PIN time out; the second pairs
      {22, "5820", 22000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.timeouts);
    LoadDevices("<device address='0011223344AA' name='P' pin='" + std::string(c.lastPin) + "' timeouts='" +
                std::to_string(c.timeouts) + "'/>");
    catalogue::DriverModelRecord r = Selection("0011223344AA");
    const uint64_t before = Tick();
    EXPECT_TRUE(Pair(r, nullptr));
    EXPECT_EQ(r.pin, c.lastPin);
    EXPECT_EQ(Tick() - before, c.waited);
  }
}

// One time-out (258, kWaitTimeout) gives this trace: the attempt, its error and the retry count,
// then the second attempt's callback entry, method name and exit, and finally error 0.
TEST_F(PairingTest, DebugTraceOfAnAttemptWithRetries) {
  base::TheSwitches().debugMode = 1;
  LoadDevices("<device address='0011223344AA' name='P' pin='6729' timeouts='1'/>");
  catalogue::DriverModelRecord r = Selection("0011223344AA");
  EXPECT_EQ(PairDevice(r), 0u);
  const std::string timeout = ErrorText(platform::kWaitTimeout);
  const std::string ok = ErrorText(0);
  EXPECT_EQ(Texts(), (std::vector<std::string>{
                         "BluetoothAuthenticateDeviceEx, password=6729.",
                         "BluetoothAuthenticateDeviceEx, password=6729. error: 258. message: " + timeout,
                         "Retry times: 1",
                         "callback entry, password=6729.",
                         "authMethod = BLUETOOTH_AUTHENTICATION_METHOD_LEGACY",
                         "callback exit, password=6729.",
                         "BluetoothAuthenticateDeviceEx, password=6729. error: 0. message: " + ok,
                     }));
  // Debug trace lines are all info-colored, the time-out's line included.
  for (const Line& l : Lines()) EXPECT_EQ(l.color, base::kColorInfo);
  // The registration is undone.
  auto lock = tm.machine().Lock();
  // After pairing, the authentication registration's handle is closed and the session keeps no
  // registration.
  EXPECT_EQ(tm.machine().State().session.handles.Count(sim::HandleKind::BluetoothRegistration), 0u);
  EXPECT_TRUE(tm.machine().State().session.registrations.empty());
}

// Removing either newer export from every simulated module makes each attempt fail with 632,
// reported as four reasons in one line. A missing registration export instead makes PairDevice
// itself return kErrorProcNotFound.
TEST_F(PairingTest, MissingNewerCallsFailEveryAttemptWith632) {
  for (const char* missing : {"BluetoothAuthenticateDeviceEx", "BluetoothSendAuthenticationResponseEx"}) {
    SCOPED_TRACE(missing);
    LoadDevices("<device address='0011223344AA' name='P' pin='6729'/>");
    {
      auto lock = tm.machine().Lock();
      // std::erase drops every export of that name from each module.
      for (auto& m : tm.machine().State().modules) std::erase(m.exports, std::string(missing));
    }
    catalogue::DriverModelRecord r = Selection("0011223344AA");
    lines.clear();
    EXPECT_FALSE(Pair(r, "6729"));
    const std::string e = ErrorText(632);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Bluetooth authentication error.\r\n Reason1(632)=" + e +
                                                 " Reason2(632)=" + e + " Reason3(632)=" + e + " Reason4(632)=" + e}));
  }
  // A missing registration call is the registration's failure, returned unchanged.
  LoadDevices("<device address='0011223344AA' name='P' pin='6729'/>");
  {
    auto lock = tm.machine().Lock();
    for (auto& m : tm.machine().State().modules) std::erase(m.exports, std::string("BluetoothRegisterForAuthenticationEx"));
  }
  catalogue::DriverModelRecord r = Selection("0011223344AA");
  EXPECT_EQ(PairDevice(r), platform::kErrorProcNotFound);
}

// For the legacy method, the PIN's bytes are copied into the 16-byte array, cut at 16, with
// pinLength 4 whenever the PIN is not empty and 0 when it is. Numeric comparison passes
// numericValue back with no PIN, passkey and out-of-band get neither, and negative stays false.
TEST_F(PairingTest, TheCallbacksAnswer) {
  platform::BluetoothAuthRequest request;
  request.device.address = 0x0011223344AAull;
  const struct {
    uint32_t method;
    const char* pin;
    std::vector<uint8_t> bytes;
    uint8_t length;
    uint32_t numeric;
  } cases[] = {
      {platform::kAuthMethodLegacy, "6729", {'6', '7', '2', '9'}, 4, 0},
      {platform::kAuthMethodLegacy, "123456", {'1', '2', '3', '4', '5', '6'}, 4, 0},  // the length stays 4
      {platform::kAuthMethodLegacy, "12345678901234567890", {'1', '2', '3', '4', '5', '6', '7', '8', '9', '0', '1', '2', '3', '4', '5', '6'}, 4, 0},
      {platform::kAuthMethodLegacy, "", {}, 0, 0},
      {platform::kAuthMethodNumericComparison, "6729", {}, 0, 424242},
      {platform::kAuthMethodPasskey, "6729", {}, 0, 0},
      {platform::kAuthMethodOob, "6729", {}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.method) + " " + c.pin);
    request.method = c.method;
    // Set in every case; only numeric comparison copies it into the response.
    request.numericValue = 424242;
    platform::BluetoothAuthResponse r = MakeAuthenticationResponse(request, c.pin);
    EXPECT_EQ(r.address, request.device.address);
    EXPECT_EQ(r.method, c.method);
    // The expected bytes are padded with zeros to 16.
    std::array<uint8_t, 16> bytes{};
    std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin());
    EXPECT_EQ(r.pin, bytes);
    EXPECT_EQ(r.pinLength, c.length);
    EXPECT_EQ(r.numericValue, c.numeric);
    EXPECT_FALSE(r.negative);
  }
  // Method 4 has its own name; 0 and 6 both give the text "Unknow".
  EXPECT_STREQ(AuthenticationMethodName(4), "BLUETOOTH_AUTHENTICATION_METHOD_PASSKEY_NOTIFICATION");
  EXPECT_STREQ(AuthenticationMethodName(0), "Unknow");
  EXPECT_STREQ(AuthenticationMethodName(6), "Unknow");
}

}  // namespace
}  // namespace velmora::devices::testing
