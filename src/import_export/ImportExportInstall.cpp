/*
 * Connects the import and export code to the rest of the program by putting small adapter objects
 * into the host slots of the document, database, grid, app, attachments and import hosts. Most
 * adapters hold no state and pass a call on to a free function. InstallImportExport has to run
 * before a feature asks its slot; until then an import_export slot answers with its interface's
 * defaults.
 */
#include "import_export/ImportExportInstall.h"

#include "app/AppHost.h"
#include "attachments/AttachmentsHost.h"
#include "document/DocData.h"
#include "document/DocumentHost.h"
#include "grid/GridHost.h"
#include "database/DatabaseHost.h"
#include "html/HtmlData.h"
#include "import_export/BoundTables.h"
#include "import_export/DelimitedTableReader.h"
#include "import_export/ImportExportHost.h"
#include "import_export/ImportFilesSearch.h"
#include "import_export/ImportFolder.h"
#include "import_export/OfficeConversion.h"
#include "selector/RtfWriter.h"

namespace {

// Web page items for the favourites' import.
class CWebPageKind final : public IWebPageKind
{
public:
    bool CanMakeWebPages() override { return true; }
    CElementData* MakeWebPage(const std::string& address, const std::string& caption) override
    {
        // The leading :: picks the free function. Without it the name would find this method again
        // and the call would never end.
        return ::MakeWebPage(address, caption);
    }
};

// The maker's news page.
class CAppWebPages final : public IAppWebPages
{
public:
    CElementData* MakeWebPage(const std::string& address, const std::string& caption) override
    {
        // Qualified for the same reason as in CWebPageKind.
        return ::MakeWebPage(address, caption);
    }
};

// A file manager's change into a topic.
class CFolderImport final : public IFolderImport
{
public:
    int ImportFolderAsTopic(CFolderLinkData& link) override { return ConvertFolderToTopic(link); }
};

// Word attachments previewed through the office suite's converter.
class CDocumentConverter final : public IDocumentConverter
{
public:
    bool WordDocumentAsRtf(const std::string& bytes, std::string& rtf) override { return WordBytesAsRtf(bytes, rtf); }
};

// A note bound to an RTF file is written by the RTF export's writer.
class CNoteRtfWriter final : public IDocRtfWriter
{
public:
    bool RtfOfNote(CDocData& note, std::string& rtf) override
    {
        rtf = RtfOfElement(&note);
        // An empty text counts as failure; rtf has been overwritten by then, so a caller cannot
        // rely on its former content.
        return !rtf.empty();
    }
};

// The import-files dialog's settings.
class CImportDlgSettingsExchange final : public IImportDlgSettings
{
public:
    void ExchangeImportDlgSettings(CSettingsIniFile& file) override { ::ExchangeImportDlgSettings(file); }
};

} // namespace

void InstallImportExport()
{
    // The providers are static because the slots are given their addresses: a plain local would be
    // gone when this function returns, while the slots are used later.
    static CNoteRtfWriter noteRtf;
    DocumentHost().rtfWriter.Install(&noteRtf);
    static CWebPageKind webPages;
    ImportExportHost().webPages.Install(&webPages);
    static CBoundTableFiles boundTables;
    DatabaseHost().boundTables.Install(&boundTables);
    static CDelimitedTableReader delimitedTables;
    GridHost().delimitedTables.Install(&delimitedTables);
    static CAppWebPages appWebPages;
    AppHost().webPages.Install(&appWebPages);
    static CFolderImport folderImport;
    AttachmentsHost().folderImport.Install(&folderImport);
    static CDocumentConverter documentConverter;
    AttachmentsHost().documentConverter.Install(&documentConverter);
    static CImportDlgSettingsExchange importDlgSettings;
    AppHost().importDlgSettings.Install(&importDlgSettings);
}
