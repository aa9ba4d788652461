// The language server of driver descriptions: the Language Server Protocol over the
// translator, so that what an editor shows is what prncomp and prncheck say. This is the
// protocol's side: the messages, the session's course, and the open documents; what each
// request answers is its feature's (diagnostics.h, hover.h, completion.h, definition.h,
// symbols.h).
#pragma once

#include <map>
#include <string>

#include "lsp/document.h"
#include "lsp/transport.h"

namespace prn::lsp {

class Server {
 public:
  // Handles one frame of the input; what is to be sent back, framed, is appended to `out`.
  void handle(const Frame& frame, std::string& out);

  bool exited() const { return exited_; }
  // 0 after a shutdown request, 1 when the client ended the server without one.
  int exitStatus() const { return shutDown_ ? 0 : 1; }

 private:
  // One message's handling, in JSON; it lives in server.cpp alone.
  class Message;

  std::map<std::string, Document> documents_;
  bool initialized_ = false;
  bool shutDown_ = false;
  bool exited_ = false;
};

}  // namespace prn::lsp
