// A session with the language server built from the input bytes: framed messages of every
// kind it takes (documents opened and changed at random places, requests at random positions)
// among broken frames, broken JSON and deep nesting. The server must never crash, and every
// byte it writes must be a well-framed JSON message.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "lsp/server.h"
#include "lsp/transport.h"
#include "platform/text_input.h"

namespace {

using nlohmann::json;

// A JSON string holding `bytes` as they are: bad UTF-8 reaches the server unrepaired.
std::string jsonString(std::string_view bytes) {
  std::string out = "\"";
  for (const char c : bytes) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      static const char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[(c >> 4) & 0xF];
      out += kHex[c & 0xF];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

constexpr const char* kUris[] = {"file:///a.prd", "file:///b.prd"};

class SessionMaker {
 public:
  explicit SessionMaker(FuzzedDataProvider& data) : data_(data) {}

  std::string make() {
    // Most sessions begin as a client's do; the others try every request before it.
    std::string stream = data_.ConsumeIntegralInRange(0, 7) > 0 ? request("initialize", "{}") : "";
    while (data_.remaining_bytes() > 0 && stream.size() < (1u << 18)) stream += nextMessage();
    return stream;
  }

 private:
  std::string framed(const std::string& body) { return prn::lsp::frameMessage(body); }

  std::string request(const std::string& method, const std::string& params) {
    return framed(R"({"jsonrpc":"2.0","id":)" + std::to_string(++id_) + R"(,"method":")" + method +
                  R"(","params":)" + params + "}");
  }
  std::string notification(const std::string& method, const std::string& params) {
    return framed(R"({"jsonrpc":"2.0","method":")" + method + R"(","params":)" + params + "}");
  }

  std::string uri() { return kUris[data_.ConsumeIntegralInRange(0, 1)]; }
  std::string document() { return R"({"uri":")" + uri() + R"(","version":)" + version() + "}"; }
  std::string version() { return std::to_string(data_.ConsumeIntegralInRange(-2, 1000)); }

  std::string atPosition(const std::string& method) {
    const json position = {{"line", data_.ConsumeIntegralInRange(0, 40)},
                           {"character", data_.ConsumeIntegralInRange(0, 120)}};
    return request(method, R"({"textDocument":{"uri":")" + uri() + R"("},"position":)" +
                               position.dump() + "}");
  }

  json position() {
    return {{"line", data_.ConsumeIntegralInRange(0, 40)},
            {"character", data_.ConsumeIntegralInRange(0, 120)}};
  }

  // A request on the whole document: its outline, its formatting, or a range's.
  std::string wholeDocumentRequest() {
    const std::string target = R"({"textDocument":{"uri":")" + uri() + R"("})";
    switch (data_.ConsumeIntegralInRange(0, 2)) {
      case 0:
        return request("textDocument/documentSymbol", target + "}");
      case 1:
        return request("textDocument/formatting",
                       target + R"(,"options":{"tabSize":3,"insertSpaces":true}})");
      default: {
        const json range = {{"start", position()}, {"end", position()}};
        return request("textDocument/rangeFormatting",
                       target + R"(,"range":)" + range.dump() + "}");
      }
    }
  }

  // The text as it was changed at a random place: bytes put in, or a piece taken out.
  std::string changedText() {
    const std::size_t at =
        text_.empty() ? 0 : data_.ConsumeIntegralInRange<std::size_t>(0, text_.size());
    if (data_.ConsumeBool()) {
      text_.insert(at, data_.ConsumeRandomLengthString(64));
    } else {
      text_.erase(at, data_.ConsumeIntegralInRange<std::size_t>(0, 64));
    }
    return text_;
  }

  std::string deepNesting() {
    const std::size_t depth = data_.ConsumeIntegralInRange<std::size_t>(1, 200000);
    const bool objects = data_.ConsumeBool();
    std::string open, close;
    for (std::size_t i = 0; i < depth; ++i) {
      open += objects ? R"({"a":)" : "[";
      close += objects ? "}" : "]";
    }
    const std::string nested = open + "1" + close;
    if (data_.ConsumeBool()) return request("textDocument/hover", nested);
    return framed(R"({"jsonrpc":"2.0","id":)" + nested + R"(,"method":"shutdown"})");
  }

  std::string nextMessage() {
    switch (data_.ConsumeIntegralInRange(0, 13)) {
      case 0:
        return request("initialize", R"({"capabilities":{}})");
      case 1:
        text_ = data_.ConsumeRandomLengthString(4096);
        return notification("textDocument/didOpen", R"({"textDocument":{"uri":")" + uri() +
                                                        R"(","languageId":"prndesc","version":)" +
                                                        version() + R"(,"text":)" +
                                                        jsonString(text_) + "}}");
      case 2:
        return notification("textDocument/didChange", R"({"textDocument":)" + document() +
                                                          R"(,"contentChanges":[{"text":)" +
                                                          jsonString(changedText()) + "}]}");
      case 3:
        return atPosition("textDocument/hover");
      case 4:
        return atPosition("textDocument/completion");
      case 5:
        return atPosition("textDocument/definition");
      case 6:
        return wholeDocumentRequest();
      case 7:
        return notification("textDocument/didClose",
                            R"({"textDocument":{"uri":")" + uri() + R"("}})");
      case 8:  // a body of any bytes: broken JSON, or JSON of the wrong shape
        return framed(data_.ConsumeRandomLengthString(256));
      case 9:  // bytes outside any frame: a broken header, a wrong length
        return data_.ConsumeRandomLengthString(64);
      case 10:
        return deepNesting();
      case 11:
        return request("shutdown", "null");
      case 12:
        return data_.ConsumeIntegralInRange(0, 7) == 0 ? notification("exit", "null") : "";
      default:
        return request(data_.ConsumeRandomLengthString(16), "{}");
    }
  }

  FuzzedDataProvider& data_;
  std::string text_;
  int id_ = 0;
};

// Every output a frame whose body is JSON.
void checkFramed(std::string_view out) {
  constexpr std::string_view kHeader = "Content-Length: ";
  while (!out.empty()) {
    if (!out.starts_with(kHeader)) std::abort();
    const std::size_t headerEnd = out.find("\r\n\r\n");
    if (headerEnd == std::string_view::npos) std::abort();
    std::size_t length = 0;
    for (const char c : out.substr(kHeader.size(), headerEnd - kHeader.size())) {
      if (c < '0' || c > '9') std::abort();
      length = length * 10 + static_cast<std::size_t>(c - '0');
    }
    out.remove_prefix(headerEnd + 4);
    if (length > out.size() || !json::accept(out.substr(0, length))) std::abort();
    out.remove_prefix(length);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  FuzzedDataProvider provider(data, size);
  const std::size_t largestRead = 1 + (size == 0 ? 0 : data[size - 1] % 61);
  // A recorded session (the seeds are) is read as it is; other bytes make one.
  const std::string stream =
      bytes.starts_with("Content-Length:") ? std::string(bytes) : SessionMaker(provider).make();
  prn::MemoryInput input(stream, largestRead);
  prn::lsp::FrameReader frames(input);
  prn::lsp::Server server;
  std::string out;
  while (!server.exited()) {
    server.handle(frames.next(), out);
    checkFramed(out);
    out.clear();
  }
  return 0;
}
