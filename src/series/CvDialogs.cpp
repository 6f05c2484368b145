/*
 * Describes the cyclic voltammetry dialogs as compile-time tables, one row per dialog class in
 * kCv. Rows combine exchange orders, a range array, list texts, rules and handlers; many pieces
 * are shared, so a change to one list or array can reach several classes. Dialogs with more than
 * one electrode or channel draw on the kit's ready-made blocks, whose controls, rules, handlers
 * and links have to be brought in together. CvDialogSpecs exposes the finished rows.
 */
#include <array>

#include "series/SeriesDialogKit.h"

// Cyclic voltammetry of the 21 to 32 series.
namespace {

using namespace SeriesDialogKit;

// clang-format off
constexpr SeriesVoc vPolarity {"m_iInitialScanPolarity",      K::List,   436,  kScanPolarity};
constexpr SeriesVoc vCycles   {"m_bScanCompleteCycles",       K::Check,  1069, kScanCompleteCycles};
// This box and the three after it come from kit helpers and get a default label here. Classes with
// other wording use the oAux, oHiRes, oQcm and oSwap entries below.
constexpr SeriesVoc vAux      = AuxRecordingBox(kAux025);
constexpr SeriesVoc vHiRes    = HighResBox(kHiRes05);
constexpr SeriesVoc vQcm      = QcmBox(kQcm025);
constexpr SeriesVoc vSwap     = SwapBox(kSwap);
// Id 1461 is repeated in HFinal, which reacts to clicks on this box; the two must stay equal.
constexpr SeriesVoc vEnFinal  {"m_bEnableFinalE",             K::Check,  1461, kEnableFinalE};

// Option boxes with the label of their class.
constexpr SeriesOrd oAutoSens0005 {&vAutoSens, 1, kAutoSens0005};
// The control, member and id remain those of vAux and only the label differs, so a range, rule or
// handler written for the member holds under each wording.
constexpr SeriesOrd oAux05        {&vAux, 1, kAux05};
constexpr SeriesOrd oAux01        {&vAux, 1, kAux01};
constexpr SeriesOrd oAuxTypo      {&vAux, 1, kAux025Typo};
constexpr SeriesOrd oHiRes02      {&vHiRes, 1, kHiRes02};
constexpr SeriesOrd oQcm1         {&vQcm, 1, kQcm1};
constexpr SeriesOrd oSwap25       {&vSwap, 1, kSwap25};

// The electrode blocks.
constexpr const B::MultiElectrode& M = B::kScanBlock;
// These are references, so an entry such as &A.on points at the kit's own control, and a change to
// a block in the kit reaches every list that names it.
constexpr const B::SecondA& A = B::kSecondScan;
constexpr const B::SecondB& FB = B::kSecondB;
constexpr const B::Channels& CH = B::kChannels;
// The three flags of the second electrode. Rows that use the FB block put this list last, after
// any option boxes, and also carry FB.rules, FB.handlers, FB.init and FB.link.
constexpr SeriesOrd oFlags[] = {{&FB.constantE}, {&FB.scan}, {&FB.diffScan}};
// Extra entries for the electrode row, placed after O27 and O27A. The last column of those two
// rows, Direct or Reading, tells them apart.
constexpr auto oRow     = ElectrodeRow(M);

// Exchange orders, 27 to 32 series.
constexpr SeriesOrd O27[]    = {{&M.on, 7}, {&vCycles}, {&M.word, 7}, {&vPolarity}, {&vSens}, {&M.sens, 7}, {&vSegments}, {&M.potential, 7}, {&vHighE}, {&vInitE}, {&vLowE}, {&vQuiet}, {&vIntervalV}, {&vRate}, {&M.mode}, {&M.e1On}};
// Compared with O27, it drops the complete cycles box and adds the independent flag, the Final E
// switch and Final E. High E and Low E move to the end, behind Final E.
constexpr SeriesOrd O27A[]   = {{&M.on, 7}, {&M.word, 7}, {&vPolarity}, {&vSens}, {&M.sens, 7}, {&vSegments}, {&M.potential, 7}, {&vInitE}, {&vQuiet}, {&vIntervalV}, {&vRate}, {&M.mode}, {&M.e1On}, {&M.independent}, {&vEnFinal}, {&vFinalEPlain}, {&vHighE}, {&vLowE}};
// Same sequence as O27A, but with three electrode words, sensitivities and potentials instead of
// seven.
constexpr SeriesOrd O31[]    = {{&M.on, 7}, {&M.word, 3}, {&vPolarity}, {&vSens}, {&M.sens, 3}, {&vSegments}, {&M.potential, 3}, {&vInitE}, {&vQuiet}, {&vIntervalV}, {&vRate}, {&M.mode}, {&M.e1On}, {&M.independent}, {&vEnFinal}, {&vFinalEPlain}, {&vHighE}, {&vLowE}};
// Derived from the same block M and placed after O31. The CCv31 row uses ReducedRules and
// ReducedHandlers to fit this shorter set, instead of M.rules and M.handlers.
constexpr auto O31Tail = B::AcGainPairs(M);
constexpr SeriesOrd O28[]    = {{&vAutoSens}, {&vCycles}, {&vSegments}, {&vHighE}, {&vInitE}, {&vLowE}, {&vQuiet}, {&vIntervalV}, {&vRate}, {&vPolarity}, {&vSens}};
// O28 with the auxiliary recording box put in second place.
constexpr SeriesOrd O28A[]   = {{&vAutoSens}, oAuxTypo, {&vCycles}, {&vSegments}, {&vHighE}, {&vInitE}, {&vLowE}, {&vQuiet}, {&vIntervalV}, {&vRate}, {&vPolarity}, {&vSens}};
// Serves four classes, CCv29, CCv29A, CCv29C and CCv2500; their rows differ in ranges, list texts
// or title, so an added box would appear in all four.
constexpr SeriesOrd O29[]    = {{&vSegments}, {&vHighE}, {&vInitE}, {&vLowE}, {&vQuiet}, {&vIntervalV}, {&vRate}, {&vCycles}, {&vPolarity}, {&vSens}};
// Uses the A block with its word control. The rows with A.word, CCv2902, CCv2502 and CCv2602, also
// carry A.rules and A.handlers; CCv24 and CCv24A leave all three out.
constexpr SeriesOrd O2902[]  = {{&A.on}, {&vSegments}, {&A.potential}, {&vHighE}, {&vInitE}, {&vLowE}, {&vQuiet}, {&vIntervalV}, {&vRate}, {&A.word}, {&vCycles}, {&vPolarity}, {&vSens}, {&A.sens}};
// Takes the second electrode from FB, with a differential potential and a mode, where O2902 takes
// it from A. The FB flags are not in this list; the row adds them through oFlags.
constexpr SeriesOrd O2902A[] = {{&vSegments}, {&FB.potential}, {&vHighE}, {&vInitE}, {&vLowE}, {&vQuiet}, {&vIntervalV}, {&vRate}, {&vCycles}, {&vPolarity}, {&vSens}, {&FB.sens}, {&FB.differential}, {&FB.mode}};
// Has neither a quiet time nor a cycles box, and takes its sensitivity from vSensTpl. The eight
// apply boxes need the channel handlers, init and link given in the CCv32 row.
constexpr SeriesOrd O32[]    = {{&vSegments}, {&vHighE}, {&vInitE}, {&vLowE}, {&vIntervalV}, {&vRate}, {&vPolarity}, {&vSensTpl}, {&CH.apply, 8}, {&CH.all}, {&CH.current}};

// Exchange orders, 21 to 24 series.
constexpr SeriesOrd O21[]    = {{&vAutoSens}, {&vCycles}, {&vSens}, {&vSegments}, {&vHighE}, {&vInitE}, {&vLowE}, {&vQuiet}, {&vIntervalV}, {&vRate}, {&vPolarity}, oQcm1};
constexpr SeriesOrd O21A[]   = {{&vAutoSens}, {&vAux}, {&vCycles}, {&vSegments}, {&vHighE}, {&vInitE}, {&vLowE}, {&vQuiet}, {&vIntervalV}, {&vRate}, {&vPolarity}, {&vSens}, {&vHiRes}, {&vQcm}};
// Exchanges the scan rate before the sample interval, the reverse of O21 and O21A. The lists
// O2500C, O2600C and O2600 share this order.
constexpr SeriesOrd O21B[]   = {{&vSegments}, {&vHighE}, {&vInitE}, {&vLowE}, {&vQuiet}, {&vRate}, {&vIntervalV}, {&vPolarity}, {&vSens}, {&vAutoSens}, {&vAux}, {&vEnFinal}, {&vFinalEPlain}, {&vQcm}};
constexpr SeriesOrd O23[]    = {{&vSegments}, {&vHighE}, {&vInitE}, {&vLowE}, {&vQuiet}, {&vIntervalV}, {&vRate}, {&vAutoSens}, {&vCycles}, {&vPolarity}, {&vSens}};
constexpr SeriesOrd O23A[]   = {{&vAutoSens}, oAux05, {&vCycles}, {&vSegments}, {&vHighE}, {&vInitE}, {&vLowE}, {&vQuiet}, {&vIntervalV}, {&vRate}, {&vPolarity}, {&vSens}, oHiRes02};
// Identical to O23A except for the label of the high resolution box, and both classes use the
// range array R23A.
constexpr SeriesOrd O23B[]   = {{&vAutoSens}, oAux05, {&vCycles}, {&vSegments}, {&vHighE}, {&vInitE}, {&vLowE}, {&vQuiet}, {&vIntervalV}, {&vRate}, {&vPolarity}, {&vSens}, {&vHiRes}};
// Replaces the complete cycles box with Final E and its switch, and moves High E, Low E and
// polarity to the end.
constexpr SeriesOrd O23C[]   = {{&vAutoSens}, {&vAux}, {&vSegments}, {&vInitE}, {&vQuiet}, {&vIntervalV}, {&vRate}, {&vSens}, {&vFinalEPlain}, {&vEnFinal}, {&vHighE}, {&vLowE}, {&vPolarity}};
constexpr SeriesOrd O24[]    = {{&vSegments}, {&A.potential}, {&vHighE}, {&vInitE}, {&vLowE}, {&vQuiet}, {&vIntervalV}, {&vRate}, oAutoSens0005, {&A.on}, {&vCycles}, {&vPolarity}, {&vSens}, {&A.sens}};
constexpr SeriesOrd O24A[]   = {oAutoSens0005, oAux05, {&A.on}, {&vCycles}, {&vSegments}, {&A.potential}, {&vHighE}, {&vInitE}, {&vLowE}, {&vQuiet}, {&vIntervalV}, {&vRate}, {&vPolarity}, {&vSens}, {&A.sens}, oHiRes02};
constexpr SeriesOrd O24B[]   = {oAutoSens0005, oAux05, {&vCycles}, {&vSegments}, {&vHighE}, {&vInitE}, {&vLowE}, {&vQuiet}, {&vIntervalV}, {&vRate}, {&vPolarity}, {&vSens}, {&vHiRes}, {&FB.potential}, {&FB.sens}, {&FB.differential}, {&FB.mode}};
// Has Final E and its switch as well as the FB block, so its row joins RFinal to FB.rules and
// HFinal to FB.handlers.
constexpr SeriesOrd O24C[]   = {oAutoSens0005, {&vAux}, {&vSegments}, {&vInitE}, {&vQuiet}, {&vIntervalV}, {&vRate}, {&vPolarity}, {&vSens}, {&FB.potential}, {&FB.sens}, {&FB.differential}, {&FB.mode}, {&vEnFinal}, {&vFinalEPlain}, {&vHighE}, {&vLowE}};

// Exchange orders, 25 and 26 series.
constexpr SeriesOrd O2500C[] = {{&vSegments}, {&vHighE}, {&vInitE}, {&vLowE}, {&vQuiet}, {&vRate}, {&vIntervalV}, {&vPolarity}, {&vSens}, {&vAutoSens}, oAux01, {&vEnFinal}, {&vFinalEPlain}};
// O2500C with another auxiliary label and one more control at the end, vSensitivityList. That
// control is why the CCv2600C row uses PListThree and sets a default through DSensitivityList1.
constexpr SeriesOrd O2600C[] = {{&vSegments}, {&vHighE}, {&vInitE}, {&vLowE}, {&vQuiet}, {&vRate}, {&vIntervalV}, {&vPolarity}, {&vSens}, {&vAutoSens}, {&vAux}, {&vEnFinal}, {&vFinalEPlain}, {&vSensitivityList}};
constexpr SeriesOrd O2502C[] = {{&vSegments}, {&FB.potential}, {&vHighE}, {&vInitE}, {&vLowE}, {&vQuiet}, {&vIntervalV}, {&vRate}, {&vPolarity}, {&vSens}, {&FB.sens}, {&FB.differential}, {&FB.mode}, {&vAutoSens}, oAux01, {&vEnFinal}, {&vFinalEPlain}};
// A list of one, so that CCv2502D can reuse O2502C and add the swap box that CCv2502C does not
// show.
constexpr SeriesOrd OSwap25[] = {oSwap25};
constexpr SeriesOrd O2600[]  = {{&vSegments}, {&vHighE}, {&vInitE}, {&vLowE}, {&vQuiet}, {&vRate}, {&vIntervalV}, {&vCycles}, {&vPolarity}, {&vSens}};
// Option boxes added to O2600 for CCv2600B and to O2602A for CCv2602B, which keeps the base lists
// free of them for CCv2600 and CCv2602A.
constexpr SeriesOrd OAuxHi[] = {oAux01, {&vHiRes}};
constexpr SeriesOrd O2602[]  = {{&A.on}, {&A.word}, {&vSegments}, {&A.potential}, {&vHighE}, {&vInitE}, {&vLowE}, {&vQuiet}, {&vIntervalV}, {&vRate}, {&vSwap}, {&vCycles}, {&vPolarity}, {&vSens}, {&A.sens}};
constexpr SeriesOrd O2602A[] = {{&vSegments}, {&FB.potential}, {&vHighE}, {&vInitE}, {&vLowE}, {&vQuiet}, {&vIntervalV}, {&vRate}, {&vSwap}, {&vCycles}, {&vPolarity}, {&vSens}, {&FB.sens}, {&FB.differential}, {&FB.mode}};
constexpr SeriesOrd O2602C[] = {{&vSegments}, {&FB.potential}, {&vHighE}, {&vInitE}, {&vLowE}, {&vQuiet}, {&vIntervalV}, {&vRate}, {&vPolarity}, {&vSens}, {&FB.sens}, {&FB.differential}, {&FB.mode}, {&vAutoSens}, {&vAux}, {&vEnFinal}, {&vFinalEPlain}, oSwap25};
// clang-format on

// The ranges of one class: sweep segments, main potentials (Final E included), electrode
// potentials, differential E, sample interval, scan rate; quiet time 0..100000 s.
constexpr std::array<SeriesRange, 12> Ranges(int segments, double e, double el, double diff,
                                             double siLo, double siHi, double rateHi,
                                             double rateLo = 0.000001) {
    // The parts give 1 + 4 + 3 + 4 = 12 rows, the array size in the return type. The cast to
    // double is required: segments is a function parameter, and converting it from int inside
    // braces would be a narrowing error. The three electrode names share one bound although a
    // dialog shows at most some of them. A diff of 0 leaves 0 as the sole differential E, which
    // suits the classes without that box.
    return Join(Rows({{"m_iSweepSegments", 1, double(segments)}}),
                Within(e, {"m_fInitE", "m_fHighE", "m_fLowE", "m_fFinalE"}),
                Within(el, {"m_fElectrodePotential", "m_fE2to8", "m_fE2Potential"}),
                Rows({{"m_fDifferentialE", -diff, diff},
                      {"m_fSampleInterval", siLo, siHi},
                      {"m_fScanRate", rateLo, rateHi},
                      {"m_fQuietTime", 0, 100000}}));
}

// clang-format off
constexpr int kSeg = 1000000;
// The one array with different bounds for main and electrode potentials, 3.276 against 2. Its
// sample interval runs from 0.001 to 0.02 and its scan rate from the default 0.000001 up to 10.
constexpr auto R27    = Ranges(kSeg, 3.276, 2, 0, 0.001, 0.02, 10);
// Also used by CCv31, so a change here affects both classes.
constexpr auto R27A   = Ranges(kSeg, 10, 10, 0, 0.001, 0.02, 20000);
constexpr auto R28    = Ranges(kSeg, 10, 10, 0, 0.001, 0.064, 500);
// Lets the sample interval go down to 0.000001, a thousandth of the R28 minimum, and the scan rate
// up to 2000 instead of 500.
constexpr auto R28A   = Ranges(kSeg, 10, 10, 0, 0.000001, 0.064, 2000);
constexpr auto R29    = Ranges(kSeg, 2, 2, 0, 0.001, 0.064, 10);
constexpr auto R29A   = Ranges(kSeg, 2.4, 2.4, 0.2, 0.001, 0.064, 10);
constexpr auto R29C   = Ranges(kSeg, 5, 5, 0.2, 0.001, 0.064, 80);
// Allows 65535 segments and R21 allows 10000; the other arrays take kSeg. The scan rate spans
// 0.000001 to 0.005, the lowest upper end in this table.
constexpr auto R32    = Ranges(65535, 5, 5, 0, 0.0001, 0.01, 0.005);
constexpr auto R21    = Ranges(10000, 10, 10, 0, 0.001, 0.05, 20000);
constexpr auto R21A   = Ranges(kSeg, 10, 10, 0, 0.000001, 0.064, 2000);
constexpr auto R21B   = Ranges(kSeg, 10, 10, 0, 0.0001, 0.064, 10000);
constexpr auto R23    = Ranges(kSeg, 10, 10, 0, 0.001, 0.064, 20000);
constexpr auto R23A   = Ranges(kSeg, 10, 10, 0, 0.000001, 0.064, 20000);
// Passes its own lower scan rate, 0.001, in the last argument. R24A leaves that out and so starts
// at 0.000001, with the other limits unchanged.
constexpr auto R24    = Ranges(kSeg, 10, 10, 0, 0.001, 0.064, 10000, 0.001);
constexpr auto R24A   = Ranges(kSeg, 10, 10, 0, 0.001, 0.064, 10000);
constexpr auto R24B   = Ranges(kSeg, 10, 10, 0.2, 0.000001, 0.064, 20000);
// Widens differential E to -0.4 to 0.4; the other arrays for FB dialogs stop at 0.2 either way.
constexpr auto R24C   = Ranges(kSeg, 10, 10, 0.4, 0.001, 0.064, 20000);
// Shared by CCv2500 and CCv2502, though only the latter has a second electrode to use the
// electrode bound.
constexpr auto R2500  = Ranges(kSeg, 2, 2, 0, 0.001, 0.064, 0.5);
constexpr auto R2500C = Ranges(kSeg, 10, 10, 0, 0.0001, 0.064, 5000);
constexpr auto R2502C = Ranges(kSeg, 10, 10, 0.2, 0.001, 0.064, 5000);
// Differs from R2502C only in the shortest sample interval, 0.0001 instead of 0.001.
constexpr auto R2502D = Ranges(kSeg, 10, 10, 0.2, 0.0001, 0.064, 5000);
constexpr auto R2600  = Ranges(kSeg, 3.275, 3.275, 0, 0.001, 0.064, 0.5);
constexpr auto R2600B = Ranges(kSeg, 10, 10, 0, 0.001, 0.064, 30);
constexpr auto R2600C = Ranges(kSeg, 10, 10, 0, 0.0001, 0.064, 10000);
constexpr auto R2602  = Ranges(kSeg, 3.275, 3.275, 0, 0.001, 0.064, 25);
constexpr auto R2602A = Ranges(kSeg, 3.275, 3.275, 0.2, 0.0002, 0.064, 500);
constexpr auto R2602B = Ranges(kSeg, 10, 10, 0.2, 0.001, 0.064, 30);
constexpr auto R2602C = Ranges(kSeg, 10, 10, 0.2, 0.001, 0.064, 10000);

// For CCv32, which needs texts for the polarity list alone.
constexpr SeriesListChoice LPol[]    = {kPol};

// "Enable Final E" enables "Final E"; QCM and automatic sensitivity exclude each other.
constexpr SeriesRule RFinal[] = {{"m_bEnableFinalE", 0, 135, 1}};
// Works with RFinal: the rule links the switch to box 135, and this handler applies a click on it.
// Rows that carry one carry the other; a rule alone would leave the box unchanged after a click.
constexpr SeriesHandler HFinal[] = {{SHandler::ToggleEnable, 1461, "m_bEnableFinalE"}};
// One entry per box, because each has to clear the other's flag. With a single entry, clicking the
// second box could leave both options set. CCv21 is the row that uses the pair.
constexpr SeriesHandler HQcm[] = {{SHandler::ToggleClears, 1113, "m_bQCMOn", 0, "m_bAutoSens"}, {SHandler::Exclusive, 523, "m_bAutoSens", 0, "m_bQCMOn"}};

// Columns are positional, with {} or nullptr holding the place of unused ones. Lists in the
// exchange column run from left to right: CCv2502D takes O2502C, then OSwap25, then oFlags. Mode
// link and channels are pointers, set for the FB dialogs and CCv32 respectively and null
// elsewhere. When adding an FB class, fill rules, handlers, init and mode link together, and
// choose a range array with a nonzero diff.
constexpr SeriesDialogSpec kCv[] = {
//   class        template  title            width height help          exchange order           ranges  defaults lists    rules                            handlers                                  init                 mode link  channels   row variant
    {"CCv27",     425, kCvTitle,         520, 310, kSeriesHelpId, {O27, oRow},             R27,    DAllSensitivity3,  P8D3_9,  {M.rules},                       {M.handlers},                             {M.init},            nullptr,   nullptr,   SRowVariant::Direct},
    {"CCv27A",    685, kCvTitle,         520, 320, kSeriesHelpId, {O27A, oRow},            R27A,   DAllSensitivity3,  P8D3_9,  {M.rules, RFinal},               {M.handlers, HFinal},                     {M.init},            nullptr,   nullptr,   SRowVariant::Reading},
    {"CCv28",     452, kCvTitle,         240, 200, kSeriesHelpId, {O28},                   R28,    {},     PT2_10},
    {"CCv28A",    596, kCvTitle,         240, 210, kSeriesHelpId, {O28A},                  R28A,   {},     PG1_12},
    {"CCv29",     481, kCvTitle,         240, 200, kSeriesHelpId, {O29},                   R29,    {},     PD3_9},
    {"CCv29A",    607, kCvTitle,         240, 200, kSeriesHelpId, {O29},                   R29A,   {},     PD2_9},
    {"CCv29C",    932, kCvTitle,         240, 200, kSeriesHelpId, {O29},                   R29C,   {},     PD2_9},
    {"CCv2902",   480, kCvTitle,         300, 230, kSeriesHelpId, {O2902},                 R29,    {},     P2D3_9,  {A.rules},                       {A.handlers}},
    {"CCv2902A",  603, kCvTitleFor,      300, 240, kSeriesHelpId, {O2902A, oFlags},        R29A,   {},     P2D2_9,  {FB.rules},                      {FB.handlers},                            {FB.init},           &FB.link},
    {"CCv2902C",  933, kCvTitle,         300, 240, kSeriesHelpId, {O2902A, oFlags},        R29C,   {},     P2D2_9,  {FB.rules},                      {FB.handlers},                            {FB.init},           &FB.link},
    {"CCv31",     843, kCvTitle,         520, 320, kSeriesHelpId, {O31, O31Tail},          R27A,   {},     P4D3_9,  {B::ReducedRules(M), RFinal},    {B::ReducedHandlers(M), HFinal}},
    {"CCv32",     857, kCvTitle,         300, 240, kSeriesHelpId, {O32},                   R32,    {},     LPol,    {},                              {CH.handlers},                            {CH.init},           nullptr,   &CH.link},
    {"CCv21",     363, kCvTitle,         240, 210, kSeriesHelpId, {O21},                   R21,    {},     PF1_12,  {},                              {HQcm}},
    {"CCv21A",    582, kCvTitle,         240, 220, kSeriesHelpId, {O21A},                  R21A,   {},     PF1_12},
    {"CCv21B",    773, kCvTitle,         240, 220, kSeriesHelpId, {O21B},                  R21B,   {},     PD1_12},
    {"CCv23",     144, kCvTitle,         240, 200, kSeriesHelpId, {O23},                   R23,    {},     PF1_12},
    {"CCv23A",    345, kCvTitle,         240, 210, kSeriesHelpId, {O23A},                  R23A,   {},     PF1_12},
    {"CCv23B",    522, kCvTitle,         240, 210, kSeriesHelpId, {O23B},                  R23A,   {},     PF1_12},
    {"CCv23C",    635, kCvTitle,         240, 220, kSeriesHelpId, {O23C},                  R23,    {},     PD1_12,  {RFinal},                        {HFinal}},
    {"CCv24",     187, kCvTitle,         300, 230, kSeriesHelpId, {O24},                   R24,    {},     P2D1_7},
    {"CCv24A",    347, kCvTitle,         300, 240, kSeriesHelpId, {O24A},                  R24A,   {},     P2F1_10},
    {"CCv24B",    520, kCvTitle,         300, 250, kSeriesHelpId, {O24B, oFlags},          R24B,   {},     P2F1_12, {FB.rules},                      {FB.handlers},                            {FB.init},           &FB.link},
    {"CCv24C",    636, kCvTitle,         300, 250, kSeriesHelpId, {O24C, oFlags},          R24C,   {},     P2D1_12, {FB.rules, RFinal},              {FB.handlers, HFinal},                    {FB.init},           &FB.link},
    {"CCv2500",   188, kCvTitleSingular, 240, 200, kSeriesHelpId, {O29},                   R2500,  {},     PF3_11},
    {"CCv2500C",  743, kCvTitle,         240, 220, kSeriesHelpId, {O2500C},                R2500C, {},     PD3_12},
    {"CCv2502",   189, kCvTitle,         300, 230, kSeriesHelpId, {O2902},                 R2500,  {},     P2F3_11, {A.rules},                       {A.handlers}},
    {"CCv2502C",  744, kCvTitle,         300, 250, kSeriesHelpId, {O2502C, oFlags},        R2502C, {},     P2D3_12, {FB.rules},                      {FB.handlers},                            {FB.init},           &FB.link},
    {"CCv2502D",  829, kCvTitle,         300, 250, kSeriesHelpId, {O2502C, OSwap25, oFlags}, R2502D, {},   P2D3_12, {FB.rules},                      {FB.handlers},                            {FB.init},           &FB.link},
    {"CCv2600",   309, kCvTitle,         240, 200, kSeriesHelpId, {O2600},                 R2600,  {},     PD3_12},
    {"CCv2600B",  547, kCvTitleFor,      240, 210, kSeriesHelpId, {O2600, OAuxHi},         R2600B, {},     PD3_12},
    {"CCv2600C",  721, kCvTitle,         240, 220, kSeriesHelpId, {O2600C},                R2600C, DSensitivityList1, PListThree},
    {"CCv2602",   310, kCvTitle,         300, 240, kSeriesHelpId, {O2602},                 R2602,  {},     P2D3_12, {A.rules},                       {A.handlers}},
    {"CCv2602A",  510, kCvTitle,         300, 250, kSeriesHelpId, {O2602A, oFlags},        R2602A, {},     P2D3_12, {FB.rules},                      {FB.handlers},                            {FB.init},           &FB.link},
    {"CCv2602B",  548, kCvTitleFor,      300, 250, kSeriesHelpId, {O2602A, OAuxHi, oFlags}, R2602B, {},    P2D3_12, {FB.rules},                      {FB.handlers},                            {FB.init},           &FB.link},
    {"CCv2602C",  722, kCvTitle,         300, 250, kSeriesHelpId, {O2602C, oFlags},        R2602C, {},     P2D1_12, {FB.rules},                      {FB.handlers},                            {FB.init},           &FB.link},
};
// clang-format on

}  // namespace

// The table sits in an unnamed namespace, so this function is the way in for other code. The span
// refers to static storage and can be kept.
std::span<const SeriesDialogSpec> CvDialogSpecs() { return kCv; }
