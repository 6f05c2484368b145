/*
 * Names the program's command numbers and lists, in one constant table, the commands the document
 * takes part in. Each row ties an id to its menu item, its help text and two flags: whether the
 * document carries the command out, and whether it answers for its state. The id is the key that
 * joins these, so no two commands may share a number. Ids of the main window and of the
 * application are named here but have no row. It is all compile-time data, so nothing has to be
 * set up or called in order.
 */
#pragma once

// Ids, menu paths and prompts of the document's commands. A menu path names the menu and the
// item with their mnemonics; commands of the Simulation toolbar carry a "Circuit/" path. The
// prompt is "status prompt\ntooltip" where one is given.
namespace AppIds {
// The document's File/Open item carries this id, not ID_FILE_OPEN (57601), which belongs to the
// application. They are separate commands: a handler or state rule bound to one does not answer
// the other.
inline constexpr int ID_FILE_OPEN_DATA = 33112;
// The 576xx numbers are those MFC gives its standard commands (57600 is 0xE100), so they are fixed
// from outside and cannot be renumbered to suit this list. The program's own menu commands lie
// between 32789 and 33128.
inline constexpr int ID_FILE_SAVE = 57603;
inline constexpr int ID_FILE_SAVE_AS = 57604;
// The document answers for the state of Print but does not carry it out: its row has hasHandler
// false. Close, Print Preview, Exit and New Window are set the same way.
inline constexpr int ID_FILE_PRINT = 57607;
// Numbers do not follow the menus. This is 32841 and Delete is 32847, yet 32844 and 32846 between
// them are Step Functions and Filter Setting on the Control menu, so a test for a range of ids
// would mix menus.
inline constexpr int ID_FILE_LISTDATAFILE = 32841;
inline constexpr int ID_FILE_CONVERTTOTEXT = 32842;
inline constexpr int ID_FILE_TEXTFILEFORMAT = 32843;
inline constexpr int ID_FILE_DELETE = 32847;
inline constexpr int ID_FILE_PRINTMULTIPLEFILES = 32848;
inline constexpr int ID_FILE_RETRIEVE = 32968;
inline constexpr int ID_FILE_UPDATEINSTRUMENTPROGRAM = 32970;
inline constexpr int ID_FILE_IMPORTTEXTFILE = 32971;
inline constexpr int ID_FILE_SEND_MAIL = 57612;
inline constexpr int ID_FILE_CLOSE = 57602;
inline constexpr int ID_FILE_PRINT_PREVIEW = 57609;
inline constexpr int ID_APP_EXIT = 57665;
inline constexpr int ID_WINDOW_NEW = 57648;
// The Setup ids end at 32792 and Control starts at 32793, so a new Setup item cannot simply take
// the next number.
inline constexpr int ID_SETUP_TECHNIQUE = 32789;
inline constexpr int ID_SETUP_PARAMETERS = 32790;
inline constexpr int ID_SETUP_SYSTEM = 32791;
inline constexpr int ID_SETUP_HARDWARETEST = 32792;
// Run is the one Control command whose row has hasUpdate false, so the document gives no answer
// about its state, while it does for Pause, Stop and the rest of that menu.
inline constexpr int ID_CONTROL_RUNEXPERIMENT = 32793;
inline constexpr int ID_CONTROL_PAUSERESUME = 32794;
inline constexpr int ID_CONTROL_STOPRUN = 32795;
inline constexpr int ID_CONTROL_REVERSESCAN = 32796;
// This id and Zero Time's (32984) lie far from their neighbours on the menu, Reverse Scan (32796)
// and Repetitive Runs (32797). The order of the rows in the table gives the place on the menu, not
// the number.
inline constexpr int ID_CONTROL_ZEROCURRENT = 32981;
inline constexpr int ID_CONTROL_ZEROTIME = 32984;
inline constexpr int ID_CONTROL_REPETITIVERUNS = 32797;
inline constexpr int ID_CONTROL_RUNSTATUS = 32798;
inline constexpr int ID_CONTROL_MULTIPLEXER = 32972;
inline constexpr int ID_CONTROL_MACROCOMMAND = 32799;
inline constexpr int ID_CONTROL_OPENCIRCUITPOTENTIAL = 32800;
inline constexpr int ID_CONTROL_IRCOMPENSATION = 32801;
// 32802 is skipped between iR Compensation and this id, as 32811 and 32845 are elsewhere in the
// list. Before giving such a number to a new command, search the whole program for it as a
// literal.
inline constexpr int ID_CONTROL_CELL = 32803;
inline constexpr int ID_CONTROL_PRECONDITIONING = 32804;
inline constexpr int ID_CONTROL_ROTATINGDISKELECTRODE = 32805;
inline constexpr int ID_CONTROL_STRIPPINGMODE = 32806;
inline constexpr int ID_CONTROL_STEPFUNCTIONS = 32844;
inline constexpr int ID_CONTROL_FILTERSETTING = 32846;
inline constexpr int ID_CONTROL_SECMPROBE = 32929;
inline constexpr int ID_CONTROL_OTHER = 32987;
inline constexpr int ID_GRAPHICS_PRESENTDATAPLOT = 32807;
inline constexpr int ID_GRAPHICS_OVERLAYPLOTS = 32808;
inline constexpr int ID_GRAPHICS_PARALLELPLOTS = 32809;
// Parallel comes before overlay here, the reverse of the two New Plots ids above, so no fixed
// offset leads from a New command to its Add Data command: 32808 (overlay) + 2 is 32810, which
// adds to the parallel plot.
inline constexpr int ID_GRAPHICS_ADDDATATOPARALLEL = 32810;
inline constexpr int ID_GRAPHICS_ADDDATATOOVERLAY = 32812;
inline constexpr int ID_GRAPHICS_ZOOMIN = 32813;
inline constexpr int ID_GRAPHICS_MANUALRESULTS = 32814;
inline constexpr int ID_GRAPHICS_PEAKDEFINITION = 32815;
inline constexpr int ID_GRAPHICS_XYPLOT = 32816;
inline constexpr int ID_GRAPHICS_PEAKPARAMETERPLOT = 32817;
inline constexpr int ID_GRAPHICS_SEMILOGPLOT = 32818;
inline constexpr int ID_GRAPHICS_GRAPHOPTIONS = 32819;
inline constexpr int ID_GRAPHICS_COLORANDLEGEND = 32820;
inline constexpr int ID_GRAPHICS_FONT = 32821;
inline constexpr int ID_GRAPHICS_COPYTOCLIPBOARD = 32822;
inline constexpr int ID_GRAPHICS_SPECIALPLOTS = 32930;
// Overlay commands and their parallel twins are not a fixed step apart: the Replot pair, 33114 and
// 33115, differs by one, and the Manage pair, 33117 and 33119, by two. Name each id instead of
// computing one from the other.
inline constexpr int ID_GRAPHICS_REPLOTOVERLAY = 33114;
inline constexpr int ID_GRAPHICS_REPLOTPARALLEL = 33115;
inline constexpr int ID_GRAPHICS_MANAGEOVERLAY = 33117;
inline constexpr int ID_GRAPHICS_MANAGEPARALLEL = 33119;
// The row for this id has an empty menu path and an empty prompt but both flags set. Code that
// walks the table to build menus has to skip it, and code that splits a path must accept one with
// no slash.
inline constexpr int ID_GRAPHICS_TESTVTK = 32997;
inline constexpr int ID_DATAPROC_SMOOTH = 32823;
inline constexpr int ID_DATAPROC_DERIVATIVES = 32824;
inline constexpr int ID_DATAPROC_INTEGRATION = 32825;
inline constexpr int ID_DATAPROC_SEMIINTEG = 32826;
inline constexpr int ID_DATAPROC_INTERPOLATION = 32827;
inline constexpr int ID_DATAPROC_LINEARBASELINE = 32828;
inline constexpr int ID_DATAPROC_POINTREMOVING = 32829;
inline constexpr int ID_DATAPROC_POINTMODIFYING = 32830;
inline constexpr int ID_DATAPROC_BACKGROUNDSUBTRACTION = 32831;
inline constexpr int ID_DATAPROC_SIGNALAVERAGING = 32832;
inline constexpr int ID_DATAPROC_MATHOPERATION = 32833;
inline constexpr int ID_DATAPROC_FOURIERSPECTRUM = 32834;
// The menu text of this command holds a doubled ampersand, which a menu shows as one plain "&"; a
// single one would mark the next character as the mnemonic. Code that strips mnemonics must leave
// one ampersand of the pair.
inline constexpr int ID_DATAPROC_BASELINEFITTING = 32974;
inline constexpr int ID_ANALYSIS_CALIBRATIONCURVE = 32931;
inline constexpr int ID_ANALYSIS_STANDARDADDITION = 32932;
inline constexpr int ID_ANALYSIS_DATAFILEREPORT = 32933;
inline constexpr int ID_ANALYSIS_TIMEDEPENDENCE = 32934;
// Its mnemonic is P, since S already selects Standard Addition on the same menu. A new item needs
// a letter its menu does not use yet.
inline constexpr int ID_ANALYSIS_SPECIALANALYSIS = 32935;
// The menu is spelled "S&im", so its key is I, while S opens Setup. A new row must repeat that
// spelling exactly, or code that groups items by the text before the slash would see a second
// menu.
inline constexpr int ID_SIM_MECHANISM = 32835;
inline constexpr int ID_SIM_CVSIMULATE = 32836;
inline constexpr int ID_SIM_CVFITTING = 32998;
inline constexpr int ID_VIEW_DATAINFORMATION = 32837;
inline constexpr int ID_VIEW_DATALISTING = 32838;
inline constexpr int ID_VIEW_EQUATIONS = 32839;
inline constexpr int ID_VIEW_CLOCK = 32840;
inline constexpr int ID_VIEW_PROBESTATUS = 32924;
inline constexpr int ID_VIEW_TOOLBAR = 59392;
// The same number is used again below as ID_STATUS_BAR, the control id of the bar itself, a
// pairing MFC also makes. Change both together, and when looking up a bare number know first
// whether it is a command or a control.
inline constexpr int ID_VIEW_STATUS_BAR = 59393;
// The eight channel ids are consecutive, so id - 33043 gives the channel in the 1..8 range of
// g_nChannel: 33046 - 33043 = 3 for ID_CHANNEL_CH3. Keep them in one unbroken run if any is
// renumbered.
inline constexpr int ID_CHANNEL_CH1 = 33044;
inline constexpr int ID_CHANNEL_CH2 = 33045;
inline constexpr int ID_CHANNEL_CH3 = 33046;
inline constexpr int ID_CHANNEL_CH4 = 33047;
inline constexpr int ID_CHANNEL_CH5 = 33048;
inline constexpr int ID_CHANNEL_CH6 = 33049;
inline constexpr int ID_CHANNEL_CH7 = 33050;
inline constexpr int ID_CHANNEL_CH8 = 33051;
// Not part of the run above: 33125 - 33043 is 82, not a ninth channel. Test for this id before
// working out a channel number.
inline constexpr int ID_CHANNEL_ALLCH = 33125;
// From here to ID_CIRCUIT_MODESWITCH the rows have a handler but hasUpdate false, so the document
// runs these commands without answering for their state.
inline constexpr int ID_CIRCUIT_UNDO = 32942;
inline constexpr int ID_CIRCUIT_REDO = 32943;
inline constexpr int ID_CIRCUIT_MODELCIRCUIT = 32944;
// Its path, "Circuit/Move", is also the start of the paths of the four direction commands. Model
// Circuit and ReArrangement are likewise both a command and a parent, so a tree built from the
// paths needs nodes that can hold an id and children at once.
inline constexpr int ID_CIRCUIT_MOVE = 32945;
inline constexpr int ID_CIRCUIT_CLEAR = 32946;
inline constexpr int ID_CIRCUIT_CUT = 32947;
// Circuit elements come in three runs: 32948 to 32952, 32993 to 32994, and 33040 to 33042. A range
// test on the first run misses five of the ten, and one stretched to 33042 would take in Fitting
// (32957), Exit (32959) and others.
inline constexpr int ID_CIRCUIT_RESISTANCE = 32948;
inline constexpr int ID_CIRCUIT_CAPACITANCE = 32949;
inline constexpr int ID_CIRCUIT_INDUCTANCE = 32950;
inline constexpr int ID_CIRCUIT_WARBURG = 32951;
inline constexpr int ID_CIRCUIT_CPE = 32952;
inline constexpr int ID_CIRCUIT_COLECOLE = 32993;
inline constexpr int ID_CIRCUIT_COLEDAVIDSON = 32994;
inline constexpr int ID_CIRCUIT_OPENFLD = 33040;
inline constexpr int ID_CIRCUIT_FLD = 33041;
inline constexpr int ID_CIRCUIT_GERISCHER = 33042;
inline constexpr int ID_CIRCUIT_READIMP = 32953;
inline constexpr int ID_CIRCUIT_SAVEIMP = 32954;
inline constexpr int ID_CIRCUIT_PARAM = 32955;
inline constexpr int ID_CIRCUIT_SIMULATE = 32956;
inline constexpr int ID_CIRCUIT_FITTING = 32957;
inline constexpr int ID_CIRCUIT_FITTINGSTOP = 32958;
// Not to be mixed up with ID_APP_EXIT (57665), which is on the File menu, or with
// ID_FRAME_SIMULATION_EXIT (60003), a private command of the main window that has no row in the
// table.
inline constexpr int ID_CIRCUIT_EXIT = 32959;
// The order is right, left, up, down, so id - 32960 gives 0 to 3 in that order; Up is 32962 -
// 32960 = 2.
inline constexpr int ID_CIRCUIT_RIGHT = 32960;
inline constexpr int ID_CIRCUIT_LEFT = 32961;
inline constexpr int ID_CIRCUIT_UP = 32962;
inline constexpr int ID_CIRCUIT_DOWN = 32963;
// Model ids fall into three runs: 1 to 4 from 32964, 5 and 6 from 32990, and 7 to A from 33001. A
// model number therefore needs a case for each run, not one subtraction.
inline constexpr int ID_CIRCUIT_MODEL1 = 32964;
inline constexpr int ID_CIRCUIT_MODEL2 = 32965;
inline constexpr int ID_CIRCUIT_MODEL3 = 32966;
inline constexpr int ID_CIRCUIT_MODEL4 = 32967;
// Counting on from the first model would give 32964 + 4 = 32968, which is ID_FILE_RETRIEVE, a File
// command.
inline constexpr int ID_CIRCUIT_MODEL5 = 32990;
inline constexpr int ID_CIRCUIT_MODEL6 = 32991;
// Counting on from model 5 would give 32990 + 2 = 32992, which is ID_FRAME_SIMULATION_TOOLBAR.
inline constexpr int ID_CIRCUIT_MODEL7 = 33001;
inline constexpr int ID_CIRCUIT_MODEL8 = 33002;
inline constexpr int ID_CIRCUIT_MODEL9 = 33003;
// The tenth model is labelled "A" in its menu text, so the label stays one character long but
// cannot be read as a decimal digit.
inline constexpr int ID_CIRCUIT_MODELA = 33004;
inline constexpr int ID_CIRCUIT_REARRANGE1 = 33083;
inline constexpr int ID_CIRCUIT_REARRANGE2 = 33084;
// The third arrangement is 33087, not 33085, so this group cannot be indexed from its first id
// either.
inline constexpr int ID_CIRCUIT_REARRANGE3 = 33087;
// The path of this command is "Circuit/ReArrangement", the parent of the three numbered
// arrangements above, although its name does not show the link.
inline constexpr int ID_CIRCUIT_MODESWITCH = 33128;

// Private commands of the main window.
inline constexpr int ID_FRAME_SIMULATION_START = 60002;
// The main window's private commands have no row in kDocCommands, so a search of the table for one
// finds nothing.
inline constexpr int ID_FRAME_SIMULATION_EXIT = 60003;
// This number sits inside the circuit ids, between model 6 (32991) and Cole-Cole (32993). The note
// on g_bSyncToolbarOnPaint in ActivityFlags.h gives it as a bare 32992, so look for the literal
// too when changing it.
inline constexpr int ID_FRAME_SIMULATION_TOOLBAR = 32992;
// Control id of the status bar.
inline constexpr int ID_STATUS_BAR = 59393;

// Commands of the application.
inline constexpr int ID_FILE_NEW = 57600;
// Like the rest of this group it has no row in the document's table. A failed search there means
// that the command is not the document's, not that the id is wrong.
inline constexpr int ID_FILE_OPEN = 57601;
inline constexpr int ID_FILE_PRINT_SETUP = 57606;
// Recent file n, counted from zero, is 57616 + n, so the eighth is 57616 + 7 = 57623. Those
// numbers are taken even though only the first has a name.
inline constexpr int ID_FILE_MRU_FILE1 = 57616;  // the recent files are 57616 ... 57623
inline constexpr int ID_APP_ABOUT = 57664;
// Unlike the other application commands here, this one is numbered among the program's own ids,
// directly after ID_SIM_CVFITTING (32998).
inline constexpr int ID_HELP_OLDHELP = 32999;
}  // namespace AppIds

// One row of the command table. It is a plain aggregate filled by position, and its last two
// members are both bool, so swapping them in a row still compiles and silently changes who answers
// the command.
struct DocCommandInfo {
    // An id appears in one row only, so the first match of a search is the only one. Rows stand in
    // menu order (33112, 57603, 57604, 57607, 32841, ...), so a binary search by id would fail.
    int id;
    // Slashes part the levels, but an item's own text may hold one: "&Control/&Pause / Resume" is
    // a single item on the Control menu, while "Circuit/Move/Right" really has three levels.
    // Splitting at each slash breaks the first, and splitting only at the first slash leaves
    // "Move/Right" whole.
    const char* menuPath;
    // Either half may be absent. "\nOpen" has a tooltip and no status prompt, "Reset the time to
    // zero" has no newline and so no tooltip, and "" has neither. Rows without help use an empty
    // string, not a null pointer.
    const char* prompt;
    // When false, the row is there only for its state answer, as for Print; finding an id in the
    // table is therefore not enough to conclude that the document will carry the command out.
    bool hasHandler;  // the document handles the command
    // Independent of hasHandler: Save has a handler only, Close a state answer only, and Smooth
    // both. A row with neither flag would serve no purpose, and the table holds none.
    bool hasUpdate;   // the document answers its state
};

// Every command the document's table holds, in menu order.
inline constexpr DocCommandInfo kDocCommands[] = {
    {AppIds::ID_FILE_OPEN_DATA, "&File/&Open...", "\nOpen", true, false},
    {AppIds::ID_FILE_SAVE, "&File/&Save", "", true, false},
    {AppIds::ID_FILE_SAVE_AS, "&File/Save &As...", "\nSave As", true, true},
    {AppIds::ID_FILE_PRINT, "&File/&Print...", "\nPrint", false, true},
    {AppIds::ID_FILE_LISTDATAFILE, "&File/List Data File", "", true, true},
    {AppIds::ID_FILE_CONVERTTOTEXT, "&File/Convert to Text...", "", true, true},
    {AppIds::ID_FILE_TEXTFILEFORMAT, "&File/Text File Format...", "", true, true},
    {AppIds::ID_FILE_DELETE, "&File/Delete...", "", true, true},
    {AppIds::ID_FILE_PRINTMULTIPLEFILES, "&File/Print Multiple Files...", "", true, true},
    {AppIds::ID_FILE_RETRIEVE, "&File/Retrieve", "", true, true},
    {AppIds::ID_FILE_UPDATEINSTRUMENTPROGRAM, "&File/Update Instrument Program", "", true, true},
    {AppIds::ID_FILE_IMPORTTEXTFILE, "&File/Import Text File...", "", true, true},
    {AppIds::ID_FILE_SEND_MAIL, "&File/Sen&d...", "", true, false},
    {AppIds::ID_FILE_CLOSE, "&File/&Close", "", false, true},
    {AppIds::ID_FILE_PRINT_PREVIEW, "&File/Print Pre&view", "", false, true},
    {AppIds::ID_APP_EXIT, "&File/E&xit", "", false, true},
    {AppIds::ID_WINDOW_NEW, "&Window/&New Window", "", false, true},
    {AppIds::ID_SETUP_TECHNIQUE, "&Setup/&Technique...", "Select an electrochemical technique\nTechnique", true, true},
    {AppIds::ID_SETUP_PARAMETERS, "&Setup/&Parameters...", "Enter experimental parameters\nParameters", true, true},
    {AppIds::ID_SETUP_SYSTEM, "&Setup/&System...", "Adjust system parameters\nSystem Setup", true, true},
    {AppIds::ID_SETUP_HARDWARETEST, "&Setup/&Hardware Test", "Test the system hardware\nHardware Test", true, true},
    {AppIds::ID_CONTROL_RUNEXPERIMENT, "&Control/&Run Experiment", "Run experiment\nRun", true, false},
    {AppIds::ID_CONTROL_PAUSERESUME, "&Control/&Pause / Resume", "Pause or resume experiment\nPause/Resume", true, true},
    {AppIds::ID_CONTROL_STOPRUN, "&Control/&Stop Run", "Stop running experiment\nStop", true, true},
    {AppIds::ID_CONTROL_REVERSESCAN, "&Control/Re&verse Scan", "Reverse scan direction in CV\nReverse Scan", true, true},
    {AppIds::ID_CONTROL_ZEROCURRENT, "&Control/&Zero Current", "Bias current to zero\nZero Current", true, true},
    {AppIds::ID_CONTROL_ZEROTIME, "&Control/Zero &Time", "Reset the time to zero", true, true},
    {AppIds::ID_CONTROL_REPETITIVERUNS, "&Control/Repetitive Runs...", "Run a series of experiments\nRepetitive Runs", true, true},
    {AppIds::ID_CONTROL_RUNSTATUS, "&Control/Run Status...", "Set certain conditions for running experiment\nRun Status", true, true},
    {AppIds::ID_CONTROL_MULTIPLEXER, "&Control/&Multiplexer...", "Run experiment with multiplexer", true, true},
    {AppIds::ID_CONTROL_MACROCOMMAND, "&Control/Macro Command...", "\nMacro", true, true},
    {AppIds::ID_CONTROL_OPENCIRCUITPOTENTIAL, "&Control/Open Circuit Potential", "", true, true},
    {AppIds::ID_CONTROL_IRCOMPENSATION, "&Control/iR Compensation...", "\niR Comp", true, true},
    {AppIds::ID_CONTROL_CELL, "&Control/&Cell...", "\nCell", true, true},
    {AppIds::ID_CONTROL_PRECONDITIONING, "&Control/Preconditioning...", "", true, true},
    {AppIds::ID_CONTROL_ROTATINGDISKELECTRODE, "&Control/Rotating Disk Electrode...", "", true, true},
    {AppIds::ID_CONTROL_STRIPPINGMODE, "&Control/Stripping Mode...", "", true, true},
    {AppIds::ID_CONTROL_STEPFUNCTIONS, "&Control/Step Functions...", "", true, true},
    {AppIds::ID_CONTROL_FILTERSETTING, "&Control/&Filter Setting...", "\nFilter", true, true},
    {AppIds::ID_CONTROL_SECMPROBE, "&Control/SECM Probe ...", "", true, true},
    {AppIds::ID_CONTROL_OTHER, "&Control/&Other...", "", true, true},
    {AppIds::ID_GRAPHICS_PRESENTDATAPLOT, "&Graphics/&Present Data Plot", "\nData Plot", true, true},
    {AppIds::ID_GRAPHICS_OVERLAYPLOTS, "&Graphics/New &Overlay Plots...", "", true, true},
    {AppIds::ID_GRAPHICS_PARALLELPLOTS, "&Graphics/New P&arallel Plots...", "", true, true},
    {AppIds::ID_GRAPHICS_ADDDATATOPARALLEL, "&Graphics/Add Data to Parallel...", "", true, true},
    {AppIds::ID_GRAPHICS_ADDDATATOOVERLAY, "&Graphics/Add Data to Overlay...", "", true, true},
    {AppIds::ID_GRAPHICS_ZOOMIN, "&Graphics/&Zoom In", "\nZoom", true, true},
    {AppIds::ID_GRAPHICS_MANUALRESULTS, "&Graphics/&Manual Results", "\nManual Results", true, true},
    {AppIds::ID_GRAPHICS_PEAKDEFINITION, "&Graphics/Peak &Definition...", "\nPeak Definition", true, true},
    {AppIds::ID_GRAPHICS_XYPLOT, "&Graphics/&X-Y Plot...", "", true, true},
    {AppIds::ID_GRAPHICS_PEAKPARAMETERPLOT, "&Graphics/Peak Parameter Plot", "", true, true},
    {AppIds::ID_GRAPHICS_SEMILOGPLOT, "&Graphics/&Semilog Plot", "", true, true},
    {AppIds::ID_GRAPHICS_GRAPHOPTIONS, "&Graphics/&Graph Options...", "\nGraph Option", true, true},
    {AppIds::ID_GRAPHICS_COLORANDLEGEND, "&Graphics/&Color and Legend", "\nColor", true, true},
    {AppIds::ID_GRAPHICS_FONT, "&Graphics/&Font...", "\nFont", true, true},
    {AppIds::ID_GRAPHICS_COPYTOCLIPBOARD, "&Graphics/Copy to Clip&board", "\nClipboard", true, false},
    {AppIds::ID_GRAPHICS_SPECIALPLOTS, "&Graphics/Special Plots...", "", true, true},
    {AppIds::ID_GRAPHICS_REPLOTOVERLAY, "&Graphics/Replot Overlay", "", true, true},
    {AppIds::ID_GRAPHICS_REPLOTPARALLEL, "&Graphics/Replot Parallel", "", true, true},
    {AppIds::ID_GRAPHICS_MANAGEOVERLAY, "&Graphics/Manage Overlay...", "", true, true},
    {AppIds::ID_GRAPHICS_MANAGEPARALLEL, "&Graphics/Manage Parallel...", "", true, true},
    {AppIds::ID_GRAPHICS_TESTVTK, "", "", true, true},  // on no menu
    {AppIds::ID_DATAPROC_SMOOTH, "&DataProc/&Smooth...", "\nSmooth", true, true},
    {AppIds::ID_DATAPROC_DERIVATIVES, "&DataProc/&Derivatives...", "\nDerivative", true, true},
    {AppIds::ID_DATAPROC_INTEGRATION, "&DataProc/&Integration...", "", true, true},
    {AppIds::ID_DATAPROC_SEMIINTEG, "&DataProc/Semiinteg and Semideriv...", "\nConvolution", true, true},
    {AppIds::ID_DATAPROC_INTERPOLATION, "&DataProc/Interpolation...", "", true, true},
    {AppIds::ID_DATAPROC_LINEARBASELINE, "&DataProc/Linear Baseline Correction...", "", true, true},
    {AppIds::ID_DATAPROC_POINTREMOVING, "&DataProc/Data Point Removing...", "", true, true},
    {AppIds::ID_DATAPROC_POINTMODIFYING, "&DataProc/Data Point Modifying...", "", true, true},
    {AppIds::ID_DATAPROC_BACKGROUNDSUBTRACTION, "&DataProc/Background Subtraction...", "", true, true},
    {AppIds::ID_DATAPROC_SIGNALAVERAGING, "&DataProc/Signal Averaging...", "", true, true},
    {AppIds::ID_DATAPROC_MATHOPERATION, "&DataProc/Mathematical Operation...", "", true, true},
    {AppIds::ID_DATAPROC_FOURIERSPECTRUM, "&DataProc/Fourier Spectrum...", "", true, true},
    {AppIds::ID_DATAPROC_BASELINEFITTING, "&DataProc/Baseline Fitting && Subtraction...", "\nBaseline Fitting and Subtraction", true, true},
    {AppIds::ID_ANALYSIS_CALIBRATIONCURVE, "&Analysis/&Calibration Curve...", "", true, true},
    {AppIds::ID_ANALYSIS_STANDARDADDITION, "&Analysis/&Standard Addition...", "", true, true},
    {AppIds::ID_ANALYSIS_DATAFILEREPORT, "&Analysis/&Data File Report...", "", true, true},
    {AppIds::ID_ANALYSIS_TIMEDEPENDENCE, "&Analysis/&Time Dependence...", "", true, true},
    {AppIds::ID_ANALYSIS_SPECIALANALYSIS, "&Analysis/S&pecial Analysis...", "", true, true},
    {AppIds::ID_SIM_MECHANISM, "S&im/&Mechanism...", "", true, true},
    {AppIds::ID_SIM_CVSIMULATE, "S&im/CV &Simulate", "", true, true},
    {AppIds::ID_SIM_CVFITTING, "S&im/CV &Fitting", "", true, true},
    {AppIds::ID_VIEW_DATAINFORMATION, "&View/Data &Information...", "", true, true},
    {AppIds::ID_VIEW_DATALISTING, "&View/Data &Listing...", "\nData List", true, true},
    {AppIds::ID_VIEW_EQUATIONS, "&View/&Equations...", "", true, true},
    {AppIds::ID_VIEW_CLOCK, "&View/&Clock...", "", true, true},
    {AppIds::ID_VIEW_PROBESTATUS, "&View/SECM Probe Status...", "", true, true},
    {AppIds::ID_VIEW_TOOLBAR, "&View/&Toolbar", "", true, false},
    {AppIds::ID_VIEW_STATUS_BAR, "&View/&Status Bar", "", true, false},
    {AppIds::ID_CHANNEL_CH1, "&Channel/Ch &1", "Set to Channel 1\nCh 1", true, true},
    {AppIds::ID_CHANNEL_CH2, "&Channel/Ch &2", "Set to Channel 2\nCh 2", true, true},
    {AppIds::ID_CHANNEL_CH3, "&Channel/Ch &3", "Set to Channel 3\nCh 3", true, true},
    {AppIds::ID_CHANNEL_CH4, "&Channel/Ch &4", "Set to Channel 4\nCh 4", true, true},
    {AppIds::ID_CHANNEL_CH5, "&Channel/Ch &5", "Set to Channel 5\nCh 5", true, true},
    {AppIds::ID_CHANNEL_CH6, "&Channel/Ch &6", "Set to Channel 6\nCh 6", true, true},
    {AppIds::ID_CHANNEL_CH7, "&Channel/Ch &7", "Set to Channel 7\nCh 7", true, true},
    {AppIds::ID_CHANNEL_CH8, "&Channel/Ch &8", "Set to Channel 8\nCh 8", true, true},
    {AppIds::ID_CHANNEL_ALLCH, "&Channel/&All Ch", "Set to All Channels\nAll Ch", true, true},
    {AppIds::ID_CIRCUIT_UNDO, "Circuit/Undo", "\nUndo", true, false},
    {AppIds::ID_CIRCUIT_REDO, "Circuit/Redo", "\nRedo", true, false},
    {AppIds::ID_CIRCUIT_MODELCIRCUIT, "Circuit/Model Circuit", "\nModel Circuit", true, false},
    {AppIds::ID_CIRCUIT_MOVE, "Circuit/Move", "\nMove", true, false},
    {AppIds::ID_CIRCUIT_CLEAR, "Circuit/Clear", "\nClear", true, false},
    {AppIds::ID_CIRCUIT_CUT, "Circuit/Cut", "\nCut", true, false},
    {AppIds::ID_CIRCUIT_RESISTANCE, "Circuit/Resistance", "\nResistance", true, false},
    {AppIds::ID_CIRCUIT_CAPACITANCE, "Circuit/Capacitance", "\nCapacitance", true, false},
    {AppIds::ID_CIRCUIT_INDUCTANCE, "Circuit/Inductance", "\nInductance", true, false},
    {AppIds::ID_CIRCUIT_WARBURG, "Circuit/Warburg Impedance", "\nWarburg Impedance", true, false},
    {AppIds::ID_CIRCUIT_CPE, "Circuit/Constant Phase Element", "\nConstant Phase Element", true, false},
    {AppIds::ID_CIRCUIT_COLECOLE, "Circuit/Cole-Cole", "\nCole-Cole", true, false},
    {AppIds::ID_CIRCUIT_COLEDAVIDSON, "Circuit/Cole-Davidson", "\nCole-Davidson", true, false},
    {AppIds::ID_CIRCUIT_OPENFLD, "Circuit/Open Finite Length Diffusion", "\nOpen Finite Length Diffusion", true, false},
    {AppIds::ID_CIRCUIT_FLD, "Circuit/Finite Length Diffusion", "\nFinite Length Diffusion", true, false},
    {AppIds::ID_CIRCUIT_GERISCHER, "Circuit/Gerischer Impedance", "\nGerischer Impedance", true, false},
    {AppIds::ID_CIRCUIT_READIMP, "Circuit/Read .imp File", "\nRead .imp File", true, false},
    {AppIds::ID_CIRCUIT_SAVEIMP, "Circuit/Save .imp File", "\nSave .imp File", true, false},
    {AppIds::ID_CIRCUIT_PARAM, "Circuit/Param", "\nParam", true, false},
    {AppIds::ID_CIRCUIT_SIMULATE, "Circuit/Simulate", "\nSimulate", true, false},
    {AppIds::ID_CIRCUIT_FITTING, "Circuit/Fitting", "\nFitting", true, false},
    {AppIds::ID_CIRCUIT_FITTINGSTOP, "Circuit/Fitting Stop", "\nFitting Stop", true, false},
    {AppIds::ID_CIRCUIT_EXIT, "Circuit/Exit", "\nExit", true, false},
    {AppIds::ID_CIRCUIT_RIGHT, "Circuit/Move/Right", "", true, false},
    {AppIds::ID_CIRCUIT_LEFT, "Circuit/Move/Left", "", true, false},
    {AppIds::ID_CIRCUIT_UP, "Circuit/Move/Up", "", true, false},
    {AppIds::ID_CIRCUIT_DOWN, "Circuit/Move/Down", "", true, false},
    {AppIds::ID_CIRCUIT_MODEL1, "Circuit/Model Circuit/1 R(C|(RW))", "", true, false},
    {AppIds::ID_CIRCUIT_MODEL2, "Circuit/Model Circuit/2 R(C|R)", "", true, false},
    {AppIds::ID_CIRCUIT_MODEL3, "Circuit/Model Circuit/3 R(C|R)O", "", true, false},
    {AppIds::ID_CIRCUIT_MODEL4, "Circuit/Model Circuit/4 R(C|R)W", "", true, false},
    {AppIds::ID_CIRCUIT_MODEL5, "Circuit/Model Circuit/5 C|(R(C|R))", "", true, false},
    {AppIds::ID_CIRCUIT_MODEL6, "Circuit/Model Circuit/6 R(C|(R(C|R)))", "", true, false},
    {AppIds::ID_CIRCUIT_MODEL7, "Circuit/Model Circuit/7 R(Q|(R(C|R)))", "", true, false},
    {AppIds::ID_CIRCUIT_MODEL8, "Circuit/Model Circuit/8 R(Q|(R(Q|R)))", "", true, false},
    {AppIds::ID_CIRCUIT_MODEL9, "Circuit/Model Circuit/9 R(C|R)(C|R)", "", true, false},
    {AppIds::ID_CIRCUIT_MODELA, "Circuit/Model Circuit/A C|(R(L|R))", "", true, false},
    {AppIds::ID_CIRCUIT_REARRANGE1, "Circuit/ReArrangement/1", "", true, false},
    {AppIds::ID_CIRCUIT_REARRANGE2, "Circuit/ReArrangement/2", "", true, false},
    {AppIds::ID_CIRCUIT_REARRANGE3, "Circuit/ReArrangement/3", "", true, false},
    {AppIds::ID_CIRCUIT_MODESWITCH, "Circuit/ReArrangement", "", true, false},
};
