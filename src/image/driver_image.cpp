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
  for (std::size_t i = 0; i < image.fontTable.size(); ++i)
    if (image.fontTable[i].name == name) return static_cast<int>(i);
  return -1;
}

}  // namespace prn
