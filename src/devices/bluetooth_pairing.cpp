/*
 * Pairs with a Bluetooth printer through the platform's Bluetooth calls. PairDevice holds the
 * process-wide pairing mutex, registers AuthenticationCallback with the record's PIN and calls
 * AuthenticateDeviceEx, retrying on timeouts; the callback answers on a system thread and sets a
 * manual-reset event that PairDevice waits on. PairPrinter tries the default PINs, then the
 * user's, and reports all four results when the user's PIN fails as well.
 */
#include "devices/bluetooth_pairing.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>

#include "base/report.h"
#include "devices/bluetooth_text.h"
#include "platform/errors.h"
#include "platform/platform.h"

namespace velmora::devices {

namespace {

// The pairing state of the process: one pairing at a time.
struct PairingState {
  std::mutex pairing;  // held for a whole PairDevice
  // Set by the callback so PairDevice knows an answer is under way and must be waited for.
  std::atomic<int> callbackEntered{0};
  // The manual-reset event the callback sets once it has answered.
  std::mutex eventMutex;
  std::condition_variable eventCv;
  bool eventSet = false;

  void ResetEvent() {
    std::lock_guard lock(eventMutex);
    eventSet = false;
  }
  void SetEvent() {
    {
      std::lock_guard lock(eventMutex);
      eventSet = true;
    }
    eventCv.notify_all();
  }
  // Returns at once while the event stays set; only ResetEvent clears it.
  void WaitEvent() {
    std::unique_lock lock(eventMutex);
    eventCv.wait(lock, [&] { return eventSet; });
  }
};

PairingState& State() {
  // A function-local static, built once on first use.
  static PairingState state;
  return state;
}

// The authentication callback: runs on a thread of the Bluetooth system.
bool AuthenticationCallback(const platform::BluetoothAuthRequest& request, const std::string& pin) {
  PairingState& state = State();
  BluetoothTrace("callback entry, password=%s.", {pin});
  BluetoothTrace("authMethod = %s", {AuthenticationMethodName(request.method)});
  // Marked before answering so PairDevice, checking it after AuthenticateDeviceEx returns, waits
  // for the SetEvent below.
  state.callbackEntered = 1;
  platform::Current().bluetooth->SendAuthenticationResponseEx(0, MakeAuthenticationResponse(request, pin));
  BluetoothTrace("callback exit, password=%s.", {pin});
  state.SetEvent();
  return true;
}

}  // namespace

const char* AuthenticationMethodName(uint32_t method) {
  switch (method) {
    case platform::kAuthMethodLegacy: return "BLUETOOTH_AUTHENTICATION_METHOD_LEGACY";
    case platform::kAuthMethodOob: return "BLUETOOTH_AUTHENTICATION_METHOD_OOB";
    case platform::kAuthMethodNumericComparison: return "BLUETOOTH_AUTHENTICATION_METHOD_NUMERIC_COMPARISON";
    case platform::kAuthMethodPasskeyNotification: return "BLUETOOTH_AUTHENTICATION_METHOD_PASSKEY_NOTIFICATION";
    case platform::kAuthMethodPasskey: return "BLUETOOTH_AUTHENTICATION_METHOD_PASSKEY";
    default: return "Unknow";
  }
}

platform::BluetoothAuthResponse MakeAuthenticationResponse(const platform::BluetoothAuthRequest& request,
                                                           const std::string& pin) {
  platform::BluetoothAuthResponse r;
  r.address = request.device.address;
  r.method = request.method;
  if (request.method == platform::kAuthMethodLegacy && !pin.empty()) {
    // The PIN's bytes (its digits are the same in every ANSI code page), at most 16;
    // the length is 4 whatever the PIN's length.
    const size_t n = std::min(pin.size(), r.pin.size());
    std::copy_n(pin.begin(), n, r.pin.begin());
    r.pinLength = 4;
  } else if (request.method == platform::kAuthMethodNumericComparison) {
    r.numericValue = request.numericValue;
  }
  r.negative = false;
  return r;
}

uint32_t PairDevice(catalogue::DriverModelRecord& record) {
  platform::Bluetooth* bt = platform::Current().bluetooth;
  if (bt == nullptr) return kNewerBluetoothCallsMissing;
  PairingState& state = State();
  std::lock_guard pairing(state.pairing);
  const platform::BluetoothNewerCalls calls = bt->LookUpNewerCalls();
  // Checked before registering, so nothing needs unregistering on this path.
  if (!calls.authenticateDeviceEx || !calls.sendAuthenticationResponseEx) return kNewerBluetoothCallsMissing;

  // Captured by value: the callback answers with this attempt's PIN.
  const std::string pin = record.pin;
  platform::BluetoothRegistration registration = 0;
  uint32_t rc = bt->RegisterForAuthenticationEx(
      record.bluetoothInfo,
      [pin](const platform::BluetoothAuthRequest& request) { return AuthenticationCallback(request, pin); },
      registration);
  if (rc != platform::kOk) return rc;

  BluetoothTrace("BluetoothAuthenticateDeviceEx, password=%s.", {pin});
  // Only kWaitTimeout retries; every timeout, the twentieth too, is followed by a 1 s pause, so up
  // to 20 calls and 20 pauses, ending with kWaitTimeout.
  for (int attempt = 1;; ++attempt) {
    state.callbackEntered = 0;
    state.ResetEvent();
    rc = bt->AuthenticateDeviceEx(0, record.bluetoothInfo, platform::kMitmProtectionNotRequired);
    // Waiting keeps the next attempt or the unregistering from overtaking an answer still being
    // sent.
    if (state.callbackEntered != 0) state.WaitEvent();
    BluetoothTrace("BluetoothAuthenticateDeviceEx, password=%s. error: %d. message: %s",
                   {pin, static_cast<int>(rc), BluetoothErrorText(rc)});
    if (rc != platform::kWaitTimeout) break;
    platform::Current().clock->Sleep(kRetryPauseMs);
    BluetoothTrace("Retry times: %d", {attempt});
    if (attempt >= kMaxAuthenticationAttempts) break;
  }
  // Reached on every path once registration has succeeded.
  bt->UnregisterAuthentication(registration);
  return rc;
}

bool PairPrinter(catalogue::DriverModelRecord& selection, const PinPrompt& askPin) {
  uint32_t results[4] = {0, 0, 0, 0};
  int tried = 0;
  auto attempt = [&](const std::string& pin) {
    selection.pin = pin;
    const uint32_t rc = PairDevice(selection);
    // At most four attempts run, the three default PINs and the user's, so results never
    // overflows.
    results[tried++] = rc;
    // Success is kErrorNoMoreItems or the authenticated flag left in the record by the attempt.
    return rc == platform::kErrorNoMoreItems || selection.bluetoothInfo.authenticated;
  };
  bool done = false;
  for (const char* pin : kDefaultPins) {
    if (done) break;
    done = attempt(pin);
  }
  if (done) return true;
  std::string pin(catalogue::kDefaultPin);  // the dialog starts with the first default
  // No prompt, or a cancelled one, ends with false and no report.
  if (!askPin || !askPin(pin)) return false;
  if (attempt(pin)) return true;
  // The four results in the order tried, each with its system text.
  std::vector<std::string> texts;
  for (uint32_t rc : results) texts.push_back(BluetoothErrorText(rc));
  std::vector<text::FormatArg> args;
  // Arguments alternate code and text, matching the four %d/%s pairs of kAuthenticationFailed.
  for (int i = 0; i < 4; ++i) {
    args.emplace_back(static_cast<int>(results[i]));
    args.emplace_back(texts[i]);
  }
  // The same text serves as format and fallback, so a mismatch prints it unformatted.
  base::ReportMessage(base::kColorFailure, text::FormatOr(kAuthenticationFailed, kAuthenticationFailed, args));
  return false;
}

}  // namespace velmora::devices
