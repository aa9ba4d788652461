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

// No translation writes a driver of more than a few megabytes; a longer file is refused, so
// reading one whole into memory stays cheap.
inline constexpr std::size_t kMaxDriverFileSize = 64u << 20;

// Opens the first of the search candidates for `name` that is a readable file (directories
// are passed over): the name as given, then along `pathValue` by each walk of this host.
std::unique_ptr<RawInput> openOnPath(const std::string& name,
                                     const std::optional<std::string>& pathValue);
// The same, along the PATH of the environment.
std::unique_ptr<RawInput> openOnPath(const std::string& name);

// Finds `name` as given, then along PATH, and reads the whole file (up to one byte past the
// size limit, so that loadDriverBytes refuses a longer one); nothing when it is found nowhere.
std::optional<std::string> readDriverFile(const std::string& name);

// Finds `name` as given, then along PATH, and loads it into `image`. False when the file is
// found nowhere (the image is then unchanged); a damaged file throws its Diagnostic.
bool loadDriver(DriverImage& image, const std::string& name);

// Loads driver bytes already in memory; a damaged file throws its Diagnostic and leaves the
// image unchanged.
void loadDriverBytes(DriverImage& image, std::string_view bytes);

// The readers of the counted elements, mirrors of writeSequence, writeString and
// writeOptionalString. They throw ByteReader::Truncated when the bytes run out and a
// Diagnostic for an element no writer produces.
SequenceSlot loadSequence(ByteReader& in);
std::string loadString(ByteReader& in);
std::optional<std::string> loadOptionalString(ByteReader& in);

// A block of `size` bytes that the loader must create: a zero size is refused as memory that
// cannot be had, with "No memory for printer driver".
void checkAllocation(std::size_t size);

}  // namespace prn
