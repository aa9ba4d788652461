#include "image/driver_image.h"

namespace prn {

void initDriverImage(DriverImage& image) {
  image.header = DriverHeader{};
  image.header.magic = DRIVER_MAGIC;
  image.header.initialFont = NO_INITIAL_FONT;
  // The tables grow as commands fill them, so there is no room to be refused here.
  image.initTable.clear();
  image.loadTable.clear();
  image.fontTable.clear();
  image.scanTable.clear();
  image.passTable.clear();
  image.assignmentTable.clear();
  image.assignmentNames.clear();
}

}  // namespace prn
