// The driver file: the whole image as one block of bytes.
#pragma once

#include <string>
#include <string_view>

#include "image/byte_io.h"
#include "image/driver_image.h"

namespace prn {

// The bytes of the driver file for `image`. Items the format cannot hold (a font translation
// table, an assignment's INIT/LOAD/TERM) stop with a diagnostic naming `commandName`.
std::string writeDriver(const DriverImage& image, std::string_view commandName);

// A CountedSequence: the count as a u16, then the bytes; absent and empty give the u16 0.
void writeSequence(ByteWriter& out, const SequenceSlot& sequence);
// A CountedString: length + 1 as a u16, the characters and a zero byte.
void writeString(ByteWriter& out, const std::string& text);
// An optional string: the u16 0 alone when absent.
void writeOptionalString(ByteWriter& out, const std::optional<std::string>& text);

}  // namespace prn
