#include "calendar/CalendarHost.h"

#include <memory>

#include "calendar/CalData.h"
#include "calendar/CalDataTask.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"

CCalendarHost& CalendarHost()
{
    static CCalendarHost host;
    return host;
}

int ICalendarViews::CompareOnDay(const CTask& a, const CTask& b, const CCalDate&) { return CTaskList::CompareTasks(a, b); }

void IAlarmHost::ShowCalendar(CCalendarData* calendar)
{
    if (calendar) calendar->Activate();
}

namespace {

class CCalendarElementConcern final : public IElementCalendarHost
{
public:
    bool HasMainCalendar() override { return GetMainCalendar() != nullptr; }
    void OnCalendarInserted(CElementData* calendar) override
    {
        if (!g_pMainCalendar && calendar) g_pMainCalendar = calendar->AsCalendar();
    }
    // A Selector tickler's task in the main calendar, linked to the item by the id.
    void AddTicklerTask(CElementData*, const std::string& text, CTime due, uint32_t linkId) override
    {
        CCalendarData* calendar = GetMainCalendar();
        if (!calendar) return;
        auto task = std::make_unique<CTask>(due, due);
        task->SetText(text);
        task->SetFlags((task->GetFlags() | TF_TICKLER | TF_ALARM) & ~(TF_EMPTY | TF_DONE));
        task->SetLinkIdValue(linkId);
        if (calendar->AddTask(task.get(), true)) task.release();
    }
};

} // namespace

void InstallCalendarElementConcern()
{
    static CCalendarElementConcern concern;
    ElementsHost().calendar.Install(&concern);
}
