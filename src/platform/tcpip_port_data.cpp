/*
 * Turns the Standard TCP/IP Port monitor's two records into their fixed byte layouts and back,
 * placing each member at the offset named in port_data_1 or delete_port_data_1. Serialize answers
 * a zero-filled buffer of the record's full size, and Parse reads every member from a buffer at
 * least that long.
 */
#include "platform/tcpip_port_data.h"

#include "platform/bytes.h"

namespace velmora::platform {

using bytes::Get;
using bytes::GetChars;
using bytes::Put;
using bytes::PutChars;

std::vector<uint8_t> PortData1::Serialize() const {
  namespace o = port_data_1;
  // The zero fill covers every byte no Put reaches: the terminators after short names and the
  // 542-byte reserved block from kReservedBytes (410) up to kPortNumber (952), which is never
  // written.
  std::vector<uint8_t> b(kPortData1Size, 0);
  // Names take two bytes per character, so the 64-character port name spans bytes 0 to 127 and
  // version starts at 128.
  PutChars(b, o::kPortName, kMaxPortNameLen, portName);
  Put(b, o::kVersion, 4, version);
  Put(b, o::kProtocol, 4, protocol);
  Put(b, o::kSize, 4, size);
  Put(b, o::kReserved, 4, reserved);
  PutChars(b, o::kHostAddress, kMaxNetworkNameLen, hostAddress);
  PutChars(b, o::kSnmpCommunity, kMaxSnmpCommunityLen, snmpCommunity);
  Put(b, o::kDoubleSpool, 4, doubleSpool);
  PutChars(b, o::kQueue, kMaxQueueNameLen, queue);
  PutChars(b, o::kIpAddress, kMaxIpAddrLen, ipAddress);
  Put(b, o::kPortNumber, 4, portNumber);
  Put(b, o::kSnmpEnabled, 4, snmpEnabled);
  Put(b, o::kSnmpDevIndex, 4, snmpDevIndex);
  return b;
}

bool PortData1::Parse(const std::vector<uint8_t>& b, PortData1& out) {
  namespace o = port_data_1;
  // Only a lower bound: longer input is accepted and bytes past kPortData1Size are ignored;
  // version and size are taken as stored, not checked.
  if (b.size() < kPortData1Size) return false;
  out.portName = GetChars(b, o::kPortName, kMaxPortNameLen);
  out.version = static_cast<uint32_t>(Get(b, o::kVersion, 4));
  out.protocol = static_cast<uint32_t>(Get(b, o::kProtocol, 4));
  out.size = static_cast<uint32_t>(Get(b, o::kSize, 4));
  out.reserved = static_cast<uint32_t>(Get(b, o::kReserved, 4));
  out.hostAddress = GetChars(b, o::kHostAddress, kMaxNetworkNameLen);
  out.snmpCommunity = GetChars(b, o::kSnmpCommunity, kMaxSnmpCommunityLen);
  out.doubleSpool = static_cast<uint32_t>(Get(b, o::kDoubleSpool, 4));
  out.queue = GetChars(b, o::kQueue, kMaxQueueNameLen);
  out.ipAddress = GetChars(b, o::kIpAddress, kMaxIpAddrLen);
  out.portNumber = static_cast<uint32_t>(Get(b, o::kPortNumber, 4));
  out.snmpEnabled = static_cast<uint32_t>(Get(b, o::kSnmpEnabled, 4));
  out.snmpDevIndex = static_cast<uint32_t>(Get(b, o::kSnmpDevIndex, 4));
  return true;
}

std::vector<uint8_t> DeletePortData1::Serialize() const {
  namespace o = delete_port_data_1;
  // Bytes 128 to 227, the reserved block at kReservedBytes, stay zero; only the name, version and
  // reserved are written.
  std::vector<uint8_t> b(kDeletePortData1Size, 0);
  PutChars(b, o::kPortName, kMaxPortNameLen, portName);
  Put(b, o::kVersion, 4, version);
  Put(b, o::kReserved, 4, reserved);
  return b;
}

bool DeletePortData1::Parse(const std::vector<uint8_t>& b, DeletePortData1& out) {
  namespace o = delete_port_data_1;
  // Same lower-bound check as PortData1::Parse; the reserved block is skipped, not read back.
  if (b.size() < kDeletePortData1Size) return false;
  out.portName = GetChars(b, o::kPortName, kMaxPortNameLen);
  out.version = static_cast<uint32_t>(Get(b, o::kVersion, 4));
  out.reserved = static_cast<uint32_t>(Get(b, o::kReserved, 4));
  return true;
}

}  // namespace velmora::platform
