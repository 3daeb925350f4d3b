#pragma once

#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "desktop/web/SessionToken.h"

namespace drovane {

// The pages a session has admitted. Each time the session's address (its
// token) is opened, the page that loads gets a secret of its own, which it
// sends in a header with every request: the cookie alone, which browsers
// send to every server on 127.0.0.1 whatever its port, admits nobody. An
// event stream cannot carry a header, so a page first trades its secret for
// a ticket that opens one stream, once, within a short time.
//
// Threads: any; every call takes the one lock.
class PageAdmissions {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::size_t kMaxPages = 32;  // the oldest page is forgotten beyond
  static constexpr std::size_t kMaxTickets = 64;
  static constexpr std::chrono::seconds kTicketLifetime{30};

  // None when the random source fails.
  static std::unique_ptr<PageAdmissions> create();

  // The value of the session's cookie: random, and unrelated to the token,
  // so a cookie that leaked never opens the address.
  const SessionToken& cookie() const { return cookie_; }

  // A fresh page's secret; none when the random source fails.
  std::optional<std::string> admitPage();
  bool isAdmittedPage(std::string_view secret) const;

  // A ticket for one event stream; none when the random source fails.
  std::optional<std::string> issueTicket(Clock::time_point now);
  // True once per ticket, before it expires.
  bool redeemTicket(std::string_view ticket, Clock::time_point now);

 private:
  explicit PageAdmissions(SessionToken cookie) : cookie_(std::move(cookie)) {}

  struct Ticket {
    SessionToken value;
    Clock::time_point expires;
  };

  SessionToken cookie_;
  mutable std::mutex mutex_;
  std::deque<SessionToken> pages_;
  std::deque<Ticket> tickets_;
};

}  // namespace drovane
