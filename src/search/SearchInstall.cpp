/*
 * Plugs the search into the application's and the selector's host slots at start-up. The two
 * adapter classes hold no data and mostly forward to free functions, so the hosts reach the search
 * only through interfaces.
 */
#include "search/SearchInstall.h"

#include "app/AppHost.h"
#include "elements/ElementsHost.h"
#include "foundation/IniFile.h"
#include "search/Filter.h"
#include "search/Replace.h"
#include "search/SearchHitMarks.h"
#include "search/SearchSettingsLoan.h"
#include "selector/SelectorHost.h"
#include "selector/SmartFolders.h"

namespace {

// "Search" is the search dialogs' own, followed by the Search dialog's keys and its history.
class CSearchSettingsHost final : public ISearchSettings
{
public:
    void ExchangeSearchSettings(CSettingsIniFile& file) override { ExchangeSearchDialogSections(file); }
    // The :: picks the free function; the bare name would find this method again and recurse.
    void ExchangeReplaceSettings(CSettingsIniFile& file) override { ::ExchangeReplaceSettings(file); }
};

// The smart folders' filter records are the search's conditions; their sections are the folders'.
class CSmartFolderHosts final : public ISmartFolderHost, public ISmartFolderSettings
{
public:
    std::unique_ptr<CFilterRecord> MakeFilterRecord(unsigned command) override
    {
        return std::make_unique<CFilterCondition>(command);
    }
    // The flag is ignored: every repaint request becomes a rebuild of the folder pane.
    void RepaintFolderPane(bool) override { ElementsHost().folderPane.Get().RequestFolderPaneRebuild(); }
    bool EditFolderProperties(CFolderData& folder, bool isNew) override
    {
        return SelectorHost().folderDialogs.Get().EditFolder(nullptr, folder, isNew);
    }
    int ExchangeFolders(CSettingsIniFile& file, const CSettingsIniFile* previous) override
    {
        return ::ExchangeFolders(file, previous);
    }
    void CreateFoldersFromNames(const std::string& names) override { ::CreateFoldersFromNames(names); }
};

} // namespace

void InstallSearch()
{
    // Static, because the slots are given addresses that must outlive this call.
    static CSearchSettingsHost searchSettings;
    static CSmartFolderHosts smartFolders;
    AppHost().searchSettings.Install(&searchSettings);
    InstallSearchHitMarks(true);
    // One object fills both smart folder slots, each through a different one of its two base
    // interfaces.
    AppHost().smartFolders.Install(&smartFolders);
    SelectorHost().smartFolders.Install(&smartFolders);
}
