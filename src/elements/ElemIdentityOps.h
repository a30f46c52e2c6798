#pragma once
// Identity and clones: read-only state, caption and colours, link chains and stamps,
// GUIDs, delete locks, clone groups and the notifications up the tree.

#include "elements/ElemRecordOps.h"

class CElemIdentityOps : public CElemRecordOps
{
public:
    // ---- Read-only state, caption, colours, checkmark and bookmarks -----------------------
    virtual bool IsReadOnlyByKind() const { return false; }
    virtual CElementData* GetReadOnlySource();
    virtual void SetReadOnly(bool on);
    virtual std::string GetReadOnlyReason(bool forItemInside);
    // A data file's own reason for being read-only, phrased for an item inside it or for the
    // file itself; empty when it has none (every other kind).
    virtual std::string GetReadOnlyReasonText(bool forItemInside) { (void)forItemInside; return std::string(); }
    virtual bool IsReadOnlyQuick();
    virtual bool CanModify();
    virtual bool CanEditInEMail() { return true; }
    virtual int GetReadOnlyCode();
    virtual void SetCaption(const std::string& text);
    virtual int GetCaptionMode() const { return 1; }
    virtual bool ComputeMaximized();
    virtual void SetBackgroundColor(int index);
    virtual void SetCaptionColor(int index);
    virtual void SetCheckmark(bool shown);
    // Makes the next bookmark below the item (forward) or above it current, going round the
    // tree once; a beep and null when there is none.
    virtual CElementData* FindBookmarks(bool forward);
    virtual CElementData* FindNextBookmark(CElementData* topic, bool flag);

    // ---- Link chains and stamps ------------------------------------------------------------
    virtual CElementData* FindByLinkId(uint32_t linkId);
    virtual CElementData* FindNextByLinkId(uint32_t linkId, CElementData* start, bool* passedStart);
    virtual void ReplaceLinkId(uint32_t oldId, uint32_t newId);
    virtual void RemoveLink();
    virtual void RemoveLinkIfAlone(uint32_t linkId);
    virtual CElementData* FindByStamp(uint32_t stamp, bool findRecycleBin);
    virtual bool IsSameItemForUndo(CElementData* other);
    virtual CElementData* ResolveStampTarget();

    // ---- Merging, comparison and paths --------------------------------------------------------
    virtual bool MergeFrom(CElementData* other);
    virtual bool IsSameAs(CElementData* other);
    virtual int GetDisplayWidth();
    virtual void OnDisplayWidthChanged() {}
    virtual int GetSettingsType() const;
    // The item path shortcuts find an item again by: a component per level, root first; an index
    // component is 0x01, the index in the parent as 32 bits little-endian, 0x00; a caption
    // component the caption and 0x00. Each item puts its component in front and asks its parent;
    // the data file at the top ends the chain. False without a parent.
    virtual bool GetPath(std::string& path);
    virtual bool GetAltPath(std::string& path);
    // Matches the component at the front of rest: on a match item is set and rest moves past it.
    // An item that holds no children matches only the last component, a clone never.
    virtual bool MatchPathComponent(std::string_view& rest, CElementData*& item);

    // ---- Notifications, GUIDs, delete locks and clones ----------------------------------------
    virtual void NotifyParentChanged();
    virtual void NotifyParentChangedEx(int contentChanged);
    virtual CCollectionData* GetParent() const;
    virtual CElementData* FindBoundAncestor();
    virtual const GUID& GetElementUuid();
    virtual void AddToGuidMap(void* guidMap);
    virtual void JournalChange(int kind);
    virtual void RegisterGuid(CElementData* element);
    virtual bool ReplaceInTree(CElementData* other);
    virtual CElementData* FindByGuid(const GUID& guid);
    virtual void ClearDeleteLock();
    virtual int InitDeleteLockCount();
    virtual void FillCloneContent(const CElementData* source); // clone content
    virtual bool IsCloneContentShared() const { return true; }
    virtual bool MarkIfCloneOf(CElementData* other);
    virtual void OnClonesChanged() {}
    virtual bool HasLiveCloneVisitor(void*);
    virtual CElementData* GetUnwritableParent();
    // The first item of the subtree whose parent is missing or read-only, null when none.
    virtual CElementData* FindUnwritablePlace();
    // A topic replaces its children by clones of the source topic's children; items do nothing.
    virtual void MirrorClonesOf(CElementData* source) { (void)source; }
    virtual void RegisterIfClonesLive();
};
