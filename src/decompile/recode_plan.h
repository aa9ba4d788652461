// How a font's width and recoding tables are written back: the PROPORTIONAL widths as they
// stand before RECODE, and the RECODE entries in an order whose width carrying gives back the
// stored widths.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "decompile/decompiler.h"
#include "image/driver_image.h"

namespace prn {

struct RecodeEntry {
  std::uint8_t code = 0;
  std::optional<std::uint8_t> font;  // the font the entry names; none for a recoding within
  std::uint8_t newCode = 0;

  friend bool operator==(const RecodeEntry&, const RecodeEntry&) = default;
};

struct FontTablesPlan {
  std::optional<std::vector<std::uint8_t>> proportional;  // one width per code, first to last
  std::optional<std::vector<RecodeEntry>> recode;         // in the order they are written
};

// Why a font's tables cannot be written; the decompiler names the driver around it.
struct UnwritableTables {
  UnwritableKind kind;
  std::string reason;
};

// The tables of font `number` of `image`, whose earlier fonts are those a RECODE entry may
// name. Throws UnwritableTables.
FontTablesPlan planFontTables(const DriverImage& image, std::size_t number);

// Whether a finished font takes `code` as the new code of a recoding into it.
bool acceptsNewCode(const FontRecord& target, int code);

}  // namespace prn
