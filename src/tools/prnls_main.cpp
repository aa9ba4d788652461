// prnls: the language server of driver descriptions, over standard input and output.
#include <memory>
#include <string>
#include <vector>

#include "lsp/server.h"
#include "platform/console.h"
#include "platform/system_error.h"
#include "tools/prnls.h"

int main(int argc, char** argv) {
  // A process may be started with argc 0; the range is then empty instead of beginning past argv's
  // end.
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::string out, err;
  if (const std::optional<int> status = prn::prnlsCommandLine(args, out, err)) {
    int answered = *status;
    if (!prn::writeStandardOutput(out, prn::ConsoleCharset::Cp866)) {
      err += prn::writeErrorLine("prnls");
      // A failed write turns only a 0 into 1; a status that is already non-zero stands.
      if (answered == 0) answered = 1;
    }
    prn::writeStandardError(err, prn::ConsoleCharset::Cp866);
    return answered;
  }
  std::unique_ptr<prn::RawInput> input = prn::openStandardInput();
  if (!input) return 1;
  prn::lsp::FrameReader frames(*input);
  prn::lsp::Server server;
  // The exit is tested only between frames, so what the last frame put in `out` is written before
  // the loop ends.
  while (!server.exited()) {
    server.handle(frames.next(), out);
    // The protocol is UTF-8 already: its bytes go out unconverted.
    if (!out.empty() && !prn::writeStandardOutput(out, prn::ConsoleCharset::Cp866)) {
      prn::writeStandardError(prn::writeErrorLine("prnls"), prn::ConsoleCharset::Cp866);
      return 1;
    }
    // The same buffer serves the next frame; left full, it would be sent again.
    out.clear();
  }
  return server.exitStatus();
}
