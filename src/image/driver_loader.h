// Reading a driver file back into a driver image.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "image/byte_io.h"
#include "image/driver_image.h"
#include "platform/text_input.h"

namespace prn {

// Opens the first of the search candidates for `name` that is a readable file (directories
// are passed over): the name as given, then along `pathValue` by each walk of this host.
std::unique_ptr<RawInput> openOnPath(const std::string& name,
                                     const std::optional<std::string>& pathValue);
// The same, along the PATH of the environment.
std::unique_ptr<RawInput> openOnPath(const std::string& name);

// Finds `name` as given, then along PATH, and loads it into `image`. False when the file is
// found nowhere (the image is then unchanged); a damaged file throws its Diagnostic.
bool loadDriver(DriverImage& image, const std::string& name);

// Loads a driver from `in`, reading as the loading steps go and no further than the trailer
// (and the block of the file in hand when it ends), so that what follows a driver is never
// looked at and memory follows the driver, not the file. A damaged driver throws its
// Diagnostic and leaves the image unchanged.
void loadDriverFrom(DriverImage& image, ByteReader& in);

// The same for driver bytes already in memory.
void loadDriverBytes(DriverImage& image, std::string_view bytes);

// The readers of the counted elements, mirrors of writeSequence, writeString and
// writeOptionalString. They throw ByteReader::Truncated when the bytes run out and a
// Diagnostic for an element no writer produces.
SequenceSlot loadSequence(ByteReader& in);
// loadSequence's sequence where the reader holds it, valid until its next read.
SequenceView viewSequence(ByteReader& in);
std::string loadString(ByteReader& in);
std::optional<std::string> loadOptionalString(ByteReader& in);

// A block of `size` bytes that the loader must create: a zero size is refused as memory that
// cannot be had, with "No memory for printer driver".
void checkAllocation(std::size_t size);

}  // namespace prn
