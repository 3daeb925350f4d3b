/*
 * Caches what the vocabulary says of each label text. Every query goes through `factsOf`, which
 * finds or makes the entry, and then fills only the field asked for. The map holds the answers and
 * the queue the order of arrival; both must list the same texts, so they change together.
 */
#include "model/LabelFacts.h"

#include <algorithm>

#include "platform/text/TextSet.h"

namespace drovane {

// A capacity of 0 becomes 1: otherwise the first miss would find the size equal to the capacity
// and take the front of an empty queue.
LabelFacts::LabelFacts(const FinderStrings& strings, std::size_t capacity)
    : strings_(&strings), capacity_(std::max<std::size_t>(capacity, 1)) {}

// A hit does not move the text in the queue, so eviction goes by first arrival, not last use. With
// capacity 2, asking for A, B, A, C drops A.
LabelFacts::Facts& LabelFacts::factsOf(std::string_view label) {
  if (auto found = facts_.find(label); found != facts_.end()) return found->second;
  if (facts_.size() == capacity_) {
    // The erase must come before the pop, which destroys the string used as the key.
    facts_.erase(order_.front());
    order_.pop_front();
  }
  order_.emplace_back(label);
  return facts_.emplace(std::string(label), Facts{}).first->second;
}

bool LabelFacts::stopping(std::string_view label) {
  Facts& facts = factsOf(label);
  if (!facts.stopping) facts.stopping = strings_->stopping.contains(label);
  return *facts.stopping;
}

bool LabelFacts::done(std::string_view label) {
  Facts& facts = factsOf(label);
  if (!facts.done) facts.done = strings_->done.contains(label);
  return *facts.done;
}

const std::optional<CopyLabel>& LabelFacts::copyLabel(std::string_view label) {
  Facts& facts = factsOf(label);
  // The outer optional says whether the label was parsed yet, the inner one whether it parsed, so
  // a failed parse is remembered too. The returned reference lasts only until a later new text
  // evicts this entry.
  if (!facts.copyLabel) facts.copyLabel = CopyLabel::parse(label, *strings_);
  return *facts.copyLabel;
}

const std::optional<TotalSize>& LabelFacts::totalSize(std::string_view label) {
  Facts& facts = factsOf(label);
  if (!facts.totalSize) facts.totalSize = drovane::totalSize(std::string(label), *strings_);
  return *facts.totalSize;
}

}  // namespace drovane
