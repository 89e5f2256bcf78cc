// What every fuzz target shares: FUZZ_CHECK, a property of the reader that must hold
// for any input. A broken property ends the run like a crash (abort), so libFuzzer
// keeps the input that broke it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#define FUZZ_CHECK(condition)                                                                  \
  do {                                                                                         \
    if (!(condition)) {                                                                        \
      std::fprintf(stderr, "%s:%d: property broken: %s\n", __FILE__, __LINE__, #condition);   \
      std::abort();                                                                            \
    }                                                                                          \
  } while (0)

namespace velmora::fuzz {

inline std::span<const uint8_t> Bytes(const uint8_t* data, size_t size) { return {data, size}; }
inline std::string_view Text(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// What the reader answered, on standard error when VELMORA_FUZZ_VERBOSE is set (for
// checking what a seed reaches: fuzz_<name> -runs=0 <seed files>).
inline void Note(const std::string& text) {
  static const bool verbose = std::getenv("VELMORA_FUZZ_VERBOSE") != nullptr;
  if (verbose) std::fprintf(stderr, "fuzz: %s\n", text.c_str());
}

}  // namespace velmora::fuzz
