#pragma once
// TestApi: a diagnostic probe. When its entity starts it sends one HTTP GET to
// the product-search service named by "probe.host" in the configuration and
// writes the outcome to the log:
//   search?q=hi: Error: <why>          (no response: no host, refused, time-out, ...)
//   search?q=hi:\nReceived: <body>     (any response, whatever its status)
// Nothing else reads the response. With no host configured nothing is sent.
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Coroutine.h"

namespace game {

class TestApi : public engine::Behaviour {
 public:
  /// Path and query of the request on the service's host.
  static constexpr const char* REQUEST_PATH = "/api/v1/product/search?q=hi";
  /// How much of a body reaches the log.
  static constexpr size_t MAX_LOGGED_BODY_BYTES = 4096;

  void Start() override;

  /// The part of `uri` after its last "/".
  static std::string PageOf(const std::string& uri);
  /// A host name or address with an optional ":port", and nothing else (no
  /// scheme, path, user, blank).
  static bool IsPlainHost(const std::string& host);
  /// A body made safe for the log: valid UTF-8, control characters other
  /// than newline and tab shown as U+FFFD, cut after MAX_LOGGED_BODY_BYTES
  /// with a note of the full length.
  static std::string LoggableBody(const std::string& body);

 private:
  engine::Co GetRequest(std::string uri);
};

}  // namespace game
