#pragma once
// The hooks a topic answers about its children: child access for walks, counts, marks
// and the moves and deletions it makes; other items have no children.

#include "elements/ElemOpTypes.h"

class CElemTopicHooks : public CReferableElement
{
protected:
    // The item these operations belong to (CElementData derives from every concern base).
    CElementData* Self();
    const CElementData* Self() const;

public:
    // Child access for walks; topics override through these kind hooks.
    virtual int GetChildCount() const { return 0; }
    virtual CElementData* GetChildAt(int index) const { (void)index; return nullptr; }
    virtual int IndexOfChild(const CElementData* child) const { (void)child; return -1; }
    virtual void ResetLayoutArrays() {}
    virtual void SetContainsMarked(bool on) { (void)on; }
    virtual void AddFilterMarkedChildren(int delta) { (void)delta; }
    virtual void AddHotSpot(CElementData* child) { (void)child; }
    virtual void RemoveHotSpot(CElementData* child) { (void)child; }
    virtual bool MoveChild(int from, int to) { (void)from; (void)to; return false; }
    virtual void InvalidateCurrentChild() {}
    // The item the Selector shows for a child (a collapsed grid topic stands for its children).
    virtual CElementData* ResolveGridChild(CElementData* child) { return child; }
    // A topic's parts of making a child current: its activation (false stops), and what a forced
    // change does to it (a database selects the record, a collapsed topic expands).
    virtual bool ActivateTopic() { return true; }
    virtual void OnChildMadeCurrent(CElementData* child, bool force) { (void)child; (void)force; }
    // A topic's reorder block (topic flag bit 6).
    virtual bool BlocksReorder() const { return false; }
    // The number of children the topic shows, and a child's caption change (a database rebuilds
    // its column layout).
    virtual int GetShownChildCount() { return GetChildCount(); }
    virtual void OnChildCaptionChanged(CElementData* child) { (void)child; }
    // The topic's deletion of a child after confirmation; 1 when deleted or moved to a Recycle Bin.
    virtual int DeleteChildWithConfirm(CElementData* child, bool silent) { (void)child; (void)silent; return 0; }
    // The next visible sibling after a child (the Selector's next line), null when none.
    virtual CElementData* GetNextVisibleSibling(CElementData* child) { (void)child; return nullptr; }
};
