// prnls: the language server of driver descriptions, over standard input and output.
#include <memory>
#include <string>

#include "lsp/server.h"
#include "platform/console.h"
#include "platform/system_error.h"

int main() {
  std::unique_ptr<prn::RawInput> input = prn::openStandardInput();
  if (!input) return 1;
  prn::lsp::FrameReader frames(*input);
  prn::lsp::Server server;
  std::string out;
  while (!server.exited()) {
    server.handle(frames.next(), out);
    // The protocol is UTF-8 already: its bytes go out unconverted.
    if (!out.empty() && !prn::writeStandardOutput(out, prn::ConsoleCharset::Cp866)) {
      prn::writeStandardError(prn::writeErrorLine("prnls"), prn::ConsoleCharset::Cp866);
      return 1;
    }
    out.clear();
  }
  return server.exitStatus();
}
