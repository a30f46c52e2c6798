/*
 * Turns a range of dates into a byte block and back, and into a readable listing. WriteDatesBlock
 * stores the range start, the task list, the diary entries and a closing marker; ReadDatesBlock
 * takes them in the same order, so a change to one needs the same change in the other. The block
 * does not hold its version, which the reader must be given. PasteOffsetDays then tells how many
 * days the range start lies from the target date.
 */
#include "calendar_views/DatesClipboard.h"

#include <algorithm>
#include <memory>

#include "calendar/CalDataRecurrence.h"
#include "calendar/CalDataTask.h"
#include "calendar/CalDataTaskList.h"
#include "calendar/DiaryData.h"
#include "foundation/DateUtil.h"
#include "foundation/Threads.h"
#include "platform/Archive.h"
#include "topics/KorvaneArchive.h"

namespace {
constexpr std::int32_t kOldestDatesVersion = 31;

// Keeps the thread's read version for the time of a read.
class ReadVersionScope
{
public:
    // The destructor puts the old version back on each way out, including an exception, so later
    // reads on this thread are not affected.
    explicit ReadVersionScope(std::int32_t version) : m_previous(GetReadVersion()) { SetReadVersion(version); }
    ~ReadVersionScope() { SetReadVersion(m_previous); }
    ReadVersionScope(const ReadVersionScope&) = delete;
    ReadVersionScope& operator=(const ReadVersionScope&) = delete;

private:
    std::int32_t m_previous;
};

// Longer text is left whole, not cut.
void PadTo(std::string& text, size_t width)
{
    if (text.size() < width)
        text.append(width - text.size(), ' ');
}
}

bool WriteDatesBlock(const CCalDate& rangeStart, const CTaskList& tasks,
                     const std::vector<const COneDayDiaryEntry*>& diary, std::vector<BYTE>& out)
{
    try {
        CMemFile file(4096);
        {
            // The archive has its own block so that it is closed and destroyed before the file's
            // length is taken; bytes still in its buffer would be missing from the result.
            CKorvaneArchive ar(&file, CArchive::store, 4096);
            ar << DWORD(rangeStart.Value());
            const_cast<CTaskList&>(tasks).Serialize(ar);
            // Entries without text are left out; the default-constructed one written last closes
            // the diary part.
            for (const COneDayDiaryEntry* entry : diary)
                if (!entry->GetText().empty())
                    const_cast<COneDayDiaryEntry*>(entry)->Serialize(ar);
            COneDayDiaryEntry marker;
            marker.Serialize(ar);
            ar.Close();
        }
        // The output is first touched here, so a failure while serializing leaves its old
        // contents.
        out.resize(static_cast<size_t>(file.GetLength()));
        file.SeekToBegin();
        file.Read(out.data(), static_cast<UINT>(out.size()));
    } catch (const CException&) {
        return false;
    }
    return true;
}

bool ReadDatesBlock(const std::vector<BYTE>& bytes, std::int32_t version, CCalDate& rangeStart, CTaskList& tasks,
                    CDiaryArray& diary)
{
    // Both containers are emptied before the checks, so a refused block leaves no earlier data in
    // them.
    tasks.RemoveAllTasks(true);
    diary.RemoveAll(true);
    // The four bytes are the date value at the head of the block.
    if (version < kOldestDatesVersion || version > KvbCurrentVersion || bytes.size() < 4)
        return false;
    bool ok = true;
    {
        ReadVersionScope scope(version);
        try {
            CMemFile file(bytes.data(), bytes.size());
            CArchive ar(&file, CArchive::load);
            DWORD value = 0;
            ar >> value;
            rangeStart = CCalDate::FromValue(value);
            ok = !rangeStart.IsEmpty() && rangeStart.IsValid();
            if (ok) {
                tasks.Serialize(ar);
                diary.Serialize(ar);
            }
        } catch (...) {
            // Whatever was thrown, the block only counts as unreadable; the partly filled
            // containers are emptied below. rangeStart may already hold the value read.
            ok = false;
        }
    }
    // Reading without an exception is not enough: one invalid date rejects the whole block, not
    // just its task or entry.
    for (const CTask* task : tasks.Tasks())
        ok = ok && task->GetStartDate().IsValid() && task->GetEndDate().IsValid();
    for (int i = 0; ok && i < diary.GetSize(); ++i)
        ok = diary.GetAt(i)->GetDate().IsValid();
    if (!ok) {
        tasks.RemoveAllTasks(true);
        diary.RemoveAll(true);
    }
    return ok;
}

std::string DatesListingText(const CTaskList& tasks, const std::vector<const COneDayDiaryEntry*>& diary,
                             const CCalDate& first, const CCalDate& last, bool includeDone)
{
    std::string out;
    const std::time_t sample = CTime(1973, 5, 27, 12, 22, 0).GetTime();
    // The column is measured with the user's own time form, so it fits whatever that form is. If
    // 12:22 takes 8 characters, the width is 8 + 3 + 8 + 1 = 20.
    const size_t timeWidth = (FormatTimeOfDay(sample) + " - " + FormatTimeOfDay(sample)).size() + 1;
    CCalDate previous;
    // The list is in start order: tasks join the active ones on their start date and leave once
    // they can no longer occur, so each date looks only at the tasks that may occur on it.
    const std::vector<const CTask*> all(tasks.Tasks().begin(), tasks.Tasks().end());
    std::vector<CCalDate> starts;
    starts.reserve(all.size());
    bool recurring = false;
    for (const CTask* task : all) {
        starts.push_back(task->GetStartDate());
        recurring = recurring || task->IsRepeating();
    }
    std::vector<const CTask*> active;
    size_t next = 0;
    // The next date a task starts or recurs on; without series it is the next start.
    const auto nextDate = [&](const CCalDate& date) {
        if (recurring)
            return tasks.FindNextTaskDateAfter(date);
        // By now next has moved past the starts up to date, so this start is later and the loop
        // advances.
        return next < all.size() ? starts[next] : CCalDate();
    };
    if (!all.empty()) {
        // The walk begins at the earliest start, even before first, so that tasks already running
        // when the range begins are among the active ones.
        for (CCalDate date = starts.front(); !date.IsEmpty() && date <= last; date = nextDate(date)) {
            for (; next < all.size() && starts[next] <= date; ++next)
                active.push_back(all[next]);
            std::erase_if(active, [&](const CTask* task) {
                const CTaskRecurrence* rule = task->GetRecurrence();
                // A series without an end date stays active to the end of the walk.
                return rule ? (!rule->Until().IsEmpty() && rule->Until() < date) : task->GetEndDate() < date;
            });
            if (date < first)
                continue;
            for (const CTask* task : active) {
                if (task->IsEmpty() || !task->OccursOn(date))
                    continue;
                const bool done = task->IsDoneOn(date);
                if (done && !includeDone)
                    continue;
                // A tickler is listed on its start date alone, even if it occurs on others.
                if (task->IsTickler() && task->GetStartDate() != date)
                    continue;
                // previous changes only when a line is written, so a month without lines gets no
                // heading.
                if (previous.IsEmpty() || previous.Month() != date.Month() || previous.Year() != date.Year())
                    out += date.Format("\r%B, '%y\r\r");
                std::string column = previous == date ? std::string(7, ' ') : date.Format("%d %a");
                PadTo(column, 7);
                out += column;
                std::string time = task->IsTickler() ? std::string("Tklr")
                                                     : FormatTimeOfDay(task->GetStart().GetTime()) + " - " +
                                                           FormatTimeOfDay(task->GetEnd().GetTime());
                PadTo(time, timeWidth);
                out += time;
                std::string text = task->IsRepeating() ? "(recur) " + task->GetText() : task->GetText();
                if (done)
                    text = "(done) " + text;
                // A task must stay on one line, and lines here end with a carriage return.
                for (char& c : text)
                    if (c == '\n')
                        c = ' ';
                out += text;
                out += '\r';
                previous = date;
            }
        }
    }
    out += "\rDiary Summary\r";
    // Entries are written as given, without a check against first and last.
    for (const COneDayDiaryEntry* entry : diary)
        out += entry->GetDate().Format("%d %B %Y") + "\r\r" + entry->GetText() + "\r\r";
    return out;
}

long PasteOffsetDays(const CCalDate& rangeStart, const CCalDate& target)
{
    // Both numbers are widened before the subtraction, so an earlier target gives a negative
    // offset: from the 10th to the 3rd is -7.
    return long(DayNumber(target)) - long(DayNumber(rangeStart));
}
