// The item's side of a search: scope, text and caption matches, size and date tests, the
// preparation step and applying a result as the filter mark.

#include "elements/ElemData.h"
#include "elements/SearchQuery.h"
#include "elements/ElementsHost.h"
#include "elements/SearchKey.h"

#include <algorithm>
#include <cctype>

#include "foundation/DateUtil.h"
#include "foundation/Prefetch.h"
#include "foundation/WindowUtil.h"

namespace {

// Tests one item against a query and turns the outcome into its filter mark. SearchStep decides
// whether the item is to be looked at and keeps the query's step counter. MatchSearch gathers
// caption and text and hands them to CountMatches, where CountFrom asks MatchText again from
// behind the last match. ApplyFilter reads the SearchHit1 bit, so that bit must be in place before
// it runs. The key and the step counter live in the query and pass from item to item.
constexpr uint32_t kEMailKindMask = 0x2000000;
constexpr int32_t kStepCounterStart = 0x3FFF;
constexpr int32_t kStepCounterReload = 0x4000;

// Matches in [text + from, text + length): each one counted with count-all, else 1 or 0.
int CountFrom(CSearchQuery& search, const char* text, int32_t length, int32_t from, CElementData* item, bool caption)
{
    // For "aXbX" and the key X with count-all, from goes 0, 2, 4 and the result is 2. Matches do
    // not overlap, as the next try starts behind the last one.
    int count = 0;
    while (from <= length) {
        int32_t matchLength = 0;
        const int32_t at = search.MatchText(text + from, length - from, item, caption, matchLength);
        if (at < 0) break;
        ++count;
        // A match of length 0 ends the count: at offset 0 it would leave from unchanged and the
        // loop would not end.
        if (!search.IsCountAll() || matchLength <= 0) break;
        // The offset is relative to text + from, not to the start of the text.
        from += at + matchLength;
    }
    return count;
}

} // namespace

bool CSearchQuery::MatchesKind(uint32_t kind) const { return KindMatchesMask(kind, m_dwMask1, m_dwMask2); }

// Returns the offset of the first match within the given piece, or -1. A compiled expression takes
// precedence; one that is not compiled falls through to the plain key.
int32_t CSearchQuery::MatchText(const char* text, int32_t length, CElementData* item, bool caption,
                                int32_t& matchLength)
{
    matchLength = 0;
    if (UsesExpression() && m_expression.IsCompiled()) {
        const CRegularExpression::CMatch match = m_expression.Match(text, length, item);
        if (!match.matched) return -1;
        // A match without a position is reported at 0 with length 0, so it counts once even with
        // count-all.
        if (!match.HasPosition()) return 0;
        matchLength = match.length;
        return match.offset;
    }
    if (m_key.GetKeyLength() == 0 && !m_key.HasStyleCriteria()) return -1;
    m_key.m_nCommandState = -1;
    // Styles are compared in an item's own text, not in captions, and only when the item reports a
    // styled length of 0 or more.
    const bool styled = !caption && m_key.HasStyleCriteria() && item && item->GetStyledTextLength() >= 0;
    const int32_t at = m_key.FindInText(text, length, item, caption, styled);
    // At least 1, so that count-all moves on behind a hit whose reported length is 0.
    if (at >= 0) matchLength = std::max<int32_t>(m_key.m_nMatchLength, 1);
    return at;
}

int CSearchQuery::CountMatches(std::string_view text, CElementData* item, bool caption)
{
    const int32_t length = int32_t(text.size());
    // The start offset is the base note's caret: it applies to that note's text only.
    const int32_t start = !caption && item && item == m_pBase ? m_nTextStart : 0;
    // Clamped into the text: a caret of 900 in a text of 300 bytes gives 300, which leaves an
    // empty rest and no pointer beyond the end.
    const int32_t from = std::min(std::max(start, 0), length);
    return CountFrom(*this, text.data(), length, from, item, caption);
}

int CElemSearchOps::MatchCaption(CSearchQuery* search)
{
    auto& self = *Self();
    if (!search || !search->SearchesCaptions()) return 0;
    if (SkipCaptionInEMail() && self.m_pParent && self.m_pParent->AsEMail()) return 0;
    std::string_view caption;
    if (GetSearchCaptionView(caption)) return search->CountMatches(caption, &self, true);
    // The returned caption is a temporary that lives until the end of this statement, long enough
    // for the view made from it.
    return search->CountMatches(GetSearchCaption(), &self, true);
}

namespace {

// The text buffer of a search on this thread: item after item takes it without a new block.
// A nested search (an item's text asking its parts) has its own; a large block is given back.
class CSearchTextBuffer
{
public:
    // Both initialisers read t_busy before the body sets it. The shared text still holds what the
    // previous item left there, so the user must clear or assign it first.
    CSearchTextBuffer() : m_text(t_busy ? m_own : t_text), m_shared(!t_busy) { t_busy = true; }
    ~CSearchTextBuffer()
    {
        // A nested buffer leaves t_busy alone, because the outer one still holds the shared text.
        if (!m_shared) return;
        t_busy = false;
        // Swapping with an empty string frees the block, whereas clear() would keep its capacity.
        if (m_text.capacity() > kKeptBytes) std::string().swap(m_text);
    }
    // A copy could refer to the m_own of another object and would release t_busy twice.
    CSearchTextBuffer(const CSearchTextBuffer&) = delete;
    CSearchTextBuffer& operator=(const CSearchTextBuffer&) = delete;
    std::string& Text() { return m_text; }

private:
    static constexpr size_t kKeptBytes = 1 << 20;
    static thread_local std::string t_text;
    static thread_local bool t_busy;
    std::string m_own;
    std::string& m_text;
    bool m_shared;
};

thread_local std::string CSearchTextBuffer::t_text;
thread_local bool CSearchTextBuffer::t_busy = false;

} // namespace

int CElemSearchOps::MatchSearch(CSearchQuery* search)
{
    if (!search) return 0;
    CSearchTextBuffer buffer;
    // The text in place when the kind holds it whole, else copied into copy.
    auto searchText = [this](std::string& copy) -> std::string_view {
        // The view points into the item or into copy, so copy must outlive it and stay unchanged
        // while it is used.
        std::string_view view;
        if (GetSearchTextView(view)) return view;
        copy.clear();
        GetSearchText(copy);
        return copy;
    };
    if (search->UsesExpression() && search->SearchesTexts()) {
        if (!search->SearchesCaptions()) return search->CountMatches(searchText(buffer.Text()), Self(), false);
        // One text for the whole expression, so that its terms may be met in caption and text.
        std::string copy;
        // The body needs a string of its own here, because buffer.Text() is about to be
        // overwritten with the joined text.
        const std::string_view body = searchText(copy);
        std::string& joined = buffer.Text();
        std::string_view caption;
        if (GetSearchCaptionView(caption))
            joined.assign(caption);
        else
            joined.assign(GetSearchCaption());
        if (!body.empty()) {
            // Caption "Plan" and body "Call Ann" become one text of 13 bytes, with the line break
            // between them.
            joined += '\n';
            joined += body;
        }
        return search->CountMatches(joined, Self(), false);
    }
    int hits = MatchCaption(search);
    // Without count-all a caption hit settles it, and the item's text is not fetched.
    if (!search->SearchesTexts() || (hits > 0 && !search->IsCountAll())) return hits;
    const std::string_view text = searchText(buffer.Text());
    if (text.empty()) return hits;
    return hits + search->CountMatches(text, Self(), false);
}

// Step 0 has to come first: the later step reads the caption's address out of the element itself.
void CElemSearchOps::PrefetchSearchData(int step) const
{
    const CElementData& self = *Self();
    if (step == 0)
        PrefetchBytes(&self, sizeof(CElementData));
    else
        PrefetchBytes(self.m_strCaption.data(), self.m_strCaption.size());
}

bool CElemSearchOps::MatchSize(CSearchQuery* search)
{
    if (!search) return false;
    ClearSizeCache();
    const int64_t size = GetArchiveSize();
    // Both limits are inclusive, and kNoSize leaves its side open: with 100 and 200 a size of 200
    // passes and 201 fails.
    const int32_t low = search->GetSizeMin(), high = search->GetSizeMax();
    if (low != CSearchQuery::kNoSize && size < low) return false;
    if (high != CSearchQuery::kNoSize && size > high) return false;
    return true;
}

bool CElemSearchOps::MatchCaptionDate(CSearchQuery* search, CCalDate from, CCalDate to)
{
    if (!search || !search->SearchesCaptions()) return false;
    const std::string caption = GetSearchCaption();
    const char* p = caption.c_str();
    const char* end = p + caption.size();
    // Each place a date may start is read by the user's short-date picture.
    for (; p < end; ++p) {
        // The cast matters: isalnum is undefined for negative char values, which bytes above 127
        // can be.
        const unsigned char c = static_cast<unsigned char>(*p);
        if (!std::isalnum(c)) continue;
        // Tries start at the head of a run of letters and digits, so the 2 of "12.03.2024" is not
        // read as a date of its own.
        if (p > caption.c_str() && std::isalnum(static_cast<unsigned char>(p[-1]))) continue;
        const char* cursor = p;
        const CCalDate date = ParseDate(cursor);
        // A date outside the range does not end the search; a later one in the same caption may
        // still fit.
        if (!date.IsEmpty() && date >= from && date <= to) return true;
    }
    return false;
}

bool CElemSearchOps::MatchModifiedDate(CCalDate first, CCalDate last)
{
    CCalDate date;
    if (IsValidTime(Self()->m_ModifiedTime.GetTime())) date.SetFromTime(Self()->m_ModifiedTime.GetTime());
    return first <= date && date <= last;
}

int CElemSearchOps::SearchStep(CSearchQuery* search, bool markedOnly)
{
    if (search) {
        // The base item restarts the counter and is let through before scope and mark are looked
        // at, even with markedOnly.
        if (search->GetBase() == Self()) {
            search->m_nStepCounter = kStepCounterStart;
            return 1;
        }
        // Escape is asked for when the counter runs out: after 16383 steps the first time, then
        // every 16384. The result -1 tells the caller to stop; the counter then stays at 0 until
        // the base sets it again.
        const int32_t before = search->m_nStepCounter--;
        if (before == 1) {
            if (search->IsEscapePending()) return -1;
            search->m_nStepCounter = kStepCounterReload;
        }
        // True once in 1024 steps, and also right after a reload, since 0x4000 has its low ten
        // bits clear.
        if ((search->m_nStepCounter & 0x3FF) == 0) search->ProgressTick();
    }
    if (!IsInSearchScope(search)) return 0;
    return markedOnly ? (IsFilterMarked() ? 1 : 0) : 1;
}

bool CElemSearchOps::IsInSearchScope(CSearchQuery* search)
{
    auto& self = *Self();
    // Comes before the barrier test, so a search started at a barrier item still covers that item.
    if (search && search->GetBase() == &self) return true;
    if (self.HasAttr(Attr::SearchBarrier) && BarrierApplies() && (!search || search->RespectsBarriers())) return false;
    if (!search) return true;
    // Parts of an e-mail that is not itself the base are left out, except header fields or when
    // the query's masks take the e-mail kind. AlwaysInScope does not override this.
    if (self.m_pParent && self.m_pParent->AsEMail() && self.m_pParent != search->GetBase() && !IsEMailHeaderField() &&
        !search->MatchesKind(kEMailKindMask))
        return false;
    if (AlwaysInScope()) return true;
    return search->MatchesKind(uint32_t(GetSearchType()));
}

bool CElemSearchOps::ApplyFilter(bool apply, CSearchQuery* search)
{
    auto& self = *Self();
    if (apply) {
        // In scope the mark follows SearchHit1. Out of scope it is cleared, unless SF_ADD asks to
        // keep what earlier searches marked.
        bool mark = IsFilterMarked();
        bool change = true;
        if (IsInSearchScope(search))
            mark = self.HasState(State::SearchHit1);
        else if (search && (search->GetFlags() & CSearchQuery::SF_ADD))
            change = false;
        else
            mark = false;
        if (change) {
            SetFilterMark(mark);
            self.m_dwLayoutFlags = mark ? self.m_dwLayoutFlags | LayoutFlag::LastFilterResult
                                   : self.m_dwLayoutFlags & ~LayoutFlag::LastFilterResult;
        }
    }
    // Both hit bits are set on the way out, even with apply false, so the result of the search can
    // no longer be read from them afterwards.
    self.SetStateBits(State::SearchHit1 | State::SearchHit2, true);
    return true;
}

bool CElemSearchOps::ShowFindDialog()
{
    IFindDialogHost& host = ElementsHost().findDialog.Get();
    std::string initial = host.GetSelectedFindText();
    if (initial.empty()) initial = g_findKey.GetKey();
    return host.RunFindDialog(initial);
}

bool CElemSearchOps::IsFilterMarked() const { return (Self()->m_dwLayoutFlags & LayoutFlag::FilterMark) != 0; }
bool CElemSearchOps::GetAltMark() const { return Self()->HasState(State::FilterState); }
void CElemSearchOps::SetFilterMarkForward(bool on) { SetFilterMark(on); }
bool CElemSearchOps::IsInSearchScopeTest(CSearchQuery* search) { return IsInSearchScope(search); }
// One load, so that both bits come from the same moment.
uint32_t CElemSearchOps::GetSearchHit() const { return Self()->m_dwState.load() & (State::SearchHit1 | State::SearchHit2); }
