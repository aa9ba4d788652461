#include "base/utf8.h"

namespace prn {
namespace {

// The lead bytes of the multi-byte forms, with the range their second byte must lie in; the
// narrowed ranges after E0, ED, F0 and F4 rule out overlong forms, surrogates and code
// points past U+10FFFF. Every byte after the second lies in 80 to BF.
struct LeadByte {
  unsigned char first, last;
  std::size_t length;
  unsigned char secondLow, secondHigh;
};

constexpr LeadByte kLeadBytes[] = {
    {0xC2, 0xDF, 2, 0x80, 0xBF}, {0xE0, 0xE0, 3, 0xA0, 0xBF}, {0xE1, 0xEC, 3, 0x80, 0xBF},
    {0xED, 0xED, 3, 0x80, 0x9F}, {0xEE, 0xEF, 3, 0x80, 0xBF}, {0xF0, 0xF0, 4, 0x90, 0xBF},
    {0xF1, 0xF3, 4, 0x80, 0xBF}, {0xF4, 0xF4, 4, 0x80, 0x8F},
};

const LeadByte* findLeadByte(unsigned char byte) {
  for (const LeadByte& lead : kLeadBytes)
    if (byte >= lead.first && byte <= lead.last) return &lead;
  return nullptr;
}

bool isContinuation(unsigned char byte) {
  return byte >= 0x80 && byte <= 0xBF;
}

}  // namespace

std::optional<Utf8Character> decodeUtf8(std::string_view bytes) {
  if (bytes.empty()) return std::nullopt;
  const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  if (byteAt(0) < 0x80) return Utf8Character{byteAt(0), 1};
  const LeadByte* lead = findLeadByte(byteAt(0));
  if (!lead || bytes.size() < lead->length) return std::nullopt;
  if (byteAt(1) < lead->secondLow || byteAt(1) > lead->secondHigh) return std::nullopt;
  // The lead byte keeps 7 - length bits of the code point, each later byte six.
  char32_t codePoint = byteAt(0) & (0x7F >> lead->length);
  for (std::size_t i = 1; i < lead->length; ++i) {
    if (!isContinuation(byteAt(i))) return std::nullopt;
    codePoint = (codePoint << 6) | (byteAt(i) & 0x3F);
  }
  return Utf8Character{codePoint, lead->length};
}

void appendUtf8(std::string& out, char32_t codePoint) {
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
    return;
  }
  const std::size_t length = codePoint < 0x800 ? 2 : codePoint < 0x10000 ? 3 : 4;
  // The lead byte's marker: as many one bits as the sequence has bytes.
  const unsigned char marker = static_cast<unsigned char>(0xFF00 >> length);
  out += static_cast<char>(marker | (codePoint >> (6 * (length - 1))));
  for (std::size_t i = length - 1; i-- > 0;)
    out += static_cast<char>(0x80 | ((codePoint >> (6 * i)) & 0x3F));
}

std::optional<ByteSpan> findUtf8MultiByte(std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    if (static_cast<unsigned char>(bytes[at]) < 0x80) continue;
    if (std::optional<Utf8Character> character = decodeUtf8(bytes.substr(at)))
      return ByteSpan{at, character->length};
  }
  return std::nullopt;
}

bool isWellFormedUtf8(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::optional<Utf8Character> character = decodeUtf8(bytes);
    if (!character) return false;
    bytes.remove_prefix(character->length);
  }
  return true;
}

}  // namespace prn
