#pragma once

#include <functional>
#include <string>

#include "menubar/NoticeStyle.h"
#include "platform/views/Color.h"
#include "platform/views/View.h"

namespace drovane {

// The system colour of a notice tint.
Color noticeColor(NoticeStyle style);

// The content of a notice panel: the style's symbol beside the title and a
// one-line subtitle, on a thin material with a faint border in the style's
// colour. A tap anywhere runs `onTap`.
struct NoticeView {
  NoticeStyle style = NoticeStyle::started;
  std::string title;
  std::string subtitle;
  std::function<void()> onTap;

  View body() const;
};

}  // namespace drovane
