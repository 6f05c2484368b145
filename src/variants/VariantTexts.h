#pragma once

// Texts and ids of the positioner panels.
namespace VariantText {
inline constexpr int kIddStepper2 = 921;
inline constexpr const char* kStepper2Caption = "Stepper Motor";
}  // namespace VariantText
