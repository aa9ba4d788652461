// The checker the language server reports: prncheck's checks of a description's bytes.
#pragma once

#include <string_view>
#include <vector>

#include "lsp/server.h"

namespace prn::lsp {

std::vector<CheckerFinding> checkDescription(std::string_view description);

}  // namespace prn::lsp
