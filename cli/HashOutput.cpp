#include "cli/HashOutput.h"

#include "perf/Format.h"
#include "core/HashFunctions.h"
#include "perf/RunResults.h"
#include "cli/Utf8Text.h"

#include <cstdio>

namespace {

// A JSON string of Text: valid UTF-8 as it is, and U+FFFD for each byte
// outside a valid sequence (HashJson gives such a key's bytes in hex too).
std::string JsonText(std::string_view Text) {
  std::string out = "\"";
  for (std::size_t at = 0; at < Text.size();) {
    const std::size_t length = Utf8SequenceAt(Text, at);
    const char c = Text[at];
    if (length == 0) {
      out += "\xEF\xBF\xBD";
      ++at;
      continue;
    }
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out.append(Text.substr(at, length));
    }
    at += length;
  }
  return out + '"';
}

std::string HexBytes(std::string_view Bytes) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * Bytes.size());
  for (const char c : Bytes) {
    const auto byte = static_cast<unsigned char>(c);
    hex += digits[byte >> 4];
    hex += digits[byte & 0x0F];
  }
  return hex;
}

}  // namespace

std::string HashTextKey(const std::vector<std::size_t> &Functions, const HashedKey &Key) {
  // Escaped as messages are: a line feed in a key made a line that is no
  // key, and an escape sequence acted on the terminal.
  std::string text = "Key: " + MessageText(Key.Key) + '\n';
  for (std::size_t f = 0; f < Functions.size() && f < Key.Slots.size(); ++f)
    text += Format("%18s: %u", HashCatalogue[Functions[f]].Name, Key.Slots[f]) + '\n';
  return text;
}

std::string HashCsvKey(const std::vector<std::size_t> &Functions, const HashedKey &Key) {
  std::string csv;
  for (std::size_t f = 0; f < Functions.size() && f < Key.Slots.size(); ++f)
    csv += CsvField(Key.Key) + ',' + CsvField(HashCatalogue[Functions[f]].Name) + ',' +
           std::to_string(Key.Slots[f]) + '\n';
  return csv;
}

std::string HashJsonStart(std::uint32_t TableSize) {
  return "{\n  \"table_size\": " + std::to_string(TableSize) + ",\n  \"keys\": [";
}

std::string HashJsonKey(const std::vector<std::size_t> &Functions, const HashedKey &Key,
                        bool First) {
  std::string json = First ? "\n" : ",\n";
  json += "    {\"key\": " + JsonText(Key.Key);
  if (!IsValidUtf8(Key.Key)) json += ", \"key_hex\": \"" + HexBytes(Key.Key) + '"';
  json += ", \"slots\": {";
  for (std::size_t f = 0; f < Functions.size() && f < Key.Slots.size(); ++f) {
    json += f == 0 ? "" : ", ";
    json += JsonText(HashCatalogue[Functions[f]].Name) + ": " + std::to_string(Key.Slots[f]);
  }
  return json + "}}";
}

std::string HashJsonEnd(bool AnyKeys) { return AnyKeys ? "\n  ]\n}\n" : "]\n}\n"; }
