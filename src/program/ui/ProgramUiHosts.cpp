// Every host of the program, installed in one place.
#include "program/ProgramHosts.h"
#include "search/ui/FindHostsWx.h"
#include "search/ui/SearchKeyPollWx.h"
#include "search/ui/SearchDialogs.h"

#include <wx/app.h>
#include <wx/filedlg.h>

#include "app/AppHost.h"
#include "attachments/RecycleBin.h"
#include "html/ui/HtmlView.h"
#include "attachments/ui/AttachmentView.h"
#include "attachments/ui/GridHeaderDlg.h"
#include "attachments/ui/FileLinkView.h"
#include "grid/ui/GridElementView.h"
#include "app/AppHosts.h"
#include "app/AppSettings.h"
#include "app/CloneRegistry.h"
#include "app/HelpTopics.h"
#include "app/Housekeeping.h"
#include "app/ui/AppUiHosts.h"
#include "app/ui/AppWindowUtil.h"
#include "app/ui/EditorOptionsPages.h"
#include "app/ui/ItemWindowHost.h"
#include "app/ui/KeywordColoringUi.h"
#include "app/ui/MainFRM.h"
#include "app/ui/MenuBarView.h"
#include "app/ui/OptionsDlg.h"
#include "app/ui/OutlineOptionsPage.h"
#include "app/ui/ToolBarMgr.h"
#include "attachments/ui/AttachmentPainterUi.h"
#include "attachments/ui/AttachmentPictures.h"
#include "attachments/ui/OleView.h"
#include "attachments/ui/ShortV.h"
#include "attachments/ui/SortBinView.h"
#include "attachments/FileLinkData.h"
#include "calendar/CalendarHost.h"
#include "calendar/ui/CalendarUi.h"
#include "calendar/ui/SelectDateDlg.h"
#include "calendar_views/ui/CalendarView.h"
#include "commands/CommandsHost.h"
#include "database/DatabaseData.h"
#include "database/DatabaseTotals.h"
#include "database/RecordData.h"
#include "commands/FileCommands.h"
#include "commands/SearchCommand.h"
#include "commands/SummaryCommands.h"
#include "html/HtmlData.h"
#include "commands/ui/MainCommandsWx.h"
#include "commands/ui/PrintCommandWx.h"
#include "crypto/ui/NoteEncDecrDlg.h"
#include "database/ui/FieldValueHost.h"
#include "database/ui/ColumnPropertyDlg.h"
#include "database/ui/SqlBar.h"
#include "program/ui/HtmlExportHostWx.h"
#include "program/ui/ProgramTables.h"
#include "database/DatabaseHost.h"
#include "database/ui/DatabaseView.h"
#include "forms/ui/CellFieldViews.h"
#include "crypto/ui/EncryptorDlg.h"
#include "crypto/ui/SmimeUi.h"
#include "datafiles/DataFileHosts.h"
#include "datafiles/RemoteFile.h"
#include "datafiles/RemoteLock.h"
#include "datafiles/Salvage.h"
#include "datafiles/ui/RecoveryDlg.h"
#include "datafiles/ui/RemoteTransferDlg.h"
#include "dialogs/ui/AutoArchiveDlg.h"
#include "dialogs/ui/CloneVersionDlg.h"
#include "dialogs/ui/CommandDialogs.h"
#include "dialogs/ui/DataFileDialogs.h"
#include "dialogs/ui/dEncrFileSearch.h"
#include "dialogs/ui/DeleteDlg.h"
#include "dialogs/ui/InsertSymbolDlg.h"
#include "dialogs/ui/MapWindow.h"
#include "dialogs/ui/FoldersDlg.h"
#include "dialogs/ui/NewContextDlg.h"
#include "dialogs/ui/QuickTextDlg.h"
#include "dialogs/ui/SortDlgs.h"
#include "document/DocEncryption.h"
#include "elements/ElementsHost.h"
#include "forms/FormsHost.h"
#include "foundation/CommandIds.h"
#include "foundation/FoundationHost.h"
#include "foundation/Messages.h"
#include "foundation/UtilFiles.h"
#include "foundation/ui/AssertDlg.h"
#include "foundation/ui/FileDlg.h"
#include "foundation/ui/FontDialog.h"
#include "foundation/ui/FontFamilies.h"
#include "foundation/ui/WxMessageHost.h"
#include "foundation/ui/dMessage.h"
#include "foundation/ui/StringPrompts.h"
#include "foundation/ui/dString.h"
#include "platform/ui/WxClipboard.h"
#include "platform/ui/WxUiPoster.h"
#include "selector/FolderTabs.h"
#include "selector/SelectorHost.h"
#include "selector/ui/ColorMenuWx.h"
#include "selector/ui/ColorOptionsPage.h"
#include "selector/ui/ContextPane.h"
#include "selector/ui/CustomContextMenuPage.h"
#include "selector/ui/SelectorIcons.h"
#include "selector/ui/FontOptionsPage.h"
#include "topics/TopicsHost.h"
#include "topics/TopicSort.h"
#include "views/DocViewCommands.h"
#include "printing/ui/GtkPrinters.h"
#include "printing/ui/PrntDial.h"
#include "views/KeywordColoring.h"
#include "views/ViewsHost.h"
#include "views/ui/AttachmentDialogs.h"
#include "views/ui/ElemView.h"
#include "views/ui/TopicNumberingSheet.h"

namespace {

// The note editors' symbol dialog, the context pane's dialog and the Fonts page's font dialog.
class CWxSymbolPicker : public INoteSymbolPicker
{
public:
    bool PickSymbols(std::string& text) override { return ::PickSymbols(text); }
};

class CWxContextDialog : public ISelectorContextDialog
{
public:
    bool EditContext(wxWindow* parent, CElementData::CContextID& context, bool isNew, const CFileData* file) override
    {
        return EditContextDialog(parent, context, isNew, file);
    }
};

class CWxFontChooser : public ISelectorFontChooser
{
public:
    bool ChooseFont(LOGFONT& font, COLORREF& color, unsigned flags, wxWindow* parent) override
    {
        return ChooseFontDialog(font, color, flags, parent);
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

// The settings of the topics.
class CAppTopicSettings : public ITopicSettings
{
public:
    std::string GetNoteDelimiter() override { return theAppSettings.fileDelimiter; }
    bool AlwaysPasteAsNote() override { return theAppSettings.alwaysPasteAsNote != 0; }
};

// The note model's question over the main window.
class CWxNoteQuestions : public INoteQuestions
{
public:
    bool AskReencryption() override { return AskForReencryption(); }
};

// The data-file questions as dialogs, from any thread.
class CWxDataFileHost : public CProgramDataFileHost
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

// Remote transfers with the Internet settings, the save question and the main window's ends.
class CAppRemoteTransferHost : public CRemoteTransferUiHost
{
public:
    std::string GetFtpProxy() override
    {
        const CAppSettings& s = theAppSettings;
        return s.useFtpProxy && !s.ftpProxy.empty() ? s.ftpProxy + ":" + s.ftpProxyPort : std::string();
    }
    std::string GetHttpProxy() override
    {
        const CAppSettings& s = theAppSettings;
        return s.useHttpProxy && !s.httpProxy.empty() ? s.httpProxy + ":" + s.httpProxyPort : std::string();
    }
    void OnTransferFinished(CRemoteFileRequest* request, bool cancelled) override
    {
        FinishRemoteTransfer(request, cancelled);
    }
    void OnLockRefreshed(const std::string& localPath, int result) override { FinishLockRefresh(localPath, result); }
};

// The identification name's dialog.
class CWxIdentificationNameAsker : public IIdentificationNameAsker
{
public:
    bool AskIdentificationName(std::string& name) override { return ::AskIdentificationName(name); }
};

class CWxColorMenus final : public IColorMenus
{
public:
    wxMenu* CreateColorMenu(std::uint32_t firstCommand, int extra) override { return CreateColorMenuWx(firstCommand, extra); }
};

class CWxMenuItemIcons final : public IMenuItemIcons
{
public:
    bool GetItemIcon(int icon, wxBitmap& picture) override
    {
        if (icon < 1 || icon > kSelectorIconCount)
            return false;
        picture = SelectorIconBitmap(icon);
        return picture.IsOk();
    }
};

class CDialogCloneVersions final : public ICloneVersionChooser
{
public:
    int ChooseCloneVersion(const std::vector<CElementData*>& versions) override { return ChooseCloneVersionIndex(versions); }
};

// The files of a folder link become items of the kinds the file commands open.
class CFileCommandsItemMaker final : public IFolderItemMaker
{
public:
    bool CanShowFileType(int fileType) override { return IsOpenableFileType(fileType); }
    CElementData* CreateItemForFile(const std::string& path, int fileType) override
    {
        return CommandsHost().files.Get().CreateItemForExternalFile(path, fileType);
    }
};

// The Search command's dialog.
class CWxSearchCommandDialog final : public ISearchCommandDialog
{
public:
    bool RunSearchDialog() override { return ::RunSearchDialog(DialogParentWindow()); }
};

// The record commands on the databases.
class CDatabaseRecordsHost final : public ICommandRecords
{
public:
    bool CanEditData(CElementData* database) override
    {
        return database && database->AsDatabase() && database->AsDatabase()->CanEditData();
    }
    void ShowRecordsOfAll(CElementData* database) override
    {
        if (CDatabaseData* db = database ? database->AsDatabase() : nullptr)
            db->SetRecordView(true);
        for (int i = 0; i < CountDatabases(); ++i)
            GetDatabaseAt(i)->SetRecordView(true);
    }
    CElementData* InsertRecord(CElementData* database, bool atEnd) override
    {
        CDatabaseData* db = database ? database->AsDatabase() : nullptr;
        if (!db)
            return nullptr;
        const bool made = atEnd ? db->InsertRecordsAtEnd(1, true) : db->InsertRecordsAboveCurrent(1, true);
        return made ? db->GetCurrentRecord() : nullptr;
    }
    void ListNewDatabase(CElementData* database) override
    {
        if (CDatabaseData* db = database ? database->AsDatabase() : nullptr)
            db->RegisterDatabase();
    }
    bool MakeNewGrid(CElementData* database) override
    {
        CDatabaseData* db = database ? database->AsDatabase() : nullptr;
        if (!db || !db->InsertRecords(0, 3, false, true))
            return false;
        db->SetCurrentRecord(db->GetRecordCount() - 1);
        // A window opened for the records gives way to the grid's.
        db->CloseView(1);
        db->SetGridFlag(true);
        db->SetModified(true);
        return true;
    }
    CElementData* GetTotalsDatabase(CElementData* item, bool gridOnly) override
    {
        return gridOnly ? GetGridDatabaseOf(item) : GetDatabaseOf(item);
    }
    void CreateTotalsNote(CElementData* database) override
    {
        ::CreateTotalsNote(database ? database->AsDatabase() : nullptr);
    }
};

// Enter in a date field opens the calendar's date dialog.
class CWxFieldDialogs final : public IFieldDialogs
{
public:
    bool SelectDate(CCalDate& date) override { return ::SelectDate(date); }
};

// The commands' note making, with addresses becoming web pages when the user wants that.
class CProgramNoteMaking final : public ITopicNoteMaking
{
public:
    CElementData* MakePastedNote(const std::string& text, UINT format) override
    {
        return CommandsNoteMaking().MakePastedNote(text, format);
    }
    CElementData* MakePastedWebPage(const std::string& address) override
    {
        return theAppSettings.pasteUrlAsWebPage ? ::MakeWebPage(address, std::string()) : nullptr;
    }
    int ChooseHtmlPageFile(std::string& path) override
    {
        if (!theAppSettings.pasteHtmlAsWebPage)
            return -1;
        CFileChooser chooser("Save HTML data into file ...", true, wxFD_OVERWRITE_PROMPT, 6);
        chooser.SetFilter("HTML Documents (*.htm, *.html)|*.htm;*.html|All files (*.*)|*.*");
        chooser.m_defaultExtension = "htm";
        if (chooser.DoModal() == 0 || chooser.m_path.empty())
            return 0;
        path = chooser.m_path;
        return 1;
    }
    CElementData* MakeWebPageOfFile(const std::string& path) override { return ::MakeWebPage(path, path); }
    int ConvertTopicToNote(CCollectionData& topic) override { return CommandsNoteMaking().ConvertTopicToNote(topic); }
    CCollectionData* BuildTopicSummary(CCollectionData& topic) override
    {
        return CommandsNoteMaking().BuildTopicSummary(topic);
    }
    CCollectionData* BuildPrintSummary(CCollectionData& topic) override
    {
        return CommandsNoteMaking().BuildPrintSummary(topic);
    }
};

// The commands' item windows around a print run, with web pages printed by their browser views.
class CProgramPrinting final : public ICommandPrinting
{
public:
    bool HideWindowForPrint(CElementData* item) override { return CommandsUiPrinting().HideWindowForPrint(item); }
    void ShowWindowAfterPrint(CElementData* item) override { CommandsUiPrinting().ShowWindowAfterPrint(item); }
    void LockViewSync(bool lock) override { CommandsUiPrinting().LockViewSync(lock); }
    bool HasBrowserView(CElementData* item) override { return BrowserOf(item) != nullptr; }
    void PrintThroughBrowser(CElementData* item) override
    {
        if (IHtmlBrowserWindow* browser = BrowserOf(item))
            browser->PrintPage();
    }

private:
    static IHtmlBrowserWindow* BrowserOf(CElementData* item)
    {
        CHtmlData* page = item ? item->AsHtml() : nullptr;
        return page ? page->GetBrowserWindow() : nullptr;
    }
};

ITopicNoteMaking& ProgramNoteMaking()
{
    static CProgramNoteMaking making;
    return making;
}

} // namespace

void InstallProgramHosts()
{
    RegisterAttachmentViews();
    RegisterCalendarViews();
    RegisterHtmlViews();
    RegisterCellFieldViews();
    RegisterDataSourceViews();
    RegisterDatabaseViews();
    RegisterFileLinkViews();
    RegisterGridViews();
    InstallSearchKeyPoll(true);
    static CWxDataFileHost dataFiles;
    static CWxElementHost elements;
    static CDatabaseRecordsHost databaseRecords;
    CommandsHost().records.Install(&databaseRecords);
    static CWxFieldValueCommands fieldValues;
    CommandsHost().fieldValues.Install(&fieldValues);
    static CWxDatabaseCommands databaseCommands;
    CommandsHost().databases.Install(&databaseCommands);
    static CAppRemoteTransferHost remoteTransfers;
    static CWxIdentificationNameAsker identification;
    static CWxNoteQuestions noteQuestions;
    static CWxTopicDialogs topicDialogs;
    static CWxTopicMap topicMap;
    static CAppTopicSettings topicSettings;
    static CFontconfigFonts fonts;
    static CWxColorMenus colorMenus;
    static CWxMenuItemIcons menuItemIcons;
    static CDialogCloneVersions cloneVersions;
    static CWxOutlineFonts outlineFonts;
    static CWxSymbolPicker symbols;
    static CWxContextDialog contextDialog;
    static CWxFontChooser fontChooser;
    static CWxAttachmentPictureHost attachmentPictures;
    static CAttachmentPainterUi attachmentPainter;
    static CFileCommandsItemMaker folderItemMaker;
    static CWxFieldDialogs fieldDialogs;

    InstallProgramModelHosts();
    // After the model hosts, which mark the calendar's slots with their defaults.
    CalendarHost().views.Install(&CalendarViewsHost());
    InstallCalendarUiHosts();
    InstallHtmlViewHosts();
    InstallHtmlExportHost();
    InstallFindHosts(true);
    InstallWxUiPoster();
    InstallAssertDialog();

    AttachmentsHost().pictures.Install(&attachmentPictures);
    AttachmentPainter().Install(&attachmentPainter);
    AttachmentsHost().folderItems.Install(&folderItemMaker);
    InstallOleAttachmentPainter();
    TopicsHost().dialogs.Install(&topicDialogs);
    FormsHost().dialogs.Install(&fieldDialogs);
    DatabaseHost().dialogs.Install(&WxDatabaseDialogs());
    TopicsHost().map.Install(&topicMap);
    TopicsHost().settings.Install(&topicSettings);
    TopicsHost().noteMaking.Install(&ProgramNoteMaking());
    TopicsHost().tables.Install(&ProgramTables()); // pasted tables become databases
    DataFilesHost().remoteTransfers.Install(&remoteTransfers);
    DataFilesHost().identification.Install(&identification);
    InstallWxMessageHost();
    FoundationHost().fonts.Install(&fonts);
    DataFilesHost().application.Install(&dataFiles);
    ElementsHost().application.Install(&elements);
    InstallEMailGridDialog();
    InstallFolderPaneConcern();
    InstallAttachmentDialogs();
    InstallContextMenuUi();
    ViewsHost().keywordColoring.Install(&GetWxKeywordColoringHost());
    DocumentHost().questions.Install(&noteQuestions);

    InstallHelpOpener();
    RegisterApplicationOptionsPages();
    RegisterSavingOptionsPages();
    RegisterEditorOptionsPages();
    RegisterOutlineOptionsPage();
    AppHost().outlineFonts.Install(&outlineFonts);
    InstallWxClipboard();
    InstallItemViewHosts();
    RegisterOleViews();
    RegisterShortcutViews();
    RegisterSortingBinViews();

    // The folders above the application.
    InstallNoteCipherUi();
    InstallSmimeUi();
    AppHost().colorMenus.Install(&colorMenus);
    AppHost().menuItemIcons.Install(&menuItemIcons);
    SelectorHost().contextDialog.Install(&contextDialog);
    InstallSmartFolderDialogs();
    InstallCommandsUi();
    static CProgramPrinting printing;
    CommandsHost().printing.Install(&printing); // after the commands' own, which it answers with
    InstallEncryptorUi(); // after the commands' one-line inputs, which it replaces for Encrypt
    InstallCommandDialogs();
    AppHost().cloneVersions.Install(&cloneVersions);
    InstallMapWindow();
    RegisterCustomContextMenuPage();
    RegisterFontOptionsPage();
    SelectorHost().fontChooser.Install(&fontChooser);
    RegisterColorOptionsPage();
    ViewsHost().symbols.Install(&symbols);
    InstallQuickText();
    InstallGtkPrinting();
    InstallPrintDialog();
    static CWxSearchCommandDialog searchCommandDialog;
    SearchCommandHost().dialog.Install(&searchCommandDialog);
    InstallFilterConditionEditor(true);
}
