#pragma once
#include <functional>
#include <string>

#include "platform/Dialog.h"
#include "catalogue/TechniqueCatalogue.h"

// "Electrochemical Techniques": picks the technique of the next run from a flat list or a
// category tree. The same object carries the technique gate, which every place that brings
// a technique id into a document asks; for that it is constructed and never shown.
class CM2360 : public Dialog {
public:
    static constexpr int kNone = 65537;  // a category node, or no row
    static constexpr int kRowCount = TechniqueCatalogue::kOfferedCount;
    static constexpr int kCategoryCount = 7;
    enum Ids {
        IDC_SELECTION = 349,
        IDC_LIST = 1120,
        IDC_TREE = 1721,
        IDC_POLAROGRAPHIC = 122,
        IDC_VIEWASTREE = 1722,
        IDC_SHOWONSTARTUP = 1712,
        IDC_SHOWONNEWDOC = 1717,
        IDC_USECURRENT = 1714,
        IDC_ALWAYSSHOWPARAMS = 1715,
        IDC_RUNNOW = 1713,
        IDC_TECHHELP = 1723,
        IDC_HELP = 9,
    };

    CM2360();
    ~CM2360() override;

    // Gate and conversions.
    int IsListedTechnique() const;
    void TechniqueToIndex();
    void IndexToTechnique();
    static int GetCategoryItem(int id);  // category index 0..6 of the id
    std::string GetTechniqueText(int id) const;
    int GetHelpContext() const;

    // Settings.
    static int GetShowOnStartup();
    static int GetShowOnNewDocument();
    static int GetRunNow();
    static int GetAlwaysShowParams();
    static int GetDefaultTechnique();

    // Dialog.
    int DoModal() override;
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCommand(int id) override;
    void OnSelChange(int id) override;
    void OnDblClk(int id) override;
    void DestroyWindow();
    void OnPolarographicMode();
    void OnTechHelp();

    // Where technique help comes from: the help file path, empty when technique help is
    // unavailable (old help format or a missing file). The default asks the application.
    static void SetHelpSource(std::function<std::string()> source);

    int m_bPolarographic = 0;
    int m_bPolarographicApplies = 0;
    int m_bStripping = 0;
    int m_nTechnique = 0;
    int m_nRow = 0;
    int m_bPolarographicAvailable = 1;
    int m_bUseCurrentOnStartup = 0;
    int m_bViewAsTree = 0;
    int m_bHelpRequested = 0;
    int m_bHelpShown = 0;
    int m_bForceHelp = 0;
    int m_hHelpWindow = 0;
    // Rows the list and the tree show (the layout the host gives them).
    int m_nVisibleRows = 0;

private:
    int GetSelectedRow();
    void BuildCategoryTree();
    void RestoreCategoryExpansion();
    void SaveCategoryExpansion();
    void RefreshItemTexts();
    void SelectTechniqueInTree();
    void SelectTechniqueInList();
    void UpdateSelectionText();
    void UpdatePolarographicCheck();
    void ShowListOrTree();
    void ShowTechniqueHelp();
    void SelectFromRow();
    static std::string HelpFile();
};
