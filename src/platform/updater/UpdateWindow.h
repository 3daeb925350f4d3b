#pragma once

#include <functional>
#include <string>

namespace drovane {

// The small window the self-update framework shows after a check: a title,
// an explanation and one button that closes it.
struct UpdateWindow {
  std::string title;
  std::string message;
  std::string button = "OK";
  friend bool operator==(const UpdateWindow&, const UpdateWindow&) = default;
};

// How the framework's window reaches the screen. `closed` must be called once
// the user closes the window (the framework accepts a new check from then
// on). Empty: the window is not shown and counts as closed at once.
using UpdateWindowPresenter =
    std::function<void(const UpdateWindow& window, std::function<void()> closed)>;

// The window's texts.
inline constexpr const char* kUpToDateTitle = "You're up to date.";
inline constexpr const char* kUpdateFoundTitle = "A new version of Drovane is available!";
inline constexpr const char* kUpdateErrorTitle = "Update Error!";
inline constexpr const char* kUpdateErrorMessage =
    "An error occurred in retrieving update information. Please try again later.";

}  // namespace drovane
