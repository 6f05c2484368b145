#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/DrawContext.h"  // RECT

// Control ids of the frame's bars and the frame's own commands.
namespace BarIds {
inline constexpr int kMainToolbar = 59392;
inline constexpr int kMenuBar = 59398;
inline constexpr int kStatusBar = 59393;
inline constexpr int kSimToolbar = 412;
inline constexpr int kDocumentMenu = 738;  // menu resource of the data-set windows
inline constexpr int kCustomize = 33000;
inline constexpr int kContextHelp = 57669;
inline constexpr int kHelp = 57670;
inline constexpr int kHelpFinder = 57667;
inline constexpr int kDefaultHelp = 57671;
inline constexpr int kWindowManager = 216;
inline constexpr int kNextWindow = 33038;
inline constexpr int kPrevWindow = 33039;
inline constexpr int kNextPane = 57680;
inline constexpr int kPrevPane = 57681;
inline constexpr int kCopy = 57634;
inline constexpr int kCut = 57635;
inline constexpr int kPaste = 57637;
inline constexpr int kUndo = 57643;
inline constexpr int kLastRuledCommand = 33128;  // the button rules leave higher ids alone
inline constexpr int kMenuModels = 415;
inline constexpr int kMenuMove = 414;
inline constexpr int kMenuReArrangement = 33005;
}  // namespace BarIds

// Texts of the frame and its bars.
namespace BarTexts {
inline constexpr const char* kMainToolbar = "Main Toolbar";
inline constexpr const char* kSimToolbar = "Simulation Toolbar";
inline constexpr const char* kCustomizeButton = "Customize...";
inline constexpr const char* kWindowsItem = "&Windows...";
inline constexpr const char* kIdlePrompt = "For Help, press F1";
inline constexpr const char* kProfileName = "MFCToolBar_";
}  // namespace BarTexts

// One toolbar button: a command (0 = separator), shown as image or as text only, or a
// drop-down menu button with the items of a menu.
struct ToolButton {
    int id = 0;
    std::string text;
    bool textOnly = false;
    bool menuButton = false;
    int menuId = 0;
    std::vector<std::pair<int, std::string>> menuItems;
    bool operator==(const ToolButton&) const = default;
};

// Where a bar stands: the pane keys of the bar layout.
struct PaneState {
    int id = 0;
    RECT recentFloat{}, recentDocked{};
    uint32_t alignment = 8192;  // dock side bits; top 8192, bottom 32768, left 4096, right 16384
    int rowIndex = 0;
    int floating = 0;
    int mruWidth = 32767;
    int pinState = 0;
    int visible = 1;
};

inline constexpr uint32_t kAlignLeft = 0x1000;
inline constexpr uint32_t kAlignTop = 0x2000;
inline constexpr uint32_t kAlignRight = 0x4000;
inline constexpr uint32_t kAlignBottom = 0x8000;

// A toolbar as a list of buttons: the toolkit renders it, the rules below change it.
struct ToolBarModel {
    int id = 0;
    std::string name;
    std::vector<ToolButton> buttons;
    std::vector<ToolButton> original;  // the contents as built (what a restore reloads)
    std::vector<int> resetItems;       // the reset-state list (OrigResetItems)
    bool textLabels = false;           // text labels under images
    PaneState pane;
    int IndexOf(int id) const;
};

// The menu bar's layout: its top-level menu titles per menu resource.
struct MenuBarModel {
    std::map<int, std::vector<std::string>> menus;     // resource id -> titles in order
    std::map<int, std::vector<std::string>> original;  // as built
    std::map<int, std::vector<std::string>> resetItems;
    PaneState pane;
};

// Class-wide toolbar switches and the per-command invocation counter.
struct ToolBarParameters {
    int tooltips = 1, shortcutKeys = 1, largeIcons = 0;
    std::map<int, uint32_t> usage;
};
ToolBarParameters& BarParameters();

struct Accelerator {
    const char* keys;  // "Ctrl+PgDown"
    int command;
};

// The button rules and contents of the frame's toolbars.
class CToolBarQEL {
public:
    static bool IsRemovedOnReset(int command);
    static bool IsLockedOnReset(int command);
    static bool IsShownAsText(int command);
    static bool IsDropDown(int command);

    // The command's string: "status prompt\ntooltip" (frame commands and the document's).
    static std::string CommandString(int command);
    static std::string Tooltip(int command);        // the part after the first line feed
    static std::string StatusPrompt(int command);   // the part before it
    // The label of a text-only button: the shorter part around the first line feed (the
    // part after on a tie), the whole string without one.
    static std::string ButtonText(const std::string& commandString);

    static std::vector<ToolButton> MainToolbarContents();
    static std::vector<ToolButton> SimulationToolbarContents();
    // Items of a drop-down command's menu; empty for none.
    static std::vector<std::pair<int, std::string>> DropDownItems(int command);
    static std::string DropDownText(int command);
    static const std::vector<Accelerator>& Accelerators();

    // Commands whose buttons customisation may not move or remove.
    static std::vector<int>& NonEditableCommands();

    static void OnReset(ToolBarModel& bar);
    static void ApplyButtonRules(ToolBarModel& bar);

    // Bar layout in the INI profile. `known` tells whether a command id exists.
    using KnownCommand = std::function<bool(int)>;
    static std::string SectionName(const std::string& profile, int barId, int resource);
    static int SaveParameters(const std::string& profile);
    static int LoadParameters(const std::string& profile);
    static int SaveState(const ToolBarModel& bar, const std::string& profile);
    static int LoadState(ToolBarModel& bar, const std::string& profile, const KnownCommand& known);
    static int SaveMenuState(const MenuBarModel& bar, const std::string& profile);
    static int LoadMenuState(MenuBarModel& bar, const std::string& profile);

    // Blob codecs (documented in docs/bar-layout.md). Decoders answer 0 on a malformed blob.
    static std::vector<uint8_t> EncodeIds(const std::vector<int>& ids);
    static int DecodeIds(const std::vector<uint8_t>& blob, std::vector<int>& ids);
    static std::vector<uint8_t> EncodeButtons(const std::vector<ToolButton>& buttons);
    static int DecodeButtons(const std::vector<uint8_t>& blob, std::vector<ToolButton>& buttons);
    static std::vector<uint8_t> EncodeUsage(const std::map<int, uint32_t>& usage);
    static int DecodeUsage(const std::vector<uint8_t>& blob, std::map<int, uint32_t>& usage);
    static std::vector<uint8_t> EncodeTitles(const std::vector<std::string>& titles);
    static int DecodeTitles(const std::vector<uint8_t>& blob, std::vector<std::string>& titles);

    // Rebuilds a button of a command with its text or menu (what the toolbar shows for an id).
    static ToolButton MakeButton(int command);
};
