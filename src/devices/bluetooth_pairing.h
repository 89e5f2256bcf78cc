// Pairing with a Bluetooth printer: one attempt with a record's PIN (`PairDevice`),
// and the install route's pairing with the default PINs and then the user's
// (`PairPrinter`). One pairing runs at a time in the process.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "catalogue/driver_model.h"
#include "platform/bluetooth.h"

namespace velmora::devices {

// The result of an attempt when the module lacks BluetoothAuthenticateDeviceEx or
// BluetoothSendAuthenticationResponseEx.
inline constexpr uint32_t kNewerBluetoothCallsMissing = 632;
// Attempts of one PairDevice while the device times out (258), 1 s apart.
inline constexpr int kMaxAuthenticationAttempts = 20;
inline constexpr uint32_t kRetryPauseMs = 1000;
// The PINs tried before the user is asked, in order.
inline constexpr const char* kDefaultPins[] = {"6729", "5820", ""};
inline constexpr const char* kAuthenticationFailed =
    "Bluetooth authentication error.\r\n Reason1(%d)=%s Reason2(%d)=%s Reason3(%d)=%s Reason4(%d)=%s";

// The name of an authentication method ("Unknow" for any other value).
const char* AuthenticationMethodName(uint32_t method);

// The answer to an authentication request with a PIN: the request's address and
// method; legacy with a non-empty PIN: the PIN's bytes (at most 16) with the length 4;
// numeric comparison: the request's value; positive.
platform::BluetoothAuthResponse MakeAuthenticationResponse(const platform::BluetoothAuthRequest& request,
                                                           const std::string& pin);

// One pairing attempt with the record's PIN and device information (which the
// attempt updates); the last result of the authentication call.
uint32_t PairDevice(catalogue::DriverModelRecord& record);

// Asks the user for a PIN (the PIN dialog); false when cancelled. `pin` holds the
// record's PIN when it is asked and the typed PIN on OK.
using PinPrompt = std::function<bool(std::string& pin)>;

// Pairs the selection: "6729", "5820", the empty PIN, then the user's; done on 259
// (already paired) or when the device information says authenticated afterwards. On
// failure with every PIN reports the four results in red; a cancelled prompt answers
// false without a message. The selection keeps the last PIN tried.
bool PairPrinter(catalogue::DriverModelRecord& selection, const PinPrompt& askPin);

}  // namespace velmora::devices
