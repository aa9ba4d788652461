#include "base/cp866.h"

#include <algorithm>
#include <array>

#include "base/utf8.h"

namespace prn {
namespace {

// The characters of the bytes 0x80 to 0xFF, sixteen to a row.
constexpr std::array<char16_t, 128> kUpperHalf = {
    // 80: А to П, 90: Р to Я
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  //
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  //
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  //
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  //
    // A0: а to п
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  //
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  //
    // B0 to DF: shades, box drawing and blocks
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  //
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  //
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  //
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  //
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  //
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  //
    // E0: р to я
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  //
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  //
    // F0: Ё ё Є є Ї ї Ў ў, then ° ∙ · √ № ¤ ■ and the no-break space
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,  //
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,  //
};

}  // namespace

char32_t cp866Character(unsigned char byte) {
  return byte < 0x80 ? byte : kUpperHalf[byte - 0x80];
}

std::optional<unsigned char> cp866Byte(char32_t character) {
  if (character < 0x80) return static_cast<unsigned char>(character);
  const auto found = std::find(kUpperHalf.begin(), kUpperHalf.end(), character);
  if (found == kUpperHalf.end()) return std::nullopt;
  return static_cast<unsigned char>(0x80 + (found - kUpperHalf.begin()));
}

std::string cp866ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char byte : bytes) appendUtf8(out, cp866Character(static_cast<unsigned char>(byte)));
  return out;
}

std::u16string cp866ToUtf16(std::string_view bytes) {
  // Every character of the code page lies in the Basic Multilingual Plane: one unit a byte.
  std::u16string out(bytes.size(), u'\0');
  std::transform(bytes.begin(), bytes.end(), out.begin(), [](char byte) {
    return static_cast<char16_t>(cp866Character(static_cast<unsigned char>(byte)));
  });
  return out;
}

Cp866Text utf8ToCp866(std::string_view utf8) {
  Cp866Text text;
  for (std::size_t at = 0; at < utf8.size();) {
    const std::optional<Utf8Character> character = decodeUtf8(utf8.substr(at));
    const std::size_t length = character ? character->length : 1;
    const std::optional<unsigned char> byte =
        character ? cp866Byte(character->codePoint) : std::nullopt;
    if (byte) {
      text.bytes += static_cast<char>(*byte);
    } else {
      text.bytes += '?';
      text.unconvertible.push_back(
          {at, length, character ? std::optional(character->codePoint) : std::nullopt});
    }
    at += length;
  }
  return text;
}

}  // namespace prn
