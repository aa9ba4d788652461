// The one canonical layout of a description's text: command words at the start of their lines,
// the lines a block owns indented by three blanks (a table's entries by six), one blank between
// words, "=" joined to its neighbours where it is syntax, comments kept. Only blanks are moved,
// so every line keeps its tokens and its line end, and no line is added or removed; a line whose
// bytes the reader takes otherwise than its words show is left as it stands.
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace prn {

struct SourceLine {
  std::string_view content;  // without its line end
  std::string_view ending;   // "\n", "\r\n", or "" for a last line without one
};

// The lines of `text`, split after each line feed; a text that ends with a line feed has no
// empty line after it.
std::vector<SourceLine> splitLines(std::string_view text);

// Lines `first` to `last`, counted from 0, both included.
struct LineSpan {
  std::size_t first = 0;
  std::size_t last = std::numeric_limits<std::size_t>::max();
};

// `text` with the lines of `lines` laid out; the others keep their bytes. The lines before a
// span still say which block it opens in. Laying out a laid-out text changes nothing.
std::string layOut(std::string_view text, LineSpan lines = {});

}  // namespace prn
