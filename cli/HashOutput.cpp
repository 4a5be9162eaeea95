#include "cli/HashOutput.h"

#include "perf/Format.h"
#include "core/HashFunctions.h"
#include "perf/RunResults.h"

#include <cstdio>

namespace {

// Keys are any bytes, not UTF-8: each byte above 127 goes out as its Latin-1
// character, so that the document stays valid JSON.
std::string JsonBytes(const std::string &Text) {
  std::string out = "\"";
  for (const char c : Text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else if (byte < 0x80) {
      out += c;
    } else {  // the byte as its Latin-1 character, in UTF-8
      out += static_cast<char>(0xC0 | (byte >> 6));
      out += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return out + '"';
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
    json += "    {\"key\": " + JsonBytes(k.Key) + ", \"slots\": {";
    for (std::size_t f = 0; f < Results.Functions.size() && f < k.Slots.size(); ++f) {
      json += f == 0 ? "" : ", ";
      json +=
          JsonBytes(HashCatalogue[Results.Functions[f]].Name) + ": " + std::to_string(k.Slots[f]);
    }
    json += "}}";
  }
  json += Results.Keys.empty() ? "]\n}\n" : "\n  ]\n}\n";
  return json;
}
