#include "preferences/Fallback.h"

namespace drovane {

std::string_view storedString(Fallback fallback) {
  switch (fallback) {
    case Fallback::denied:
      return "denied";
    case Fallback::unavailable:
      return "unavailable";
  }
  return "denied";
}

std::optional<Fallback> parseFallback(std::string_view stored) {
  for (const auto fallback : {Fallback::denied, Fallback::unavailable}) {
    if (storedString(fallback) == stored) return fallback;
  }
  return std::nullopt;
}

}  // namespace drovane
