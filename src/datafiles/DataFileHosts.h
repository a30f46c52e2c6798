#pragma once
// Hosts that hand the element model's and the topics' change notices to the power-loss journal
// and the secondary-backup marks. The application installs them.

#include "datafiles/Backup.h"
#include "datafiles/FileContexts.h"
#include "datafiles/FileData.h"
#include "datafiles/FileList.h"
#include "datafiles/Journal.h"
#include "datafiles/SavingThreads.h"
#include "elements/ElementsHost.h"
#include "topics/TopicsHost.h"
#include "topics/Undo.h"

class CDataFilesElementHost : public IElementDataFileHost
{
public:
    void JournalChange(CElementData* element, int kind) override { JournalRecordChange(element, kind); }
    bool IsBackupConfigured() override { return IsSeriesBackupFolderSet(); }
    // A lock the asking thread holds itself is no save in the way.
    bool RaiseSavingPriority(CElementData* element) override
    {
        return IsElementLockedElsewhere(element) && ::RaiseSavingPriority(element);
    }
    void ClearBackedUpFlag(CElementData* file) override
    {
        if (CFileData* item = file ? file->AsFile() : nullptr)
            item->GetSeriesBackupState().m_bUpToDate = false;
    }
    // None while the capture hold is raised: then nothing is captured into a context.
    int GetFileContextNumber(CElementData* file) override
    {
        CFileData* item = file ? file->AsFile() : nullptr;
        return item && !IsContextCaptureHeld() ? item->GetCurrentContextIndex() : -1;
    }
    CElementData::CContextIDs* GetFileContextIDs(CElementData* file) override
    {
        CFileData* item = file ? file->AsFile() : nullptr;
        return item ? item->GetFileContextIDs() : nullptr;
    }
    void SetFileContextIDs(CElementData* file, CElementData::CContextIDs* ids) override
    {
        if (CFileData* item = file ? file->AsFile() : nullptr)
            item->SetFileContextIDs(ids);
        else
            delete ids;
    }
};

class CDataFilesTopicHost : public ITopicDataFiles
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
    void ReleaseWriteAccessBelow(CCollectionData* topic) override { ::ReleaseWriteAccessBelow(topic); }
    CElementData* LoadDataFileItem(const std::string& path) override
    {
        auto* file = new CFileData;
        file->SetPath(path);
        const int32_t code = file->Load(true);
        if (code >= 0) return file;
        HandleError(file, code);
        CUndoSuspender suspend(true);
        delete file;
        return nullptr;
    }
    bool HasDataFileBelow(CCollectionData* topic, bool loadedOnly) override
    {
        return ::HasDataFileBelow(topic, loadedOnly);
    }
};
