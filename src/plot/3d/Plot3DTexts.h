#pragma once
// The texts of the 3-D impedance plots.
namespace Plot3DTexts {
// clang-format off
// Misuse of the document's plot sources.
inline constexpr const char* kSourceAlreadyMade = "aborting: CTestvtkDoc::vtk_makeSource_Zplot called with non-trivial m_vtkSource_testing";
inline constexpr const char* kSourceUnknownType = "vtk_makeSource_Zplot unknown m_iVtkZplotType";
// Misuse of the view's VTK pipeline, and a pipeline that could not be made (no display).
inline constexpr const char* kDeadPipeline = "CVTKpipelineZplot::Make() called with dead pipeline";
inline constexpr const char* kUpdateNullPointer = "CVTKpipelineZplotpeline::Update() called with null pointer somewhere";
inline constexpr const char* kSyncNullPointer = "CVTKpipelineZplot::SyncWithDoc() called with null pointer somewhere";
inline constexpr const char* kSyncUnknownType = "zplot SyncWithDoc unknown m_iVtkZplotType";
// The information panel's date line for a month outside 1..12.
inline constexpr const char* kNoMonth = "month?";
// The cube axes: default titles and label format, the render without a camera, fly mode names.
inline constexpr const char* kCubeAxesTitles[3] = {"X-Axis", "Y-Axis", "Z-Axis"};
inline constexpr const char* kCubeAxesLabelFormat = "%-6.4g";
inline constexpr const char* kCubeAxesNoCamera = "No camera!";
inline constexpr const char* kFlyModeNames[5] = {"OUTER_EDGES", "CLOSEST_TRIAD", "FURTHEST_TRIAD", "STATIC_TRIAD", "STATIC_EDGES"};
// clang-format on
}  // namespace Plot3DTexts
