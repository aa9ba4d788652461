// A watcher of one translation: told of what the translator accepts without a word but is
// almost always a slip. prncomp runs without one, so each place pays one test of a null pointer.
#pragma once

#include <cstdint>

#include "front/reader.h"

namespace prn {

class TranslationObserver {
 public:
  virtual ~TranslationObserver() = default;

  // The dispatcher is about to hand the current token, a command word, to its handler.
  virtual void onCommand(const Reader& reader) = 0;
  // The current token, read as a decimal number, was stored as `stored` in a field of `bits`
  // bits (8 or 16); whether that is the number written is the observer's to judge.
  virtual void onNumberStored(const Reader& reader, int stored, int bits) = 0;
  // The current token is a word of `length` characters, cut to its first kMaxWord.
  virtual void onWordCut(const Reader& reader, std::uint64_t length) = 0;
  // A LOAD line took the current token, the end of its line or of the input, as its name.
  virtual void onLoadWithoutName(const Reader& reader) = 0;
  // The current token is stored as text: a font's or an assignment's name, or a file name.
  virtual void onTextStored(const Reader& reader) = 0;
};

inline void observeNumberStored(const Reader& reader, int stored, int bits) {
  if (reader.observer) [[unlikely]]
    reader.observer->onNumberStored(reader, stored, bits);
}

inline void observeTextStored(const Reader& reader) {
  if (reader.observer) [[unlikely]]
    reader.observer->onTextStored(reader);
}

// A LOAD name has just been read as the current token.
inline void observeLoadName(const Reader& reader) {
  if (!reader.observer) [[likely]]
    return;
  if (reader.atLineOrInputEnd())
    reader.observer->onLoadWithoutName(reader);
  else
    reader.observer->onTextStored(reader);
}

}  // namespace prn
