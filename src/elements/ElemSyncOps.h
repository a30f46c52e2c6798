#pragma once
// The sync record and the handheld exchange of an item: sync preferences, the attached
// object, the record's identity, counters and approval marks.

#include "elements/ElemIdentityOps.h"

class CElemSyncOps : public CElemIdentityOps
{
public:
    // ---- Information, sync preferences, attached object and handheld tables ---------------
    virtual std::string GetInfoText();
    virtual bool IsHandheldSyncTarget() const { return false; }
    // Makes the item the handheld's partner (or stops it being one), asking first; false when refused.
    virtual bool SetHandheldSyncTarget(bool) { return false; }
    virtual CObject* EnsureSyncPrefs();
    virtual void SetSyncPrefs(CObject* prefs);
    virtual const CObject* GetSyncPrefs() const;
    virtual CObject* GetSyncPrefs();
    virtual bool GetSyncFlag() const;
    virtual void SetSyncFlag(bool on);
    virtual void ClearSyncFlag();
    virtual CElementData* GetSyncbase();
    // A new gate of the handheld exchange of the item's kind, owned by the caller; none by default.
    virtual CPalmGate* GetPalmGate() { return nullptr; }
    virtual std::string GetPalmAppName() const { return std::string(); }
    virtual void* GetPalmTable() { return nullptr; }
    virtual bool HasAttachedObject() const;
    virtual void OpenPalmTable() {}
    virtual CObject* GetAttachedObject();
    virtual void SetAttachedObject(CObject* object);
    virtual bool NeedsHandheldConversion() const { return false; }
    virtual bool AutoConvertsForPalm() const { return false; }
    virtual bool CheckPalmStructure() { return true; }

    // ---- Sync record --------------------------------------------------------------------------
    virtual bool IsSyncbase() const { return false; }
    // The item has a record and the record finds its Syncbase.
    virtual bool IsInSyncbase();
    // A fresh record with a new identity inside the Syncbase, stamped modified (the old one dropped).
    virtual CObject* CreateSyncItem();
    virtual void DeleteSyncItem();
    virtual void AssignNewSyncId();
    virtual void RegisterSyncIndex();
    virtual void UnregisterSyncIndex();
    // 0 when the two items carry the same content, else 1.
    virtual int CompareForSync(CElementData* other);
    virtual bool IsSyncEqual(CElementData* other);
    // Parents of the same identity (or both Syncbases) and the same child index.
    virtual bool IsSyncSamePlace(CElementData* other);
    virtual void MarkSyncMoved();
    virtual bool MarkSyncChangesSince(uint32_t counter);
    virtual bool MarkSyncAmbiguities();
    virtual bool MarkWaitingForApproval();
    // Clears the marks that await approval (placed by a run, deletion pending).
    virtual void ClearSyncApproval();
    virtual void ResetSyncApproval();
    virtual void LowerSyncCounters(uint32_t limit);
    virtual bool CanBeSyncMember() const { return true; }
    virtual bool IsUnsyncable() const { return false; }
    // Raises value to the record's counters; false without a record.
    virtual bool GetMaxSyncCounter(uint32_t& value);
    virtual bool MarkIfSyncbase();
    // This item (never a root record) when its record has the identity, else null.
    virtual CElementData* FindBySyncId(uint32_t itemId, uint32_t baseId);
    // Adds the record's Sync Base ID and ID to value (wrapping); false without a record.
    virtual bool SumSyncIds(uint32_t& value);
    virtual CElementData* CreateSyncTopicCopy() { return nullptr; }
    // Hands the item to visit (the subtree for topics, the topic before its children, last child
    // first); answers the item's own answer.
    virtual bool VisitSync(const std::function<bool(CElementData*)>& visit);
    virtual void SyncItemTouch();
    virtual void SyncTouchSubtree();
};
