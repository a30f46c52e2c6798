#include "views/ItemFind.h"

#include <algorithm>
#include <string>
#include <utility>

#include "document/DocFind.h"
#include "elements/ElemData.h"
#include "elements/ElementsHost.h"
#include "elements/SearchKey.h"
#include "foundation/AppUtil.h"
#include "foundation/WaitCursor.h"
#include "topics/CollData.h"
#include "views/ViewsHost.h"

namespace {

constexpr int kShownMode = 2;
constexpr int kEscapePollEvery = 16;

constexpr int kRecordMode = 1;
constexpr int kColumnMode = 0;

bool IsBarrier(const CElementData* item)
{
    return item->HasAttr(Attr::SearchBarrier) && item->BarrierApplies();
}

// Inside a database the walk goes record by record (its records' index space), whatever the
// Selector lists of it.
int WalkModeOf(CElementData* topic) { return topic->AsDatabase() ? kRecordMode : kShownMode; }

CCollectionData* DatabaseOf(CElementData* item)
{
    CElementData* parent = item->GetParentElement();
    return parent && parent->AsDatabase() ? parent->AsCollection() : nullptr;
}

} // namespace

CItemFind& TheItemFind()
{
    static CItemFind find;
    return find;
}

bool CItemFind::SearchCandidate(CElementData* item, bool captions, bool texts)
{
    CSearchKey& key = g_findKey;
    if (m_nPass == 0) {
        m_nPass = 1;
        if (captions && item->IsInSelector()) {
            const std::string caption = item->GetSearchCaption();
            key.m_nCommandState = -1;
            const int32_t hit = caption.empty() ? -1
                                                : key.FindInText(caption.data(), int32_t(caption.size()), item, true, false);
            if (hit >= 0) {
                // The editor of a line with columns holds one column: the one after as many tabs.
                int column = 0;
                int32_t columnStart = 0;
                for (int32_t i = 0; i < hit; ++i)
                    if (caption[size_t(i)] == '\t') {
                        ++column;
                        columnStart = i + 1;
                    }
                if (CElementData::CurrentElement != item) item->MakeCurrent(false, false, 0);
                ViewsHost().captionSpelling.Get().ShowWord(item, column, hit - columnStart,
                                                            std::max<int32_t>(key.m_nMatchLength, 0));
                return true;
            }
        }
    }
    if (m_nPass == 1) {
        m_nPass = 2;
        if (!texts) return false;
        if (item->AsRecord()) {
            CElementData* from = std::exchange(m_pFromColumn, nullptr);
            const bool includeFrom = std::exchange(m_bIncludeFrom, false);
            if (!ViewsHost().recordCells.Get().FindInRecordCells(item, from, includeFrom, key)) return false;
            theFindPassedEnd = false;
            // The record's column now has the hit; the next search goes on from it.
            m_nPass = 2;
            return true;
        }
        // A web page searches itself, and only while Find looks into pages; a hit makes it current.
        if (item->AsHtml()) {
            const bool wasCurrent = CElementData::CurrentElement == item;
            if (!item->FindNextInText(key)) return false;
            if (!wasCurrent) {
                item->ShowInSelector();
                ElementsHost().views.Get().RefreshActiveView();
            }
            theFindPassedEnd = false;
            m_nPass = 1;
            return true;
        }
        std::string text;
        item->GetSearchText(text);
        if (text.empty()) return false;
        key.m_nCommandState = -1;
        const bool styled = item->GetStyledTextLength() >= 0;
        if (key.FindInText(text.data(), int32_t(text.size()), item, false, styled) < 0) return false;
        if (CElementData::CurrentElement != item) {
            item->MakeCurrent(false, false, 0);
            // A hit inside a collapsed topic gets its line, so that the Selector follows, and
            // the topic's window is laid out before the note takes the keyboard there.
            item->ShowInSelector();
            ElementsHost().views.Get().RefreshActiveView();
        }
        // The note shows the hit from its start; other kinds show themselves.
        item->FindNextInText(key);
        theFindPassedEnd = false;
        m_nPass = 1;
        return true;
    }
    return false;
}

CElementData* CItemFind::NextCandidate(CElementData* item, bool descend, bool ignoreBarriers)
{
    if (descend) {
        if (CCollectionData* topic = item->AsCollection()) {
            const int mode = WalkModeOf(item);
            const int child = topic->GetLastVisibleChild(mode);
            if (child >= 0)
                if (CElementData* next = topic->GetChild(child, mode)) return next;
        }
    }
    for (CElementData* node = item; node;) {
        CElementData* parent = node->GetParentElement();
        CCollectionData* topic = parent ? parent->AsCollection() : nullptr;
        if (!topic) return nullptr;
        const int mode = WalkModeOf(parent);
        const int index = topic->IndexOf(node, mode);
        const int sibling = index >= 0 ? topic->GetPrevVisibleChild(index, mode) : -1;
        if (sibling >= 0)
            if (CElementData* next = topic->GetChild(sibling, mode)) return next;
        // Leaving a barrier topic ends the walk: the search stays inside it.
        if (!ignoreBarriers && IsBarrier(parent)) return nullptr;
        node = parent;
    }
    return nullptr;
}

FindResult CItemFind::Run(CElementData* start)
{
    m_bAborted = false;
    m_bPassedEnd = false;
    if (!start) return FindResult::NotFound;
    CElementData* const origin = start;
    COurWaitCursor wait("Finding... Press ESC to abort");
    IItemFindHost& host = ViewsHost().itemFind.Get();
    bool captions = true, texts = true, ignoreBarriers = false;
    host.GetFindOptions(captions, texts, ignoreBarriers);

    // The counter belongs to the item it counted for: another current item starts afresh.
    if (start != m_pPassItem) m_nPass = 0;
    m_pFromColumn = nullptr;
    m_bIncludeFrom = false;
    const bool viewsActive = host.AreItemViewsActive();
    if (CCollectionData* database = DatabaseOf(start); database && start->AsColumn()) {
        // A column: its own cell was searched from the caret (or shown last); the walk goes on
        // with the current record's later cells.
        if (viewsActive && texts && start->FindNextInText(g_findKey)) {
            m_bPassedEnd = std::exchange(theFindPassedEnd, false);
            m_pPassItem = start;
            return FindResult::Found;
        }
        if (CElementData* record = database->GetCurrentChild(kRecordMode)) {
            m_pFromColumn = start;
            start = record;
            m_nPass = 1;
        }
    } else if (start->AsRecord() && viewsActive && m_nPass < 2) {
        // The record's window: its cells from the current column on.
        if (CCollectionData* db = DatabaseOf(start)) m_pFromColumn = db->GetCurrentChild(kColumnMode);
        m_bIncludeFrom = true;
        m_nPass = 1;
    } else if (start->AsGrid() && viewsActive) {
        // A grid: its current record from the current cell (after it when that held the last hit).
        CCollectionData* grid = start->AsCollection();
        if (CElementData* record = grid->GetCurrentChild(kRecordMode)) {
            m_pFromColumn = grid->GetCurrentChild(kColumnMode);
            m_bIncludeFrom = m_nPass == 0;
            start = record;
            m_nPass = 1;
        }
    } else if (viewsActive && texts) {
        theFindPassedEnd = false;
        if (start->FindNextInText(g_findKey)) {
            m_bPassedEnd = std::exchange(theFindPassedEnd, false);
            m_pPassItem = start;
            return FindResult::Found;
        }
        m_nPass = 2;
    }
    int visited = 0;
    bool first = true;
    for (CElementData* item = start; item;) {
        const bool blocked = !first && !ignoreBarriers && IsBarrier(item);
        if (!blocked && SearchCandidate(item, captions, texts)) {
            // A cell hit makes its column (or its grid) current: the counter counts for that.
            m_pPassItem = item->AsRecord() && m_nPass == 2 ? CElementData::CurrentElement : item;
            return FindResult::Found;
        }
        if (++visited % kEscapePollEvery == 0 && host.IsEscapePending()) {
            m_bAborted = true;
            return FindResult::Aborted;
        }
        item = NextCandidate(item, !blocked, ignoreBarriers);
        m_nPass = 0;
        first = false;
    }
    m_nPass = 2;
    m_pPassItem = origin;
    return FindResult::NotFound;
}

const char* FindStatusText(FindResult result, bool passedEnd)
{
    if (result == FindResult::Aborted) return "Find aborted.";
    if (result == FindResult::NotFound) return "Not found.";
    if (passedEnd) return "Passed the end of text. Press F3 to continue.";
    return "";
}

namespace {

void RunAndReport()
{
    CItemFind& find = TheItemFind();
    const FindResult result = find.Run(CElementData::CurrentElement);
    const char* status = FindStatusText(result, find.m_bPassedEnd);
    if (*status) SetStatusText(status);
}

} // namespace

void RunFindCommand(CElementData* item)
{
    LogUserAction("Find...");
    if (!item || !item->ShowFindDialog()) return;
    TheItemFind().m_nPass = 0;
    RunAndReport();
}

void RunFindNextCommand()
{
    LogUserAction("Find Next");
    RunAndReport();
}
