// prnls: the language server of driver descriptions, over standard input and output.
#include <memory>
#include <string>

#include "lsp/checker.h"
#include "lsp/server.h"
#include "platform/console.h"

int main() {
  std::unique_ptr<prn::RawInput> input = prn::openStandardInput();
  if (!input) return 1;
  prn::lsp::FrameReader frames(*input);
  prn::lsp::Server server(prn::lsp::checkDescription);
  std::string out;
  while (!server.exited()) {
    server.handle(frames.next(), out);
    if (!out.empty() && !prn::writeStandardOutput(out)) return 1;
    out.clear();
  }
  return server.exitStatus();
}
