#include "dialogs/DialogsInstall.h"

#include <wx/app.h>
#include <wx/filedlg.h>

#include "app/AppSettings.h"
#include "app/Housekeeping.h"
#include "app/ui/AppUiHosts.h"
#include "app/ui/AppWindowUtil.h"
#include "app/ui/ItemWindowHost.h"
#include "app/ui/MainFRM.h"
#include "attachments/RecycleBin.h"
#include "attachments/ui/GridHeaderDlg.h"
#include "calendar/CalendarDataFileHost.h"
#include "database/DatabaseHost.h"
#include "datafiles/ui/RecoveryDlg.h"
#include "dialogs/ui/AutoArchiveDlg.h"
#include "dialogs/ui/CloneVersionDlg.h"
#include "dialogs/ui/CommandDialogs.h"
#include "dialogs/ui/DeleteDlg.h"
#include "dialogs/ui/FoldersDlg.h"
#include "dialogs/ui/DialerDlg.h"
#include "dialogs/ui/GroupConfirmDlg.h"
#include "dialogs/ui/ItemInfoDlg.h"
#include "dialogs/ui/LookupDlg.h"
#include "dialogs/ui/RevertFileDlg.h"
#include "dialogs/ui/InsertSymbolDlg.h"
#include "dialogs/ui/MapWindow.h"
#include "dialogs/ui/NewContextDlg.h"
#include "dialogs/ui/QuickTextDlg.h"
#include "dialogs/ui/SortDlgs.h"
#include "dialogs/ui/TicklerManagerDlg.h"
#include "dialogs/ui/dEncrFileSearch.h"
#include "elements/ElementsHost.h"
#include "foundation/Messages.h"
#include "foundation/UtilFiles.h"
#include "foundation/ui/FileDlg.h"
#include "foundation/ui/dString.h"
#include "app/AppHost.h"
#include "selector/FolderTabs.h"
#include "selector/SelectorHost.h"
#include "topics/TopicsHost.h"
#include "views/ViewsHost.h"
#include "views/ui/TopicNumberingSheet.h"

namespace {

// The note editors' symbol dialog and the context pane's dialog.
class CWxSymbolPicker : public INoteSymbolPicker
{
public:
    bool PickSymbols(std::string& text) override { return ::PickSymbols(text); }
};

class CWxLookupDialog : public IColumnLookupDialog
{
public:
    bool RunLookupDialog(const std::string& caption, const std::vector<std::string>& texts, std::string& text,
                         bool& asDefault) override
    {
        return ::RunLookupDialog(caption, texts, text, asDefault);
    }
};

class CWxContextDialog : public ISelectorContextDialog
{
public:
    bool EditContext(wxWindow* parent, CElementData::CContextID& context, bool isNew, const CFileData* file) override
    {
        return EditContextDialog(parent, context, isNew, file);
    }
};

// The topics' numbering sheet, its question and the sort dialogs over the main window.
class CWxTopicDialogs : public ITopicDialogs
{
public:
    bool AskBulletsAndNumbering(CNumberingRequest& request) override
    {
        return RunTopicNumberingSheet(wxTheApp->GetTopWindow(), request);
    }
    int AskNumberingChange(const std::string& text) override
    {
        return AskNumberingTypeChange(wxTheApp->GetTopWindow(), text);
    }
    bool AskSortSettings(CSortDialogRequest& request) override
    {
        return AskSortSettingsOfProgram(request, &ShowSortDialog);
    }
    bool AskAutoSortSettings(CAutoSortRequest& request) override { return ShowAutoSortDialog(request); }
    int AskGroupConfirm(const std::string& question, const std::string& children, const std::string& descendants,
                        uint32_t shown, uint32_t& checks) override
    {
        return AskGroupConfirmation(question, children, descendants, shown, checks);
    }
};

// The Dial and Item Info commands of the item views.
class CWxItemViewTools : public IItemViewTools
{
public:
    bool IsDialerEnabled() override { return theAppSettings.dialerEnabled; }
    void DialPhoneNumberInText(const std::string& text, int caret) override { ::DialPhoneNumberInText(text, caret); }
    void ShowItemInfo(CElementData* item) override { ShowItemInfoDialog(item); }
};

class CWxRevertFileChooser : public IRevertFileChooser
{
public:
    int ChooseRevertFile(const std::vector<CRevertLine>& lines) override { return ChooseRevertFileLine(lines); }
};

class CDialerSettingsHost : public IDialerSettings
{
public:
    void ExchangeDialerSettings(CSettingsIniFile& file) override { ::ExchangeDialerSettings(file); }
};

// The topic space map hears of the tree's changes.
class CWxTopicMap : public ITopicMap
{
public:
    void OnTopicChildrenChanged(CCollectionData* topic) override { TellMapOfTreeChange(topic); }
    void OnTopicSorted(CCollectionData* topic) override { TellMapOfTreeChange(topic); }
    void BeginTreeUpdate() override { TellMapOfTreeUpdate(true); }
    void EndTreeUpdate() override { TellMapOfTreeUpdate(false); }
};

class CDialogCloneVersions final : public ICloneVersionChooser
{
public:
    int ChooseCloneVersion(const std::vector<CElementData*>& versions) override { return ChooseCloneVersionIndex(versions); }
};

// The data-file questions as dialogs, from any thread.
class CWxDataFileHost : public CCalendarDataFileHost
{
public:
    bool ConfirmAutoArchive(CFileData* file) override { return ConfirmAutoArchiveWithDialog(file); }

    bool AskPassword(const std::string& question, std::string& password) override
    {
        const bool duringSearch = IsSearchRunning();
        const int answer = AskOnUiThread(question, [&] {
            CdEncrFileSearch input(question, duringSearch, DialogParentWindow());
            if (input.Ask() != CdString::IDC_OK)
                return Msg::IdCancel;
            password = input.GetString();
            return Msg::IdOk;
        });
        return answer == Msg::IdOk;
    }

    int AskSearchPassword(const std::string& question, std::string& password) override
    {
        const int answer = AskOnUiThread(question, [&] {
            CdEncrFileSearch input(question, true, DialogParentWindow());
            const int button = input.Ask();
            if (button == CdString::IDC_OK)
                password = input.GetString();
            return button;
        });
        switch (answer) {
        case CdString::IDC_OK: return PA_OK;
        case CdEncrFileSearch::IDC_SKIP_ALL: return PA_SKIP_ALL;
        case CdString::IDC_CANCEL: return PA_CANCEL;
        default: return PA_SKIP;
        }
    }

    bool ShowDataFileDialog(CDataFileDialogRequest& request) override
    {
        const int answer = AskOnUiThread(request.title, [&] {
            // The housekeeping timer waits while the dialog is open.
            RaiseHousekeepingPause();
            const long style = request.saving ? wxFD_OVERWRITE_PROMPT : wxFD_FILE_MUST_EXIST;
            CFileChooser chooser(request.title, request.saving, style, request.folderKind, DialogParentWindow());
            chooser.SetFilter(request.filter);
            chooser.m_path = request.path;
            chooser.m_defaultExtension = request.extension;
            const int chosen = chooser.DoModal();
            LowerHousekeepingPause();
            if (chosen == 0)
                return Msg::IdCancel;
            request.path = chooser.m_path;
            request.chosenFilter = chooser.GetFilterIndex();
            const std::string extension = GetExtension(request.path);
            if (!extension.empty())
                request.extension = extension;
            return Msg::IdOk;
        });
        return answer == Msg::IdOk;
    }

    int AskRecovery(const std::string& path, const std::vector<CRecoverySource>& sources,
                    std::string& sourcePath) override
    {
        const int answer = AskOnUiThread(path, [&] {
            CRecoveryDlg dialog(DialogParentWindow(), path, sources);
            const int result = dialog.DoModal();
            if (result == CRecoveryDlg::IDC_RESTORE)
                sourcePath = dialog.GetChosenSource();
            return result;
        });
        switch (answer) {
        case CRecoveryDlg::IDC_RESTORE: return 0;
        case CRecoveryDlg::IDC_CREATE_NEW: return 1;
        default: return 2;
        }
    }
};

// The delete confirmation and the main window's commands beside the application's element
// services.
class CWxElementHost : public CWxItemWindowHost
{
public:
    void PostCommand(int command) override
    {
        if (auto* frame = dynamic_cast<CMainFrame*>(DialogParentWindow()))
            frame->PostCommand(command);
    }
    void EditTickler(CElementData* item) override { RunTicklerManager(item); }

    int ShowDeleteDialog(CDeleteDialogRequest& request) override
    {
        return AskOnUiThread(request.text, [&] {
            CDeleteDlg box(request.recycleBinPreselected, request.item, DialogParentWindow());
            box.m_message = request.text;
            for (const CMessageButton& button : request.buttons)
                box.AddButton(button.caption, button.id, button.isDefault);
            const int answer = box.DoModal();
            request.createRecycleBin = box.SentToBin();
            return answer;
        });
    }
};

} // namespace

void InstallDialogsWindows()
{
    static CWxDataFileHost dataFiles;
    static CWxElementHost elements;
    static CWxTopicDialogs topicDialogs;
    static CWxTopicMap topicMap;
    static CDialogCloneVersions cloneVersions;
    static CWxSymbolPicker symbols;
    static CWxLookupDialog lookup;
    static CWxContextDialog contextDialog;
    static CWxItemViewTools itemTools;
    static CDialerSettingsHost dialerSettings;
    static CWxRevertFileChooser revertChooser;
    DataFilesHost().application.Install(&dataFiles);
    ElementsHost().application.Install(&elements);
    TopicsHost().dialogs.Install(&topicDialogs);
    TopicsHost().map.Install(&topicMap);
    SelectorHost().contextDialog.Install(&contextDialog);
    InstallSmartFolderDialogs();
    InstallCommandDialogs();
    AppHost().cloneVersions.Install(&cloneVersions);
    InstallMapWindow();
    ViewsHost().symbols.Install(&symbols);
    DatabaseHost().lookup.Install(&lookup);
    ViewsHost().tools.Install(&itemTools);
    AppHost().dialerSettings.Install(&dialerSettings);
    AppHost().revertChooser.Install(&revertChooser);
    RegisterDialerOptionsPage();
    InstallQuickText();
}
