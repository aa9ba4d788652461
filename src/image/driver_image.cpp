#include "image/driver_image.h"

namespace prn {

void initDriverImage(DriverImage& image) {
  image.header = DriverHeader{};
  image.header.magic = DRIVER_MAGIC;
  image.header.initialFont = kNoInitialFont;
  // The tables grow as commands fill them, so there is no room to be refused here.
  image.initTable.clear();
  image.loadTable.clear();
  image.fontTable.clear();
  image.scanTable.clear();
  image.passTable.clear();
  image.assignmentTable.clear();
  image.assignmentNames.clear();
}

std::string fontLabel(const FontRecord& font) {
  return "font '" + font.name + "'";
}

int findFont(const DriverImage& image, std::string_view name) {
  // Names tend to share a stem and differ at the end ("f07"): the last character is compared
  // first, so that a compare of the whole is made only where that one is the same.
  const std::size_t size = name.size();
  for (std::size_t i = 0; i < image.fontTable.size(); ++i) {
    const std::string& font = image.fontTable[i].name;
    if (font.size() == size && (size == 0 || font[size - 1] == name[size - 1]) && font == name)
      return static_cast<int>(i);
  }
  return -1;
}

}  // namespace prn
