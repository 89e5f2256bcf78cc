// velmora_catalogue_gen: writes a large driver catalogue (see catalogue_gen.h).
//
//   velmora_catalogue_gen [--seed N] [--sections N] [--native N] [--models N]
//                         [--papers N] [-o FILE]
//
// Without -o the document goes to standard output.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "catalogue_gen.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: velmora_catalogue_gen [--seed N] [--sections N] [--native N] [--models N] "
               "[--papers N] [-o FILE]\n");
  // Exit code 2 marks bad arguments, kept apart from 1 for output failures.
  return 2;
}

// The whole text must be one decimal number of at least min, so "12x", "" and "-1" with min 0 are
// rejected. The caller checks the upper limits.
bool ParseNumber(const char* text, long long min, long long& out) {
  char* end = nullptr;
  long long v = std::strtoll(text, &end, 10);
  if (end == text || *end != '\0' || v < min) return false;
  out = v;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  velmora::catalogue_gen::Options options;
  const char* outPath = nullptr;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    // Every option takes a value, so any option in last position prints usage.
    if (i + 1 >= argc) return Usage();
    const char* value = argv[++i];
    long long n = 0;
    if (std::strcmp(arg, "-o") == 0) {
      outPath = value;
    } else if (std::strcmp(arg, "--seed") == 0 && ParseNumber(value, 0, n)) {
      options.seed = static_cast<uint64_t>(n);
    } else if (std::strcmp(arg, "--sections") == 0 && ParseNumber(value, 1, n) && n < 100000) {
      options.sections = static_cast<int>(n);
    } else if (std::strcmp(arg, "--native") == 0 && ParseNumber(value, 1, n) && n < 1000000) {
      options.nativeModels = static_cast<int>(n);
    } else if (std::strcmp(arg, "--models") == 0 && ParseNumber(value, 1, n) && n < 10000000) {
      options.totalModels = static_cast<int>(n);
    } else if (std::strcmp(arg, "--papers") == 0 && ParseNumber(value, 1, n) && n < 10000) {
      options.paperTypes = static_cast<int>(n);
    } else {
      return Usage();
    }
  }
  const std::string xml = velmora::catalogue_gen::Generate(options);
  // Binary mode writes the bytes without newline translation.
  FILE* f = outPath ? std::fopen(outPath, "wb") : stdout;
  if (f == nullptr) {
    std::fprintf(stderr, "velmora_catalogue_gen: cannot open %s\n", outPath);
    return 1;
  }
  const bool ok = std::fwrite(xml.data(), 1, xml.size(), f) == xml.size();
  if (outPath) {
    // Closing is checked as well as writing, since buffered data may only fail when the file is
    // closed.
    if (std::fclose(f) != 0 || !ok) {
      std::fprintf(stderr, "velmora_catalogue_gen: cannot write %s\n", outPath);
      return 1;
    }
  } else if (!ok || std::fflush(stdout) != 0) {
    return 1;
  }
  // The count goes to standard error so that standard output carries only the document.
  std::fprintf(stderr, "velmora_catalogue_gen: %zu characters\n", xml.size());
  return 0;
}
