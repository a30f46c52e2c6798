// Random bytes as an iCalendar file imported into a task list: a refused file adds nothing and
// says why, a read one adds as many tasks as it reports.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "calendar/CalDataTaskList.h"
#include "calendar/ImportICalendar.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static fuzz::CFuzzProcess process("kv_icalendar_fuzz");
    fuzz::Begin(data, size);
    const std::string text(reinterpret_cast<const char*>(data), size);
    CTaskList tasks;
    const CICalendarImport result = CImportICalendar(CCalDate(1, 6, 2026)).ImportText(text, tasks);
    if (!result.error.empty()) {
        fuzz::Check(tasks.GetCount() == 0 && result.imported == 0);
        return 0;
    }
    fuzz::Check(result.imported >= 0 && size_t(result.imported) == tasks.GetCount());
    fuzz::Check(result.intervalsDropped >= 0 && result.intervalsDropped <= result.imported);
    return 0;
}
