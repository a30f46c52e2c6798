#pragma once
// Visitors applied to whole subtrees (one argument; answer 1 goes on, 0 stops), and the
// counting of the items shown.

#include "elements/ElemSearchOps.h"

class CElemVisitorOps : public CElemSearchOps
{
public:
    // ---- Counting the items shown ------------------------------------------------------------
    // 1 when the item counts: with inSelectorOnly when it has a Selector line, else with
    // markedOnly when it is filter-marked; topics add their children in the mode.
    virtual int VisitIfShown(int mode, bool markedOnly, bool expandedOnly, int ignored, bool inSelectorOnly);
    // With byKind, the type code (onlyThatKind: every other code) counts 0; the rest count as
    // VisitIfShown in mode 2.
    virtual int VisitIfKind(bool markedOnly, bool expandedOnly, bool byKind, int typeCode, bool onlyThatKind);

    // ---- Visitors applied to whole subtrees (one argument; answer 1 goes on, 0 stops) -----
    virtual bool VisitAlways(void*) { return true; }
    virtual bool StepProgressVisitor(void* progress);
    virtual bool StepProgressVisitor(int step);
    virtual bool StepProgressVisitor();
    virtual bool CountVisitor(int* count);
    virtual bool CountVisitor(void* counter);
    virtual bool CountExternalFiles(int* count);
    virtual bool CountModifiedVisitor(int* count);
    virtual bool CountFilterMarked(int* count);
    virtual bool MaximizeFrameVisitor(void*);
    virtual bool RestoreFrameVisitor(void*);
    virtual bool MarkVisitor(void*);
    virtual bool ApplyTextStyleVisitor(void* style);
    virtual bool UnmarkVisitor(void*);
    virtual bool ClearDefaultTemplateVisitor(void*);
    virtual bool ClearSearchHitsVisitor(void*);
    virtual bool ClearFilterMarkVisitor(void*);
    virtual bool SetAltMarkVisitor(void*);
    virtual bool ClearAltMarkVisitor(void*);
    virtual bool CopyAppearanceVisitor(void* source);
    virtual bool DetachExternalVisitor(void*);
    virtual bool SetBackgroundColorVisitor(void* index);
    virtual bool SetCaptionColorVisitor(void* index);
    virtual bool SetTicklerTimeVisitor(void* due); // a CTime, null removes the tickler
    virtual bool SetLayoutUnitVisitor(void* value);
    virtual bool SetCaptionPositionVisitor(void* position);
    // Stops at the first unread e-mail; given an item (CElementData**), only after that item.
    virtual bool FindUnreadAfter(void* item);
    virtual bool CollectAddressesVisitor(void* list); // a std::set<std::string>
    virtual bool NormalizeFoldersVisitor(void*);
    virtual bool SetSearchBarrier(void* on);
    virtual bool ResetAppearanceVisitor(void*);
    virtual bool ResizeByVisitor(void* size);
    virtual bool SetRetainEditStateVisitor(void* on);
    virtual bool SetReadOnlyVisitor(void* on);
    // A due tickler (now: a CTime, null for the clock) marks the item to do and may move it to
    // the top line of the root.
    virtual bool FireTicklerVisitor(void* now);
    virtual bool IsNotTodo(void*);
    virtual bool ApplyFilterVisitor(void* search);
    virtual bool ApplyViewFilterVisitor(void* search);
    virtual bool SearchStepVisitor(void* search);
    virtual bool CollectInfoVisitor(void* list);
    virtual bool CanDeleteVisitor(void* answer);
    virtual bool CanMoveVisitor(void* answer);
    virtual bool MarkSearchScopeVisitor(void* search);
    virtual bool CollectLinkedVisitor(std::vector<CElementData*>* list);
    virtual bool DeCloneVisitor(void*);
    virtual bool RegisterClonesVisitor(void*);
    virtual bool SetTodoVisitor(void*); // clears the to-do mark (an undo step)
};
