#pragma once

// Who writes the document's two parameter sets, each writer a token of its own type: the setup
// set (what the next run uses) is written through NextRunParams(SetupWriter::<who>), the data
// set (what describes the data held) through DataSetParams(DataSetWriter::<who>). A file takes a
// writer's token only where the build lets it write as that writer: the places listed for the
// writer in scripts/param-writers compile with QEL_WRITES_SETUP_<who> or QEL_WRITES_DATA_<who>
// (cmake/ParamWriters.cmake), and a write as that writer anywhere else fails to compile.
// scripts/check-layering refuses what the compiler cannot see: such a definition made in the
// source, a cast or a byte copy past the writers.

enum class SetupWho {
    SetupDialog,    // the technique's parameter dialogs, the Control menu's and their rules
    MacroLine,      // a macro's parameter, setting and switch lines
    GraphOptions,   // Graph Options, Axis Options and the plot's display commands
    Run,            // a run, from what it asks the instrument to the parameters it ended with
    DataDescribed,  // a file opened or printed, a simulation, a fit, a processing step or a
                    // retrieval making the setup set describe the data held
    Derivation,     // a derivation of the data set keeping the range and form it shows
    Defaults,       // a new document's defaults, a technique's and the configuration file's
    ChannelStore,   // another channel of a run shown from the channel store
    TestBed,        // a test, a benchmark or a review scene building the document it works on
};

enum class DataSetWho {
    SetupTaken,    // the setup set taken as the data's: a run's end, a simulation, a retrieval
    FileOpened,    // a file opened, and the zero-correction file read
    Simulation,    // a simulation's or a fit's result
    Processing,    // a processing step (also by mouse) or an analysis plot made from the data
    Derivation,    // the derivation of the display from the data and the setup set
    GraphOptions,  // Graph Options, Axis Options, Peak Definition and the display commands
    MacroLine,     // a macro's setting and switch lines
    ChannelStore,  // another channel of a run shown from the channel store
    RecordPage,    // a record's page taking its window's data set, for printing
    Defaults,      // a new document's defaults, a technique chosen anew
    TestBed,       // a test, a benchmark or a review scene building the document it works on
};

template <SetupWho W>
struct SetupWriterToken {};
template <DataSetWho W>
struct DataSetWriterToken {};

// Whether this file may write as the writer: only where its compile definition says so.
template <SetupWho W>
inline constexpr bool kWritesSetupAs = false;
template <DataSetWho W>
inline constexpr bool kWritesDataSetAs = false;

#define QEL_WRITER_HERE_SETUP(who) \
    template <>                    \
    inline constexpr bool kWritesSetupAs<SetupWho::who> = true;
#define QEL_WRITER_HERE_DATA(who) \
    template <>                   \
    inline constexpr bool kWritesDataSetAs<DataSetWho::who> = true;

#ifdef QEL_WRITES_SETUP_SetupDialog
QEL_WRITER_HERE_SETUP(SetupDialog)
#endif
#ifdef QEL_WRITES_SETUP_MacroLine
QEL_WRITER_HERE_SETUP(MacroLine)
#endif
#ifdef QEL_WRITES_SETUP_GraphOptions
QEL_WRITER_HERE_SETUP(GraphOptions)
#endif
#ifdef QEL_WRITES_SETUP_Run
QEL_WRITER_HERE_SETUP(Run)
#endif
#ifdef QEL_WRITES_SETUP_DataDescribed
QEL_WRITER_HERE_SETUP(DataDescribed)
#endif
#ifdef QEL_WRITES_SETUP_Derivation
QEL_WRITER_HERE_SETUP(Derivation)
#endif
#ifdef QEL_WRITES_SETUP_Defaults
QEL_WRITER_HERE_SETUP(Defaults)
#endif
#ifdef QEL_WRITES_SETUP_ChannelStore
QEL_WRITER_HERE_SETUP(ChannelStore)
#endif
#ifdef QEL_WRITES_SETUP_TestBed
QEL_WRITER_HERE_SETUP(TestBed)
#endif

#ifdef QEL_WRITES_DATA_SetupTaken
QEL_WRITER_HERE_DATA(SetupTaken)
#endif
#ifdef QEL_WRITES_DATA_FileOpened
QEL_WRITER_HERE_DATA(FileOpened)
#endif
#ifdef QEL_WRITES_DATA_Simulation
QEL_WRITER_HERE_DATA(Simulation)
#endif
#ifdef QEL_WRITES_DATA_Processing
QEL_WRITER_HERE_DATA(Processing)
#endif
#ifdef QEL_WRITES_DATA_Derivation
QEL_WRITER_HERE_DATA(Derivation)
#endif
#ifdef QEL_WRITES_DATA_GraphOptions
QEL_WRITER_HERE_DATA(GraphOptions)
#endif
#ifdef QEL_WRITES_DATA_MacroLine
QEL_WRITER_HERE_DATA(MacroLine)
#endif
#ifdef QEL_WRITES_DATA_ChannelStore
QEL_WRITER_HERE_DATA(ChannelStore)
#endif
#ifdef QEL_WRITES_DATA_RecordPage
QEL_WRITER_HERE_DATA(RecordPage)
#endif
#ifdef QEL_WRITES_DATA_Defaults
QEL_WRITER_HERE_DATA(Defaults)
#endif
#ifdef QEL_WRITES_DATA_TestBed
QEL_WRITER_HERE_DATA(TestBed)
#endif

#undef QEL_WRITER_HERE_SETUP
#undef QEL_WRITER_HERE_DATA

namespace SetupWriter {
inline constexpr SetupWriterToken<SetupWho::SetupDialog> SetupDialog{};
inline constexpr SetupWriterToken<SetupWho::MacroLine> MacroLine{};
inline constexpr SetupWriterToken<SetupWho::GraphOptions> GraphOptions{};
inline constexpr SetupWriterToken<SetupWho::Run> Run{};
inline constexpr SetupWriterToken<SetupWho::DataDescribed> DataDescribed{};
inline constexpr SetupWriterToken<SetupWho::Derivation> Derivation{};
inline constexpr SetupWriterToken<SetupWho::Defaults> Defaults{};
inline constexpr SetupWriterToken<SetupWho::ChannelStore> ChannelStore{};
inline constexpr SetupWriterToken<SetupWho::TestBed> TestBed{};
}  // namespace SetupWriter

namespace DataSetWriter {
inline constexpr DataSetWriterToken<DataSetWho::SetupTaken> SetupTaken{};
inline constexpr DataSetWriterToken<DataSetWho::FileOpened> FileOpened{};
inline constexpr DataSetWriterToken<DataSetWho::Simulation> Simulation{};
inline constexpr DataSetWriterToken<DataSetWho::Processing> Processing{};
inline constexpr DataSetWriterToken<DataSetWho::Derivation> Derivation{};
inline constexpr DataSetWriterToken<DataSetWho::GraphOptions> GraphOptions{};
inline constexpr DataSetWriterToken<DataSetWho::MacroLine> MacroLine{};
inline constexpr DataSetWriterToken<DataSetWho::ChannelStore> ChannelStore{};
inline constexpr DataSetWriterToken<DataSetWho::RecordPage> RecordPage{};
inline constexpr DataSetWriterToken<DataSetWho::Defaults> Defaults{};
inline constexpr DataSetWriterToken<DataSetWho::TestBed> TestBed{};
}  // namespace DataSetWriter
