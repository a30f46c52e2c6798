#pragma once
// The record and archive operations of an item: copying, modification and times, sizes,
// the external file and the Recycle Bin.

#include "elements/ElemKindAnswers.h"

class CElemRecordOps : public CElemKindAnswers
{
public:
    // ---- Framework and copying -------------------------------------------------------------
    virtual void AssertValid() const;
    virtual void Dump() const;
    virtual CElementData* Clone() const;
    virtual CElementData* CreateSameType() const;
    virtual CElementData* CreateStructureCopy() const;
    virtual void CopyAttributes(CElementData* other);
    virtual void Archive(CArchive& ar);

    // ---- Modification and times ----------------------------------------------------------------
    virtual bool IsModified(bool contentOnly) const;
    virtual void SetChanged(bool contentChanged, bool notifyClones);
    virtual void ClearModified();
    virtual void ClearModified(bool recursive) { (void)recursive; ClearModified(); }
    virtual CTime GetModifiedTime() const;
    virtual int GetConvertFlags() const { return 0; }
    virtual void RemoveFromBrowseHistory();

    // ---- Sizes and undo records ---------------------------------------------------------------
    virtual int32_t GetOwnArchiveSize();
    virtual int32_t GetStoredSize();
    virtual int32_t GetArchiveSize();
    virtual int32_t GetMemorySize(bool countSelf);
    virtual void ClearSizeCache();
    virtual int64_t GetExternalFileSize();
    virtual std::string GetExternalFileName();
    virtual bool CanRestoreFromRecycleBin();
    virtual void ForgetUndoRecords();
    virtual bool CanUseRecycleBin() { return true; }

    // ---- External files and the Recycle Bin ---------------------------------------------------
    virtual void MarkAttachmentContent(bool on);
    virtual int AttachFile(void* attachment);
    virtual void* GetSelectorFile();
    virtual bool HasSelectorFile() const;
    // Kind hooks of the external binding: read the body from the file, write it back, drop it
    // (false refuses), after a load or a drop, whether the kind binds at all, write the body
    // to a newly bound file.
    virtual bool LoadExternalFile();
    virtual bool SaveExternalFile();
    virtual bool CloseForExternalFile();
    virtual void OnExternalFileLoaded() {}
    virtual bool CanUseExternalFile() const { return false; }
    virtual bool CreateExternalFile(const std::string& path);
    // Why the last load of the bound file failed, empty after a good one (kinds that say).
    virtual std::string GetExternalLoadError() const { return std::string(); }
    virtual void FlushExternalFile(bool force);
    virtual void FreeRecycleInfo();
    virtual void OnMovedToRecycleBin();
    virtual void OnRestoredFromRecycleBin() {}
};
