#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "desktop/web/PageAdmissions.h"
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
  std::optional<std::string> cookie;      // the whole Cookie header
  std::optional<std::string> pageSecret;  // the X-Drovane-Page header
  std::optional<std::string> ticket;      // the `ticket` query parameter
};

// The header a page sends its own secret in.
inline constexpr const char* kPageSecretHeader = "X-Drovane-Page";

enum class GuardDecision {
  allow,
  // The request carried the right token in its query: set the cookie and
  // send the browser to the page without the token, with the new page's
  // secret in the fragment (which no browser sends to a server).
  admitWithCookie,
  refuse,
};

struct GuardVerdict {
  GuardDecision decision = GuardDecision::refuse;
  int status = 403;        // for refusals
  std::string reason;      // for refusals: a short line for the log and the body
  std::string pageSecret;  // for admissions
};

// The checks every request to a session's page passes, in this order:
//   1. Host is exactly 127.0.0.1:<port> (a page on another name that was made
//      to resolve to the loopback address, DNS rebinding, is refused);
//   2. the method is GET, HEAD or POST; anything else is 405 (there is no
//      CORS, so no preflight is ever answered);
//   3. an Origin header, when present, is exactly http://127.0.0.1:<port>, and
//      a POST (the only state-changing method) must carry one;
//   4. the token in the query (page loads only: GET), which admits a new
//      page (PageAdmissions); a wrong one is refused even with a good cookie;
//   5. otherwise the session's cookie, and for what reads the state or
//      changes it (/state, /input, /ticket) also an admitted page's secret
//      in its header, and for an event stream (/events) a ticket in the
//      query. The page's own files need the cookie alone: a browser loads
//      them without headers of ours, and they hold nothing of the session.
// No I/O, callable from any thread.
class RequestGuard {
 public:
  RequestGuard(SessionToken token, std::unique_ptr<PageAdmissions> admissions, int port);

  GuardVerdict check(const RequestFacts& request,
                     PageAdmissions::Clock::time_point now = PageAdmissions::Clock::now()) const;

  // The session's cookie, named after the port so that two sessions on one
  // machine do not overwrite each other's.
  std::string cookieName() const;
  std::string setCookieHeader() const;

  std::string origin() const;  // http://127.0.0.1:<port>
  int port() const { return port_; }
  const SessionToken& token() const { return token_; }
  PageAdmissions& admissions() const { return *admissions_; }

 private:
  bool cookieMatches(std::string_view cookieHeader) const;

  SessionToken token_;
  std::unique_ptr<PageAdmissions> admissions_;
  int port_;
};

// The value of cookie `name` in a Cookie header ("a=1; b=2"), if present;
// the first one wins when a name repeats.
std::optional<std::string_view> cookieValue(std::string_view header, std::string_view name);

}  // namespace drovane
