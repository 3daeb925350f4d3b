#pragma once

#include <optional>
#include <string_view>

namespace drovane {

// The five steps of the first-run flow, in order.
enum class OnboardingStep { welcome, what, permission, customize, finish };

std::string_view onboardingStepName(OnboardingStep step);

// The step after `step`, or absent after `finish`.
std::optional<OnboardingStep> nextStep(OnboardingStep step);
// The step before `step`, or absent before `welcome`.
std::optional<OnboardingStep> previousStep(OnboardingStep step);

}  // namespace drovane
