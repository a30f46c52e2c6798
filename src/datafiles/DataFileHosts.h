#pragma once
// Hosts that hand the element model's and the topics' change notices to the power-loss journal
// and the secondary-backup marks. The application installs them.

#include "datafiles/Backup.h"
#include "datafiles/FileData.h"
#include "datafiles/Journal.h"
#include "elements/ElemHost.h"
#include "topics/TopicHost.h"

class CDataFilesElementHost : public IElementDataFileHost
{
public:
    void JournalChange(CElementData* element, int kind) override { JournalRecordChange(element, kind); }
    bool IsBackupConfigured() override { return !GetSeriesBackupFolder().empty(); }
    void ClearBackedUpFlag(CElementData* file) override
    {
        if (CFileData* item = file ? file->AsFile() : nullptr)
            item->GetSeriesBackupState().m_bUpToDate = false;
    }
};

class CDataFilesTopicHost : public ITopicHost
{
public:
    void JournalChildChange(CElementData* element, int kind) override { JournalRecordChange(element, kind); }
    CCollectionData* MakeDataFileFromTopic(CCollectionData& topic, bool shared) override
    {
        auto* file = new CFileData(topic);
        if (shared) file->SetFileFlag(FDF_SHARED, true);
        return file;
    }
    // The user chooses the path; a cancelled dialog reports nothing.
    int32_t CreateDataFileOnDisk(CCollectionData* file) override
    {
        CFileData* item = file ? file->AsFile() : nullptr;
        if (!item) return -1;
        const int32_t code = item->CreateNew(true, std::string());
        if (code < 0) HandleError(item, code);
        return code;
    }
};
