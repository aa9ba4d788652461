// The PROPORTIONAL width table and the RECODE tables of the font being defined.
#pragma once

#include <cstdint>

#include "front/reader.h"
#include "image/driver_image.h"

namespace prn {

// Both readers start on their keyword and return on the token that ended the table, exactly
// as it was read (a two-character keyword without the blank the code lookup pads it with).

// Fresh all-zero widths for first..last, then "code = width" entries.
void readProportionalTable(Reader& reader, FontRecord& font);

// Fresh identity recode tables, then "code = [font] newCode" entries. `font` is the font being
// defined, not yet in `image.fontTable`; `fontNumber` is the number it will have there.
void readRecodeTable(Reader& reader, const DriverImage& image, FontRecord& font,
                     std::uint8_t fontNumber);

}  // namespace prn
