#pragma once

class CEcDoc;

// The Graphics commands on the document (SeriesCommands.cpp, GraphOptions.cpp,
// ColorDialog.cpp, FontDialog.cpp, SettingsRefresh.cpp) and their registrar.
void AddInteractCommands(CEcDoc& doc);
void OnGraphicsPresentdataplot(CEcDoc& doc);
void OnGraphicsOverlayplots(CEcDoc& doc);
void OnGraphicsAdddatatooverlay(CEcDoc& doc);
void OnGraphicsParallelplots(CEcDoc& doc);
void OnGraphicsAdddatatoparallel(CEcDoc& doc);
int OpenFirstSeriesFile(CEcDoc& doc);
void ReplotSeries(CEcDoc& doc, int which);
void ManageSeries(CEcDoc& doc, int which);
// Clears the markers, derives and shows `mode`, or error 37 with mode 0.
void ShowSeries(CEcDoc& doc, int mode);
void OnGraphicsGraphoptions(CEcDoc& doc);
void OnGraphicsColorandlegend(CEcDoc& doc);
void OnGraphicsFont(CEcDoc& doc);
// Applies a plot kind the caller stepped in m_nGraphWordB or the setup's ChannelDisplay.
void ApplyGraphSettings(CEcDoc& doc);
// The 3-D plot follows the displayed kind: error 37 when no point is shown; else
// m_b3DPlot and the 3-D sources made or released as it turns on or off.
void ApplyZplotRule(CEcDoc& doc);
// After the Color, Font and Axis Options dialogs: write the configuration file,
// derive again when no special mode holds the plot, redraw or report error 37.
void RefreshPlotSettings(CEcDoc& doc);
