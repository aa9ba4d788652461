// Where the characters that end words lie in a window of 64 characters of the buffer, as bit
// masks: with them the reader finds each token's start and end in a few instructions, without
// a branch per character, and a loop that reads many tokens makes them once per window. An
// SSE2 form and a portable one, made from the lexical rule, which agree bit for bit.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "front/lexical.h"

namespace prn {

// The place of the lowest bit set in a mask that has one, as a 64-bit index. The builtin gives an
// int, which the compiler extends to 64 bits at each use as an index and whose register it clears
// first, two instructions more in the loops that read a token or a number per bit.
[[gnu::always_inline]] inline std::uint64_t lowestBitIndex(std::uint64_t mask) {
#if defined(__x86_64__)
  std::uint64_t index;
  asm("rep bsfq %1, %0" : "=r"(index) : "rm"(mask) : "cc");  // tzcnt, or bsf before it
  return index;
#else
  return static_cast<std::uint64_t>(std::countr_zero(mask));
#endif
}
[[gnu::always_inline]] inline std::uint64_t lowestBitIndex(std::uint32_t mask) {
#if defined(__x86_64__)
  std::uint64_t index;
  asm("rep bsfl %1, %k0" : "=r"(index) : "rm"(mask) : "cc");
  return index;
#else
  return static_cast<std::uint64_t>(std::countr_zero(mask));
#endif
}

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
  // Blanks, one-character tokens and NULs apart, each part's bits at a constant place: the
  // masks that overlap are put together once for the window, not once a part.
  std::uint64_t blanks = 0, oneCharacter = 0, nuls = 0;
  const auto part = [&](std::size_t at) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(window + at));
    __m128i one = _mm_cmpeq_epi8(v, _mm_set1_epi8(kOneCharacterTokens[0]));
    for (std::size_t i = 1; i < std::size(kOneCharacterTokens); ++i)
      one = _mm_or_si128(one, _mm_cmpeq_epi8(v, _mm_set1_epi8(kOneCharacterTokens[i])));
    const auto bits = [at](__m128i m) {
      return std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(m))} << at;
    };
    blanks |= bits(_mm_cmpeq_epi8(v, _mm_set1_epi8(kBlank)));
    oneCharacter |= bits(one);
    nuls |= bits(_mm_cmpeq_epi8(v, _mm_setzero_si128()));
  };
  [&part]<std::size_t... Parts>(std::index_sequence<Parts...>) {
    (part(Parts * 16), ...);
  }
  (std::make_index_sequence<Width / 16>{});
  const std::uint64_t separators = blanks | oneCharacter;
  return {blanks, separators, separators | nuls};
}
#else
// A build without SSE2 has only the portable form.
template <std::size_t Width = kMaskWindow>
[[gnu::always_inline]] inline SeparatorMasks vectorMasks(const char* window) {
  return portableMasks<Width>(window);
}
#endif

}  // namespace prn
