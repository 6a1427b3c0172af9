/*
 * Runs GET requests through the browser's fetch and brings each result back to C++. Get files the
 * operation under a new id and gives the script only that id, the address and the limits. When the
 * fetch ends, the script calls the exported function, and Finished takes the operation out of the
 * table and completes or fails it. Error text and body cross in heap buffers that the script frees
 * right after the callback, so C++ must copy them.
 */
#include "engine/services/WebHttpClient.h"

#include <emscripten.h>

#include "engine/services/HttpOperation.h"

namespace engine {
namespace {

// Requests in flight by id. A request whose client is gone still finishes
// into its operation, which the game may still hold.
std::map<int, std::shared_ptr<HttpOperation>>& InFlight() {
  static std::map<int, std::shared_ptr<HttpOperation>> requests;
  return requests;
}
// Counts up without reusing ids, so a late callback cannot land on a newer request.
int nextId = 1;

}  // namespace

// C linkage and the keep-alive mark preserve the plain name the script calls through Module.
extern "C" EMSCRIPTEN_KEEPALIVE void underfoot_http_finished(int id, const char* error, int status, const char* body,
                                                           int bodyBytes) {
  WebHttpClient::Finished(id, error, status, body, bodyBytes);
}

EM_JS(void, underfoot_http_get, (int id, const char* url, double timeoutMs, double maxBytes), {
  const address = UTF8ToString(url);
  const finish = (error, status, bytes) => {
    let e = 0;
    if (error) {
      // The UTF-8 length plus the terminator: "é" needs 2 + 1 = 3 bytes.
      const size = lengthBytesUTF8(error) + 1;
      e = _malloc(size);
      stringToUTF8(error, e, size);
    }
    let body = 0;
    let size = 0;
    if (bytes) {
      size = bytes.length;
      // The spare byte keeps the request above zero for an empty body; no terminator is written,
      // as the length travels separately.
      body = _malloc(size + 1);
      HEAPU8.set(bytes, body);
    }
    Module._underfoot_http_finished(id, e, status, body, size);
    if (e) _free(e);
    if (body) _free(body);
  };
  const abort = typeof AbortController !== "undefined" ? new AbortController() : null;
  const timer = setTimeout(() => abort && abort.abort(), timeoutMs);
  let request;
  try {
    request = fetch(address, { redirect: "manual", credentials: "omit", signal: abort ? abort.signal : undefined });
  } catch (e) {
    clearTimeout(timer);
    finish(String(e), 0, null);
    return;
  }
  request
    .then((response) => {
      if (response.type === "opaqueredirect") throw new Error("redirect not followed");
      return response.arrayBuffer().then((buffer) => {
        clearTimeout(timer);
        if (buffer.byteLength > maxBytes) finish("response body larger than " + maxBytes + " bytes", 0, null);
        else finish("", response.status, new Uint8Array(buffer));
      });
    })
    .catch((e) => {
      clearTimeout(timer);
      finish(e && e.name === "AbortError" ? "timed out after " + timeoutMs / 1000 + " s" : String(e), 0, null);
    });
});

WebHttpClient::WebHttpClient(Options options) : options_(options) {}
WebHttpClient::~WebHttpClient() = default;

std::shared_ptr<HttpOperation> WebHttpClient::Get(const std::string& url) {
  auto op = std::make_shared<HttpOperation>(url);
  // The prefix test is case-sensitive. A refused address returns an operation that is already
  // done, with no id used.
  if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
    op->Fail("only http and https addresses are allowed");
    return op;
  }
  const int id = nextId++;
  // Must come before the fetch starts: if fetch throws at once, Finished runs inside the next call
  // and has to find the entry.
  InFlight()[id] = op;
  underfoot_http_get(id, url.c_str(), options_.totalTimeoutSeconds * 1000.0, static_cast<double>(options_.maxBodyBytes));
  return op;
}

void WebHttpClient::Finished(int id, const char* error, int status, const char* body, int bodyBytes) {
  auto it = InFlight().find(id);
  // An unknown id is ignored, so a second report for the same request does nothing.
  if (it == InFlight().end()) return;
  // Holding the operation here keeps it alive after the erase, even if the game has dropped its
  // own pointer.
  std::shared_ptr<HttpOperation> op = std::move(it->second);
  InFlight().erase(it);
  if (error && *error) op->Fail(error);
  else op->Complete(status, std::string(body ? body : "", body ? static_cast<size_t>(bodyBytes) : 0));
}

}  // namespace engine
