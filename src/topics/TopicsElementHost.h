#pragma once
// An element host whose undo requests go to the program's undo records. The application derives
// its host from this one, so that element edits (styles, links, destruction) reach the undo lists.

#include "elements/ElemHost.h"
#include "topics/Undo.h"

class CTopicsElementHost : public IElementHost
{
public:
    void RecordUndo(int kind, CElementData* element) override
    {
        if (element)
            ::RecordUndo(element, kind);
    }
    void DetachUndoRecords(CElementData* element) override { ForgetUndoRecordsOfElement(element); }
    void RemoveUndoRecordsOf(uint32_t stamp) override { ::RemoveUndoRecordsOf(stamp, 0); }
};
