/*
 * Keeps an item's dated reminder: archives the record, sets or removes it, fires it once due, and
 * finds reminders typed into text. SetTicklerTime edits a copy of the record, stores it through
 * SetTickler, and may then move the item or add a calendar task. Firing drops the record, so a
 * tickler works once; the item becomes a to-do if it can and may move to the top. Text ticklers
 * have no record: a scan finds them and marks the item as a search hit.
 */
#include "elements/ElemTickler.h"

#include <cstring>
#include <new>

#include "elements/ElemData.h"
#include "elements/ElemDataInternal.h"
#include "elements/ElementModel.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/DateUtil.h"
#include "foundation/Threads.h"
#include "foundation/UtilText.h"

KV_IMPLEMENT_SERIAL(CElemTickler, CObject, 0)

namespace {


int TicklerVersion(const CArchive& ar)
{
    // A version that is not positive falls back to the current one, so the record then uses the
    // newest layout.
    const int v = ar.IsStoring() ? GetWriteVersion() : GetReadVersion();
    return v > 0 ? v : KvbCurrentVersion;
}

uint32_t DueAsCompactDate(CTime due)
{
    // No due time is stored as 0 instead of the 1970 date that time 0 would give; CompactDateAsDue
    // turns an empty date back into no time.
    if (due.GetTime() == 0) return 0;
    CCalDate date;
    date.SetFromTime(std::time_t(due.GetTime()));
    return date.Value();
}

CTime CompactDateAsDue(uint32_t value)
{
    const CCalDate date = CCalDate::FromValue(value);
    if (date.IsEmpty()) return CTime();
    return CTime(date.Year(), date.Month(), date.Day(), 0, 0, 0);
}

// Null also when the attached object is of another class, so callers treat that item as having no
// tickler.
CElemTickler* OwnTickler(const CElementData* item) { return dynamic_cast<CElemTickler*>(item->GetTickler()); }

} // namespace

// ---- The record ------------------------------------------------------------------------------

void CElemTickler::CopyFrom(const CElemTickler& other)
{
    due = other.due;
    moveToTop = other.moveToTop;
    reserved = other.reserved;
    secondDate = other.secondDate;
}

bool CElemTickler::IsSameAs(const CElemTickler& other) const
{
    // Compares the same fields that CopyFrom copies; a new field belongs in both.
    return due == other.due && moveToTop == other.moveToTop && reserved == other.reserved &&
           secondDate == other.secondDate;
}

void CElemTickler::Serialize(CArchive& ar)
{
    const bool compactDue = TicklerVersion(ar) < 'M';
    if (ar.IsStoring()) {
        ar << (compactDue ? DueAsCompactDate(due) : uint32_t(due.GetTime()));
        // Order and widths are the archive format: 4 bytes due, 1 moveToTop, 4 reserved, 4 second
        // date, which makes the 13 of GetArchiveSize.
        ar << moveToTop << reserved << secondDate.Value();
        return;
    }
    uint32_t dueValue = 0, second = 0;
    ar >> dueValue >> moveToTop >> reserved >> second;
    due = compactDue ? CompactDateAsDue(dueValue) : CTime(dueValue);
    secondDate = CCalDate::FromValue(second);
}

CTicklerOptions& GetTicklerOptions()
{
    static CTicklerOptions options;
    return options;
}


bool FindDueTextTickler(const std::string& text, std::size_t from, CCalDate date, std::size_t& start,
                        std::size_t& end)
{
    if (from >= text.size())
        return false;
    const char marker = GetTicklerOptions().textMarker ? GetTicklerOptions().textMarker : '*';
    const char pattern[3] = {marker, marker, '\0'};
    // Command runs (0x01 ... 0x02) may stand between the characters.
    auto skipCommands = [](const char*& p) {
        // A run without its closing 0x02 skips to the end of the text, so the loop stops at the
        // terminator.
        while (*p == '\x01') {
            const char* end = std::strchr(p, '\x02');
            p = end ? end + 1 : p + std::strlen(p);
        }
    };
    // The search resumes one character on, not two: in "***" followed by a date, the pair at 0
    // leaves a marker before the date, while the pair at 1 reaches it.
    for (const char* at = FindNoCaseSkipCommands(pattern, text.c_str() + from); at;
         at = FindNoCaseSkipCommands(pattern, at + 1)) {
        const char* cursor = at + 1;
        skipCommands(cursor);
        if (*cursor) ++cursor;
        skipCommands(cursor);
        if (*cursor == ' ') ++cursor;
        const CCalDate due = ParseDate(cursor);
        // A date still to come does not end the scan, since a later tickler in the text may be
        // due. The offsets count from the start of text, not from the argument from.
        if (!due.IsEmpty() && due <= date) {
            start = static_cast<std::size_t>(at - text.c_str());
            end = static_cast<std::size_t>(cursor - text.c_str());
            return true;
        }
    }
    return false;
}

bool TextHasDueTickler(const std::string& text, CCalDate date)
{
    std::size_t start = 0, end = 0;
    return FindDueTextTickler(text, 0, date, start, end);
}

bool CElemSearchOps::MarkDueTextTicklers(CCalDate date)
{
    const bool due = TextHasDueTickler(Self()->GetCaption(), date);
    Self()->SetStateBits(State::SearchHit1, due);
    return due;
}

// ---- The item's tickler ------------------------------------------------------------------------

bool CElementData::SetTickler(const CElemTickler* tickler)
{
    if (!tickler) {
        AdoptTickler(nullptr);
        return false;
    }
    // An existing record is overwritten in place; otherwise the item adopts a copy, so the caller
    // keeps its own object. False means removed or out of memory.
    if (CElemTickler* own = OwnTickler(this)) {
        own->CopyFrom(*tickler);
        return true;
    }
    AdoptTickler(new (std::nothrow) CElemTickler(*tickler));
    return m_pTickler != nullptr;
}

bool CElementData::GetTicklerTime(CTime& due) const
{
    const CElemTickler* own = OwnTickler(this);
    if (!own) return false;
    due = own->due;
    return true;
}

bool CElementData::SetTicklerTime(const CTime* due)
{
    if (!due) {
        AdoptTickler(nullptr);
        SetModified(true);
        return true;
    }
    const CTicklerOptions& options = GetTicklerOptions();
    // Starting from the present record keeps its move flag and second date when only the time
    // changes.
    CElemTickler made;
    if (const CElemTickler* own = OwnTickler(this))
        made.CopyFrom(*own);
    else
        made.moveToTop = options.moveWhenDue ? 1 : 0;
    made.due = *due;
    SetTickler(&made);
    if (HasAttr(Attr::Todo)) {
        SetTodo(false);
        m_dwAttributes &= ~Attr::Bit29;
    }
    SetModified(true);
    // Must follow SetTickler, because MoveToTicklerItems asserts that the record exists.
    if (options.moveWhenSet) MoveToTicklerItems();

    IElementHost& host = ElementsHost().application.Get();
    if (options.calendarTask && ElementsHost().calendar.Get().HasMainCalendar()) {
        if (IsReadOnly(false)) {
            host.Beep();
        } else {
            IElementSelectorHost& selector = ElementsHost().selector.Get();
            selector.LockSelectorRedraw(true);
            SetLinkId(NewUniqueElementId());
            m_dwAttributes |= Attr::Linked;
            SetModified(true);
            selector.LockSelectorRedraw(false);
            std::string text = GetDisplayCaption(-1, false);
            if (text.empty()) text = "Selector Tickler";
            ElementsHost().calendar.Get().AddTicklerTask(this, text, *due, m_dwLinkId);
        }
    }
    return true;
}

bool CElemVisitorOps::SetTicklerTimeVisitor(void* due)
{
    Self()->SetTicklerTime(static_cast<const CTime*>(due));
    return true;
}

bool CElementData::MoveToTicklerItems()
{
    ASSERT(m_pTickler);
    if (!m_pParent) return false;
    return ElementsHost().makers.Get().MoveToTicklerItems(this);
}

bool CElemVisitorOps::FireTicklerVisitor(void* now)
{
    auto& self = *Self();
    const CElemTickler* own = OwnTickler(&self);
    if (!own) return true;
    const CTime time = now ? *static_cast<const CTime*>(now) : CTime(elements_detail::CurrentSeconds());
    // A read-only item keeps its tickler, so a later call finds it still due.
    if (time < own->due || self.IsReadOnly(false)) return true;

    IElementSelectorHost& selector = ElementsHost().selector.Get();
    selector.LockSelectorRedraw(true);
    if (CanBeTodo()) {
        SetTodo(true);
        selector.RefreshSelectorLine(&self);
    }
    // Read before the record is given up on the next line; own must not be used after that.
    const bool move = own->moveToTop != 0;
    self.AdoptTickler(nullptr);
    SetChanged(true, true);
    CElementData* parent = self.m_pParent;
    if (move && parent && !parent->HasState(State::HoldsLockSlot) && !AsRecord() && !AsField() && !AsColumn()) {
        if (parent == CElementModel::GetRootFile())
            self.PlaceToTop(false);
        else
            ElementsHost().makers.Get().MoveToRootTop(&self);
    }
    selector.LockSelectorRedraw(false);
    return true;
}
