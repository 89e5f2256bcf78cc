// The connection kinds: one row per SetupPortType value, found by value, and the facts
// that other tables and pages read from them.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <span>
#include <string>

#include "base/connection_kinds.h"
#include "base/translate.h"

namespace velmora::base {
namespace {

TEST(ConnectionKinds, OneRowPerValueInOrder) {
  std::set<std::string_view> options;
  int32_t expected = 0;
  for (const ConnectionKind& k : ConnectionKinds()) {
    EXPECT_EQ(k.kind, expected++);
    EXPECT_EQ(FindConnectionKind(k.kind), &k);
    EXPECT_TRUE(options.insert(k.portOption).second) << k.portOption;
  }
  EXPECT_EQ(expected, 7);
  EXPECT_EQ(FindConnectionKind(-1), nullptr);
  EXPECT_EQ(FindConnectionKind(7), nullptr);
}

TEST(ConnectionKinds, SuffixesAndBrands) {
  const struct {
    PortKind kind;
    const char* suffix;
  } suffixes[] = {{kPortUsb, ""},       {kPortNetWifi, "_Wifi"},          {kPortNetLan, "_LAN"},
                  {kPortBluetooth, "_蓝牙"}, {kPortBluetoothAdapter, ""}, {kPortParallelSerial, ""},
                  {kPortCustom, ""}};
  for (const auto& s : suffixes) EXPECT_EQ(QueueNameSuffix(*FindConnectionKind(s.kind)), s.suffix) << s.kind;
  // The Bluetooth suffix is translated; the others are not.
  const std::string table = R"(<Language><String id="蓝牙" text="Bluetooth"/><String id="LAN" text="Netz"/></Language>)";
  ASSERT_TRUE(LoadStringTable(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(table.data()), table.size())));
  EXPECT_EQ(QueueNameSuffix(*FindConnectionKind(kPortBluetooth)), "_Bluetooth");
  EXPECT_EQ(QueueNameSuffix(*FindConnectionKind(kPortNetLan)), "_LAN");
  LoadStringTable({});
  // A brand hides a kind only by its exact name; no brand hides USB or custom.
  EXPECT_TRUE(HiddenForBrand(*FindConnectionKind(kPortBluetooth), "Candoria"));
  EXPECT_FALSE(HiddenForBrand(*FindConnectionKind(kPortBluetooth), "candoria"));
  EXPECT_FALSE(HiddenForBrand(*FindConnectionKind(kPortBluetooth), ""));
  for (const ConnectionKind& k : {*FindConnectionKind(kPortUsb), *FindConnectionKind(kPortCustom)})
    for (const char* brand : {"Candoria", "CandoriaA4O", "Hollisbrook", "Quorvy", "Morvex", "Pelloric"})
      EXPECT_FALSE(HiddenForBrand(k, brand)) << k.name << " " << brand;
}

}  // namespace
}  // namespace velmora::base
