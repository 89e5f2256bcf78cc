// Little-endian fields of Windows structures in portable code: integers and
// fixed-size UTF-16 character arrays at byte offsets of a buffer. Used by the
// byte-exact records (device mode, the TCP/IP monitor's port data).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velmora::platform::bytes {

// An unsigned value of `size` bytes at `offset`; 0 when the buffer is too short.
uint64_t Get(const std::vector<uint8_t>& b, size_t offset, size_t size);
// Writes the low `size` bytes of `value` at `offset` (nothing when it does not fit).
void Put(std::vector<uint8_t>& b, size_t offset, size_t size, uint64_t value);

// A zero-terminated UTF-16 string in an array of `chars` characters at `offset`
// (ends at the first zero or at the array's end).
std::string GetChars(const std::vector<uint8_t>& b, size_t offset, size_t chars);
// Writes `utf8` into the array, cut to chars - 1 characters, zero-filled after it.
void PutChars(std::vector<uint8_t>& b, size_t offset, size_t chars, const std::string& utf8);

}  // namespace velmora::platform::bytes
