/*
 * Sends requests, status queries and posts through the client and checks what reaches the
 * in-memory centre and what comes back. Answers arrive by callback on the virtual runtime, so each
 * test runs it before looking at the result.
 */
#include <gtest/gtest.h>

#include <set>

#include "menubar/SystemNotificationClient.h"
#include "platform/notifications/InMemoryNotificationCenter.h"
#include "platform/runtime/VirtualRuntime.h"

namespace drovane {
namespace {

const FinishReport kReport{TransferOutcome::complete, "Transfer complete",
                           "Your Finder transfer has finished.", "a", false};

// The order of the members is their order of construction: the centre needs the runtime and the
// client needs the centre.
class SystemNotificationClientTest : public ::testing::Test {
 protected:
  VirtualRuntime runtime;
  InMemoryNotificationCenter centre{runtime};
  NotificationClient client = systemNotificationClient(centre);
};

TEST_F(SystemNotificationClientTest, AsksForAlertsAndSoundsAndReadsTheAnswer) {
  const std::pair<PromptAnswer, PermissionAnswer> cases[] = {
      {PromptAnswer::grant, PermissionAnswer::granted},
      {PromptAnswer::refuse, PermissionAnswer::refused},
      {PromptAnswer::fail, PermissionAnswer::failed}};
  for (const auto& [scripted, expected] : cases) {
    // Put back for each case, because the previous answer has settled the status and the prompt
    // should appear again.
    centre.setStatus(AuthorizationStatus::notDetermined);
    centre.setPromptAnswer(scripted, 0.5);
    std::optional<PermissionAnswer> answer;
    client.request([&](PermissionAnswer a) { answer = a; });
    // The scripted delay is 0.5 seconds: no answer at 0.4, an answer by 0.6.
    runtime.advanceBy(0.4);
    EXPECT_EQ(answer, std::nullopt);
    runtime.advanceBy(0.2);
    EXPECT_EQ(answer, expected);
  }
  EXPECT_EQ(centre.promptCount(), 3);

  std::optional<AuthorizationStatus> status;
  client.status([&](AuthorizationStatus s) { status = s; });
  runtime.runUntilIdle();
  EXPECT_EQ(status, AuthorizationStatus::notDetermined);  // the last request failed
}

TEST_F(SystemNotificationClientTest, PostsEachReportUnderItsOwnIdentifierWithTheDefaultSound) {
  centre.setStatus(AuthorizationStatus::authorized);
  std::vector<PostResult> results;
  // The same report goes out three times, so the identifiers can't be derived from its content
  // alone. The system replaces a notification when another arrives under the same identifier.
  for (int i = 0; i < 3; ++i) client.post(kReport, [&](PostResult r) { results.push_back(r); });
  runtime.runUntilIdle();
  EXPECT_EQ(results, std::vector<PostResult>(3, PostResult::posted));
  ASSERT_EQ(centre.posted().size(), 3u);
  std::set<std::string> identifiers;
  for (const auto& request : centre.posted()) {
    identifiers.insert(request.identifier);
    EXPECT_EQ(request.content, (NotificationContent{"Transfer complete",
                                                    "Your Finder transfer has finished.", true}));
    // 36 characters is the length of a UUID written with its hyphens.
    EXPECT_EQ(request.identifier.size(), 36u);
  }
  EXPECT_EQ(identifiers.size(), 3u);
}

TEST_F(SystemNotificationClientTest, AFailedAddIsAFailedPost) {
  centre.setStatus(AuthorizationStatus::authorized);
  // Permission is granted here, so the failure comes from adding the request itself.
  centre.setAddFails(true);
  std::optional<PostResult> result;
  client.post(kReport, [&](PostResult r) { result = r; });
  runtime.runUntilIdle();
  EXPECT_EQ(result, PostResult::failed);
  centre.setAddFails(false);
  centre.setStatus(AuthorizationStatus::denied);
  client.post(kReport, [&](PostResult r) { result = r; });
  runtime.runUntilIdle();
  EXPECT_EQ(result, PostResult::failed);
}

}  // namespace
}  // namespace drovane
