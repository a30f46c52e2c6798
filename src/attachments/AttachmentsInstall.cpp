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
#include "attachments/RecycleBin.h"
#include "attachments/TempFiles.h"
#include "calendar/CalData.h"
#include "datafiles/DataFilesHost.h"
#include "elements/ElementsHost.h"
#include "forms/FormsHost.h"
#include "foundation/IniFile.h"

namespace {

class CRecycleBinSettingsHost final : public IRecycleBinSettings
{
public:
    void ExchangeRecycleBinSettings(CSettingsIniFile& file) override { ::ExchangeRecycleBinSettings(file); }
};

class CGridHeaderSettingsHost final : public IGridHeaderSettings
{
public:
    void ExchangeGridHeaderSettings(CSettingsIniFile& file) override { ::ExchangeGridHeaderSettings(file); }
};

// The application's element host with the calendars' answers.
class CCalendarElementHost final : public CRecycleBinHooks<CAppElementHost>
{
public:
    bool HasMainCalendar() override { return GetMainCalendar() != nullptr; }
    void OnCalendarInserted(CElementData* calendar) override
    {
        if (!g_pMainCalendar && calendar) g_pMainCalendar = calendar->AsCalendar();
    }
    // A Selector tickler's task in the main calendar, linked to the item by the id.
    void AddTicklerTask(CElementData*, const std::string& text, CTime due, uint32_t linkId) override
    {
        CCalendarData* calendar = GetMainCalendar();
        if (!calendar) return;
        auto task = std::make_unique<CTask>(due, due);
        task->SetText(text);
        task->SetFlags((task->GetFlags() | TF_TICKLER | TF_ALARM) & ~(TF_EMPTY | TF_DONE));
        task->SetLinkIdValue(linkId);
        if (calendar->AddTask(task.get(), true)) task.release();
    }
};

} // namespace

void InstallAttachments()
{
    static CCalendarElementHost elementHost;
    static CAttachmentFolderHost attachmentFolder;
    static CRecycleBinSettingsHost recycleBinSettings;
    static CGridHeaderSettingsHost gridHeaderSettings;
    AppHost().recycleBinSettings.Install(&recycleBinSettings);
    AppHost().gridHeaderSettings.Install(&gridHeaderSettings);
    ElementsHost().application.Install(&elementHost);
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
}
