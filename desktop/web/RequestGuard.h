#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "desktop/web/SessionToken.h"

namespace drovane {

// What the guard needs to know of one HTTP request. Absent headers are
// absent, not empty: an empty Origin is a foreign one.
struct RequestFacts {
  std::string method;                     // as sent: "GET", "POST", ...
  std::string path;                       // without the query
  std::optional<std::string> queryToken;  // the `token` query parameter
  std::optional<std::string> host;
  std::optional<std::string> origin;
  std::optional<std::string> cookie;  // the whole Cookie header
};

enum class GuardDecision {
  allow,
  // The request carried the right token in its query: set the cookie and
  // send the browser to the page without the token.
  admitWithCookie,
  refuse,
};

struct GuardVerdict {
  GuardDecision decision = GuardDecision::refuse;
  int status = 403;    // for refusals
  std::string reason;  // for refusals: a short line for the log and the body
};

// The checks every request to a session's page passes, in this order:
//   1. Host is exactly 127.0.0.1:<port> (a page on another name that was made
//      to resolve to the loopback address, DNS rebinding, is refused);
//   2. the method is GET, HEAD or POST; anything else is 405 (there is no
//      CORS, so no preflight is ever answered);
//   3. an Origin header, when present, is exactly http://127.0.0.1:<port>, and
//      a POST (the only state-changing method) must carry one;
//   4. the token: in the query (page loads only: GET) or in the session's
//      cookie. A wrong query token is refused even with a good cookie.
// Pure: no I/O, callable from any thread.
class RequestGuard {
 public:
  RequestGuard(SessionToken token, int port);

  GuardVerdict check(const RequestFacts& request) const;

  // The cookie that carries the token, named after the port so that two
  // sessions on one machine do not overwrite each other's.
  std::string cookieName() const;
  std::string setCookieHeader() const;

  std::string origin() const;  // http://127.0.0.1:<port>
  int port() const { return port_; }
  const SessionToken& token() const { return token_; }

 private:
  bool tokenInCookie(std::string_view cookieHeader) const;

  SessionToken token_;
  int port_;
};

// The value of cookie `name` in a Cookie header ("a=1; b=2"), if present;
// the first one wins when a name repeats.
std::optional<std::string_view> cookieValue(std::string_view header, std::string_view name);

}  // namespace drovane
