#pragma once
#include <cstdint>

// The circuit simulator's fixed data: element kinds, parameter bounds for the fit, model
// titles, messages and the guard values the arithmetic relies on.
namespace impsim {

// Guard values: an unbounded magnitude, the floor under denominators, an open circuit.
inline constexpr double kUnbounded = 1e20;
inline constexpr double kFloor = 1e-20;
inline constexpr float kOpen = 1e37f;
// 2π as the simulation and the fit's data preparation each use it.
inline constexpr float kTwoPiSim = 6.2831855f;
inline constexpr float kTwoPiFit = 6.283185f;
inline constexpr double kHalfPi = 1.5707963268;
inline constexpr double kPi = 3.1415926536;
inline constexpr double kSqrt2 = 1.41421356;

inline constexpr int kMaxRecords = 21;   // element records 0..20
inline constexpr int kMaxElement = 19;   // highest element number in use
inline constexpr int kMaxWires = 40;
inline constexpr int kMaxLinks = 19;
inline constexpr int kMaxRoutePoint = 19;
inline constexpr int kHistoryLevels = 51;
inline constexpr int kCurveSize = 5200;
inline constexpr int kFitSize = 2600;
inline constexpr int kMaxFitPoints = 2599;
inline constexpr int kMaxFree = 100;

inline constexpr int kLeftTerminal = 90, kRightTerminal = 89;
enum Kind : int32_t {
    kResistor = 1, kCapacitor, kInductor, kWarburg, kCpe, kColeCole, kColeDavidson,
    kOpenDiffusion, kFiniteDiffusion, kGerischer
};

struct KindRow {
    const char* name;
    int paramCount;
    float initial[3];
    uint8_t fixed[3];
    int freeCount;
};
// clang-format off
inline constexpr KindRow kKinds[11] = {
    {"",    0, {0, 0, 0},           {0, 0, 0}, 0},
    {"R",   1, {1.0f, 0, 0},        {0, 0, 0}, 1},
    {"C",   1, {1e-6f, 0, 0},       {0, 0, 0}, 1},
    {"L",   1, {0.001f, 0, 0},      {0, 0, 0}, 1},
    {"W",   1, {1e-4f, 0, 0},       {0, 0, 0}, 1},
    {"Q",   2, {1e-4f, 0.5f, 0},    {0, 1, 0}, 1},
    {"CC",  3, {1000, 0.5f, 0.5f},  {0, 1, 0}, 2},
    {"CD",  3, {1000, 0.5f, 0.5f},  {0, 1, 0}, 2},
    {"OFD", 2, {1e-4f, 0.5f, 0},    {0, 0, 0}, 2},
    {"FD",  2, {1e-4f, 0.5f, 0},    {0, 0, 0}, 2},
    {"GI",  2, {1e-4f, 0.5f, 0},    {0, 0, 0}, 2},
};

// The fit's bounds per kind: parameter count, then (lower, upper) per parameter.
struct BoundsRow {
    int paramCount;
    float lower[3], upper[3];
};
inline constexpr BoundsRow kBounds[11] = {
    {0, {0, 0, 0},                  {0, 0, 0}},
    {1, {0.001f, 0, 0},             {1e12f, 0, 0}},
    {1, {1e-12f, 0, 0},             {1.0f, 0, 0}},
    {1, {1e-12f, 0, 0},             {1.0f, 0, 0}},
    {1, {1e-12f, 0, 0},             {1e12f, 0, 0}},
    {2, {1e-12f, 0.0001f, 0},       {1e12f, 0.9999f, 0}},
    {3, {0.001f, 0.0001f, 0.0001f}, {1e12f, 0.9999f, 9.9999f}},
    {3, {0.001f, 0.0001f, 0.0001f}, {1e12f, 0.9999f, 9.9999f}},
    {2, {1e-12f, 1e-6f, 0},         {1e12f, 1000, 0}},
    {2, {1e-12f, 1e-6f, 0},         {1e12f, 1000, 0}},
    {2, {1e-12f, 1e-12f, 0},        {1e12f, 1e12f, 0}},
};

// An exponent (a constant phase element's n, a Cole element's alpha) shapes the response
// between its bounds; every other parameter is a scale, positive and spanning decades. The
// searches step an exponent within the room it has and never divide it.
inline constexpr bool IsExponent(int kind, int k) {
    return k == 1 && (kind == kCpe || kind == kColeCole || kind == kColeDavidson);
}

inline constexpr const char* kModelTitles[11] = {
    "",
    "Model  1 :  R ( C | ( R W ) )",
    "Model  2 :  R ( C | R )",
    "Model  3 :  R ( C | R ) OFD",
    "Model  4 :  R ( C | R ) W",
    "Model  5 :  C | ( R ( C | R ) ) ",
    "Model  6 :  R ( C | ( R ( C | R ) ) )",
    "Model  7 :  R ( Q | ( R ( C | R ) ) )",
    "Model  8 :  R ( Q | ( R ( Q | R ) ) )",
    "Model  9 :  R ( C R ) ( C R )",
    "Model  10 :  C | ( R ( L | R ) )",
};
// clang-format on
inline constexpr const char* kAllModelsTitle = "Model  a l l  C i r c u i t s";

// The circuit file's tag (no terminating NUL in the file).
inline constexpr char kFileTag[] = "QEL_imp_sim";
inline constexpr int kFileTagSize = 11;

// Messages and captions.
inline constexpr const char* kMsgNoFile = "This file is not exist!";
inline constexpr const char* kMsgNotImpFile = "It is not ImpSim file!";
inline constexpr const char* kMsgCannotWrite = "Can not open file for write.";
inline constexpr const char* kCaptionError = "ERROR";
inline constexpr const char* kMsgInanition = "Inanition circuit!";
inline constexpr const char* kCaptionInanition = "Error!";
inline constexpr const char* kMsgPointCount = "total n out of range";
inline constexpr const char* kCaptionPointCount = "    ERROR";
inline constexpr const char* kFileFilter = "imp Files (*.imp)|*.imp||";
inline constexpr const char* kFileExt = "imp";
inline constexpr const char* kFileInitialName = ".imp";

// Progress texts of the fit.
inline constexpr const char* kErrorLine = "Error = %10.4g     ";
inline constexpr const char* kErrorLineEnd = "Error = %10.4g         ";
inline constexpr const char* kErrorLinePass = "Error = %10.4g    ";
inline constexpr const char* kErrorZero = "Error = 0";
inline constexpr const char* kErrorZeroEnd = "Error = 0       ";
inline constexpr const char* kErrorGreat = "Error = Great       ";
inline constexpr const char* kTimeLine = "Time = %.1f sec     ";
inline constexpr int kStatusY = 9500, kErrorX = 1000, kTimeX = 3500;
// A fit whose error exceeds this many times the data's own scatter is called poor; its note
// stands on the line below the error.
inline constexpr float kPoorFitRatio = 3;
// A fit within a tenth of a per cent of its data is never called poor, however smooth the data:
// no measurement holds more, and the scatter of a dense noise-free spectrum is only the
// rounding of its floats.
inline constexpr float kPoorFitFloor = 1e-3f;
inline constexpr int kPoorFitY = 9000;
// A fit whose lowest end only one of its starts reached says it may not have found the minimum.
inline constexpr int kUnsureFitY = 8600;
// A circuit that describes its data has its minimum near the data's own scatter: a fit whose
// best end stays above this many times the scatter looks from further fresh starts, and says
// it may not be the best fit when none gets below.
inline constexpr float kUnsureScatterRatio = 1.5f;
inline constexpr int kFurtherFreshStarts = 3;

}  // namespace impsim
