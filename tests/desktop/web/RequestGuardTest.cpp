#include <gtest/gtest.h>

#include "desktop/web/RequestGuard.h"

namespace drovane {
namespace {

constexpr const char* kToken = "00112233445566778899aabbccddeeff";
constexpr const char* kOtherToken = "00112233445566778899aabbccddeef0";

RequestGuard guard() { return RequestGuard(*SessionToken::fromText(kToken), 4242); }

RequestFacts pageRequest() {
  RequestFacts facts;
  facts.method = "GET";
  facts.path = "/app.js";
  facts.host = "127.0.0.1:4242";
  facts.cookie = std::string("theme=dark; drovane-4242=") + kToken;
  return facts;
}

RequestFacts inputRequest() {
  RequestFacts facts = pageRequest();
  facts.method = "POST";
  facts.path = "/input";
  facts.origin = "http://127.0.0.1:4242";
  return facts;
}

struct GuardCase {
  const char* name;
  RequestFacts facts;
  GuardDecision decision;
  int status;
};

RequestFacts with(RequestFacts facts, void (*change)(RequestFacts&)) {
  change(facts);
  return facts;
}

TEST(RequestGuard, AdmitsOnlyRequestsThatPassEveryCheck) {
  const GuardCase cases[] = {
      {"page file with the cookie", pageRequest(), GuardDecision::allow, 0},
      {"input with cookie and origin", inputRequest(), GuardDecision::allow, 0},
      {"first load with the token in the query",
       with(pageRequest(), [](RequestFacts& f) { f.cookie.reset(), f.queryToken = kToken; }),
       GuardDecision::admitWithCookie, 0},
      {"HEAD is a read", with(pageRequest(), [](RequestFacts& f) { f.method = "HEAD"; }),
       GuardDecision::allow, 0},
      {"same-origin GET with an Origin header",
       with(pageRequest(), [](RequestFacts& f) { f.origin = "http://127.0.0.1:4242"; }),
       GuardDecision::allow, 0},

      {"no token at all", with(pageRequest(), [](RequestFacts& f) { f.cookie.reset(); }),
       GuardDecision::refuse, 403},
      {"another session's cookie",
       with(pageRequest(),
            [](RequestFacts& f) { f.cookie = std::string("drovane-4243=") + kToken; }),
       GuardDecision::refuse, 403},
      {"wrong token in the cookie",
       with(pageRequest(),
            [](RequestFacts& f) { f.cookie = std::string("drovane-4242=") + kOtherToken; }),
       GuardDecision::refuse, 403},
      {"truncated token in the cookie",
       with(pageRequest(), [](RequestFacts& f) { f.cookie = "drovane-4242=0011"; }),
       GuardDecision::refuse, 403},
      {"wrong token in the query beats a good cookie",
       with(pageRequest(), [](RequestFacts& f) { f.queryToken = kOtherToken; }),
       GuardDecision::refuse, 403},
      {"token in the query of an input",
       with(inputRequest(), [](RequestFacts& f) { f.queryToken = kToken; }), GuardDecision::refuse,
       403},

      {"foreign Host (DNS rebinding)",
       with(pageRequest(), [](RequestFacts& f) { f.host = "attacker.example:4242"; }),
       GuardDecision::refuse, 403},
      {"localhost is not the address printed",
       with(pageRequest(), [](RequestFacts& f) { f.host = "localhost:4242"; }),
       GuardDecision::refuse, 403},
      {"Host without the port", with(pageRequest(), [](RequestFacts& f) { f.host = "127.0.0.1"; }),
       GuardDecision::refuse, 403},
      {"Host with another port",
       with(pageRequest(), [](RequestFacts& f) { f.host = "127.0.0.1:80"; }), GuardDecision::refuse,
       403},
      {"no Host", with(pageRequest(), [](RequestFacts& f) { f.host.reset(); }),
       GuardDecision::refuse, 403},

      {"input from a foreign Origin",
       with(inputRequest(), [](RequestFacts& f) { f.origin = "http://attacker.example"; }),
       GuardDecision::refuse, 403},
      {"input from the right host on another scheme",
       with(inputRequest(), [](RequestFacts& f) { f.origin = "https://127.0.0.1:4242"; }),
       GuardDecision::refuse, 403},
      {"input with a null Origin", with(inputRequest(), [](RequestFacts& f) { f.origin = "null"; }),
       GuardDecision::refuse, 403},
      {"input without Origin", with(inputRequest(), [](RequestFacts& f) { f.origin.reset(); }),
       GuardDecision::refuse, 403},
      {"read from a foreign Origin",
       with(pageRequest(), [](RequestFacts& f) { f.origin = "http://attacker.example"; }),
       GuardDecision::refuse, 403},

      {"PUT", with(inputRequest(), [](RequestFacts& f) { f.method = "PUT"; }),
       GuardDecision::refuse, 405},
      {"CORS preflight", with(inputRequest(), [](RequestFacts& f) { f.method = "OPTIONS"; }),
       GuardDecision::refuse, 405},
  };
  for (const GuardCase& c : cases) {
    GuardVerdict verdict = guard().check(c.facts);
    EXPECT_EQ(verdict.decision, c.decision) << c.name;
    if (c.decision == GuardDecision::refuse) {
      EXPECT_EQ(verdict.status, c.status) << c.name;
      EXPECT_FALSE(verdict.reason.empty()) << c.name;
    }
  }
}

TEST(RequestGuard, CookieIsHttpOnlyStrictAndNamedAfterThePort) {
  EXPECT_EQ(guard().setCookieHeader(),
            std::string("drovane-4242=") + kToken + "; Path=/; HttpOnly; SameSite=Strict");
  EXPECT_EQ(guard().origin(), "http://127.0.0.1:4242");
}

TEST(RequestGuard, CookieValuesAreFoundAmongOthers) {
  EXPECT_EQ(cookieValue("a=1; b=2", "b"), "2");
  EXPECT_EQ(cookieValue("a=1;b=2 ", "b"), "2");
  EXPECT_EQ(cookieValue("b=first; b=second", "b"), "first");
  EXPECT_EQ(cookieValue("ab=1", "b"), std::nullopt);
  EXPECT_EQ(cookieValue("b", "b"), std::nullopt);
  EXPECT_EQ(cookieValue("", "b"), std::nullopt);
  EXPECT_EQ(cookieValue("b=", "b"), "");
}

TEST(SessionToken, Is128RandomBitsInHex) {
  std::optional<SessionToken> first = SessionToken::random();
  std::optional<SessionToken> second = SessionToken::random();
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->text().size(), 32u);
  EXPECT_EQ(first->text().find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(first->text(), second->text());
}

TEST(SessionToken, AcceptsOnly32HexDigitsAndMatchesExactly) {
  EXPECT_FALSE(SessionToken::fromText("0011"));
  EXPECT_FALSE(SessionToken::fromText("00112233445566778899aabbccddeefg"));
  EXPECT_FALSE(SessionToken::fromText(std::string(kToken) + "0"));
  std::optional<SessionToken> token = SessionToken::fromText("00112233445566778899AABBCCDDEEFF");
  ASSERT_TRUE(token);
  EXPECT_EQ(token->text(), kToken);
  EXPECT_TRUE(token->matches(kToken));
  EXPECT_FALSE(token->matches(kOtherToken));
  EXPECT_FALSE(token->matches(""));
  EXPECT_FALSE(token->matches(std::string(kToken) + "0"));
}

}  // namespace
}  // namespace drovane
