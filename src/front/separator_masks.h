// Where the characters that end words lie in a block of 64: the bit masks with which the
// reader finds the words of a line in place. An SSE2 form and a portable one, which agree bit
// for bit; the reader is told which to use, so that the tests run both.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace prn {

inline constexpr std::size_t kMaskBlock = 64;

// Bit i of each mask stands for character i of the block. A scan that uses only some of them
// costs only those: the functions are inline, and the compiler drops the rest.
struct SeparatorMasks {
  std::uint64_t blank = 0;
  std::uint64_t equals = 0;
  std::uint64_t lineFeed = 0;
  std::uint64_t other = 0;  // an "=", a line feed, or a NUL (which ends a token's text)
};

// How the reader computes the masks: Vector is SSE2 where the build has it and the portable
// form elsewhere, so it is always the fastest there is.
enum class ScanForm { Vector, Portable };

inline SeparatorMasks portableMasks(const char* block) {
  SeparatorMasks masks;
  for (std::size_t i = 0; i < kMaskBlock; ++i) {
    const unsigned char c = static_cast<unsigned char>(block[i]);
    masks.blank |= std::uint64_t{c == ' '} << i;
    masks.equals |= std::uint64_t{c == '='} << i;
    masks.lineFeed |= std::uint64_t{c == '\n'} << i;
    masks.other |= std::uint64_t{c == '=' || c == '\n' || c == 0} << i;
  }
  return masks;
}

#if defined(__SSE2__)
inline SeparatorMasks vectorMasks(const char* block) {
  const __m128i blank = _mm_set1_epi8(' ');
  const __m128i equals = _mm_set1_epi8('=');
  const __m128i lineFeed = _mm_set1_epi8('\n');
  const __m128i nul = _mm_setzero_si128();
  SeparatorMasks masks;
  for (std::size_t part = 0; part < kMaskBlock / 16; ++part) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * part));
    const __m128i isEquals = _mm_cmpeq_epi8(v, equals);
    const __m128i isLineFeed = _mm_cmpeq_epi8(v, lineFeed);
    const __m128i other = _mm_or_si128(_mm_or_si128(isEquals, isLineFeed), _mm_cmpeq_epi8(v, nul));
    const auto bits = [](__m128i m) {
      return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(m)));
    };
    masks.blank |= bits(_mm_cmpeq_epi8(v, blank)) << (16 * part);
    masks.equals |= bits(isEquals) << (16 * part);
    masks.lineFeed |= bits(isLineFeed) << (16 * part);
    masks.other |= bits(other) << (16 * part);
  }
  return masks;
}
#else
// A build without SSE2 has only the portable form.
inline SeparatorMasks vectorMasks(const char* block) {
  return portableMasks(block);
}
#endif

inline SeparatorMasks separatorMasks(ScanForm form, const char* block) {
  return form == ScanForm::Vector ? vectorMasks(block) : portableMasks(block);
}

}  // namespace prn
