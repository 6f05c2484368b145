/*
 * Draws the voltammogram fixture after one graph settings command has run through its dialog. The
 * scene name selects the command; scripted answers are queued first, the command is invoked on the
 * document, and a view then draws the result. Because the commands write process-wide settings, a
 * guard object takes a snapshot before the command and puts it back once the drawing is done.
 */
#include "testing/plot/StyleScenes.h"

#include "app/AppIds.h"
#include "app/ConfigFile.h"
#include "app/EcDoc.h"
#include "app/Globals.h"
#include "platform/HeadlessDialogHost.h"
#include "platform/ScriptedUi.h"
#include "plot/EcView.h"
#include "testing/plot/ViewScenes.h"
#include "plot/interact/InteractTable.h"

using namespace Interact;

namespace {

// Every setting of the configuration file, and the few that live only for the session.
class StylesKept {
public:
    // The snapshot covers fields of the document as well as global ones, so it has to be taken
    // before a command runs, and the document must outlive this object.
    explicit StylesKept(CEcDoc& doc)
        : m_doc(doc),
          m_bytes(ConfigBytes(ConfigFieldsOf(doc))),
          m_yFreeze(GraphPrefs().yFreezeDuringRun),
          m_timeDisplay(GraphPrefs().cvTimeDisplay),
          m_overlay(GraphPrefs().applyToOverlay) {}
    ~StylesKept() {
        ReadConfigBytes(m_bytes, ConfigFieldsOf(m_doc));
        GraphPrefs().yFreezeDuringRun = m_yFreeze;
        GraphPrefs().cvTimeDisplay = m_timeDisplay;
        GraphPrefs().applyToOverlay = m_overlay;
    }
    // A copy would write the snapshot back a second time when it is destroyed.
    StylesKept(const StylesKept&) = delete;
    StylesKept& operator=(const StylesKept&) = delete;

private:
    CEcDoc& m_doc;
    std::vector<uint8_t> m_bytes;
    int m_yFreeze, m_timeDisplay, m_overlay;
};

// Six text styles a user might pick: other faces, weights, effects, sizes and colours.
void QueueFonts(ScriptedUi& ui) {
    struct Pick {
        const char* face;
        int weight;
        bool italic, underline;
        int points;
        COLORREF color;
    };
    // clang-format off
    const Pick picks[6] = {
        {"Liberation Sans",   700, false, false, 10, RGB(0, 0, 0)},
        {"Liberation Serif",  400, true,  false, 18, RGB(128, 0, 128)},
        {"Liberation Mono",   700, false, true,  14, RGB(0, 0, 255)},
        {"Liberation Serif",  400, true,  false,  9, RGB(0, 128, 0)},
        {"Liberation Sans",   600, false, false,  9, RGB(255, 0, 0)},
        {"Liberation Mono",   400, false, false, 11, RGB(0, 128, 128)},
    };
    // clang-format on
    for (const Pick& p : picks) {
        ScriptedUi::FontAnswer a;
        a.ok = true;
        a.font.faceName = p.face;
        a.font.weight = p.weight;
        a.font.italic = p.italic;
        a.font.underline = p.underline;
        // Points to pixels at 96 per inch, where adding 36 rounds to the nearest: 14 points give
        // 1380 / 72 = 19. The minus sign asks for character height rather than cell height.
        a.font.height = -(p.points * 96 + 36) / 72;
        a.font.outPrecision = 3, a.font.clipPrecision = 2, a.font.quality = 1;
        a.color = p.color;
        a.pointTenths = p.points * 10;
        ui.QueueFont(a);
    }
}

}  // namespace

const std::vector<PlotScene>& StyleScenes() {
    // A name added here also needs its own branch in DrawStyleScene, or it is drawn as the graph
    // options scene.
    static const std::vector<PlotScene> scenes = {{"styles-monochrome", 1200, 800, false},
                                                  {"styles-fonts", 1200, 800, false},
                                                  {"graph-options-frozen", 1200, 800, false}};
    return scenes;
}

int DrawStyleScene(const std::string& name, DrawContext& dc) {
    bool known = false;
    for (const PlotScene& s : StyleScenes()) known = known || s.name == name;
    if (!known) return 0;
    std::unique_ptr<CEcDoc> doc = ViewSceneDocument("cv");
    if (!doc) return 0;
    // Declared after the document and before the view, so the settings are restored only after
    // drawing, while the document still exists.
    StylesKept kept(*doc);
    {
        // Answers are queued before Invoke because the dialog opens and closes inside that call.
        ScriptedUi ui;
        if (name == "styles-monochrome") {
            ui.QueueDialog(kCaptionColor, [](HeadlessDialogHost& h) {
                h.Press(kIdMonochrome);
                h.Press(IDOK);
            });
            doc->Commands().Invoke(AppIds::ID_GRAPHICS_COLORANDLEGEND);
        } else if (name == "styles-fonts") {
            QueueFonts(ui);
            ui.QueueDialog(kCaptionFont, [](HeadlessDialogHost& h) {
                // Each press takes the next queued font, so the order of the rows decides which
                // row gets which pick.
                for (const FontRowIds& r : kFontRows) h.Press(r.change);
                h.Press(IDOK);
            });
            doc->Commands().Invoke(AppIds::ID_GRAPHICS_FONT);
        } else {
            ui.QueueDialog(kCaptionGraphOptions, [](HeadlessDialogHost& h) {
                h.SetCheck(253, 1);  // X freeze
                // The frozen range spans the fixture's whole sweep, 0.6 V to -0.2 V and back.
                h.SetText(254, "-0.2");
                h.SetText(255, "0.6");
                h.SetCheck(530, 1);  // current density
                h.SetText(520, "0.0707");
                h.Press(IDOK);
            });
            doc->Commands().Invoke(AppIds::ID_GRAPHICS_GRAPHOPTIONS);
        }
    }
    CEcView view(*doc);
    view.OnDraw(dc);
    return 1;
}
