// The calendar's answers to searches and links for its tasks and diary entries.

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "calendar/CalData.h"
#include "calendar/CalendarHost.h"
#include "calendar/DiaryData.h"
#include "document/DocData.h"
#include "document/DocUndo.h"
#include "elements/ElemReplace.h"
#include "elements/ElementsHost.h"
#include "elements/SearchKey.h"
#include "elements/SearchQuery.h"
#include "foundation/AppUtil.h"
#include "foundation/DateUtil.h"
#include "foundation/RtfString.h"

namespace {

// Line feeds are taken out of a copy first, so a phrase broken over two lines is searched as one
// run: "pay\nrent" is seen as "payrent". A negative answer of FindInText means no hit.
bool TaskTextHas(CSearchKey& key, const CTask& task)
{
    std::string text = task.GetText();
    text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
    return key.FindInText(text.data(), int32_t(text.size()), nullptr, false, false) >= 0;
}

// A task's or a diary day's text through a scratch note of no parent: its hits are replaced
// without a confirmation and its undo records go nowhere (the command keeps a snapshot of the
// calendar). Answers the count; text takes the result without formatting commands.
int ReplaceInPlainText(CDocData* note, CSearchQuery* search, std::string& replacement, uint32_t& flags,
                       std::string& text)
{
    note->SetText(text, false);
    note->SetCaret(0);
    note->SetSearchHitBits(State::SearchHit1);
    // The caller's flags stay apart: the scratch note's caption is no text of the calendar, so
    // that bit is cleared. Only the two report bits go back to the caller below.
    uint32_t noteFlags = (flags & ~FRF_CAPTIONS) | FRF_REPLACE_ALL;
    // No return may come between this line and the one that puts the pointer back, or later edits
    // would find no undo list.
    doc_undo_redo* const undo = std::exchange(theDocUndoRedo, nullptr);
    const int count = note->FindReplace(search, replacement, noteFlags);
    theDocUndoRedo = undo;
    flags |= noteFlags & (FRF_READ_ONLY_MET | FRF_TYPED_VALUE_MET);
    // A negative answer counts as no hit and text keeps its old content, so callers need only test
    // for zero.
    if (count <= 0)
        return std::max(count, 0);
    std::string result = note->GetText();
    StripFormatting(result);
    // The note keeps CR alone for a line end; the text gets back the line ends it had.
    if (text.find("\r\n") != std::string::npos) {
        // Only a CR without an LF behind it is widened: "a\rb\r\nc" becomes "a\r\nb\r\nc", and no
        // pair is doubled.
        std::string widened;
        for (size_t i = 0; i < result.size(); ++i) {
            widened += result[i];
            if (result[i] == '\r' && (i + 1 >= result.size() || result[i + 1] != '\n'))
                widened += '\n';
        }
        result.swap(widened);
    }
    text.swap(result);
    return count;
}

} // namespace

// The base does the caption, then each task and diary day with text goes through the scratch note.
// The flags work both ways: they choose what is searched and carry back what was met. A negative
// total of the base is passed on before a text is touched.
int CCalendarData::FindReplace(CSearchQuery* search, std::string& replacement, uint32_t& flags)
{
    if (!search)
        return 0;
    if (RefuseReadOnlyReplace(*this, flags))
        return 0;
    // The caption counts as a hit of the search as well.
    CElementRef self(this);
    // The element may be gone after this call, hence the test of self before a member is used.
    int total = CElementData::FindReplace(search, replacement, flags);
    if (total < 0 || !self.Get() || !(flags & FRF_TEXTS))
        return total;
    // One scratch note serves every text.
    const auto note = std::make_unique<CDocData>();
    // The pointers are copied because ReplaceTask works on the list that is being walked.
    const std::vector<CTask*> tasks(m_tasks.Tasks().begin(), m_tasks.Tasks().end());
    for (CTask* task : tasks) {
        if (task->GetText().empty())
            continue;
        std::string text = task->GetText();
        const int count = ReplaceInPlainText(note.get(), search, replacement, flags, text);
        if (count == 0)
            continue;
        CTask changed(*task);
        changed.SetText(text);
        ReplaceTask(task, &changed, false, true);
        total = CombineReplaceResults(total, count);
    }
    // Diary entries are changed in place, so one flag gathers them and the lists and the Selector
    // line are refreshed once after the loop.
    bool diaryChanged = false;
    for (int i = 0; i < m_diary.GetSize(); ++i) {
        COneDayDiaryEntry* entry = m_diary.GetAt(i);
        if (entry->GetText().empty())
            continue;
        std::string text = entry->GetText();
        const int count = ReplaceInPlainText(note.get(), search, replacement, flags, text);
        if (count == 0)
            continue;
        entry->SetText(text);
        diaryChanged = true;
        total = CombineReplaceResults(total, count);
    }
    if (diaryChanged) {
        SetChanged(true, true);
        CalendarHost().views.Get().RebuildLists(*this);
        ElementsHost().selector.Get().RefreshSelectorLine(this);
    }
    return total;
}

// An expression is tested against one joined string, so one word in a task and another in a diary
// day can meet it together. Other searches take caption, tasks and diary in turn and stop at the
// first hit unless all are to be counted.
int CCalendarData::MatchSearch(CSearchQuery* search)
{
    if (!search) return 0;
    // With tasks in the Selector their items are searched on their own.
    const bool tasksHere = CalendarSettings().showTasksInSelector == 0;
    if (search->UsesExpression() && !search->GetSearchString().empty() && search->SearchesTexts()) {
        std::string joined = search->SearchesCaptions() ? GetSearchCaption() : std::string();
        auto join = [&joined](const std::string& text) {
            if (text.empty()) return;
            if (!joined.empty()) joined += '\n';
            joined += text;
        };
        if (tasksHere)
            for (const CTask* task : m_tasks.Tasks()) join(task->GetText());
        for (int i = 0; i < m_diary.GetSize(); ++i) join(m_diary.GetAt(i)->GetText());
        return search->CountMatches(joined, this, false);
    }
    int hits = MatchCaption(search);
    const bool counting = search->IsCountAll();
    if ((hits == 0 || counting) && search->SearchesTexts()) {
        if (tasksHere) {
            for (const CTask* task : m_tasks.Tasks()) {
                hits += search->CountMatches(task->GetText(), this, false);
                if (hits && !counting) break;
            }
        }
        if (hits == 0 || counting) hits += m_diary.CountSearchHits(*search);
    }
    return hits;
}

// The base decides first; after that one task in the range is enough. Diary days are not asked.
bool CCalendarData::MatchCaptionDate(CSearchQuery* search, CCalDate from, CCalDate to)
{
    if (CCollectionData::MatchCaptionDate(search, from, to)) return true;
    if (!search || !search->SearchesTexts()) return false;
    return m_tasks.FindTaskInDateRange(from, to, m_tasks.Begin()) != m_tasks.End();
}

void CCalendarData::ReplaceLinkId(uint32_t oldId, uint32_t newId)
{
    CCollectionData::ReplaceLinkId(oldId, newId);
    bool changed = false;
    // Id 0 means no link, as in FindNextByLinkId; without the test a call with oldId 0 would give
    // newId to the tasks that have none.
    for (CTask* task : m_tasks.Tasks())
        if (oldId != 0 && task->GetLinkId() == oldId) {
            task->SetLinkIdValue(newId);
            changed = true;
        }
    if (changed) ElementsHost().selector.Get().RefreshSelectorLine(this);
}

// Goes to the nearest day with a hit, whatever the list order: from 10 March, with hits on 8, 12
// and 20 March, the 12th is shown. Several hits on one day make one stop.
bool CCalendarData::FindNextHit(CSearchKey& key, bool fromStart)
{
    LogUserAction(("Find Next for " + GetTypeName()).c_str());
    // The day after the current one, or the same day would be found again and again.
    const CCalDate start = fromStart ? CCalDate(1, 1, 1971) : m_currentDate + 1;
    // This date stands for "nothing found": only earlier days can replace it, so a hit on or after
    // it is not reported.
    CCalDate best(1, 1, 2036);
    for (const CTask* task : m_tasks.Tasks()) {
        if (task->IsEmpty() || (task->GetRuntimeMarks() & 1u) || !TaskTextHas(key, *task)) continue;
        // A repeating task counts with its next occurrence from start on, a single one with its
        // own date, which is dropped below if it lies before start.
        const CCalDate date = task->IsRepeating() ? task->FirstOccurrenceOnOrAfter(start) : task->GetStartDate();
        if (date.IsEmpty() || (task->IsRepeating() && date < start)) continue;
        if (date >= start && date < best) best = date;
    }
    for (int i = 0; i < m_diary.GetSize(); ++i) {
        const COneDayDiaryEntry* entry = m_diary.GetAt(i);
        if (entry->GetDate() >= start && entry->GetDate() < best && entry->MatchesSearch(key)) best = entry->GetDate();
    }
    if (best == CCalDate(1, 1, 2036)) {
        ElementsHost().application.Get().Beep();
        return false;
    }
    m_currentDate = best;
    CalendarHost().views.Get().ShowDate(*this, best);
    return true;
}

// Sets the search up without looking for a hit. When the dialog is refused, key and marks stay as
// they were; otherwise the lowest mark bit is cleared, since FindNextHit passes over tasks that
// carry it.
bool CCalendarData::ShowFindDialog()
{
    LogUserAction(("Do Find Dlg for " + GetTypeName()).c_str());
    std::string text = g_findKey.GetKey();
    if (!CalendarHost().dialogs.Get().AskFindText(this, text)) return false;
    for (CTask* task : m_tasks.Tasks()) task->SetRuntimeMarks(task->GetRuntimeMarks() & ~1u);
    g_findKey.SetKey(text);
    return true;
}

bool CCalendarData::FindNextInText(CSearchKey& key)
{
    const bool editing = CElementData::CurrentElement == this && GetView();
    // The search comes before Activate, so a miss leaves the current element as it is.
    if (!FindNextHit(key, !editing)) return false;
    if (!editing) {
        if (CElementData::CurrentElement != this) Activate();
        RequestEnterEditMode(false);
    }
    return true;
}

// Also works out the day to open at, for TakeGoToDate. The first matching task in list order gives
// a date, a repeating one its next occurrence from today on if there is one; then an earlier diary
// day with a hit wins. Task 14 June and diary 3 June give 3 June.
bool CCalendarData::ApplyFilter(bool apply, CSearchQuery* search)
{
    const bool result = CCollectionData::ApplyFilter(apply, search);
    m_filterGoToDate = CCalDate();
    if (!apply || !search || !IsFilterMarked()) return result;
    const CCalDate today = GetToday();
    for (const CTask* task : m_tasks.Tasks()) {
        if (task->IsEmpty() || search->CountMatches(task->GetText(), this, false) == 0) continue;
        m_filterGoToDate = task->GetStartDate();
        if (task->IsRepeating()) {
            const CCalDate next = task->FirstOccurrenceOnOrAfter(today);
            if (!next.IsEmpty() && next >= today) m_filterGoToDate = next;
        }
        break;
    }
    for (int i = 0; i < m_diary.GetSize(); ++i) {
        const COneDayDiaryEntry* entry = m_diary.GetAt(i);
        if (search->CountMatches(entry->GetText(), this, false) == 0) continue;
        if (m_filterGoToDate.IsEmpty() || entry->GetDate() < m_filterGoToDate) m_filterGoToDate = entry->GetDate();
    }
    return result;
}

// Moves to the waiting date and keeps the day left behind in the other mode's slot. Current 5 May
// with filter date 20 May: entering filter mode shows 20 May and puts 5 May in m_goToDate; leaving
// it shows 5 May again.
void CCalendarData::TakeGoToDate(bool filterMode)
{
    CCalDate& pending = filterMode ? m_filterGoToDate : m_goToDate;
    if (pending.IsEmpty()) return;
    (filterMode ? m_goToDate : m_filterGoToDate) = m_currentDate;
    m_currentDate = pending;
    pending = CCalDate();
}

CElementView* CCalendarData::CreateView()
{
    if (!GetView()) TakeGoToDate(ElementsHost().application.Get().IsFilterModeOn());
    return CCollectionData::CreateView();
}

// Each call steps to the next task with the link, and m_linkCursor holds the place between calls.
// With A and B on 1 May and C on 3 May, calls stop at A, B and C, then the base answers. A start
// at this calendar resets the cursor.
CElementData* CCalendarData::FindNextByLinkId(uint32_t linkId, CElementData* start, bool* passedStart)
{
    if (start == this) m_linkCursor = nullptr;
    const auto& tasks = m_tasks.Tasks();
    // The cursor may point to a task deleted since, so it is looked up by address before it is
    // read.
    const bool cursorListed = m_linkCursor && std::find(tasks.begin(), tasks.end(), m_linkCursor) != tasks.end();
    const CCalDate cursorDate = cursorListed ? m_linkCursor->GetStartDate() : CCalDate();
    bool passed = !cursorListed;
    for (CTask* task : tasks) {
        if (task == m_linkCursor) {
            passed = true;
            continue;
        }
        if (linkId == 0 || task->IsEmpty() || task->GetLinkId() != linkId) continue;
        const CCalDate date = task->GetStartDate();
        if (cursorListed && (date < cursorDate || (date == cursorDate && !passed))) continue;
        m_linkCursor = task;
        return this;
    }
    return CCollectionData::FindNextByLinkId(linkId, start, passedStart);
}

bool CCalendarData::GoToTask(CTask* task, bool activate)
{
    LogUserAction(("Go To Task for " + GetTypeName()).c_str());
    const auto& tasks = m_tasks.Tasks();
    // The pointer is compared with the list before it is used, so a task that has left the
    // calendar is refused without being read.
    if (!task || std::find(tasks.begin(), tasks.end(), task) == tasks.end()) {
        if (task) ASSERT_FAILED();
        return false;
    }
    const CCalDate date = task->GetDisplayDate();
    if (!date.IsEmpty() && date != m_currentDate) {
        m_currentDate = date;
        CalendarHost().views.Get().ShowDate(*this, date);
    }
    if (activate && CElementData::CurrentElement != this) Activate();
    return true;
}

// GoToPathRemainder reads this form back. A date value of 123 and the text "Buy milk" give
// "123\0Buy milk\0".
std::string CCalendarData::TaskPathComponents(const CTask& task)
{
    std::string components = std::to_string(task.GetStartDate().Value());
    components += '\0';
    components += task.GetText().substr(0, 20);
    components += '\0';
    return components;
}

bool CCalendarData::MatchPathComponent(std::string_view& rest, CElementData*& item)
{
    // The base matches the calendar's own component; its task items are not walked.
    return CElementData::MatchPathComponent(rest, item);
}

bool CCalendarData::GetPathWithSelection(std::string& path)
{
    if (CElementData::CurrentElement == this)
        if (CTask* task = CalendarHost().views.Get().GetDailyListTask(*this); task && !task->IsEmpty())
            path.insert(0, TaskPathComponents(*task));
    return GetPath(path);
}

bool CCalendarData::GoToPathRemainder(const std::string& rest)
{
    const size_t dateEnd = rest.find('\0');
    if (dateEnd == std::string::npos || dateEnd == 0)
        return false;
    uint32_t date = 0;
    for (size_t i = 0; i < dateEnd; ++i) {
        // The bound keeps the next step within 32 bits: 0x0FFFFFFF * 10 + 9 is 2684354559, below
        // 4294967295.
        if (rest[i] < '0' || rest[i] > '9' || date > 0x0FFFFFFFu)
            return false;
        date = date * 10 + uint32_t(rest[i] - '0');
    }
    const size_t textEnd = rest.find('\0', dateEnd + 1);
    // Without a second zero byte the whole remainder is the prefix. An empty prefix fits every
    // text, so the first task of that date is taken.
    const std::string prefix = rest.substr(dateEnd + 1, textEnd == std::string::npos ? std::string::npos : textEnd - dateEnd - 1);
    for (CTask* task : m_tasks.Tasks()) {
        // The text first: the date costs a local-time conversion.
        if (task->GetText().compare(0, prefix.size(), prefix) != 0 || task->GetStartDate().Value() != date)
            continue;
        if (!GoToTask(task, true))
            return false;
        CalendarHost().views.Get().SelectAndFocusTask(*this, task);
        return true;
    }
    return false;
}
