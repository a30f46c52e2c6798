#pragma once
// Deletion, permissions and conversions of an item: the questions before a delete, the
// operations allowed and the change into another kind.

#include "elements/ElemPrintOps.h"

class CElemConversionOps : public CElemPrintOps
{
public:
    // ---- Deletion, permissions and sums ---------------------------------------------------------------
    // Asks whether to delete the item (prompt null: "Delete " and the type name); true on yes.
    virtual bool DeleteItem(const char* prompt = nullptr, bool noByDefault = false);
    virtual bool PrepareForDeletion(bool reentering = false);
    virtual bool CanJoinWith(CElementData* other);
    virtual bool CanReorderInParent();
    virtual bool CanReorderInParent(int direction) { (void)direction; return CanReorderInParent(); }
    virtual int DeleteWithConfirm(bool silent);
    virtual void OnBeforeDelete() {}
    // Opens the caption (or the caption column under the Selector's) as a web address.
    virtual bool DetectWebAddress();
    virtual void OnAfterDelete() {}
    // The conversion of this item into the kind of a target type code (49: a data file made
    // from a topic); non-zero when done or refused with a message. Kinds that convert override.
    virtual int ConvertInto(int typeCode, int arg);
    virtual bool CanBecomeDataFile() { return false; }
    virtual bool CanBecomeAttachment() { return false; }
    virtual void OnChangedInto() {}
    virtual int GetJoinMode() { return 0; }
    virtual void OnJoined() {}
    virtual bool IsOperationAllowed(const COperationQuery& query, bool* answered);
    virtual bool CanDo(int action, CElementData* item = nullptr, int arg = 0);
    virtual bool AllowsChildOperations() const { return true; }
    virtual bool MaximizeInParent();
    virtual void OnSiblingsChanged() {}
    virtual double SumSiblingValues(int column);
};
