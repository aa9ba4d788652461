// The driver file as the page draws it: every byte named by the element and field it belongs
// to, and each element tied to the description line that made it, where one did.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "image/driver_image.h"

namespace prn::web {

// A run of bytes with one name: a whole element of the file, or a field within one.
struct MappedPart {
  std::size_t offset = 0, size = 0;
  std::string what;        // code page 866, as the writer names it
  std::uint64_t line = 0;  // the description line it came from; 0 where none did
};

struct DriverMap {
  std::string bytes;
  std::vector<MappedPart> elements;  // in file order, covering every byte
  std::vector<MappedPart> fields;    // the fields of the header and of the records
};

// A command line of the description, and the sizes of the tables once it was read.
struct CommandLine {
  std::string word;
  std::uint64_t line = 0;
  std::size_t fonts = 0, inits = 0, loads = 0, assignments = 0;
};

// The map of `image` as the writer lays it out; `commands`, in the order the translation read
// them, gives the lines (empty for a driver that was opened rather than translated).
DriverMap mapDriver(const DriverImage& image, const std::vector<CommandLine>& commands);

// The driver of a translation of `description` with its map, or the translation's Diagnostic.
DriverMap translateAndMap(std::string_view description, std::string& driver);

}  // namespace prn::web
