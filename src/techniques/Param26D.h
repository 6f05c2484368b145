#pragma once

// Scratch record of the data-file readers and text importers: they bring a stored
// sensitivity onto its decade and index. Only the three fields they use are carried.
class CParam26D {
public:
    CParam26D() = default;
    virtual ~CParam26D() = default;

    void SnapSensitivity();

    int TechniqueId = 0;
    int SensitivityIndex = 4;
    float Sensitivity = 0.000001f;
};
