/*
 * Walks byte strings one UTF-8 sequence at a time to check them or to make them printable.
 * Utf8SequenceAt is the single decoder; the three loops below step by the length it returns and
 * differ in what they do at 0. No state is shared, so calls may come in any order.
 */
#include "cli/Utf8Text.h"

#include <cstdint>
#include <cstdio>

namespace {

// Going through unsigned char keeps bytes from 0x80 up positive where char is signed; the range
// tests on lead bytes rely on it.
[[nodiscard]] unsigned ByteAt(std::string_view Text, std::size_t At) noexcept {
  return static_cast<unsigned char>(Text[At]);
}

void AppendHexEscape(std::string &Out, unsigned Byte) {
  char escaped[5];
  std::snprintf(escaped, sizeof escaped, "\\x%02x", Byte);
  Out += escaped;
}

}  // namespace

std::size_t Utf8SequenceAt(std::string_view Text, std::size_t At) noexcept {
  if (At >= Text.size()) return 0;
  const unsigned lead = ByteAt(Text, At);
  if (lead < 0x80) return 1;
  // The lead byte gives the length and its payload; below Lowest the form is overlong.
  std::size_t length = 4;
  // Payload bits gather here: E2 82 AC starts as 2, becomes 0x82, then 0x20AC.
  std::uint32_t code = lead & 0x07u;
  std::uint32_t lowest = 0x10000;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1Fu;
    lowest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0Fu;
    lowest = 0x800;
  } else if (lead < 0xF0 || lead > 0xF4) {
    return 0;
  }
  // At is below the size here, so the subtraction cannot wrap, and the loop stays inside Text.
  if (Text.size() - At < length) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const unsigned next = ByteAt(Text, At + k);
    if ((next & 0xC0u) != 0x80) return 0;
    code = (code << 6) | (next & 0x3Fu);
  }
  // Examples caught only here: E0 80 80 (overlong), ED A0 80 (0xD800), F4 90 80 80 (0x110000).
  if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

bool IsValidUtf8(std::string_view Text) noexcept {
  for (std::size_t at = 0; at < Text.size();) {
    const std::size_t length = Utf8SequenceAt(Text, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

std::string MessageText(std::string_view Text) {
  std::string out;
  out.reserve(Text.size());
  for (std::size_t at = 0; at < Text.size();) {
    const unsigned byte = ByteAt(Text, at);
    const std::size_t length = Utf8SequenceAt(Text, at);
    // U+0080 to U+009F, the C1 controls, are C2 80 to C2 9F.
    const bool c1 = length == 2 && byte == 0xC2 && ByteAt(Text, at + 1) < 0xA0;
    if (length > 1 && !c1) {
      out.append(Text.substr(at, length));
      at += length;
      continue;
    }
    // A C1 control has both its bytes escaped, so C2 85 becomes \xc2\x85; otherwise one ASCII or
    // malformed byte is handled.
    const std::size_t raw = c1 ? 2 : 1;
    for (std::size_t k = 0; k < raw; ++k) {
      const unsigned b = ByteAt(Text, at + k);
      if (b == '\n') {
        out += "\\n";
      } else if (b == '\r') {
        out += "\\r";
      } else if (b == '\t') {
        out += "\\t";
      } else if (b < 0x20 || b >= 0x7F) {
        AppendHexEscape(out, b);
      } else {
        out += static_cast<char>(b);
      }
    }
    at += raw;
  }
  return out;
}

std::string Utf8Text(std::string_view Text) {
  std::string out;
  out.reserve(Text.size());
  for (std::size_t at = 0; at < Text.size();) {
    const std::size_t length = Utf8SequenceAt(Text, at);
    // Advancing a single byte lets decoding resume at the next valid lead; a cut E2 82 yields two
    // replacements.
    if (length == 0) {
      out += "\xEF\xBF\xBD";
      ++at;
      continue;
    }
    out.append(Text.substr(at, length));
    at += length;
  }
  return out;
}
