/*
 * Fills a QualityKeys either with generated keys or with the distinct keys of a file. MakeKeySet
 * appends its keys to Made and only then lets Point collect their addresses, because a growing
 * store may move its bytes. FileKeySet leaves Made empty, and its pointers lead into the file's
 * store.
 */
#include "perf/KeySets.h"

#include "perf/DistinctKeys.h"

#include <cstdio>
#include <string>

const char *KeySetName(KeySet Set) noexcept {
  for (const KeySetInfo &info : KeySets)
    if (info.Set == Set) return info.Name;
  return "";
}

std::optional<KeySet> KeySetOfOption(std::string_view Option) noexcept {
  for (const KeySetInfo &info : KeySets)
    if (Option == info.Option) return info.Set;
  return std::nullopt;
}

namespace {

void Point(QualityKeys &Out) {
  // The store is complete: its keys no longer move.
  Out.Keys.reserve(Out.Made.size());
  for (std::size_t k = 0; k < Out.Made.size(); ++k) Out.Keys.push_back(Out.Made.CStr(k));
}

}  // namespace

QualityKeys MakeKeySet(KeySet Set, std::uint32_t N, const StopFlag *Stop) {
  QualityKeys out;
  KeyStore &keys = out.Made;
  char text[32];
  // Looked at every 65536 keys: a tenth of a millisecond of work or so.
  const auto stopped = [&](std::uint32_t I) {
    // Callers count from 1, so the first look comes at 65536 and a smaller set is made whole even
    // with the flag set.
    if ((I & 0xFFFF) != 0 || Stop == nullptr || !Stop->IsSet()) return false;
    out.Scanned.Stopped = true;
    return true;
  };
  switch (Set) {
    case KeySet::File:
      break;
    case KeySet::Numbers:
      // With N at 4294967295, i <= N always holds; the wrap to 0 ends the loop.
      for (std::uint32_t i = 1; i <= N && i != 0 && !stopped(i); ++i)
        keys.Append({text, static_cast<std::size_t>(std::snprintf(text, sizeof text, "%u", i))});
      break;
    case KeySet::SharedPrefix:
      for (std::uint32_t i = 1; i <= N && i != 0 && !stopped(i); ++i)
        keys.Append(
            {text, static_cast<std::size_t>(std::snprintf(text, sizeof text, "user-%08u", i))});
      break;
    case KeySet::TwoBytes:
      for (int first = 1; first <= 255; ++first)
        for (int second = 1; second <= 255; ++second) {
          const char key[2] = {static_cast<char>(first), static_cast<char>(second)};
          keys.Append({key, 2});
        }
      break;
    case KeySet::Sparse: {
      // 'a' has three bits set, so no flip of one or two of them makes a NUL.
      const std::string base = "aaaaaaaa";
      const auto flipped = [&](std::string Key, int Bit) {
        // Bit 10 is bit 2 of byte 1: "aaaaaaaa" becomes "aeaaaaaa".
        Key[static_cast<std::size_t>(Bit / 8)] ^= static_cast<char>(1 << (Bit % 8));
        return Key;
      };
      keys.Append(base);
      for (int b = 0; b < 64; ++b) keys.Append(flipped(base, b));
      // Starting j above i takes each pair once: 2016 keys, 2081 with the base and the single
      // flips.
      for (int i = 0; i < 64; ++i)
        for (int j = i + 1; j < 64; ++j) keys.Append(flipped(flipped(base, i), j));
      break;
    }
    case KeySet::Random: {
      // The fixed seed makes a smaller set the beginning of a larger one.
      SplitMix64 random(1);
      char key[RandomKeyLength];
      keys.ReserveBytes(static_cast<std::size_t>(N) * (RandomKeyLength + 1));
      for (std::uint32_t i = 0; i < N && !stopped(i + 1); ++i) {
        // The remainder is 0 to 254, so adding 1 gives 1 to 255 and never a NUL.
        for (char &byte : key) byte = static_cast<char>(1 + random.Next() % 255);
        keys.Append({key, sizeof key});
      }
      break;
    }
  }
  // Cleared before Point runs, so a stopped set comes back without keys instead of with part of
  // them.
  if (out.Scanned.Stopped) out.Made.clear();
  Point(out);
  return out;
}

QualityKeys FileKeySet(const KeyStore &File, std::uint32_t N, const StopFlag &Stop,
                       RunProgress &Progress) {
  QualityKeys out;
  // Keys the table would cut at 31 bytes are still different keys to a function.
  DistinctKeys distinct = FindDistinctKeys(File, N, Stop, Progress, SIZE_MAX);
  out.Keys = std::move(distinct.Keys);
  out.Duplicates = distinct.Duplicates;
  out.Scanned = distinct.Scanned;
  return out;
}
