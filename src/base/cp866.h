// Code page 866, the character set of descriptions and of the banner, as Unicode text.
#pragma once

#include <string>
#include <string_view>

namespace prn {

// Appends `bytes`, read as code page 866, to `out` as UTF-8. Every byte stands for one
// character and no two bytes for the same one, so the bytes come back exactly by writing the
// text in code page 866 again.
void appendUtf8FromCp866(std::string& out, std::string_view bytes);

}  // namespace prn
