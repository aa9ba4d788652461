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

// The place of the highest bit set in a mask that has one, as a 64-bit index, for the same reason.
[[gnu::always_inline]] inline std::uint64_t highestBitIndex(std::uint64_t mask) {
#if defined(__x86_64__)
  std::uint64_t index;
  asm("bsrq %1, %0" : "=r"(index) : "rm"(mask) : "cc");
  return index;
#else
  return static_cast<std::uint64_t>(63 - std::countl_zero(mask));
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

// A loop over a window's tokens needs its blanks and one-character tokens always, and where its
// first NUL stands only when it holds one: NULs are rare in text, so a window is first asked
// whether it holds any, in a few instructions, and their mask is made only then.
struct BlankAndOneCharacterMasks {
  std::uint64_t blanks = 0;
  std::uint64_t oneCharacter = 0;
};

template <std::size_t Width = kMaskWindow>
BlankAndOneCharacterMasks portableBlankAndOneCharacterMasks(const char* window) {
  const SeparatorMasks masks = portableMasks<Width>(window);
  return {masks.blanks, masks.separators & ~masks.blanks};
}
template <std::size_t Width = kMaskWindow>
std::uint64_t portableNulMask(const char* window) {
  const SeparatorMasks masks = portableMasks<Width>(window);
  return masks.wordEnds & ~masks.separators;
}
template <std::size_t Width = kMaskWindow>
bool portableHoldsNul(const char* window) {
  return portableNulMask<Width>(window) != 0;
}

#if defined(__SSE2__)
namespace masks_detail {
// Calls part(offset, characters) for each 16 characters of the window, the offsets constant.
template <std::size_t Width, typename Part>
[[gnu::always_inline]] inline void forEachPart(const char* window, Part&& part) {
  static_assert(Width % 16 == 0 && Width <= 64);
  [&]<std::size_t... Parts>(std::index_sequence<Parts...>) {
    (part(Parts * 16, _mm_loadu_si128(reinterpret_cast<const __m128i*>(window + Parts * 16))), ...);
  }
  (std::make_index_sequence<Width / 16>{});
}
// The bits of a part's compare, at the part's place in the window.
[[gnu::always_inline]] inline std::uint64_t bitsAt(std::size_t at, __m128i compare) {
  return std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(compare))} << at;
}
}  // namespace masks_detail

template <std::size_t Width = kMaskWindow>
[[gnu::always_inline]] inline BlankAndOneCharacterMasks vectorBlankAndOneCharacterMasks(
    const char* window) {
  // Each part's bits at a constant place: the masks are put together once for the window.
  BlankAndOneCharacterMasks masks;
  masks_detail::forEachPart<Width>(window, [&masks](std::size_t at, __m128i v) {
    __m128i one = _mm_cmpeq_epi8(v, _mm_set1_epi8(kOneCharacterTokens[0]));
    for (std::size_t i = 1; i < std::size(kOneCharacterTokens); ++i)
      one = _mm_or_si128(one, _mm_cmpeq_epi8(v, _mm_set1_epi8(kOneCharacterTokens[i])));
    masks.blanks |= masks_detail::bitsAt(at, _mm_cmpeq_epi8(v, _mm_set1_epi8(kBlank)));
    masks.oneCharacter |= masks_detail::bitsAt(at, one);
  });
  return masks;
}
template <std::size_t Width = kMaskWindow>
[[gnu::always_inline]] inline std::uint64_t vectorNulMask(const char* window) {
  std::uint64_t nuls = 0;
  masks_detail::forEachPart<Width>(window, [&nuls](std::size_t at, __m128i v) {
    nuls |= masks_detail::bitsAt(at, _mm_cmpeq_epi8(v, _mm_setzero_si128()));
  });
  return nuls;
}
// Whether any character of the window is a NUL: the least of them is.
template <std::size_t Width = kMaskWindow>
[[gnu::always_inline]] inline bool vectorHoldsNul(const char* window) {
  __m128i least = _mm_loadu_si128(reinterpret_cast<const __m128i*>(window));
  masks_detail::forEachPart<Width>(window, [&least](std::size_t at, __m128i v) {
    if (at != 0) least = _mm_min_epu8(least, v);
  });
  return _mm_movemask_epi8(_mm_cmpeq_epi8(least, _mm_setzero_si128())) != 0;
}
#else
// A build without SSE2 has only the portable form.
template <std::size_t Width = kMaskWindow>
[[gnu::always_inline]] inline BlankAndOneCharacterMasks vectorBlankAndOneCharacterMasks(
    const char* window) {
  return portableBlankAndOneCharacterMasks<Width>(window);
}
template <std::size_t Width = kMaskWindow>
[[gnu::always_inline]] inline std::uint64_t vectorNulMask(const char* window) {
  return portableNulMask<Width>(window);
}
template <std::size_t Width = kMaskWindow>
[[gnu::always_inline]] inline bool vectorHoldsNul(const char* window) {
  return portableHoldsNul<Width>(window);
}
#endif

// The three masks of a window, from the parts above.
template <std::size_t Width = kMaskWindow>
[[gnu::always_inline]] inline SeparatorMasks vectorMasks(const char* window) {
  const BlankAndOneCharacterMasks masks = vectorBlankAndOneCharacterMasks<Width>(window);
  const std::uint64_t separators = masks.blanks | masks.oneCharacter;
  return {masks.blanks, separators, separators | vectorNulMask<Width>(window)};
}

}  // namespace prn
