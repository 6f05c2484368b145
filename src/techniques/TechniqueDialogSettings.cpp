/*
 * Keeps one process-wide set of technique dialog settings and moves it to and from the CM2360
 * profile section. Callers work on the live object through TechniqueSettings; changes reach the
 * profile only when SaveTechniqueDialogSettings runs.
 */
#include "techniques/TechniqueDialogSettings.h"

#include "app/Globals.h"
#include "app/ProfileSection.h"
#include "techniques/TechniqueTexts.h"

namespace {
TechniqueDialogSettings g_settings;

// The process-wide section object "CM2360".
int GetInt(const std::string& key, int def) {
    return g_sectionCM2360.GetInt(key, def);
}
void WriteInt(const std::string& key, int value) {
    g_sectionCM2360.WriteInt(key, value);
}
}  // namespace

TechniqueDialogSettings& TechniqueSettings() {
    return g_settings;
}

void ResetTechniqueDialogSettings() {
    // Assigns in place, so references handed out earlier stay valid and see the defaults. The
    // stored profile is untouched.
    g_settings = TechniqueDialogSettings();
}

void LoadTechniqueDialogSettings() {
    TechniqueDialogSettings& s = g_settings;
    // The current value serves as the fallback, so a missing key leaves the setting as it was.
    s.alwaysShowParams = GetInt(TechText::kKeyAlwaysShowParams, s.alwaysShowParams);
    s.defaultTechnique = GetInt(TechText::kKeyDefaultTechnique, s.defaultTechnique);
    s.runNow = GetInt(TechText::kKeyRunNow, s.runNow);
    s.showOnNewDocument = GetInt(TechText::kKeyShowOnNewDocument, s.showOnNewDocument);
    s.showOnStartup = GetInt(TechText::kKeyShowOnStartup, s.showOnStartup);
    s.viewAsTree = GetInt(TechText::kKeyViewAsTree, s.viewAsTree);

    const std::string list = g_sectionCM2360.GetString(TechText::kKeyCategories, "");
    // Only names followed by a separator count; text after the last one is ignored.
    size_t start = 0;
    for (size_t bar = list.find(TechText::kCategorySeparator); bar != std::string::npos;
         bar = list.find(TechText::kCategorySeparator, start)) {
        const std::string name = list.substr(start, bar - start);
        // Names read here are added to the map or replace their entry; categories already there
        // but not in the list stay. A listed name without its own key gets 0.
        s.expandCategory[name] = GetInt(TechText::kKeyExpandPrefix + name, 0);
        start = bar + 1;
    }
}

void SaveTechniqueDialogSettings() {
    const TechniqueDialogSettings& s = g_settings;
    WriteInt(TechText::kKeyAlwaysShowParams, s.alwaysShowParams);
    WriteInt(TechText::kKeyDefaultTechnique, s.defaultTechnique);
    WriteInt(TechText::kKeyRunNow, s.runNow);
    WriteInt(TechText::kKeyShowOnNewDocument, s.showOnNewDocument);
    WriteInt(TechText::kKeyShowOnStartup, s.showOnStartup);
    WriteInt(TechText::kKeyViewAsTree, s.viewAsTree);
    std::string list;
    for (const auto& [key, value] : s.expandCategory) {
        // The separator follows every name, the last included, because loading drops a name
        // without one. A name must not contain the separator itself, or it would load as two.
        list += key + TechText::kCategorySeparator;
        WriteInt(TechText::kKeyExpandPrefix + key, value);
    }
    g_sectionCM2360.WriteString(TechText::kKeyCategories, list);
}
