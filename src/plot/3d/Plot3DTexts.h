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
// clang-format on
}  // namespace Plot3DTexts
