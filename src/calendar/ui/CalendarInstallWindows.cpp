#include "calendar/CalendarInstall.h"

#include "calendar/ui/CalendarUi.h"
#include "calendar/ui/SelectDateDlg.h"
#include "forms/FormsHost.h"

namespace {

// Enter in a date field opens the calendar's date dialog.
class CWxFieldDialogs final : public IFieldDialogs
{
public:
    bool SelectDate(CCalDate& date) override { return ::SelectDate(date); }
};

} // namespace

void InstallCalendarWindows()
{
    static CWxFieldDialogs fieldDialogs;
    InstallCalendarUiHosts();
    FormsHost().dialogs.Install(&fieldDialogs);
}
