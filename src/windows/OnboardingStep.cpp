/*
 * Names the steps of the flow and moves between neighbours by stepping the enumerator's value.
 */
#include "windows/OnboardingStep.h"

namespace drovane {

std::string_view onboardingStepName(OnboardingStep step) {
  switch (step) {
    case OnboardingStep::welcome:
      return "welcome";
    case OnboardingStep::what:
      return "what";
    case OnboardingStep::permission:
      return "permission";
    case OnboardingStep::customize:
      return "customize";
    case OnboardingStep::finish:
      return "finish";
  }
  return "welcome";
}

std::optional<OnboardingStep> nextStep(OnboardingStep step) {
  if (step == OnboardingStep::finish) return std::nullopt;
  // Relies on the enumerators being consecutive and in flow order: customize is 3, so the result
  // is 4, finish. The check above keeps 5 from being made.
  return static_cast<OnboardingStep>(static_cast<int>(step) + 1);
}

std::optional<OnboardingStep> previousStep(OnboardingStep step) {
  if (step == OnboardingStep::welcome) return std::nullopt;
  return static_cast<OnboardingStep>(static_cast<int>(step) - 1);
}

}  // namespace drovane
