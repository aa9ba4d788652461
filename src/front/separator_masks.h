// Where the characters that end words lie in a window of 64 characters of the buffer, as bit
// masks: with them the reader finds each token's start and end in a few instructions, without
// a branch per character, and a loop that reads many tokens makes them once per window. An
// SSE2 form and a portable one, made from the lexical rule, which agree bit for bit.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "front/lexical.h"

namespace prn {

// The widest window: a loop over many tokens makes masks of 64 characters, a single token of
// 16, which hold most.
inline constexpr std::size_t kMaskWindow = 64;

// Bit i of each mask stands for character i of the window; the bits past its width are 0.
struct SeparatorMasks {
  std::uint64_t blanks = 0;
  std::uint64_t separators = 0;
  // Where a word ends: at a separator, and at a NUL, where the text of a token ends.
  std::uint64_t wordEnds = 0;
};

template <std::size_t Width = kMaskWindow>
SeparatorMasks portableMasks(const char* window) {
  SeparatorMasks masks;
  for (std::size_t i = 0; i < Width; ++i) {
    masks.blanks |= std::uint64_t{isBlank(window[i])} << i;
    masks.separators |= std::uint64_t{isSeparator(window[i])} << i;
    masks.wordEnds |= std::uint64_t{isSeparator(window[i]) || window[i] == '\0'} << i;
  }
  return masks;
}

#if defined(__SSE2__)
template <std::size_t Width = kMaskWindow>
[[gnu::always_inline]] inline SeparatorMasks vectorMasks(const char* window) {
  static_assert(Width % 16 == 0 && Width <= 64);
  SeparatorMasks masks;
  for (std::size_t part = 0; part < Width; part += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(window + part));
    const __m128i blanks = _mm_cmpeq_epi8(v, _mm_set1_epi8(kBlank));
    __m128i separators = blanks;
    for (char c : kOneCharacterTokens)
      separators = _mm_or_si128(separators, _mm_cmpeq_epi8(v, _mm_set1_epi8(c)));
    const __m128i ends = _mm_or_si128(separators, _mm_cmpeq_epi8(v, _mm_setzero_si128()));
    const auto bits = [part](__m128i m) {
      return std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(m))} << part;
    };
    masks.blanks |= bits(blanks);
    masks.separators |= bits(separators);
    masks.wordEnds |= bits(ends);
  }
  return masks;
}
#else
// A build without SSE2 has only the portable form.
template <std::size_t Width = kMaskWindow>
[[gnu::always_inline]] inline SeparatorMasks vectorMasks(const char* window) {
  return portableMasks<Width>(window);
}
#endif

}  // namespace prn
