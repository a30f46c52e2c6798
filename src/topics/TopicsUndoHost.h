#pragma once
// The element model's undo requests handed to the program's undo records; the application
// installs it as the elements' undo host.

#include "elements/ElementsHost.h"
#include "topics/Undo.h"

class CTopicsUndoHost : public IElementUndoHost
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
