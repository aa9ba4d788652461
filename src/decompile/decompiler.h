// A driver written back as a description that translates into the same driver file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/diagnostic.h"
#include "image/driver_image.h"

namespace prn {

// Why a driver cannot be written in the description language.
enum class UnwritableKind {
  // A name that only a NUL byte or the end of the description can give (an empty font, LOAD
  // or assignment name); a translation can store one, but no description text shows it.
  EmptyName,
  // Widths carried by recodings within a font for which no PROPORTIONAL table and order of
  // RECODE entries was found.
  RecodeWidths,
  // Bytes of the driver file that no translation writes: slot marks that disagree with what
  // follows, strings with bytes after their zero, bytes after the trailer.
  FileForm,
  // Anything else that no translation stores (values out of the language's ranges, names the
  // reader cannot give back, a recoding into a later font...).
  Other,
};

// The refusal: the finished message, "Cannot write driver '<file>' as a description: " and
// the reason, with no line end.
class UnwritableDriver : public Diagnostic {
 public:
  UnwritableDriver(UnwritableKind kind, std::string text)
      : Diagnostic(Fault::Inexpressible, std::move(text)), kind_(kind) {}
  UnwritableKind kind() const { return kind_; }

 private:
  UnwritableKind kind_;
};

// The description of `image`, canonical (the same image always gives the same text), headed
// by a comment that names `fileLabel`. Throws UnwritableDriver when the image holds anything
// the language cannot express; never returns text that translates to another driver.
std::string decompileDriver(const DriverImage& image, std::string_view fileLabel);

// Checks that the driver file from which `image` was loaded holds exactly the bytes a
// translation writes for that image, slot marks compared as zero or non-zero; throws
// UnwritableDriver (FileForm) naming the first place where they differ. `file` is the file's
// bytes, or its first bytes when `bytesAfter` more follow them (counted, not kept); with
// `countStopped`, the count stopped there and more may follow. Call it once decompileDriver
// has accepted the image.
void checkWrittenForm(const DriverImage& image, std::string_view file, std::string_view fileLabel,
                      std::uint64_t bytesAfter = 0, bool countStopped = false);

}  // namespace prn
