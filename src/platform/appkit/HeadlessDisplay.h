#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>

#include "platform/appkit/DisplayBackEnd.h"
#include "platform/appkit/Toolkit.h"

namespace drovane {

// The display of a process without a screen: it shows nothing and answers
// snapshots on request; it counts the change notices it got, so a caller
// can tell whether the screen moved since it last looked.
class HeadlessDisplay final : public DisplayBackEnd {
 public:
  explicit HeadlessDisplay(Toolkit& toolkit);
  ~HeadlessDisplay() override;

  void screenChanged() override { ++changes_; }
  nlohmann::json snapshot() const;
  std::uint64_t changeNotices() const { return changes_; }

 private:
  Toolkit& toolkit_;
  std::uint64_t changes_ = 0;
};

}  // namespace drovane
