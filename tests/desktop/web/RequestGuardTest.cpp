/*
 * Checks which requests RequestGuard lets through to the session's page, and how the secrets
 * behind that decision are issued, matched and used up. A set of builders makes requests that
 * pass, each adding to a simpler one, and the table test then alters a request and compares the
 * verdict. Time is passed in by the caller, so a fixed instant stands in for the clock and expiry
 * is tested without waiting. The last tests cover cookie parsing and SessionToken on their own.
 */
#include <gtest/gtest.h>

#include "desktop/web/RequestGuard.h"

namespace drovane {
namespace {

constexpr const char* kToken = "00112233445566778899aabbccddeeff";
// Well formed and different from kToken in its last digit alone, so it is refused only if the
// comparison runs to the very end.
constexpr const char* kOtherToken = "00112233445566778899aabbccddeef0";

using Clock = PageAdmissions::Clock;

// What an admitted page holds: the session's cookie, its own secret and a
// ticket for one stream.
struct Keys {
  std::string cookie;
  std::string page;
  std::string ticket;
};

class RequestGuardTest : public ::testing::Test {
 protected:
  // Asks the admissions directly instead of loading the page with the token, so a case starts with
  // valid keys whatever the guard decides. The ticket is issued at now_, the same instant the
  // guard is later asked about.
  Keys admittedPage() {
    PageAdmissions& admissions = guard_.admissions();
    return {admissions.cookie().text(), *admissions.admitPage(), *admissions.issueTicket(now_)};
  }

  // The port 4242 comes back in the Host, in the Origin and in the cookie's name, so the request
  // builders below have to agree with it.
  RequestGuard guard_{*SessionToken::fromText(kToken), PageAdmissions::create(), 4242};
  // A fixed instant, which makes ticket lifetimes independent of how long a test runs.
  Clock::time_point now_ = Clock::time_point{} + std::chrono::hours(1);
};

// The simplest request that passes. Another cookie stands before the session's own, so the guard
// has to search the header and not just compare it whole.
RequestFacts pageRequest(const Keys& keys) {
  RequestFacts facts;
  facts.method = "GET";
  facts.path = "/app.js";
  facts.host = "127.0.0.1:4242";
  facts.cookie = "theme=dark; drovane-4242=" + keys.cookie;
  return facts;
}

// Reading the state takes the page's secret on top of the cookie.
RequestFacts stateRequest(const Keys& keys) {
  RequestFacts facts = pageRequest(keys);
  facts.path = "/state";
  facts.pageSecret = keys.page;
  return facts;
}

// Input changes something, so besides both secrets it needs POST and the page's own Origin.
RequestFacts inputRequest(const Keys& keys) {
  RequestFacts facts = stateRequest(keys);
  facts.method = "POST";
  facts.path = "/input";
  facts.origin = "http://127.0.0.1:4242";
  return facts;
}

// Built on the page request and not on the state request: a stream carries a ticket in place of
// the page secret.
RequestFacts streamRequest(const Keys& keys) {
  RequestFacts facts = pageRequest(keys);
  facts.path = "/events";
  facts.ticket = keys.ticket;
  return facts;
}

// The status is compared only for refusals, so the cases that pass leave it at 0. The two function
// pointers take plain functions or lambdas that capture nothing.
struct GuardCase {
  const char* name;
  RequestFacts (*request)(const Keys&);
  void (*change)(RequestFacts&, const Keys&);
  GuardDecision decision;
  int status;
};

void asIs(RequestFacts&, const Keys&) {}

TEST_F(RequestGuardTest, AdmitsOnlyRequestsThatPassEveryCheck) {
  // The refused cases start from a request that would pass and spoil one thing, so the refusal can
  // be traced to that thing. A method outside the accepted ones gives 405, the other refusals 403.
  const GuardCase cases[] = {
      {"page file with the cookie", pageRequest, asIs, GuardDecision::allow, 0},
      {"state with cookie and page secret", stateRequest, asIs, GuardDecision::allow, 0},
      {"input with cookie, page secret and origin", inputRequest, asIs, GuardDecision::allow, 0},
      {"stream with cookie and ticket", streamRequest, asIs, GuardDecision::allow, 0},
      {"first load with the token in the query", pageRequest,
       [](RequestFacts& f, const Keys&) { f.cookie.reset(), f.queryToken = kToken; },
       GuardDecision::admitWithCookie, 0},
      {"HEAD is a read", pageRequest, [](RequestFacts& f, const Keys&) { f.method = "HEAD"; },
       GuardDecision::allow, 0},
      {"same-origin GET with an Origin header", pageRequest,
       [](RequestFacts& f, const Keys&) { f.origin = "http://127.0.0.1:4242"; },
       GuardDecision::allow, 0},

      {"no cookie at all", pageRequest, [](RequestFacts& f, const Keys&) { f.cookie.reset(); },
       GuardDecision::refuse, 403},
      {"another session's cookie", pageRequest,
       [](RequestFacts& f, const Keys& k) { f.cookie = "drovane-4243=" + k.cookie; },
       GuardDecision::refuse, 403},
      {"the token as the cookie", pageRequest,
       [](RequestFacts& f, const Keys&) { f.cookie = std::string("drovane-4242=") + kToken; },
       GuardDecision::refuse, 403},
      {"truncated cookie", pageRequest,
       [](RequestFacts& f, const Keys& k) { f.cookie = "drovane-4242=" + k.cookie.substr(0, 4); },
       GuardDecision::refuse, 403},
      {"wrong token in the query beats a good cookie", pageRequest,
       [](RequestFacts& f, const Keys&) { f.queryToken = kOtherToken; }, GuardDecision::refuse,
       403},
      {"token in the query of an input", inputRequest,
       [](RequestFacts& f, const Keys&) { f.queryToken = kToken; }, GuardDecision::refuse, 403},

      {"a leaked cookie reads no state", stateRequest,
       [](RequestFacts& f, const Keys&) { f.pageSecret.reset(); }, GuardDecision::refuse, 403},
      {"a leaked cookie sends no input", inputRequest,
       [](RequestFacts& f, const Keys&) { f.pageSecret.reset(); }, GuardDecision::refuse, 403},
      {"a leaked cookie with a made-up secret", inputRequest,
       [](RequestFacts& f, const Keys&) { f.pageSecret = kOtherToken; }, GuardDecision::refuse,
       403},
      {"a leaked cookie opens no stream", streamRequest,
       [](RequestFacts& f, const Keys&) { f.ticket.reset(); }, GuardDecision::refuse, 403},
      {"the page secret is no ticket", streamRequest,
       [](RequestFacts& f, const Keys& k) { f.ticket = k.page; }, GuardDecision::refuse, 403},
      {"a ticket without the cookie", streamRequest,
       [](RequestFacts& f, const Keys&) { f.cookie.reset(); }, GuardDecision::refuse, 403},
      {"a page secret without the cookie", stateRequest,
       [](RequestFacts& f, const Keys&) { f.cookie.reset(); }, GuardDecision::refuse, 403},

      {"foreign Host (DNS rebinding)", pageRequest,
       [](RequestFacts& f, const Keys&) { f.host = "attacker.example:4242"; },
       GuardDecision::refuse, 403},
      {"localhost is not the address printed", pageRequest,
       [](RequestFacts& f, const Keys&) { f.host = "localhost:4242"; }, GuardDecision::refuse, 403},
      {"Host without the port", pageRequest,
       [](RequestFacts& f, const Keys&) { f.host = "127.0.0.1"; }, GuardDecision::refuse, 403},
      {"Host with another port", pageRequest,
       [](RequestFacts& f, const Keys&) { f.host = "127.0.0.1:80"; }, GuardDecision::refuse, 403},
      {"no Host", pageRequest, [](RequestFacts& f, const Keys&) { f.host.reset(); },
       GuardDecision::refuse, 403},

      {"input from a foreign Origin", inputRequest,
       [](RequestFacts& f, const Keys&) { f.origin = "http://attacker.example"; },
       GuardDecision::refuse, 403},
      {"input from the right host on another scheme", inputRequest,
       [](RequestFacts& f, const Keys&) { f.origin = "https://127.0.0.1:4242"; },
       GuardDecision::refuse, 403},
      {"input with a null Origin", inputRequest,
       [](RequestFacts& f, const Keys&) { f.origin = "null"; }, GuardDecision::refuse, 403},
      {"input without Origin", inputRequest, [](RequestFacts& f, const Keys&) { f.origin.reset(); },
       GuardDecision::refuse, 403},
      {"read from a foreign Origin", pageRequest,
       [](RequestFacts& f, const Keys&) { f.origin = "http://attacker.example"; },
       GuardDecision::refuse, 403},

      {"PUT", inputRequest, [](RequestFacts& f, const Keys&) { f.method = "PUT"; },
       GuardDecision::refuse, 405},
      {"CORS preflight", inputRequest, [](RequestFacts& f, const Keys&) { f.method = "OPTIONS"; },
       GuardDecision::refuse, 405},
  };
  for (const GuardCase& c : cases) {
    // New keys for each case, because a ticket opens only one stream and old pages are forgotten
    // once there are too many.
    const Keys keys = admittedPage();
    RequestFacts facts = c.request(keys);
    // Runs after the builder so that it can overwrite or remove what the builder filled in.
    c.change(facts, keys);
    GuardVerdict verdict = guard_.check(facts, now_);
    EXPECT_EQ(verdict.decision, c.decision) << c.name;
    if (c.decision == GuardDecision::refuse) {
      EXPECT_EQ(verdict.status, c.status) << c.name;
      // A refusal must also say why.
      EXPECT_FALSE(verdict.reason.empty()) << c.name;
    }
  }
}

TEST_F(RequestGuardTest, EachAdmissionIsANewPageWithASecretOfItsOwn) {
  // Empty keys are enough, since the cookie is taken out again and the token in the query does the
  // admitting.
  RequestFacts load = pageRequest({});
  load.cookie.reset();
  load.queryToken = kToken;
  // The same request twice at the same instant, so a difference between the two secrets cannot
  // come from the input.
  const GuardVerdict first = guard_.check(load, now_);
  const GuardVerdict second = guard_.check(load, now_);
  ASSERT_EQ(first.decision, GuardDecision::admitWithCookie);
  ASSERT_EQ(second.decision, GuardDecision::admitWithCookie);
  EXPECT_EQ(first.pageSecret.size(), 32u);
  EXPECT_NE(first.pageSecret, second.pageSecret);
  EXPECT_NE(first.pageSecret, kToken);
  EXPECT_TRUE(guard_.admissions().isAdmittedPage(first.pageSecret));
  EXPECT_TRUE(guard_.admissions().isAdmittedPage(second.pageSecret));

  // Beyond the limit the oldest page is forgotten.
  for (std::size_t i = 0; i < PageAdmissions::kMaxPages - 1; ++i) guard_.check(load, now_);
  // Two pages plus kMaxPages - 1 more is one over the limit, so just the first is dropped. With a
  // limit of 8, that would be 2 + 7 = 9 pages.
  EXPECT_FALSE(guard_.admissions().isAdmittedPage(first.pageSecret));
  EXPECT_TRUE(guard_.admissions().isAdmittedPage(second.pageSecret));
}

TEST_F(RequestGuardTest, AStreamTicketOpensOneStreamOnceBeforeItExpires) {
  PageAdmissions& admissions = guard_.admissions();
  const std::string ticket = *admissions.issueTicket(now_);
  EXPECT_TRUE(admissions.redeemTicket(ticket, now_ + std::chrono::seconds(1)));
  // Same ticket and same instant as the line before, so only its earlier use can explain the
  // refusal.
  EXPECT_FALSE(admissions.redeemTicket(ticket, now_ + std::chrono::seconds(1)));

  const std::string late = *admissions.issueTicket(now_);
  // The lifetime excludes its end: at exactly kTicketLifetime after issue the ticket is already
  // expired.
  EXPECT_FALSE(admissions.redeemTicket(late, now_ + PageAdmissions::kTicketLifetime));

  // A well-formed text that was never issued fails just like an empty one.
  EXPECT_FALSE(admissions.redeemTicket(kOtherToken, now_));
  EXPECT_FALSE(admissions.redeemTicket("", now_));
}

TEST_F(RequestGuardTest, TheCookieIsHttpOnlyStrictNamedAfterThePortAndNotTheToken) {
  const std::string cookie = guard_.admissions().cookie().text();
  EXPECT_NE(cookie, kToken);
  EXPECT_EQ(guard_.setCookieHeader(),
            "drovane-4242=" + cookie + "; Path=/; HttpOnly; SameSite=Strict");
  EXPECT_EQ(guard_.origin(), "http://127.0.0.1:4242");
}

TEST(RequestGuard, CookieValuesAreFoundAmongOthers) {
  EXPECT_EQ(cookieValue("a=1; b=2", "b"), "2");
  // The space after the semicolon is optional, and the one behind the value is not part of it.
  EXPECT_EQ(cookieValue("a=1;b=2 ", "b"), "2");
  // When a name occurs twice, the first value wins.
  EXPECT_EQ(cookieValue("b=first; b=second", "b"), "first");
  // The whole name has to match, not just its end.
  EXPECT_EQ(cookieValue("ab=1", "b"), std::nullopt);
  // Without an equals sign there is no value at all, unlike "b=" below, whose value is present and
  // empty.
  EXPECT_EQ(cookieValue("b", "b"), std::nullopt);
  EXPECT_EQ(cookieValue("", "b"), std::nullopt);
  EXPECT_EQ(cookieValue("b=", "b"), "");
}

TEST(SessionToken, Is128RandomBitsInHex) {
  std::optional<SessionToken> first = SessionToken::random();
  std::optional<SessionToken> second = SessionToken::random();
  ASSERT_TRUE(first && second);
  // 32 hex digits of 4 bits each make the 128 bits.
  EXPECT_EQ(first->text().size(), 32u);
  EXPECT_EQ(first->text().find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(first->text(), second->text());
}

TEST(SessionToken, AcceptsOnly32HexDigitsAndMatchesExactly) {
  EXPECT_FALSE(SessionToken::fromText("0011"));
  // The right length, but its last character is no hex digit.
  EXPECT_FALSE(SessionToken::fromText("00112233445566778899aabbccddeefg"));
  EXPECT_FALSE(SessionToken::fromText(std::string(kToken) + "0"));
  // Capital digits are accepted and stored in lower case, which is why text equals kToken below.
  std::optional<SessionToken> token = SessionToken::fromText("00112233445566778899AABBCCDDEEFF");
  ASSERT_TRUE(token);
  EXPECT_EQ(token->text(), kToken);
  EXPECT_TRUE(token->matches(kToken));
  EXPECT_FALSE(token->matches(kOtherToken));
  EXPECT_FALSE(token->matches(""));
  // A longer text that merely begins with the token does not match.
  EXPECT_FALSE(token->matches(std::string(kToken) + "0"));
}

}  // namespace
}  // namespace drovane
