#pragma once

class CEcDoc;

// Smooths the stored values range by range with the document's smoothing settings into the
// display data (and, with the override, into the stored values).
void ApplySmoothing(CEcDoc& doc);
// The normalised distance at which the approach curve gives the normalised `current`: the
// insulator's curve up to 1, the conductor's above.
float FindApproachDistance(float current);
// Roots of a/x + b exp(-c/x) = d: up to 4 in roots[], f(root) - d in residuals[].
int SolveApproachEquation(double a, double b, double c, double d, double roots[4],
                          double residuals[4]);
