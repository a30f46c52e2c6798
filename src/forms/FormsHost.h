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

class CFormData;

class IFormConversions
{
public:
    virtual ~IFormConversions() = default;
    // MAY: the form becomes a database (shown as a grid with asGrid) in its place, holding one
    // record of the fields' values; true when done. By default there are no databases (false).
    virtual bool ConvertToDatabase(CFormData& form, bool asGrid) { (void)form, (void)asGrid; return false; }
};

struct CFormsHost {
    CHostSlot<IFieldDialogs> dialogs{"forms: field dialogs"};
    CHostSlot<IFormConversions> conversions{"forms: conversions"};
};

CFormsHost& FormsHost();
