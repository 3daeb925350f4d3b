/*
 * Adapts a notification centre to a client made of three callbacks. Each one starts a single call
 * on the centre and passes the answer on through `done`, with an error reduced to a plain failed
 * case. The callbacks hold the centre by reference, so the client must not be used once the centre
 * is gone.
 */
#include "menubar/SystemNotificationClient.h"

#include <utility>

#include "platform/foundation/Uuid.h"

namespace drovane {

NotificationClient systemNotificationClient(NotificationCenter& center,
                                            std::function<std::string()> makeIdentifier) {
  // An empty function, which is also the default argument, is replaced here, so `post` never calls
  // an empty std::function.
  if (!makeIdentifier) makeIdentifier = [] { return Uuid::random().text(); };
  NotificationClient client;
  client.status = [&center](std::function<void(AuthorizationStatus)> done) {
    center.getAuthorizationStatus(std::move(done));
  };
  client.request = [&center](std::function<void(PermissionAnswer)> done) {
    center.requestAuthorization(
        kAuthorizationAlert | kAuthorizationSound,
        [done = std::move(done)](bool granted, std::optional<NotificationError> error) {
          // The error is tested first, so an error that comes with `granted` true still counts as
          // failed.
          if (error) return done(PermissionAnswer::failed);
          done(granted ? PermissionAnswer::granted : PermissionAnswer::refused);
        });
  };
  client.post = [&center, makeIdentifier = std::move(makeIdentifier)](
                    const FinishReport& report, std::function<void(PostResult)> done) {
    NotificationRequest request{makeIdentifier(), {report.title, report.detail, true}};
    center.add(std::move(request),
               [done = std::move(done)](std::optional<NotificationError> error) {
                 done(error ? PostResult::failed : PostResult::posted);
               });
  };
  return client;
}

}  // namespace drovane
