/*
 * Issues and checks the random values that let a page in: one cookie fixed at creation, a secret
 * per page, and tickets that work once. admitPage() and issueTicket() draw a value before taking
 * the lock, then append it to a bounded queue that isAdmittedPage() or redeemTicket() searches.
 */
#include "desktop/web/PageAdmissions.h"

#include <algorithm>

namespace drovane {

std::unique_ptr<PageAdmissions> PageAdmissions::create() {
  std::optional<SessionToken> cookie = SessionToken::random();
  if (!cookie) return nullptr;
  return std::unique_ptr<PageAdmissions>(new PageAdmissions(std::move(*cookie)));
}

std::optional<std::string> PageAdmissions::admitPage() {
  std::optional<SessionToken> secret = SessionToken::random();
  if (!secret) return std::nullopt;
  std::lock_guard lock(mutex_);
  if (pages_.size() == kMaxPages) pages_.pop_front();
  pages_.push_back(*secret);
  return secret->text();
}

bool PageAdmissions::isAdmittedPage(std::string_view secret) const {
  std::lock_guard lock(mutex_);
  // Every entry is compared, in constant time each.
  bool found = false;
  // matches() stands left of || so that it still runs after a hit; the other order would skip it.
  for (const SessionToken& page : pages_) found = page.matches(secret) || found;
  return found;
}

std::optional<std::string> PageAdmissions::issueTicket(Clock::time_point now) {
  std::optional<SessionToken> ticket = SessionToken::random();
  if (!ticket) return std::nullopt;
  std::lock_guard lock(mutex_);
  // Expired tickets go first, so a live one is pushed out only when 64 are live.
  std::erase_if(tickets_, [now](const Ticket& each) { return each.expires <= now; });
  if (tickets_.size() == kMaxTickets) tickets_.pop_front();
  tickets_.push_back({*ticket, now + kTicketLifetime});
  return ticket->text();
}

bool PageAdmissions::redeemTicket(std::string_view ticket, Clock::time_point now) {
  std::lock_guard lock(mutex_);
  auto found = std::find_if(tickets_.begin(), tickets_.end(),
                            [ticket](const Ticket& each) { return each.value.matches(ticket); });
  if (found == tickets_.end()) return false;
  // The ticket is erased even when it comes too late. One issued at 0 s works at 29 s and fails at
  // exactly 30 s.
  const bool fresh = found->expires > now;
  tickets_.erase(found);
  return fresh;
}

}  // namespace drovane
