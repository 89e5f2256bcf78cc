// The Standard TCP/IP Port monitor's records, as its transceive commands take them:
// PORT_DATA_1 ("AddPort", "ConfigPort"; 964 bytes) and DELETE_PORT_DATA_1
// ("DeletePort"; 236 bytes). The layouts are the monitor's published ones; mingw-w64
// has no header for them, so they are declared here in portable code and written and
// read byte for byte (little-endian, UTF-16 names, Windows' natural alignment). The
// Windows adapters send these bytes unchanged; the simulated monitor decodes them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velmora::platform {

inline constexpr size_t kPortData1Size = 964;
inline constexpr size_t kDeletePortData1Size = 236;

// Character counts of the name arrays (MAX_PORTNAME_LEN, MAX_NETWORKNAME_LEN,
// MAX_SNMP_COMMUNITY_STR_LEN, MAX_QUEUENAME_LEN, MAX_IPADDR_STR_LEN).
inline constexpr size_t kMaxPortNameLen = 64;
inline constexpr size_t kMaxNetworkNameLen = 49;
inline constexpr size_t kMaxSnmpCommunityLen = 33;
inline constexpr size_t kMaxQueueNameLen = 33;
inline constexpr size_t kMaxIpAddrLen = 16;

// Protocols of a port (PROTOCOL_*_TYPE).
enum : uint32_t { kTcpProtocolRaw = 1, kTcpProtocolLpr = 2 };

// PORT_DATA_1. Names longer than their array are cut to fit (with the terminator).
struct PortData1 {
  std::string portName;
  uint32_t version = 1;
  uint32_t protocol = kTcpProtocolRaw;
  uint32_t size = kPortData1Size;  // cbSize
  uint32_t reserved = 0;
  std::string hostAddress;
  std::string snmpCommunity;
  uint32_t doubleSpool = 0;
  std::string queue;
  std::string ipAddress;
  uint32_t portNumber = 0;
  uint32_t snmpEnabled = 0;
  uint32_t snmpDevIndex = 0;

  std::vector<uint8_t> Serialize() const;  // exactly kPortData1Size bytes, the rest zero
  // False when the bytes are fewer than kPortData1Size.
  static bool Parse(const std::vector<uint8_t>& bytes, PortData1& out);
};

// DELETE_PORT_DATA_1.
struct DeletePortData1 {
  std::string portName;
  uint32_t version = 1;
  uint32_t reserved = 0;

  std::vector<uint8_t> Serialize() const;  // exactly kDeletePortData1Size bytes
  static bool Parse(const std::vector<uint8_t>& bytes, DeletePortData1& out);
};

// Byte offsets of the members, for the Windows adapters' layout check.
namespace port_data_1 {
inline constexpr size_t kPortName = 0, kVersion = 128, kProtocol = 132, kSize = 136, kReserved = 140,
                        kHostAddress = 144, kSnmpCommunity = 242, kDoubleSpool = 308, kQueue = 312,
                        kIpAddress = 378, kReservedBytes = 410, kPortNumber = 952, kSnmpEnabled = 956,
                        kSnmpDevIndex = 960;
}
namespace delete_port_data_1 {
inline constexpr size_t kPortName = 0, kReservedBytes = 128, kVersion = 228, kReserved = 232;
}

}  // namespace velmora::platform
