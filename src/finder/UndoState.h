#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace drovane {

// What the title of Finder's Edit > Undo item says. A plain value; an absent
// `std::optional<UndoState>` means no usable title was read.
struct UndoState {
  // Cases in their defined order.
  enum class Kind {
    copy,   // the item offers to undo a copy
    bare,   // a bare "Undo": nothing named to undo
    other,  // the item names something that is not a copy
  };

  Kind kind = Kind::other;
  // For `copy` only: the copied item's name when the title names one item;
  // absent when it gives a count. Always absent for the other kinds.
  std::optional<std::string> name;

  static UndoState copy(std::optional<std::string> name = std::nullopt) {
    return {Kind::copy, std::move(name)};
  }
  static UndoState bare() { return {Kind::bare, std::nullopt}; }
  static UndoState other() { return {Kind::other, std::nullopt}; }

  bool isCopy() const { return kind == Kind::copy; }

  friend bool operator==(const UndoState&, const UndoState&) = default;
};

// "copy", "bare" or "other": the case name, as trace lines and tools show it.
constexpr std::string_view undoKindName(UndoState::Kind kind) {
  switch (kind) {
    case UndoState::Kind::copy:
      return "copy";
    case UndoState::Kind::bare:
      return "bare";
    case UndoState::Kind::other:
      return "other";
  }
  return "other";
}

}  // namespace drovane
