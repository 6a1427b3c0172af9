/*
 * Sends one HTTPS GET at start to a host taken from the configuration and logs the answer. Start
 * sends nothing when the host is empty or IsPlainHost refuses it; otherwise GetRequest waits for
 * the reply and logs either its error or its text. Text from outside goes through LoggableBody,
 * which replaces malformed bytes and control characters and limits the length.
 */
#include "game/menu/TestApi.h"

#include <cctype>

#include "engine/core/Log.h"
#include "engine/services/Configuration.h"
#include "engine/services/HttpClient.h"
#include "engine/services/Services.h"

namespace game {
namespace {

const char* const kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// Length of the UTF-8 sequence starting at s[i] and its code point; 0 when
// the bytes there are not a valid, shortest-form sequence.
size_t Utf8Sequence(const std::string& s, size_t i, char32_t& cp) {
  // Read as unsigned, since a plain char may be signed and bytes from 0x80 up would then fail the
  // shift tests below.
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char b = byte(i);
  // The leading bits give the length. A continuation byte (0x80 to 0xBF) in first place matches
  // none of the patterns and yields 0.
  size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  cp = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
  for (size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: E2 82 AC starts with 0x2, becomes 0x82 and ends as
    // 0x20AC.
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  // Smallest code point allowed for each length n. C0 80 decodes to 0, below the 0x80 needed for
  // two bytes, and is refused.
  static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

bool IsControl(char32_t cp) {
  return (cp < 0x20 && cp != '\n' && cp != '\t') || (cp >= 0x7F && cp <= 0x9F);
}

bool IsHostChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.';
}

}  // namespace

std::string TestApi::PageOf(const std::string& uri) {
  auto slash = uri.rfind('/');
  return slash == std::string::npos ? uri : uri.substr(slash + 1);
}

// Accepts a name or a bracketed IPv6 address, each with an optional port. Characters such as '/',
// '@' and '?' are refused, so the value cannot bring a path or user part into the address built in
// Start.
bool TestApi::IsPlainHost(const std::string& host) {
  std::string name = host;
  std::string port;
  if (!name.empty() && name.front() == '[') {
    // An IPv6 address in brackets.
    auto close = name.find(']');
    // At least two characters must stand between the brackets: "[::]" has its close at 3 and
    // passes, "[:]" does not.
    if (close == std::string::npos || close < 3) return false;
    for (size_t i = 1; i < close; ++i)
      if (!std::isxdigit(static_cast<unsigned char>(name[i])) && name[i] != ':' && name[i] != '.') return false;
    std::string rest = name.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return false;
      port = rest.substr(1);
      if (port.empty()) return false;
    }
  } else {
    auto colon = name.find(':');
    if (colon != std::string::npos) {
      port = name.substr(colon + 1);
      name.resize(colon);
      // "name:" with nothing after the colon is refused. A second colon ends up in the port and
      // fails the digit test.
      if (port.empty()) return false;
    }
    if (name.empty() || name.size() > 253 || name.front() == '.' || name.front() == '-') return false;
    for (size_t i = 0; i < name.size(); ++i) {
      if (!IsHostChar(name[i])) return false;
      if (name[i] == '.' && i + 1 < name.size() && name[i + 1] == '.') return false;
    }
  }
  if (!port.empty()) {
    // Five digits at most, checked together with the digits before std::stoi, so the conversion
    // can neither throw nor overflow.
    if (port.size() > 5) return false;
    for (char c : port)
      if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    int value = std::stoi(port);
    if (value < 1 || value > 65535) return false;
  }
  return true;
}

std::string TestApi::LoggableBody(const std::string& body) {
  std::string out;
  size_t i = 0;
  // The limit counts bytes of the input. The result can be longer, since a replaced byte becomes
  // three and the cut notice is added.
  while (i < body.size() && i < MAX_LOGGED_BODY_BYTES) {
    char32_t cp = 0;
    size_t n = Utf8Sequence(body, i, cp);
    if (n == 0) {
      out += kReplacement;
      // Only one byte is skipped, so a valid character right after a broken one is still found.
      ++i;
      continue;
    }
    if (i + n > MAX_LOGGED_BODY_BYTES) break;  // never split a character
    if (IsControl(cp)) out += kReplacement;
    else out.append(body, i, n);
    i += n;
  }
  // True whenever the loop stopped early, at the limit or before a character that would cross it.
  if (i < body.size()) out += "\n[... cut: the body has " + std::to_string(body.size()) + " bytes]";
  return out;
}

void TestApi::Start() {
  const std::string page = PageOf(REQUEST_PATH);
  const std::string host = engine::Configuration::Get().GetString("probe.host", "");
  if (host.empty()) {
    engine::Log::Info(page + ": Error: no product-search host configured (\"probe.host\" in config.json); "
                             "nothing was sent");
    return;
  }
  if (!IsPlainHost(host)) {
    engine::Log::Info(page + ": Error: \"probe.host\" must be a host name with an optional port, not '" +
                      LoggableBody(host) + "'; nothing was sent");
    return;
  }
  StartCoroutine(GetRequest("https://" + host + REQUEST_PATH));
}

engine::Co TestApi::GetRequest(std::string uri) {
  // The operation is released when this sequence ends, also when its entity
  // goes first; the client finishes or aborts the transfer on its own.
  std::shared_ptr<engine::HttpOperation> request = engine::Services::Http().Get(uri);
  // Named, not a temporary: see WaitForOperation.
  const engine::WaitForOperation<engine::HttpOperation> answered{request};
  co_await answered;
  const std::string page = PageOf(uri);
  if (!request->Error().empty()) engine::Log::Info(page + ": Error: " + LoggableBody(request->Error()));
  else engine::Log::Info(page + ":\nReceived: " + LoggableBody(request->Text()));
}

}  // namespace game
