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

std::vector<std::string> HashTextLines(const HashTableResults &Results) {
  std::vector<std::string> lines;
  for (const HashedKey &k : Results.Keys) {
    lines.push_back("Key: " + k.Key);
    for (std::size_t f = 0; f < Results.Functions.size() && f < k.Slots.size(); ++f)
      lines.push_back(Format("%18s: %u", HashCatalogue[Results.Functions[f]].Name, k.Slots[f]));
  }
  return lines;
}

std::string HashCsv(const HashTableResults &Results) {
  std::string csv = "key,function,slot\n";
  for (const HashedKey &k : Results.Keys)
    for (std::size_t f = 0; f < Results.Functions.size() && f < k.Slots.size(); ++f)
      csv += CsvField(k.Key) + ',' + CsvField(HashCatalogue[Results.Functions[f]].Name) + ',' +
             std::to_string(k.Slots[f]) + '\n';
  return csv;
}

std::string HashJson(const HashTableResults &Results) {
  std::string json =
      "{\n  \"table_size\": " + std::to_string(Results.TableSize) + ",\n  \"keys\": [";
  for (std::size_t i = 0; i < Results.Keys.size(); ++i) {
    const HashedKey &k = Results.Keys[i];
    json += i == 0 ? "\n" : ",\n";
    json += "    {\"key\": " + JsonText(k.Key);
    if (!IsValidUtf8(k.Key)) json += ", \"key_hex\": \"" + HexBytes(k.Key) + '"';
    json += ", \"slots\": {";
    for (std::size_t f = 0; f < Results.Functions.size() && f < k.Slots.size(); ++f) {
      json += f == 0 ? "" : ", ";
      json +=
          JsonText(HashCatalogue[Results.Functions[f]].Name) + ": " + std::to_string(k.Slots[f]);
    }
    json += "}}";
  }
  json += Results.Keys.empty() ? "]\n}\n" : "\n  ]\n}\n";
  return json;
}
