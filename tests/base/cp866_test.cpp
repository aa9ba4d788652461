/*
 * Tests conversion between code page 866 and UTF-8 or UTF-16, taking the system's iconv as the
 * reference for the table. All 256 byte values are converted and brought back, and hand-written
 * cases pin what happens to characters and bytes that cannot be converted: each becomes a '?' and
 * is reported with its place.
 */
#include "base/cp866.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace prn {
namespace {

// `bytes` converted by the C library's iconv, the reference for the table.
std::string systemIconv(const char* from, const char* to, const std::string& bytes) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    ADD_FAILURE() << "iconv has no conversion from " << from << " to " << to;
    return "";
  }
  // There is room for four output bytes per input byte and eight more, so 256 bytes get 1032. The
  // input is copied because iconv takes a non-const pointer.
  std::string in = bytes, out(bytes.size() * 4 + 8, '\0');
  char* inPtr = in.data();
  char* outPtr = out.data();
  std::size_t inLeft = in.size(), outLeft = out.size();
  if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1))
    ADD_FAILURE() << "iconv stopped with " << inLeft << " bytes left";
  iconv_close(cd);
  // iconv lowers outLeft as it writes, so subtracting what is left gives the length in use.
  out.resize(out.size() - outLeft);
  return out;
}

std::string everyByte() {
  std::string bytes;
  // Appending one char at a time keeps byte 0, at which a C string would end.
  for (int byte = 0; byte < 256; ++byte) bytes += static_cast<char>(byte);
  return bytes;
}

TEST(Cp866, EveryByteConvertsAsTheSystemIconvDoes) {
  for (int byte = 0; byte < 256; ++byte) {
    const std::string one(1, static_cast<char>(byte));
    EXPECT_EQ(cp866ToUtf8(one), systemIconv("CP866", "UTF-8", one)) << "byte " << byte;
  }
  std::u16string wide = cp866ToUtf16(everyByte());
  std::string littleEndian;
  for (char16_t unit : wide) {
    // The low byte goes first and no byte-order mark is added, to match UTF-16LE.
    littleEndian += static_cast<char>(unit & 0xFF);
    littleEndian += static_cast<char>(unit >> 8);
  }
  EXPECT_EQ(littleEndian, systemIconv("CP866", "UTF-16LE", everyByte()));
}

TEST(Cp866, TheBannerMonth) {
  EXPECT_EQ(cp866ToUtf8("11-\xAC\xA0\xE0-1990"), "11-\xD0\xBC\xD0\xB0\xD1\x80-1990");
  EXPECT_EQ(cp866ToUtf16("\xAC\xA0\xE0"), u"\u043C\u0430\u0440");
}

TEST(Cp866, EveryByteComesBackFromUtf8) {
  for (int byte = 0; byte < 256; ++byte)
    EXPECT_EQ(cp866Byte(cp866Character(static_cast<unsigned char>(byte))), byte) << byte;
  // The whole table also has to survive as one string, with nothing reported.
  const Cp866Text text = utf8ToCp866(cp866ToUtf8(everyByte()));
  EXPECT_EQ(text.bytes, everyByte());
  EXPECT_TRUE(text.unconvertible.empty());
}

TEST(Cp866, PlacesWithoutACp866FormAreReported) {
  struct Case {
    std::string utf8;
    std::string bytes;
    std::vector<Unconvertible> places;
  };
  const Case cases[] = {
      // the euro sign and a Latin letter with diaeresis are not in the code page
      {"a\xE2\x82\xAC\xD0\xAF", "a?\x9F", {{1, 3, U'\u20AC'}}},
      {"\xC3\xA4x", "?x", {{0, 2, U'\u00E4'}}},
      {"\xF0\x9F\x99\x82", "?", {{0, 4, U'\U0001F642'}}},
      // bytes that are no UTF-8: each is a place of its own, the text after them goes on
      {"\xFF\xD1\x80", "?\xE0", {{0, 1, std::nullopt}}},
      {"\xED\xA0\x80", "???", {{0, 1, std::nullopt}, {1, 1, std::nullopt}, {2, 1, std::nullopt}}},
      {"ok\xD0", "ok?", {{2, 1, std::nullopt}}},
  };
  for (const Case& c : cases) {
    const Cp866Text text = utf8ToCp866(c.utf8);
    EXPECT_EQ(text.bytes, c.bytes) << c.utf8;
    ASSERT_EQ(text.unconvertible.size(), c.places.size()) << c.utf8;
    // The sizes were asserted equal above, so both lists can be indexed together.
    for (std::size_t i = 0; i < c.places.size(); ++i) {
      EXPECT_EQ(text.unconvertible[i].offset, c.places[i].offset) << c.utf8;
      EXPECT_EQ(text.unconvertible[i].length, c.places[i].length) << c.utf8;
      EXPECT_EQ(text.unconvertible[i].character, c.places[i].character) << c.utf8;
    }
  }
}

}  // namespace
}  // namespace prn
