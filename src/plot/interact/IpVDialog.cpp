/*
 * Collects the options of the peak parameter plot and the list of data files to read. The dialog
 * closes with success in two ways, and m_bFilesChosen tells the caller which: 1 after Select
 * Files, with m_strFileList and m_nFileCount filled, and 0 after a plain OK. Both store the fields
 * on the way out.
 */
#include "plot/interact/IpVDialog.h"

#include "app/AppTexts.h"
#include "datafile/FileCommands.h"
#include "platform/Ui.h"
#include "plot/interact/FontRow.h"
#include "plot/interact/GraphicsTexts.h"

using namespace Graphics;

CIpV::CIpV() : Dialog(kDlgIpV, kCaptionIpV, 320, 220) {
    const std::vector<std::string> types = {"ip vs S&can Rate", "ip vs &Sqrt (Scan Rate)",
                                            "&Ep vs log (Scan Rate)", "Le&vich Plot (i-sqrt(rpm)",
                                            "&Koutecky-Levich Plot"};
    const std::vector<std::string> known = {
        "Concentration (mol/L) .................", "Electrode Diameter (mm) ............",
        "Kinetic Viscosity (cm^2/s) ............", "Electron Transfer No. ..................",
        "Diffusion Coefficient (cm^2/s) ......"};
    // clang-format off
    AddCheck("&Linear Curve Fitting", kIdIpFit, &m_bFit, 1);
    AddFloat("Ep F&rom (V)", kIdEpFrom, &m_fEpFrom, 2, -10, 10);
    AddFloat("Ep &To (V)", kIdEpTo, &m_fEpTo, 3, -10, 10);
    // The ids stand in the order of the texts in types, and m_iPlotType holds the position, not
    // the id: its default 1 is the square root plot.
    AddRadio(types, {201, 202, 203, 204, 205}, &m_iPlotType, 4);
    AddCheck("Use current at two Es", kIdTwoPotential, &m_bTwoPotential, 5);
    AddFloat("Concentration (mol/L)", kIdKnownFirst + 0, &m_fConcentration, 6, 1e-9, 5);
    AddFloat("Electrode Diameter (mm)", kIdKnownFirst + 1, &m_fDiameter, 7, 1, 20);
    AddFloat("Kinetic Viscosity (cm^2/s)", kIdKnownFirst + 2, &m_fViscosity, 8, 0.001, 0.1);
    AddFloat("Electron Transfer No.", kIdKnownFirst + 3, &m_fElectrons, 9, 0.5, 6);
    AddFloat("Diffusion Coefficient (cm^2/s)", kIdKnownFirst + 4, &m_fDiffusion, 10, 1e-10, 1e-4);
    AddCheck("Intercept = 0", kIdZeroIntercept, &m_bZeroIntercept, 11);
    AddCheck("Report Parameter", kIdReport, &m_bReport, 12);
    // The choices follow the order of the five value fields, so m_iReported = 4 names the
    // diffusion coefficient.
    AddRadio(known, {206, 207, 208, 209, 210}, &m_iReported, 13);
    // clang-format on
    AddButton("Select &Files", kIdSelectFiles);
    AddButton("Help", kIdHelp);
}

void CIpV::OnCommand(int id) {
    if (id == kIdSelectFiles) OnSelectFiles();
    if (id == kIdHelp) ShowDialogHelp(*this);
}

void CIpV::OnOK() {
    // Clears a choice left from an earlier run of the same object, so that OK is not taken for
    // Select Files.
    m_bFilesChosen = 0;
    Dialog::OnOK();
}

void CIpV::OnSelectFiles() {
    // Stores the controls first, since the window test below reads the fields. If that fails, the
    // dialog stays open.
    if (!UpdateData(true)) return;
    // Only a window of zero width is refused; From may lie above To.
    if (m_fEpFrom == m_fEpTo) {
        ShowMessage(AppTexts::kErrors[kErrZeroWindow], "Error",
                    MB_OK | MB_ICONWARNING);
        return;
    }
    std::vector<std::string> paths;
    if (!DataFileDoc::ChooseListableFiles(kTitlePeakFiles, kBinFilter, m_strInitialFolder, paths))
        return;
    // The first file with its folder, the others by name when they share it.
    m_strFileList = paths[0];
    // For a.bin and b.bin in C:\d the list becomes "C:\d\a.bin|b.bin", while a file from another
    // folder keeps its full path. The bar can separate entries because Windows does not allow it
    // in file names.
    const std::string folder = DataFileDoc::FolderOf(paths[0]);
    for (size_t i = 1; i < paths.size(); ++i)
        m_strFileList += "|" + (DataFileDoc::FolderOf(paths[i]) == folder
                                    ? DataFileDoc::FileNameOf(paths[i])
                                    : paths[i]);
    m_nFileCount = int(paths.size());
    m_bFilesChosen = 1;
    // Calls the base class directly: this class's own OnOK would set m_bFilesChosen back to 0.
    Dialog::OnOK();
}
