/*
 * Decides from a request's facts whether it may go on. check() returns at the first test that
 * fails, and the steps that change PageAdmissions, admitting a page and redeeming a ticket, wait
 * until the tests before them have passed. cookieMatches() uses cookieValue() to pick the
 * session's cookie out of the header.
 */
#include "desktop/web/RequestGuard.h"

#include <utility>

namespace drovane {

namespace {

GuardVerdict refused(int status, std::string reason) {
  return GuardVerdict{GuardDecision::refuse, status, std::move(reason), {}};
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

std::optional<std::string_view> cookieValue(std::string_view header, std::string_view name) {
  while (!header.empty()) {
    std::size_t end = header.find(';');
    std::string_view pair = trimmed(header.substr(0, end));
    std::size_t equals = pair.find('=');
    // The whole name is compared, so "drovane-80" does not match "drovane-8080". Only the first
    // '=' splits the pair, so a value may contain more.
    if (equals != std::string_view::npos && trimmed(pair.substr(0, equals)) == name) {
      return trimmed(pair.substr(equals + 1));
    }
    if (end == std::string_view::npos) break;
    header.remove_prefix(end + 1);
  }
  return std::nullopt;
}

// admissions must not be null, since the methods dereference it unchecked;
// PageAdmissions::create() returns null when its random source fails.
RequestGuard::RequestGuard(SessionToken token, std::unique_ptr<PageAdmissions> admissions, int port)
    : token_(std::move(token)), admissions_(std::move(admissions)), port_(port) {}

std::string RequestGuard::cookieName() const { return "drovane-" + std::to_string(port_); }

std::string RequestGuard::setCookieHeader() const {
  // HttpOnly hides the cookie from page scripts, and SameSite=Strict keeps browsers from sending
  // it with requests that other sites start.
  return cookieName() + "=" + admissions_->cookie().text() + "; Path=/; HttpOnly; SameSite=Strict";
}

std::string RequestGuard::origin() const { return "http://127.0.0.1:" + std::to_string(port_); }

bool RequestGuard::cookieMatches(std::string_view cookieHeader) const {
  std::optional<std::string_view> value = cookieValue(cookieHeader, cookieName());
  return value && admissions_->cookie().matches(*value);
}

GuardVerdict RequestGuard::check(const RequestFacts& request,
                                 PageAdmissions::Clock::time_point now) const {
  // An absent Host compares unequal as well, so it is refused here.
  if (request.host != "127.0.0.1:" + std::to_string(port_)) {
    return refused(403, "unexpected Host header");
  }
  const bool isPost = request.method == "POST";
  if (request.method != "GET" && request.method != "HEAD" && !isPost) {
    return refused(405, "method not allowed");
  }
  // With an Origin the test is equality; without one only a POST is refused, because browsers omit
  // the header on ordinary page loads.
  if (request.origin ? *request.origin != origin() : isPost) {
    return refused(403, request.origin ? "foreign Origin" : "missing Origin");
  }
  if (request.queryToken) {
    if (isPost) return refused(403, "token in a query is accepted only on page loads");
    if (!token_.matches(*request.queryToken)) return refused(403, "wrong token");
    // Each request with the right token admits another page, and beyond 32 the oldest page's
    // secret stops working.
    std::optional<std::string> secret = admissions_->admitPage();
    if (!secret) return refused(503, "no random source for the page's secret");
    return GuardVerdict{GuardDecision::admitWithCookie, 0, {}, std::move(*secret)};
  }
  if (!request.cookie || !cookieMatches(*request.cookie)) {
    return refused(403, "missing or wrong cookie");
  }
  if (request.path == "/events") {
    // Redeeming uses the ticket up, so it comes after the cookie test: a request refused earlier
    // leaves its ticket usable.
    if (!request.ticket || !admissions_->redeemTicket(*request.ticket, now)) {
      return refused(403, "an event stream needs a fresh ticket");
    }
  } else if (request.path == "/state" || request.path == "/input" || request.path == "/ticket") {
    if (!request.pageSecret || !admissions_->isAdmittedPage(*request.pageSecret)) {
      return refused(403, "missing or wrong page secret");
    }
  }
  return GuardVerdict{GuardDecision::allow, 0, {}, {}};
}

}  // namespace drovane
