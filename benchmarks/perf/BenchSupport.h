#pragma once
// Shared bits of the benchmark programs of the test logic.

#include "perf/KeyStore.h"
#include "perf/PerfIO.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <unistd.h>

struct NullSink final : LineSink {
  void AppendLine(std::string_view) override {}
};

// A figure in kB of this process's /proc/self/status, such as "VmHWM" (peak
// resident memory) or "VmRSS" (resident memory now); -1 when it is missing.
inline long StatusKb(std::string_view Field) {
  std::ifstream status("/proc/self/status");
  std::string word;
  while (status >> word)
    if (word.size() == Field.size() + 1 && word.starts_with(Field) && word.back() == ':') {
      long kb = 0;
      status >> kb;
      return kb;
    }
  return -1;
}

// Distinct keys of 2 to 12 bytes, such as a word list holds.
inline std::string SampleKey(std::uint64_t I) {
  static const char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::uint64_t x = I * 0x9E3779B97F4A7C15ull + 12345;
  std::string key;
  const int extra = static_cast<int>(x % 7);
  for (int i = 0; i < extra; ++i) {
    x = x * 6364136223846793005ull + 1442695040888963407ull;
    key += alphabet[(x >> 33) % 36];
  }
  // The index in base 36 after a separator keeps every key distinct.
  key += '_';
  std::uint64_t v = I;
  do {
    key += alphabet[v % 36];
    v /= 36;
  } while (v != 0);
  return key;
}

// A million sample keys, made once per process.
inline const KeyStore &MillionSampleKeys() {
  static const KeyStore keys = [] {
    KeyStore k;
    for (std::uint64_t i = 0; i < 1'000'000; ++i) k.Append(SampleKey(i));
    return k;
  }();
  return keys;
}

// A file of Count sample keys, one a line, in a temporary folder of this
// process named after Tag.
inline std::filesystem::path WriteKeysFile(std::uint64_t Count, const std::string &Tag) {
  namespace fs = std::filesystem;
  const fs::path dir =
      fs::temp_directory_path() / ("slotwise-" + Tag + "-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path file = dir / "keys.txt";
  std::ofstream out(file, std::ios::binary);
  std::string block;
  for (std::uint64_t i = 0; i < Count; ++i) {
    block += SampleKey(i);
    block += '\n';
    if (block.size() > (1 << 20)) {
      out << block;
      block.clear();
    }
  }
  out << block;
  return file;
}
