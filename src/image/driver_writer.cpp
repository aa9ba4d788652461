/*
 * Turns a driver image into the bytes of a driver file. A single walk, writeElements, fixes the
 * order of the elements and runs against different outputs: a counter for the size, a writer for a
 * string, a chunk writer for streaming and LayoutWriter for a map of offsets. Size, bytes and
 * layout therefore agree as long as the image does not change between walks. Element names travel
 * as callables, which LayoutWriter calls to label its entries.
 */
#include "image/driver_writer.h"

#include <algorithm>
#include <cerrno>

#include "base/diagnostic.h"
#include "image/driver_format.h"

namespace prn {
namespace {

// Records, beside the bytes, where each element and slot mark goes.
class LayoutWriter : public ByteWriter {
 public:
  template <typename Name, typename Body>
  void element(Name&& name, Body&& body, bool string = false) {
    // The extent is measured around the body: if 10 bytes are out before it and 14 after, the
    // element is recorded at offset 10 with size 4.
    const std::size_t start = size();
    body();
    layout.elements.push_back({start, size() - start, name(), string});
  }
  // Each entry an element of its own, named by `nameOf(i)`.
  template <typename Table, typename NameOf>
  void elements(const Table& table, NameOf&& nameOf) {
    // countedAt must give the count together with the sequence's bytes, because the loader reads a
    // count before each one.
    for (std::size_t i = 0; i < table.size(); ++i)
      element(nameOf(i), [&] { bytes(table.countedAt(i)); });
  }
  using ByteWriter::slot;
  template <typename Name>
  void slot(bool present, Name&& name) {
    // Recorded before the mark is written, so the offset is that of the slot's first byte.
    layout.slots.push_back({size(), name()});
    ByteWriter::slot(present);
  }

  DriverLayout layout;
};

std::string_view asBytes(const std::vector<std::uint8_t>& table) {
  return {reinterpret_cast<const char*>(table.data()), table.size()};
}

// Names a part of a font for messages: "the name of font 'roman'".
auto partOf(const char* part, const FontRecord& font) {
  // The font is captured by reference, so the callable must not outlive it.
  return [part, &font] { return std::string(part) + " of " + fontLabel(font); };
}

// The order must stay that of Loader::loadFontBody, which has nothing but position to tell the
// parts apart.
template <typename Out>
void writeFontBody(Out& out, const FontRecord& font) {
  out.element(
      partOf("the name", font), [&] { writeString(out, font.name); }, true);
  // Flagged as a string only when there is a name, since an absent one leaves no text to show.
  out.element(
      partOf("the file name", font), [&] { writeOptionalString(out, font.fileName); },
      font.fileName.has_value());
  out.element(partOf("the ON sequence", font), [&] { writeSequence(out, font.onSequence); });
  out.element(partOf("the OFF sequence", font), [&] { writeSequence(out, font.offSequence); });
  out.element(
      partOf("the LOAD name", font), [&] { writeOptionalString(out, font.loadName); },
      font.loadName.has_value());
  // No count precedes the widths: the loader takes their length from the font's range. A font from
  // 32 to 126 must hold exactly 95 entries, or all that follows is misread.
  if (font.widths)
    out.element(partOf("the PROPORTIONAL widths", font), [&] { out.bytes(asBytes(*font.widths)); });
  out.element(partOf("the RECODE tables", font), [&] {
    if (!font.recode) {
      out.u16(0);
      return;
    }
    // One count serves both tables, so they must be equally long, and the loader also demands that
    // it equal the font's range size.
    out.u16(static_cast<std::uint16_t>(font.recode->font.size()));
    out.bytes(asBytes(font.recode->font));
    out.bytes(asBytes(font.recode->code));
  });
  if (font.translation)
    throw Diagnostic(Fault::Unsupported, ": WRITE TRANSLATION not yet implemented");
  out.element(partOf("the TRANSLATION count", font), [&] { out.u16(0); });
}

// The elements of the file, strictly in their order.
template <typename Out>
void writeElements(Out& out, const DriverImage& image) {
  // Numbers in names start at 1: index 0 gives "scan record 1".
  auto numbered = [](const char* what, std::size_t i) {
    return [what, i] { return formatMessage(what, {static_cast<int>(i + 1)}); };
  };
  out.element([] { return std::string("the header"); }, [&] { writeHeader(out, image); });
  for (std::size_t i = 0; i < image.scanTable.size(); ++i)
    out.element(numbered("scan record %d", i), [&] { writeScanRecord(out, image.scanTable[i]); });
  for (std::size_t i = 0; i < image.passTable.size(); ++i)
    out.element(numbered("pass record %d", i), [&] { writePassRecord(out, image.passTable[i]); });
  for (const FontRecord& font : image.fontTable)
    out.element([&] { return "the record of " + fontLabel(font); },
                [&] { writeFontRecord(out, font); });
  out.elements(image.initTable, [&](std::size_t i) { return numbered("INIT sequence %d", i); });
  for (std::size_t i = 0; i < image.loadCount(); ++i)
    out.element(
        numbered("LOAD name %d", i), [&] { writeString(out, image.loadTable[i]); }, true);
  // Bodies come after all the font records, in the same order, because the loader pairs them by
  // index.
  for (const FontRecord& font : image.fontTable) writeFontBody(out, font);
  for (const HeaderField& field : kHeaderFields)
    if (const SequenceMember* sequence = field.sequence())
      out.element([&] { return "the " + headerFieldName(field) + " sequence"; },
                  [&] { writeSequence(out, image.header.**sequence); });
  for (std::size_t i = 0; i < image.assignmentCount(); ++i) {
    // Each assignment needs its entry in assignmentNames, which is indexed in step with the table.
    const AssignmentRecord& assignment = image.assignmentTable[i];
    auto name = [&](const char* part) {
      return [&, part] {
        return std::string(part) + " of assignment '" + image.assignmentNames[i] + "'";
      };
    };
    out.element(name("the record"), [&] { writeAssignmentRecord(out, assignment); });
    if (assignment.init || assignment.load || assignment.term)
      throw Diagnostic(Fault::Unsupported, ": ASSIGNMENT INIT/LOAD/TERM not yet implemented");
    out.element(
        name("the name"), [&] { writeString(out, image.assignmentNames[i]); }, true);
  }
  out.element([] { return std::string("the trailer"); }, [&] { out.u16(DRIVER_TRAILER); });
}

}  // namespace

// A full walk that only counts. It also throws the Diagnostic for an unsupported part, so
// writeDriver and DriverContent meet it before any output is made.
std::size_t driverFileSize(const DriverImage& image) {
  ByteCounter counter;
  writeElements(counter, image);
  return counter.size();
}

std::string writeDriver(const DriverImage& image) {
  ByteWriter out;
  out.reserve(driverFileSize(image));
  writeElements(out, image);
  return out.take();
}

// Keeps a pointer to the image, which must outlive this object and stay unchanged, or the size
// counted here no longer fits. The buffer has at least one byte, even for a chunk size of 0; a
// 300-byte driver with chunks of 4096 gets 300.
DriverContent::DriverContent(const DriverImage& image, std::size_t chunkSize)
    : image_(&image),
      size_(driverFileSize(image)),
      // No larger than the file: a small driver takes no more memory than its bytes.
      buffer_(std::max<std::size_t>(1, std::min(size_, chunkSize))) {}

// Returns false with errno as the failed write left it. A Diagnostic from the walk is not caught
// and reaches the caller.
bool DriverContent::writeTo(const Write& write) const {
  int error = 0;
  const Write take = [&](std::string_view chunk) {
    if (write(chunk)) return true;
    error = errno;  // the unwinding may change it
    return false;
  };
  ChunkWriter out(buffer_.data(), buffer_.size(), take);
  bool written = true;
  try {
    writeElements(out, *image_);
    // Inside the try, so that a refusal while finishing is reported like any other.
    out.finish();
  } catch (const ChunkWriter::Refused&) {
    written = false;
  }
  // The exception is gone by now, and nothing else is freed on the way out.
  if (!written) errno = error;
  return written;
}

DriverLayout layoutDriver(const DriverImage& image) {
  LayoutWriter out;
  writeElements(out, image);
  out.layout.bytes = out.take();
  // The move is needed because layout is a member of the local writer; returning it plainly would
  // copy it.
  return std::move(out.layout);
}

// Ranges are half open: an element at offset 10 of size 4 covers 10 to 13, and 14 belongs to the
// next. An offset past the end gives null. The pointer is valid only while the elements stay in
// place.
const FileElement* DriverLayout::elementAt(std::size_t offset) const {
  for (const FileElement& element : elements)
    if (offset >= element.offset && offset < element.offset + element.size) return &element;
  return nullptr;
}

}  // namespace prn
