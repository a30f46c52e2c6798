#pragma once
// What forms and fields ask of the folders above them, installed by the program.

#include "foundation/CalDate.h"
#include "platform/HostSlot.h"

class IFieldDialogs
{
public:
    virtual ~IFieldDialogs() = default;
    // MAY: the modal date dialog with its "For &Ever" button, opened on date (empty for none);
    // true with the chosen date on OK. The default answers false (Cancel).
    virtual bool SelectDate(CCalDate& date) { (void)date; return false; }
};

struct CFormsHost {
    CHostSlot<IFieldDialogs> dialogs{"forms: field dialogs"};
};

CFormsHost& FormsHost();
