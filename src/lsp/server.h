// The language server of driver descriptions: the Language Server Protocol over the
// translator, so that what an editor shows is what prncomp and prncheck say.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "lsp/document_text.h"
#include "lsp/outline.h"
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
  struct Document {
    std::int64_t version = 0;
    std::string utf8;
    DocumentText text;
    Outline outline;
  };

  void dispatch(const nlohmann::json& message, std::string& out);
  nlohmann::json request(const std::string& method, const nlohmann::json& params);
  void notification(const std::string& method, const nlohmann::json& params, std::string& out);

  void open(const std::string& uri, std::int64_t version, std::string utf8, std::string& out);
  void publishDiagnostics(const std::string& uri, std::string& out);

  Document& documentOf(const nlohmann::json& params);
  std::size_t offsetOf(const Document& document, const nlohmann::json& params);

  nlohmann::json hover(const nlohmann::json& params);
  nlohmann::json completion(const nlohmann::json& params);
  nlohmann::json definition(const nlohmann::json& params);
  nlohmann::json documentSymbols(const nlohmann::json& params);

  std::map<std::string, Document> documents_;
  bool initialized_ = false;
  bool shutDown_ = false;
  bool exited_ = false;
};

}  // namespace prn::lsp
