// The fixed-size parts of the driver file: the header and the four records. Each has one
// writer and one reader here, so the two directions cannot drift apart.
#pragma once

#include <cstdint>

#include "image/byte_io.h"
#include "image/driver_image.h"

namespace prn {

// The header's counts of the tables that follow it.
struct HeaderCounts {
  std::uint16_t fontCount = 0, initCount = 0, loadCount = 0, assignmentCount = 0;
};

void writeHeader(ByteWriter& out, const DriverImage& image);
// Reads the 77 header bytes into image.header (sequences stay absent: the file carries them
// later) and returns the counts.
HeaderCounts readHeader(ByteReader& in, DriverHeader& header);

void writeScanRecord(ByteWriter& out, const ScanRecord& scan);
ScanRecord readScanRecord(ByteReader& in);
void writePassRecord(ByteWriter& out, const PassRecord& pass);
PassRecord readPassRecord(ByteReader& in);

void writeFontRecord(ByteWriter& out, const FontRecord& font);
// Reads the record's byte fields and marks into `font`; true when the widths slot announces a
// width array in the font body.
bool readFontRecord(ByteReader& in, FontRecord& font);

void writeAssignmentRecord(ByteWriter& out, const AssignmentRecord& assignment);
AssignmentRecord readAssignmentRecord(ByteReader& in);

}  // namespace prn
