#pragma once
// What the walker drives: the documents of the whole program with a view on an off-screen
// surface, the scripted dialogs and the software instrument served in process on the virtual
// clock; and the walker's own model of what the user has open, kept from the commands given,
// never read back from the program. Apply() gives one step and checks every invariant after
// it; a broken invariant throws WalkFailure naming it.
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "testing/run/DocOnInstrument.h"
#include "testing/walk/WalkStep.h"

namespace Walk {

struct WalkFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The corpus: run files of the offered techniques with their areas, in bin, CSV and text.
struct CorpusFile {
    std::string path;
    int technique = 0;
    float area = 0;
};
const std::vector<CorpusFile>& Corpus();

// The run parameters a file must carry from the data it holds.
struct RunParams {
    std::map<std::string, double> values;
    bool operator==(const RunParams& o) const { return values == o.values; }
};

// What the walker knows of the open document, from the commands it gave.
struct Model {
    bool hasData = false;
    int technique = -1;
    float area = 0;            // the area the data carry or the user typed
    bool currentDensity = false;
    RunParams dataParams;      // the parameters of the run or file the data came from
    std::vector<float> storedX, storedY;  // the stored values, bit for bit
    // Half-orders of the processing shown: a derivative -2, an integral +2, a semi-derivative
    // -1, a semi-integral +1; known only while the walker can follow it.
    bool orderKnown = true;
    int storedOrder = 0, shownOrder = 0;
    bool unstoredShown = false;  // a result shown that the stored data do not hold
    std::map<int, std::string> titleOfOrder;  // Y titles seen for each net order, this document
};

class World : public DocOnInstrument {
public:
    World();
    ~World() override;
    void TestBody() override {}
    void Begin();
    void End();
    // Gives the step (a command the program greys is skipped) and checks the invariants.
    void Apply(const Step& step);
    // Steps given (not skipped) so far; used by the long walk's count.
    int Given() const { return m_given; }

private:
    CEcDoc& Doc() { return *doc; }
    void NewDocument();
    bool Offered(int id);
    // Commands.
    void Open(const Step& s);
    void RunTechnique(const Step& s, bool cv);
    void Process(const Step& s);
    void PresentData();
    void GraphOptions(const Step& s);
    void Zoom(const Step& s);
    void Cursor(const Step& s);
    void Listing();
    void SaveAs(const Step& s);
    void Parameters(const Step& s);
    void Paint();
    // The model taken from the data the document now holds (after an open or a run).
    void TakeModelFromData();
    // Invariants.
    void CheckAfter(const Step& s, const struct DocDigest& before);
    void CheckStored();
    void CheckDataParams();
    void CheckDrawnIsListed();
    void CheckTitles();
    [[noreturn]] void Fail(const std::string& invariant, const std::string& detail);

    std::string ListingText();
    Model m;
    int m_given = 0;
    std::string m_lastListing;
    int m_saves = 0;
};

}  // namespace Walk
