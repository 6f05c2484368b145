#pragma once
#include <functional>
#include <string>

class CEcDoc;
class CEcRun;
class DrawContext;

// The pieces of the document's run procedure that stand on their own.
namespace RunProcedure {

// Every value the run needs, from the document's setup set, its members and the process-wide
// settings into a freshly built engine (the iR compensation state and resistance are set
// afterwards, once the filter choice is known).
void FillEngine(const CEcDoc& doc, CEcRun& engine);
// What the run produced and the parameters it may have changed, back into the setup set.
void TakeRunResults(const CEcRun& engine, CEcDoc& doc);

// A potential rounded to a whole millivolt, half-way values away from zero.
float RoundToMillivolt(float value);

// The accessory code for an option-query result; for the booster with chronocoulometry at a
// low sensitivity, and for the liquid/liquid adapter, the warnings of the run procedure are
// shown and the booster case changes the sensitivity of the setup set.
int ApplyOptionQuery(CEcDoc& doc, int queryResult);

// Without the amplifier booster (accessory code 3) the current-controlled techniques' currents
// are limited to +-0.25 A, the multi-current step table's too, with one warning.
void ApplyBoosterRule(CEcDoc& doc);

// The automatic save name of a run: folder, date, time and the technique's short name.
// When that file exists already, "_2", "_3" ... go before the extension, so two runs in the
// same second keep both files.
std::string AutoSaveName(const std::string& folder, const int dateTime[6],
                         const std::string& shortName);

// The post-run copy of the engine's buffers into the acquisition arrays (n points each) and
// one accumulation pass of a batch's running sum.
void CopyRunBuffers(const float* x, const float* y, int n, float* toX, float* toY);
void AddRunToSum(float* sum, const float* y, int n);

// How the procedure calls the engine's Run. Tests put a stand-in here; an empty function
// restores the engine's own Run.
using EngineRun = std::function<int(CEcRun&, DrawContext&)>;
void SetEngineRun(EngineRun run);
int CallEngineRun(CEcRun& engine, DrawContext& dc);
// The engine's own Run.
int RunEngineDefault(CEcRun& engine, DrawContext& dc);

}  // namespace RunProcedure

// The held iR test is dropped when the run would choose another current range than the one
// it was made at (the run procedure and Run Status).
void DropStaleIrTest(CEcDoc& doc);

// Micrometres per unit of the positioner's second reading word.
extern float g_fPiezoFactor;
