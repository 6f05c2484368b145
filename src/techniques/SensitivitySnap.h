#pragma once

// The one snapping rule behind every sensitivity snap: with `chargeScales` (chronocoulometry,
// technique 5) an index 12..15 keeps its charge scale; otherwise the value goes to the decade
// at or just above it (up to 0.1 % above a decade keeps that decade) and the index follows.
// A value at most 1.001e-13 (zero and negatives included) changes nothing.
void SnapSensitivityValue(int techniqueId, bool chargeScales, int& index, float& value);

// Decade value of a sensitivity index: 0..11 current scales, 12..15 the chronocoulometry
// charge scales. Returns 0 for any other index (the caller keeps its value).
int SensitivityOfIndex(int index, float& value);

struct RecordScale;
// The selected series' scale behind both.
const RecordScale& SelectedSeriesScale();
