/*
 * Translates permission statuses between enum values, names and the system's raw numbers through
 * one shared table, and sorts system errors into two kinds. A status missing from the table would
 * get the fallback of each lookup.
 */
#include "platform/notifications/NotificationCenter.h"

#include <array>
#include <utility>

namespace drovane {

namespace {

constexpr std::array<std::pair<AuthorizationStatus, std::string_view>, 5> kNames = {{
    {AuthorizationStatus::notDetermined, "notDetermined"},
    {AuthorizationStatus::denied, "denied"},
    {AuthorizationStatus::authorized, "authorized"},
    {AuthorizationStatus::provisional, "provisional"},
    {AuthorizationStatus::ephemeral, "ephemeral"},
}};

}  // namespace

// Ephemeral is not counted as allowed, so the in-memory centre refuses requests under it.
bool isAllowed(AuthorizationStatus status) {
  return status == AuthorizationStatus::authorized || status == AuthorizationStatus::provisional;
}

std::string_view authorizationStatusName(AuthorizationStatus status) {
  for (const auto& [value, name] : kNames) {
    if (value == status) return name;
  }
  // Reached only for a value outside the table, such as one cast from an integer.
  return "notDetermined";
}

std::optional<AuthorizationStatus> authorizationStatusNamed(std::string_view name) {
  for (const auto& [value, known] : kNames) {
    if (known == name) return value;
  }
  return std::nullopt;
}

AuthorizationStatus authorizationStatusFromSystem(std::int64_t raw) {
  for (const auto& [value, name] : kNames) {
    if (static_cast<std::int64_t>(value) == raw) return value;
  }
  return AuthorizationStatus::denied;
}

// The code has meaning only within its own domain: code 1 from another domain gives requestFailed.
NotificationError notificationErrorFromSystem(bool userNotificationsDomain, std::int64_t code) {
  return userNotificationsDomain && code == kSystemNotificationsNotAllowedCode
             ? NotificationError::notificationsNotAllowed
             : NotificationError::requestFailed;
}

}  // namespace drovane
