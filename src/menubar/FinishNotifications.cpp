/*
 * Routes finish reports to the menu bar or to system notifications and moves the style to match
 * what the permission allows. Style changes go through setStyle, which bumps revision_;
 * asynchronous steps capture that number and compare it on return, so a stale answer can't
 * overwrite a newer decision. A macOS delivery re-checks the permission, reads the style again and
 * then posts.
 */
#include "menubar/FinishNotifications.h"

#include <utility>
#include <vector>

#include "platform/runtime/BindWeak.h"
#include "preferences/PreferenceKeys.h"
#include "preferences/PreferenceReaders.h"

namespace drovane {

namespace {

// Lets callers omit done: calling an empty std::function would throw.
void finish(const std::function<void()>& done) {
  if (done) done();
}

}  // namespace

std::shared_ptr<FinishNotifications> FinishNotifications::create(UserDefaults& defaults,
                                                                 NotificationClient client) {
  // make_shared can't reach the private constructor. Shared ownership is needed because the
  // completions rely on weak_from_this.
  return std::shared_ptr<FinishNotifications>(new FinishNotifications(defaults, std::move(client)));
}

FinishNotifications::FinishNotifications(UserDefaults& defaults, NotificationClient client)
    : defaults_(defaults),
      client_(std::move(client)),
      style_(storedFinishNotice(defaults)),
      fallback_(storedFallback(defaults)) {}

FinishNotifications::ObserverToken FinishNotifications::observe(std::function<void()> observer) {
  return announcer_.observe(std::move(observer));
}

void FinishNotifications::removeObserver(ObserverToken token) { announcer_.removeObserver(token); }

void FinishNotifications::setRequesting(bool requesting) {
  requesting_ = requesting;
  announcer_.announceChange();
}

void FinishNotifications::setStyle(FinishNotice style, std::optional<Fallback> fallback) {
  // The new revision and the cleared flag come before the writes, so code that runs during them
  // already finds pending answers stale. Observers are told last, once the stored and in-memory
  // values agree.
  ++revision_;
  requesting_ = false;
  defaults_.set(preference_key::kFinishNotice, DefaultsValue(std::string(storedString(style))));
  if (fallback) {
    defaults_.set(preference_key::kFinishFallback,
                  DefaultsValue(std::string(storedString(*fallback))));
  } else {
    defaults_.remove(preference_key::kFinishFallback);
  }
  style_ = style;
  fallback_ = fallback;
  announcer_.announceChange();
}

void FinishNotifications::chooseStyle(FinishNotice style, std::function<void()> done) {
  if (style != FinishNotice::macOS) {
    setStyle(style, std::nullopt);
    return finish(done);
  }
  if (requesting_) return finish(done);
  // Also voids a re-check in flight: if that started at 4, this choice holds 5 and the re-check's
  // answer is dropped. setRequesting leaves the number alone, so this choice's own answer matches
  // until setStyle makes it 6.
  const std::uint64_t revision = ++revision_;
  setRequesting(true);
  client_.status(
      [weak = weak_from_this(), revision, done = std::move(done)](AuthorizationStatus status) {
        if (auto self = weak.lock()) {
          self->applyStatusToChoice(revision, status, done);
        }
      });
}

void FinishNotifications::applyStatusToChoice(std::uint64_t revision, AuthorizationStatus status,
                                              const std::function<void()>& done) {
  // A mismatch means setStyle ran meanwhile and already cleared requesting_, so nothing needs
  // undoing here.
  if (revision_ != revision) return finish(done);
  switch (status) {
    case AuthorizationStatus::authorized:
    case AuthorizationStatus::provisional:
      setStyle(FinishNotice::macOS, std::nullopt);
      return finish(done);
    case AuthorizationStatus::denied:
    case AuthorizationStatus::ephemeral:
      setStyle(FinishNotice::menu, Fallback::denied);
      return finish(done);
    case AuthorizationStatus::notDetermined:
      break;
  }
  // Reached only while the permission is undecided. requesting_ stays true until an answer or
  // another decision, and done is copied into the callback because the reference may not outlive
  // this call.
  client_.request([weak = weak_from_this(), revision, done](PermissionAnswer answer) {
    if (auto self = weak.lock()) self->applyAnswer(revision, answer);
    finish(done);
  });
}

void FinishNotifications::applyAnswer(std::uint64_t revision, PermissionAnswer answer) {
  if (revision_ != revision) return;
  switch (answer) {
    case PermissionAnswer::granted:
      return setStyle(FinishNotice::macOS, std::nullopt);
    case PermissionAnswer::refused:
      return setStyle(FinishNotice::menu, Fallback::denied);
    case PermissionAnswer::failed:
      return setStyle(FinishNotice::menu, Fallback::unavailable);
  }
}

void FinishNotifications::refreshAuthorization(std::function<void()> done) {
  if (requesting_) return finish(done);
  // Only `macOS`, and `menu` kept there by a denial, depend on the
  // permission; the user's `off` is never changed by a re-check.
  const bool concerned = style_ == FinishNotice::macOS ||
                         (style_ == FinishNotice::menu && fallback_ == Fallback::denied);
  if (!concerned) return finish(done);
  // Captured without a bump, so overlapping re-checks share a number and the first to call
  // setStyle voids the others.
  const std::uint64_t revision = revision_;
  client_.status(
      [weak = weak_from_this(), revision, done = std::move(done)](AuthorizationStatus status) {
        if (auto self = weak.lock()) self->applyRefresh(revision, status);
        finish(done);
      });
}

void FinishNotifications::applyRefresh(std::uint64_t revision, AuthorizationStatus status) {
  if (revision_ != revision) return;
  const bool allowed = allowsNotifications(status);
  // The style can't be off here: no re-check starts under it, and a later switch to it changes the
  // revision.
  if (style_ != FinishNotice::menu) {
    // `macOS` in effect: it needs the permission.
    if (allowed) return;
    // The reason matters later: refreshAuthorization re-checks menu only after denied, so an
    // unavailable note stays until another decision.
    setStyle(FinishNotice::menu,
             status == AuthorizationStatus::denied ? Fallback::denied : Fallback::unavailable);
    return;
  }
  // `menu`, kept there by an earlier denial: the note goes once the
  // permission is back, but the user picks macOS notifications again.
  if (allowed) setStyle(FinishNotice::menu, std::nullopt);
}

void FinishNotifications::deliver(const FinishReport& report, MenuBarFinishNotice menuBar) {
  if (style_ != FinishNotice::macOS) return deliverByStyle(report, menuBar);
  refreshAuthorization(bindWeak(weak_from_this(), [report, menuBar](FinishNotifications& self) {
    self.deliverByStyle(report, menuBar);
  }));
}

void FinishNotifications::deliverByStyle(const FinishReport& report,
                                         const MenuBarFinishNotice& menuBar) {
  switch (style_) {
    case FinishNotice::off:
      return;
    case FinishNotice::menu:
      return showInMenuBar(report, menuBar);
    case FinishNotice::macOS:
      break;
  }
  const std::uint64_t revision = revision_;
  client_.post(report, [weak = weak_from_this(), revision, report, menuBar](PostResult result) {
    auto self = weak.lock();
    if (!self || result == PostResult::posted) return;
    // If two posts fail under revision 7, the first moves the style to menu and the revision to 8;
    // the second skips setStyle but still shows its report. If off was chosen meanwhile, neither
    // shows.
    if (self->revision_ == revision) self->setStyle(FinishNotice::menu, Fallback::unavailable);
    // Not lost: the failed report still shows under the status item.
    if (self->style_ == FinishNotice::menu) self->showInMenuBar(report, menuBar);
  });
}

void FinishNotifications::showInMenuBar(const FinishReport& report,
                                        const MenuBarFinishNotice& menuBar) const {
  if (menuBar) menuBar(report, finishDismissDelay(defaults_));
}

}  // namespace drovane
