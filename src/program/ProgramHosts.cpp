#include "program/ProgramHosts.h"

#include "app/AppHost.h"
#include "app/AppHosts.h"
#include "app/AppSettings.h"
#include "app/Closing.h"
#include "attachments/AttachmentDirectory.h"
#include "attachments/AttachmentShow.h"
#include "attachments/TempFiles.h"
#include "cells/CellsHost.h"
#include "crypto/Des.h"
#include "crypto/NoteArmour.h"
#include "crypto/Pgp.h"
#include "crypto/PrivacySettings.h"
#include "datafiles/DataFilesHost.h"
#include "datafiles/DataFileHosts.h"
#include "datafiles/Salvage.h"
#include "attachments/Attachment.h"
#include "attachments/AttachmentData.h"
#include "attachments/DividerData.h"
#include "attachments/GridHeader.h"
#include "attachments/RecycleBin.h"
#include "attachments/FileLinkData.h"
#include "attachments/HtmlFieldImages.h"
#include "document/DocAttachments.h"
#include "document/DocData.h"
#include "document/DocTextHost.h"
#include "document/DocViewIface.h"
#include "elements/ElementsHost.h"
#include "database/ColumnIdMap.h"
#include "database/DatabaseConvert.h"
#include "calendar/CalData.h"
#include "calendar_views/CalendarViewSettings.h"
#include "calendar/CalendarHost.h"
#include "database/DatabaseData.h"
#include "database/DatabaseHost.h"
#include "database/OldColumns.h"
#include "forms/FieldData.h"
#include "forms/CellFields.h"
#include "forms/FormsHost.h"
#include "forms/HtmlField.h"
#include "foundation/AppServices.h"
#include "foundation/AppUtil.h"
#include "foundation/FoundationHost.h"
#include "grid/Diagram.h"
#include "grid/EReport.h"
#include "html/HtmlExportHost.h"
#include "html/HtmlData.h"
#include "html/HtmlSupport.h"
#include "foundation/IniFile.h"
#include "foundation/Messages.h"
#include "foundation/StatusBarHooks.h"
#include "import_export/ImportExportHost.h"
#include "platform/DataSource.h"
#include "platform/PlatformHost.h"
#include "platform/UiBridge.h"
#include "printing/PrintingHost.h"
#include "search/Filter.h"
#include "search/SearchHitMarks.h"
#include "search/Replace.h"
#include "search/SearchHost.h"
#include "search/SearchSettingsLoan.h"
#include "search/SearchSettings.h"
#include "selector/SelectorHost.h"
#include "selector/SmartFolders.h"
#include "topics/TopicsHost.h"
#include "topics/TopicMenu.h"
#include "topics/TopicsUndoHost.h"
#include "views/ViewsHost.h"

namespace {

class CCryptoPrivacySettings final : public IPrivacySettings
{
public:
    void ExchangePrivacySettings(CSettingsIniFile& file) override
    {
        ::ExchangePrivacySettings(file);
        ExchangePgpSettings(file);
    }
};

// "Search" is the search dialogs' own, followed by the Search dialog's keys and its history.
class CSearchSettingsHost final : public ISearchSettings
{
public:
    void ExchangeSearchSettings(CSettingsIniFile& file) override
    {
        ExchangeSearchDialogSections(file);
    }
    void ExchangeReplaceSettings(CSettingsIniFile& file) override { ::ExchangeReplaceSettings(file); }
};

class CRecycleBinSettingsHost final : public IRecycleBinSettings
{
public:
    void ExchangeRecycleBinSettings(CSettingsIniFile& file) override { ::ExchangeRecycleBinSettings(file); }
};

// The program turns "Get number format from system settings" on at every start.
class CCellSettingsHost final : public ICellSettings
{
public:
    bool NumberFormatFromSystem() override { return true; }
};

class CCalendarSettingsHost final : public ICalendarSettings
{
public:
    void ExchangeCalendarSettings(CSettingsIniFile& file) override
    {
        ::ExchangeCalendarSettings(file);
        ExchangeCalendarViewSettings(file);
    }
};

class CGridHeaderSettingsHost final : public IGridHeaderSettings
{
public:
    void ExchangeGridHeaderSettings(CSettingsIniFile& file) override { ::ExchangeGridHeaderSettings(file); }
};

// The smart folders' filter records are the search's conditions; their sections are the folders'.
class CSmartFolderHosts final : public ISmartFolderHost, public ISmartFolderSettings
{
public:
    std::unique_ptr<CFilterRecord> MakeFilterRecord(unsigned command) override
    {
        return std::make_unique<CFilterCondition>(command);
    }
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

// Web page items for the favourites' import.
class CWebPageKind final : public IWebPageKind
{
public:
    bool CanMakeWebPages() override { return true; }
    CElementData* MakeWebPage(const std::string& address, const std::string& caption) override
    {
        return ::MakeWebPage(address, caption);
    }
};

// A form changes into a database through the databases' conversion.
class CFormConversionsHost final : public IFormConversions
{
public:
    bool ConvertToDatabase(CFormData& form, bool asGrid) override { return ConvertFormToDatabase(form, asGrid); }
};

} // namespace

CElementData* CProgramDataFileHost::ImportPreviousFormatCard(const std::string& text, const uint8_t attributes[3],
                                                             const std::string& path, int buffer)
{
    CElementData* note = CAppDataFileHost::ImportPreviousFormatCard(text, attributes, path, buffer);
    if (note && m_importOldTicklers)
        if (CDocData* document = note->AsDocument()) ConvertOldTicklers(document->GetTextRef(), document->GetCaption());
    return note;
}

void InstallProgramModelHosts()
{
    static CProgramDataFileHost dataFileHost;
    static CAppElementHost elementHost;
    static CDataFilesElementHost dataFileNotices;
    static CTopicsUndoHost undoRecords;
    static CDataFilesTopicHost topicHost;
    static CDocumentTextHost documentText;
    static CAppServicesHost appServices;
    static CCryptoPrivacySettings privacySettings;
    static CSearchSettingsHost searchSettings;
    static CAttachmentFolderHost attachmentFolder;
    static CRecycleBinSettingsHost recycleBinSettings;
    static CGridHeaderSettingsHost gridHeaderSettings;
    static CCalendarSettingsHost calendarSettings;
    static CCellSettingsHost cellSettings;
    static CSmartFolderHosts smartFolders;
    static CFormConversionsHost formConversions;

    // Until the windows exist, the defaults of the Selector, the views and the attachments. The
    // window hosts come after this (InstallProgramHosts), and the main window installs its status
    // bar, closing, selector size, format bar and application services when it is made.
    FoundationHost().messages.Install(nullptr);
    // Lookup lists resolve through the columns' unique-id map.
    CellsHost().lookups.Install(&GetColumnLookups());
    CellsHost().settings.Install(&cellSettings);
    DatabaseHost().sync.Install(nullptr);  // no Syncbase synchronisation runs yet
    DatabaseHost().dialogs.Install(nullptr); // the windows install the sort dialog
    FoundationHost().assertions.Install(nullptr);
    FoundationHost().appServices.Install(&appServices);
    FoundationHost().statusBar.Install(nullptr);
    FoundationHost().help.Install(nullptr);
    FoundationHost().fonts.Install(nullptr);
    FoundationHost().formatBar.Install(nullptr);
    FoundationHost().clock.Install(nullptr);
    InstallHtmlConversion(); // HTML fields and pasted HTML convert through the element walk
    // Calls run at once until the application's event loop is installed.
    PlatformHost().uiPoster.Install(nullptr);
    ElementsHost().selector.Install(nullptr);
    ElementsHost().views.Install(nullptr);
    ElementsHost().contextMenu.Install(nullptr); // the application's windows install theirs
    ElementsHost().desktop.Install(nullptr);
    ElementsHost().sources.Install(nullptr);
    // The dialogs of the views and the Selector come with the windows, and the Selector's
    // editor and size with the Selector.
    ViewsHost().keywordColoring.Install(nullptr);
    ViewsHost().captionSpelling.Install(nullptr);
    ViewsHost().symbols.Install(nullptr);
    ViewsHost().quickText.Install(nullptr);
    ViewsHost().selectorFit.Install(nullptr);
    ViewsHost().itemFind.Install(nullptr); // the windows install the Find dialog and the walk's host
    ElementsHost().findDialog.Install(nullptr);
    SelectorHost().contextDialog.Install(nullptr);
    SelectorHost().folderDialogs.Install(nullptr);
    SelectorHost().fontChooser.Install(nullptr);
    DocumentHost().editor.Install(nullptr);
    DocumentHost().viewLink.Install(nullptr);
    DocumentHost().attachments.Install(nullptr); // the attachments install their own
    AttachmentsHost().pictures.Install(nullptr);    // the windows decode pictures and find icons
    AttachmentsHost().itemDialogs.Install(nullptr); // the windows ask for the files to save into
    AttachmentsHost().folderViews.Install(nullptr); // the windows show the folder links' menus
    AttachmentsHost().folderItems.Install(nullptr); // the file commands make items of files
    ElementsHost().emailGrid.Install(nullptr);        // the windows show the e-mail grid dialog
    ElementsHost().folderPane.Install(nullptr);       // the Selector's window recounts its folders
    DatabaseHost().gridTables.Install(nullptr);       // the grid windows print tables and draw charts
    DatabaseHost().chartPictures.Install(nullptr);
    DocumentHost().attachmentDialogs.Install(nullptr);
    DocumentHost().questions.Install(nullptr);
    DocumentHost().replace.Install(nullptr);
    AppHost().closing.Install(nullptr);  // the main window installs its own while it exists
    AppHost().mailAtExit.Install(nullptr); // no mail or news part asks anything at exit yet
    AppHost().newsAtExit.Install(nullptr);
    AppHost().selectorSize.Install(nullptr);
    AppHost().letters.Install(nullptr);  // the application object installs its own
    AppHost().cloneVersions.Install(nullptr);
    AppHost().colorMenus.Install(nullptr);
    AppHost().menuItemIcons.Install(nullptr);
    AppHost().outlineFonts.Install(nullptr);
    // The calendar's view, dialogs, sound and alarm display come with the windows.
    AppHost().alarms.Install(nullptr);
    CalendarHost().views.Install(nullptr);
    CalendarHost().dialogs.Install(nullptr);
    CalendarHost().alarms.Install(nullptr);
    // The topics' windows, settings and commands are the defaults until InstallProgramHosts.
    TopicsHost().kinds.Install(&GetDatabaseTopicKinds()); // older column classes in and out
    TopicsHost().settings.Install(nullptr);
    TopicsHost().dialogs.Install(nullptr);
    TopicsHost().selector.Install(nullptr);
    TopicsHost().map.Install(nullptr);
    TopicsHost().filterMode.Install(nullptr); // the selector installs its own
    TopicsHost().noteMaking.Install(nullptr);
    TopicsHost().tables.Install(nullptr); // the windows' installation makes databases of tables
    DataFilesHost().remoteTransfers.Install(nullptr);
    DataFilesHost().identification.Install(nullptr);
    static CWebPageKind webPages;
    ImportExportHost().webPages.Install(&webPages);
    ImportExportHost().favorites.Install(nullptr); // the main window installs its own
    ImportExportHost().exportFiles.Install(nullptr); // the main window installs its own
    HtmlHost().exportHost.Install(nullptr);          // the windows' installation answers from the desktop
    // The process's own clipboard until the application object installs the desktop's.
    PlatformHost().clipboard.Install(nullptr);

    RegisterDesBodyCipher();
    RegisterNoteCipher();
    LoadPgpLibraries();
    AppHost().privacySettings.Install(&privacySettings);
    AppHost().searchSettings.Install(&searchSettings);
    InstallSearchHitMarks(true);
    AppHost().recycleBinSettings.Install(&recycleBinSettings);
    AppHost().gridHeaderSettings.Install(&gridHeaderSettings);
    AppHost().calendarSettings.Install(&calendarSettings);
    // The print engine; the desktop's printers come with the windows.
    InstallPrinting();
    AppHost().smartFolders.Install(&smartFolders);
    SelectorHost().smartFolders.Install(&smartFolders);
    // The windows install the key poll, the filter display and the condition editor.
    SearchHost().keyPoll.Install(nullptr);
    SearchHost().filterDisplay.Install(nullptr);
    SearchHost().filterEditor.Install(nullptr);

    ElementsHost().application.Install(&elementHost);
    InstallAppElementConcerns();
    InstallRecycleBinConcern();
    InstallCalendarElementConcern();
    FoundationHost().documentText.Install(&documentText);
    DataFilesHost().application.Install(&dataFileHost);
    DataFilesHost().attachmentFolder.Install(&attachmentFolder);
    ElementsHost().undo.Install(&undoRecords);
    ElementsHost().dataFiles.Install(&dataFileNotices);
    TopicsHost().dataFiles.Install(&topicHost);
    TopicsHost().notes.Install(&DocumentTopicNotes());
    InstallTopicPresentation();

    RegisterDocumentModel();
    RegisterWebPages();
    RegisterAttachments();
    RegisterAttachmentItems();
    RegisterRecycleBins();
    RegisterDividers();
    RegisterGridHeaders();
    RegisterFileLinks();
    InstallAttachmentCopyRecorder();
    InstallTemporaryCopyCheck();
    RegisterDataFileKinds();
    RegisterForms();
    RegisterDatabases();
    RegisterReports();
    RegisterGridCharts();
    RegisterCalendars();
    FormsHost().dialogs.Install(nullptr); // no date dialog yet: Cancel
    FormsHost().conversions.Install(&formConversions);
    DocumentHost().conversions.Install(&GetNoteCellFieldConversions());
    FormsHost().htmlImages.Install(&GetHtmlFieldImages());
    FormsHost().htmlWindows.Install(nullptr); // the windows install theirs
    // Salvage makes its Comment note through the data-file host installed above.
    SetSalvageEnabled(true);
}
