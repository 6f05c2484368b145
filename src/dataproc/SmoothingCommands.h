#pragma once

class CEcDoc;

// DataProc/Smooth, Derivatives, Integration, Semiinteg and Semideriv, Interpolation.
void OnDataprocSmooth(CEcDoc& doc);
void OnDataprocDerivatives(CEcDoc& doc);
void OnDataprocIntegration(CEcDoc& doc);
void OnDataprocSemiintegandsemideriv(CEcDoc& doc);
void OnDataprocInterpolation(CEcDoc& doc);
