#pragma once
#include <string>

// The graph drawer's axis arithmetic and number texts, free of any drawing context so that
// they can be checked on their own. Every loop here ends for 0 and for non-finite input.
namespace axismath {

// Power of ten p with 1 < |v| / p <= 10.000001; with engineering != 0 lowered to a
// multiple of three decades. 1 for 0 or a non-finite v.
float TickDecade(float v, int engineering);

// SI prefix of the larger of |a| and |b|; `previous` when out of the prefix range.
std::string EngineeringPrefix(float a, float b, const std::string& previous);

// Major division count of a normalised span; the label step goes to `step`.
int MajorTickCount(float s, float& step);

// Smallest count of the series 1..20, 30..200, 300..2000 that covers a / step.
int StepCount(float a, float step);

// v rounded up to two significant digits (a hundredth of the leading digit is ignored).
float RoundUpNice(float v);

// Number texts of the axis labels.
std::string FormatFixed(float v, int decimals);
std::string FormatExponent(float v, int decimals);
std::string FormatAxisNumber(float v);
// Shortens the exponent of a number text in place: the plus sign and the leading zeros
// of the exponent go (1.0e-005 -> 1.0e-5, 2.5e+003 -> 2.5e3); a zero exponent goes with
// its e (1.500e+000 -> 1.500).
void TrimExponent(std::string& text);

}  // namespace axismath
