/*
 * Connects the attachments code to the rest of the program. InstallAttachments puts answering
 * objects into slots of the application, data file and form hosts, and calls the install and
 * registration functions of the single parts. Two small adapters stand between the settings slots
 * and the free functions of the recycle bin and the grid header; they keep no state and pass
 * values through.
 */
#include "attachments/AttachmentsInstall.h"

#include <memory>

#include "app/AppHost.h"
#include "app/AppHosts.h"
#include "attachments/Attachment.h"
#include "attachments/AttachmentData.h"
#include "attachments/AttachmentDirectory.h"
#include "attachments/DividerData.h"
#include "attachments/FileLinkData.h"
#include "attachments/GridHeader.h"
#include "attachments/HtmlFieldImages.h"
#include "attachments/ComposeAttachmentItems.h"
#include "attachments/ReceivedAttachmentItems.h"
#include "attachments/RecycleBin.h"
#include "attachments/TempFiles.h"
#include "datafiles/DataFilesHost.h"
#include "elements/ElementsHost.h"
#include "forms/FormsHost.h"
#include "foundation/IniFile.h"

namespace {

class CRecycleBinSettingsHost final : public IRecycleBinSettings
{
public:
    // The leading :: is needed: inside the class the bare name finds this method, which would then
    // call itself without end.
    void ExchangeRecycleBinSettings(CSettingsIniFile& file) override { ::ExchangeRecycleBinSettings(file); }
    bool GetAutoDeleteDays(unsigned& days) override
    {
        days = ::GetAutoDeleteDays();
        return true;
    }
    void SetAutoDeleteDays(unsigned days) override { ::SetAutoDeleteDays(days); }
};

class CGridHeaderSettingsHost final : public IGridHeaderSettings
{
public:
    void ExchangeGridHeaderSettings(CSettingsIniFile& file) override { ::ExchangeGridHeaderSettings(file); }
    // Both values are answered together, and the result is true whatever they are.
    bool GetDefaultGridColumns(std::string& columns, int& maxColumnLen) override
    {
        columns = ::GetDefaultGridColumns();
        maxColumnLen = GetDefaultMaxColumnLen();
        return true;
    }
    void SetDefaultGridColumns(const std::string& columns, int maxColumnLen) override
    {
        ::SetDefaultGridColumns(columns, maxColumnLen);
    }
};

} // namespace

void InstallAttachments()
{
    // Static, because the slots receive plain addresses and these objects must still exist when a
    // slot is used after this function has returned.
    static CAttachmentFolderHost attachmentFolder;
    static CRecycleBinSettingsHost recycleBinSettings;
    static CGridHeaderSettingsHost gridHeaderSettings;
    AppHost().recycleBinSettings.Install(&recycleBinSettings);
    AppHost().gridHeaderSettings.Install(&gridHeaderSettings);
    InstallRecycleBinConcern();
    DataFilesHost().attachmentFolder.Install(&attachmentFolder);
    RegisterAttachments();
    RegisterAttachmentItems();
    RegisterRecycleBins();
    RegisterDividers();
    RegisterGridHeaders();
    RegisterFileLinks();
    InstallAttachmentCopyRecorder();
    InstallTemporaryCopyCheck();
    FormsHost().htmlImages.Install(&GetHtmlFieldImages());
    InstallReceivedAttachmentItems();
    InstallComposeAttachmentItems();
}
