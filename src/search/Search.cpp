/*
 * Searches a tree of elements in slices that can pause for input, and leaves the result as marks
 * on the items themselves. The query string becomes a text key, an expression, or a size or date
 * range; Start then walks the tree with an explicit stack, and each item passes through VisitItem,
 * ProcessItem, TestItem, Combine and CountItem. Changed settings do not begin the walk anew: they
 * raise restart flags that the next visited item consumes, and where possible only the earlier
 * hits are tested again. ApplyResults finally turns the marks into the filter and hands the
 * criteria to the views through globals.
 */
#include "search/Search.h"

#include <algorithm>
#include <cctype>

#include "elements/ElemData.h"
#include "elements/ElemReplace.h"
#include "elements/ElementModel.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/DateUtil.h"
#include "foundation/UtilNumbers.h"
#include "foundation/UtilText.h"
#include "search/SearchHost.h"
#include "selector/SmartFolders.h"
#include "topics/CollData.h"
#include "topics/TopicFilter.h"

CSearch* CSearch::g_pCurrentSearch = nullptr;
CElementData* CSearch::g_pLastSearchHit = nullptr;

namespace {

// Items visited between two asks whether to give way: few enough that a slice ends close to its
// time even when each item is slow to test (a debugging build, a loaded machine).
constexpr uint32_t kPollEvery = 64;
// An item's search counter holds two values: bit 0 is the result of its last test, the 15 bits
// above it the number of words found in it. A count of 3 with a result is stored as 3 * 2 + 1 = 7.
// The cap of 0x7FFF keeps the shifted count within 16 bits.
constexpr uint16_t kCounterResult = 0x1;
constexpr uint16_t kCounterMax = 0x7FFF;

bool EqualText(const std::string& a, const std::string& b, bool caseSensitive)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (caseSensitive ? a[i] != b[i] : UpperCodePageChar(a[i]) != UpperCodePageChar(b[i])) return false;
    return true;
}

bool ContainsText(const std::string& text, const std::string& part, bool caseSensitive)
{
    // An empty part is contained in any text, so going from an empty search to "a" counts as
    // narrowing in SetSearchString.
    if (part.empty()) return true;
    if (part.size() > text.size()) return false;
    for (std::size_t at = 0; at + part.size() <= text.size(); ++at)
        if (EqualText(text.substr(at, part.size()), part, caseSensitive)) return true;
    return false;
}

// Raised around every public operation, so that the owner cannot re-enter a running one.
class CDepth
{
public:
    // A count and not a flag, since public operations nest, as when Run calls Start.
    explicit CDepth(int& depth) : m_depth(depth) { ++m_depth; }
    ~CDepth() { --m_depth; }

private:
    int& m_depth;
};

uint16_t NeuralCount(CElementData* item) { return uint16_t(item->GetSearchCounter() >> 1); }
void SetNeuralCount(CElementData* item, uint16_t count, bool result)
{
    item->SetSearchCounter(uint16_t((std::min(count, kCounterMax) << 1) | (result ? kCounterResult : 0)));
}

int ChildCountOf(CCollectionData* topic) { return topic ? topic->GetChildCount(1) : 0; }

// The items the walk reaches after the child at index (it walks down the indexes), hinted in
// three steps so that their cache misses overlap the tests before them: the object's first line
// three items ahead, its fields two ahead, the bytes they hold one ahead. The topic's own list
// answers without asking the kind (a hint for a database's records falls on its columns).
void PrefetchAhead(CCollectionData* topic, int index)
{
    if (CElementData* item = topic->CCollectionData::GetChildAt(index - 3)) __builtin_prefetch(item);
    if (CElementData* item = topic->CCollectionData::GetChildAt(index - 2)) item->PrefetchSearchData(0);
    if (CElementData* item = topic->CCollectionData::GetChildAt(index - 1)) item->PrefetchSearchData(1);
}

} // namespace

// ---- Construction --------------------------------------------------------------------------------

CSearch::CSearch(CElementData* base, const char* text)
{
    g_pCurrentSearch = this;
    m_nFlags = SF_DEFAULT;
    m_dwMask1 = kDefaultMask1;
    m_dwMask2 = kDefaultMask2;
    m_pBase = base ? base : CElementModel::GetRootFile();
    SetSearchString(text ? text : "");
    if (!text || !*text) m_bKeyValid = DeriveKey();
    if (m_pBase) m_pBase->AttachSearch(this, true);
    m_bNarrow = true;
    m_bApplied = true;
    m_DateFrom = CCalDate(1, 1, 1970);
    m_DateTo = CCalDate(1, 1, 2036);
    m_nSizeMin = m_nSizeMax = kNoSize;
    if (text && *text) Start(true, false);
}

CSearch::~CSearch()
{
    // An unapplied search first finishes a paused walk and takes its filter back, before the
    // search data of the items is released below.
    if (!m_bApplied) ApplyResults(false, true, false);
    m_buffer.clear();
    if (CElementData* root = CElementModel::GetRootFile()) {
        // Starts at the root and not at m_pBase, because SetBase may have moved the search during
        // its life. The explicit list replaces recursion, so a deep tree does not use up the call
        // stack.
        std::vector<CElementData*> pending{root};
        while (!pending.empty()) {
            CElementData* item = pending.back();
            pending.pop_back();
            item->ReleaseSearchData();
            for (int i = item->GetChildCount() - 1; i >= 0; --i)
                if (CElementData* child = item->GetChildAt(i)) pending.push_back(child);
        }
    }
    // A search created later has taken the global over in its constructor; in that case it must
    // stay.
    if (g_pCurrentSearch == this) g_pCurrentSearch = nullptr;
}

void CSearch::SetOwner(ISearchOwner* owner, ISearchMap* map)
{
    m_pOwner = owner;
    m_pMap = map;
}

// ---- Settings ------------------------------------------------------------------------------------

bool CSearch::SetSearchString(const std::string& text)
{
    CDepth depth(m_nDepth);
    if (!EqualText(text, m_strSearch, m_key.m_bCaseSensitive)) {
        m_bRestart = true;
        if (m_nFlags & SF_EXACT) {
            // Narrowing lets TestItem skip items that missed before. From "cat" to "cats" that
            // holds, as a text without "cat" has no "cats" either. From "cat" to "car" it does
            // not. With whole words even "cat" to "cats" needs the full rescan, because an item
            // with just the word "cats" was no hit before.
            if (m_key.m_bWholeWords || !ContainsText(text, m_strSearch, m_key.m_bCaseSensitive)) m_bFullRescan = true;
        } else {
            m_bNarrow = false;
        }
        m_strSearch = text;
        if (m_nFlags & SF_NEURAL) {
            // Set before DeriveKey runs below, which picks the word to search for by
            // m_nNeuralPass.
            m_nNeuralPass = 1;
            m_nNeuralLevel = 1;
            m_nNeuralWords = CountWords(text);
        }
    }
    m_bKeyValid = DeriveKey();
    if (m_bRestart && (m_nFlags & (SF_EXACT | SF_NEURAL)) && m_nLastParseFlags) ParseQuery(m_nLastParseFlags);
    return m_bKeyValid;
}

void CSearch::SetSearchType(uint16_t type)
{
    CDepth depth(m_nDepth);
    type &= SF_TYPE_MASK;
    if (!type || (m_nFlags & type)) return;
    const bool leavingNeural = (m_nFlags & SF_NEURAL) != 0;
    m_nFlags = uint16_t((m_nFlags & ~SF_TYPE_MASK) | type);
    if (type == SF_NEURAL) {
        m_nNeuralPass = 1;
        m_nNeuralLevel = 1;
        m_nNeuralWords = CountWords(m_strSearch);
    } else {
        m_nNeuralPass = 0;
    }
    (void)leavingNeural; // the key is derived anew below in every case
    m_bRestart = true;
    m_bFullRescan = true;
    m_bKeyValid = DeriveKey();
    m_bNarrow = false;
}

void CSearch::SetCombine(int how)
{
    CDepth depth(m_nDepth);
    if (how == 0) return;
    // A paused walk is finished under the old combination first. Combine reads these flags for
    // each item, so a change halfway would leave the tree with marks of two kinds.
    if (m_bRunning) Start(true, false);
    if (how == SF_INVERT) {
        m_nFlags ^= SF_INVERT;
    } else {
        m_nFlags = uint16_t((m_nFlags & ~SF_COMBINE_MASK) | (how & SF_COMBINE_MASK));
        // Makes the next walk copy SearchHit1 into SearchHit2, so that the present hits become the
        // candidates for the new search. Inverting does not raise this and leaves the candidates
        // as they are.
        m_bCombinePending = true;
    }
    m_bNarrow = false;
}

void CSearch::SetLookIn(uint16_t bits)
{
    CDepth depth(m_nDepth);
    if (m_bRunning) Start(true, false);
    const uint16_t before = m_nFlags;
    m_nFlags = uint16_t((m_nFlags & ~(SF_CAPTIONS | SF_TEXTS)) | (bits & (SF_CAPTIONS | SF_TEXTS)));
    if (m_nFlags != before && !m_bApplied) m_bNarrow = false;
    if (m_nFlags != before) {
        m_bRestart = true;
        m_bFullRescan = true;
    }
}

void CSearch::SetBase(CElementData* base)
{
    CDepth depth(m_nDepth);
    // The old base is detached while m_pBase still points to it, and the walk is reset before the
    // switch, because its stack holds topics of the old base.
    if (m_pBase) m_pBase->AttachSearch(this, false);
    m_bNarrow = false;
    if (!m_bApplied && m_pBase) m_pBase->ApplyFilter(false, this);
    ResetWalk();
    m_pBase = base ? base : CElementModel::GetRootFile();
    m_bRestart = true;
    m_bFullRescan = true;
    if (m_pBase) m_pBase->AttachSearch(this, true);
}

bool CSearch::SetMode(int mode)
{
    if (mode == m_nMode) return true;
    if (m_pOwner && !m_pOwner->CanSetMode(mode)) return false;
    TraceOut("CSearch::SetMode %d\n", mode);
    m_nMode = mode;
    ResetWalk();
    return true;
}

void CSearch::SetBufferSize(int size)
{
    if (m_nMode != 1) return;
    m_buffer.assign(std::size_t(std::max(size, 0)), 0);
}

void CSearch::SetCaseSensitive(bool on)
{
    CDepth depth(m_nDepth);
    if (m_key.m_bCaseSensitive == on) return;
    if (IsTextType()) m_bRestart = true;
    // Switching case on can only narrow, outside boolean expressions.
    if (!(on && !(m_nFlags & SF_REGEXP))) m_bFullRescan = true;
    // The key, the expression and each compiled term hold their own copy of the flag, so a change
    // has to reach all of them.
    m_key.SetCaseSensitive(on);
    m_expression.m_bCaseSensitive = on;
    for (CRegularExpression::CTerm& term : m_expression.GetTerms()) term.SetCaseSensitive(on);
}

void CSearch::SetWholeWords(bool on)
{
    CDepth depth(m_nDepth);
    if (m_key.m_bWholeWords == on) return;
    m_bRestart = true;
    if (!(on && !(m_nFlags & SF_REGEXP))) m_bFullRescan = true;
    m_key.m_bWholeWords = on;
    m_key.SetKey(m_key.GetKey());
    m_expression.m_bWholeWords = on;
    for (CRegularExpression::CTerm& term : m_expression.GetTerms()) {
        term.m_bWholeWords = on;
        term.SetKey(term.GetKey());
    }
}

void CSearch::SetStyleCriteria(uint32_t styles, const std::string& face, int32_t color)
{
    CDepth depth(m_nDepth);
    if (!(m_nFlags & (SF_EXACT | SF_NEURAL))) return;
    if (styles == m_key.m_nStyles && face == m_key.m_strFontName && color == m_key.m_nColor) return;
    m_bRestart = true;
    // More required styles can only remove hits. Going from styles 0x1 to 0x3 keeps the old bit,
    // so narrowing is enough; going from 0x3 to 0x1 drops one and needs the full rescan, as does
    // another font or color.
    const bool onlyAdded = (styles & m_key.m_nStyles) == m_key.m_nStyles && face == m_key.m_strFontName &&
                           color == m_key.m_nColor;
    if (!onlyAdded) m_bFullRescan = true;
    m_key.m_nStyles = styles;
    m_key.m_strFontName = face;
    m_key.m_nColor = color;
    m_expression.m_nStyles = styles;
    m_expression.m_strFontName = face;
    m_expression.m_nColor = color;
    for (CRegularExpression::CTerm& term : m_expression.GetTerms()) {
        term.m_nStyles = styles;
        term.m_strFontName = face;
        term.m_nColor = color;
    }
}

void CSearch::SetTypeMasks(uint32_t mask1, uint32_t mask2)
{
    CDepth depth(m_nDepth);
    if (mask1 == m_dwMask1 && mask2 == m_dwMask2) return;
    m_bRestart = true;
    // A newly set bit can let in items that were out of scope and have no current mark. Going from
    // 0x6 to 0x7 adds bit 0x1 and forces the full rescan; going back only takes items away.
    if ((mask1 & ~m_dwMask1) || (mask2 & ~m_dwMask2)) m_bFullRescan = true;
    m_dwMask1 = mask1;
    m_dwMask2 = mask2;
}

void CSearch::SetCountAll(bool on)
{
    CDepth depth(m_nDepth);
    if (m_bCountAll == on) return;
    m_bCountAll = on;
    Restart();
}

void CSearch::Restart()
{
    // The walk keeps its place. The next item it visits consumes both flags and becomes the point
    // where the new round starts and ends.
    m_bRestart = true;
    m_bFullRescan = true;
}

void CSearch::ResetWalk()
{
    // Drops a paused walk together with the pointers that belong to it. A pending m_bRestart is
    // left alone, so it still reaches the next walk.
    if (!m_bRunning) return;
    m_stack.clear();
    m_bRunning = false;
    m_pAnchor = nullptr;
    m_pRevisit = nullptr;
}

void CSearch::ClearMarks()
{
    CDepth depth(m_nDepth);
    m_strSearch.clear();
    m_bKeyValid = DeriveKey();
    Restart();
    if (m_bRunning) Start(true, false);
    // With the string empty, the base and the items that carry the filter mark become the hits.
    // MarkingPass puts m_bRestart back afterwards, so a pending restart is not lost.
    MarkingPass(SF_MARK_FROM_FILTER);
}

// ---- The key and the query -----------------------------------------------------------------------

bool CSearch::DeriveKey()
{
    m_strEffective = m_strSearch;
    if ((m_nFlags & SF_NEURAL) && m_nNeuralPass > 0 && !m_strSearch.empty()) {
        // A Neural search looks for one word per pass. When there is no such word the key is
        // invalid, and Start answers 0 without a walk.
        if (!GetNthWord(m_strEffective, m_strSearch, m_nNeuralPass) || m_strEffective.empty()) return false;
    }
    m_nSizeMin = m_nSizeMax = kNoSize;
    m_DateFrom = CCalDate();
    m_DateTo = CCalDate(1, 1, 2036);
    // Only the key is cut to the maximum length; ParseQuery reads m_strEffective in full.
    m_key.SetKey(m_strEffective.substr(0, std::size_t(CSearchKey::kMaxKeyLength)));
    if (m_nFlags & (SF_EXACT | SF_NEURAL)) return true;
    return ParseQuery(m_nFlags);
}

bool CSearch::ParseQuery(uint16_t flags)
{
    m_nLastParseFlags = flags;
    // An empty query is valid: EvaluateCriteria then accepts the items without a look at the
    // search type.
    if (m_strEffective.empty()) return true;
    if (flags & SF_REGEXP) {
        m_expression.m_bCaseSensitive = m_key.m_bCaseSensitive;
        m_expression.m_bWholeWords = m_key.m_bWholeWords;
        if (m_expression.Compile(m_strEffective)) return true;
        if (m_pOwner) m_pOwner->ShowQueryError(0, -1);
        return false;
    }
    if (flags & SF_SIZE) return ParseSizeQuery(m_strEffective);
    if (flags & (SF_DATES | SF_MODDATE)) return ParseDateQuery(m_strEffective);
    return false;
}

// Turns the query into m_nSizeMin and m_nSizeMax: ">100" gives 100 to INT32_MAX, "<100" gives 0 to
// 100, "100 200" gives 100 to 200, and "100" or "=100" gives 100 for both. The members are written
// after the parsing succeeded, so a bad query leaves the kNoSize values from DeriveKey.
bool CSearch::ParseSizeQuery(const std::string& text)
{
    const char* start = text.c_str();
    const char* p = start;
    while (*p == ' ') ++p;
    const char op = (*p == '>' || *p == '<' || *p == '=') ? *p : 0;
    const int opPosition = int(p - start) + 1;
    if (op) ++p;
    const int32_t first = ParseInteger(p);
    if (first == kNoInteger) {
        if (m_pOwner) m_pOwner->ShowQueryError(opPosition, -1);
        return false;
    }
    if (op == '>') {
        m_nSizeMin = first, m_nSizeMax = INT32_MAX;
        return true;
    }
    if (op == '<') {
        m_nSizeMin = 0, m_nSizeMax = first;
        return true;
    }
    while (*p == ' ') ++p;
    if (!op && *p) {
        const int secondPosition = int(p - start);
        const int32_t second = ParseInteger(p);
        if (second == kNoInteger) {
            if (m_pOwner) m_pOwner->ShowQueryError(secondPosition, -1);
            return false;
        }
        m_nSizeMin = first, m_nSizeMax = second;
        return true;
    }
    m_nSizeMin = m_nSizeMax = first;
    return true;
}

bool CSearch::ParseDateQuery(const std::string& text)
{
    const char* start = text.c_str();
    const char* p = start;
    while (*p == ' ') ++p;
    const int opPosition = int(p - start) + 1;
    char op = 0;
    bool orEqual = false;
    if (*p == '>' || *p == '<' || *p == '=') {
        op = *p++;
        if (op != '=' && *p == '=') {
            orEqual = true;
            ++p;
        }
    }
    while (*p == ' ') ++p;
    const CCalDate first = ParseDate(p);
    if (first.IsEmpty()) {
        if (m_pOwner) m_pOwner->ShowQueryError(opPosition, -1);
        return false;
    }
    const CCalDate last(1, 1, 2036);
    if (op == '>') {
        CCalDate from = first;
        // The range includes its limits, so a plain ">" moves the start on by one day: after 5
        // March it begins on 6 March, while ">=" keeps the 5th. The "<" branch moves the end back
        // in the same way.
        if (!orEqual) from += 1;
        m_DateFrom = from, m_DateTo = last;
        return true;
    }
    if (op == '<') {
        CCalDate to = first;
        if (!orEqual) to -= 1;
        m_DateFrom = CCalDate(), m_DateTo = to;
        return true;
    }
    while (*p == ' ' || *p == '-') ++p;
    // A second date is looked for only when there was no operator. Without one, both limits become
    // the first date and the range is a single day.
    if (!op && *p) {
        const int secondPosition = int(p - start);
        const CCalDate second = ParseDate(p);
        if (second.IsEmpty()) {
            if (m_pOwner) m_pOwner->ShowQueryError(secondPosition, -1);
            return false;
        }
        m_DateFrom = first, m_DateTo = second;
        return true;
    }
    m_DateFrom = m_DateTo = first;
    return true;
}

// ---- The walk ------------------------------------------------------------------------------------

void CSearch::PushBase()
{
    CCollectionData* topic = m_pBase ? m_pBase->AsCollection() : nullptr;
    // An entry's number is the count of children still to visit, taken from the highest index
    // down; -1 stands for the topic itself. With 5 children the entry starts at 5 and the first
    // one visited has index 4.
    if (m_bBaseFirst)
        m_stack.push_back({topic, -1});
    else
        m_stack.push_back({topic, ChildCountOf(topic)});
}

bool CSearch::IsOneWordNarrowable() const
{
    // A Neural search of several words changes its key from pass to pass, so marks left by one
    // word say nothing about the next.
    return (m_nFlags & SF_EXACT) || ((m_nFlags & SF_NEURAL) && m_nNeuralWords == 1);
}

bool CSearch::PollForInput()
{
    ISearchKeyPoll& poll = SearchHost().keyPoll.Get();
    return poll.ShouldPause();
}

int CSearch::Start(bool runToEnd, bool fromOwner)
{
    if (!m_bKeyValid) return 0;
    // Has to be tested before CDepth raises the count. A depth above 0 here means that the owner
    // calls from inside another operation, for example out of ShowResult.
    if (fromOwner && m_nDepth > 0) {
        ASSERT_FAILED();
        return 0;
    }
    CDepth depth(m_nDepth);
    TraceOut("CSearch::Start enter, pBase=%s\n", m_pBase ? m_pBase->GetTypeName().c_str() : "(none)");
    m_bApplied = false;
    SearchHost().keyPoll.Get().BeginSlice();
    CCollectionData* topic = m_pBase ? m_pBase->AsCollection() : nullptr;
    // Only a walk that can pause gives way to a key press inside an item's test.
    const bool mayPauseBefore = std::exchange(m_bMayPause, topic && !runToEnd);
    if (!topic) {
        RunOnSingleItem();
    } else {
        // A paused walk skips this block and goes on with its stack and counts. A Neural search
        // that starts afresh goes back to its first word, except in a marking pass, which needs
        // the level already reached.
        if (!m_bRunning) {
            MapReset(true);
            m_pRescanUntil = nullptr;
            m_stack.clear();
            PushBase();
            m_nHits = m_nOccurrences = 0;
            if ((m_nFlags & SF_NEURAL) && !m_bMarking && m_nNeuralPass != 1) {
                m_nNeuralPass = 1;
                m_nNeuralLevel = 1;
                m_nNeuralWords = CountWords(m_strSearch);
                m_bKeyValid = DeriveKey();
            }
            if (m_pOwner) {
                m_pOwner->ShowResult(0, -2);
                if (m_nFlags & SF_NEURAL) m_pOwner->ShowNeuralLevel(m_nNeuralPass, m_nNeuralWords);
            }
        }
        m_bRunning = true;
        // WalkStep answers true at the end of the tree or back at the anchor, and false on a
        // pause. A pause leaves the loop with m_bRunning and the stack intact, so the next Start
        // resumes there.
        while (WalkStep(runToEnd)) {
            MapFlush();
            // An anchor means that the settings changed on the way. If the walk order is A, B, C,
            // D and the change took effect at C, then C and D are tested first, and this second
            // lap covers A and B and stops at C.
            if (m_pAnchor) {
                // The end of the tree in a cyclic walk: go round to the anchor.
                MapReset(false);
                PushBase();
                // The items ahead carry marks of the earlier, wider search, so testing its hits is
                // enough. While m_pRescanUntil is set some of them still lack valid marks, and
                // VisitItem switches narrowing on later.
                if (!m_pRescanUntil && IsOneWordNarrowable()) m_bNarrow = true;
                continue;
            }
            if (!m_bMarking && m_pOwner) m_pOwner->ShowResult(m_nOccurrences, m_nHits);
            if (!(m_nFlags & SF_NEURAL) || m_bMarking) {
                m_bNarrow = true;
                m_bRunning = false;
                break;
            }
            if (NeuralNextPass()) continue;
            NeuralFinish();
            break;
        }
    }
    // Put back because Start can run inside itself: NeuralFinish calls MarkingPass, which calls
    // Start to the end.
    m_bMayPause = mayPauseBefore;
    TraceOut("CSearch::Start exit, nKeyElements=%d\n", m_nHits);
    return m_nHits;
}

// The next word of a Neural search; false after the last.
bool CSearch::NeuralNextPass()
{
    m_nPassHits = m_nHits;
    ++m_nNeuralPass;
    if (m_nNeuralPass > m_nNeuralWords) return false;
    m_bKeyValid = DeriveKey();
    // Items without the earlier words have to be tested for the new one too, since their counts
    // may still rise.
    m_bNarrow = false;
    // The level is the number of words an item must hold to be a hit, and it rises only after a
    // pass that had hits. If the first word is found and the second is not found along with it,
    // the third pass still asks for a count of 2.
    if (m_nPassHits > 0) ++m_nNeuralLevel;
    if (m_pOwner) m_pOwner->ShowNeuralLevel(m_nNeuralPass, m_nNeuralWords);
    m_nHits = m_nOccurrences = 0;
    if (m_pBase && m_pBase->AsCollection()) {
        PushBase();
        MapReset(false);
    }
    return true;
}

void CSearch::NeuralFinish()
{
    // The last pass found nothing at its level, so the search falls back to the level below. With
    // two words that do not occur together, the level drops from 2 to 1 and the marking pass makes
    // hits of the items that hold one of them. At level 0 no word was found and there is nothing
    // to mark.
    if (m_nPassHits == 0) {
        --m_nNeuralLevel;
        if (m_nNeuralLevel > 0) {
            MarkingPass(0);
            if (m_pOwner) m_pOwner->ShowResult(m_nOccurrences, m_nHits);
        }
    }
    if (m_pOwner) m_pOwner->ShowNeuralLevel(m_nNeuralLevel, m_nNeuralWords);
    m_bRunning = false;
}

void CSearch::RunOnSingleItem()
{
    MapReset(true);
    m_nHits = m_nOccurrences = 0;
    // Old marks are not used for a lone item; it is tested again in each pass. There is no stack
    // here and no pause.
    m_bNarrow = false;
    for (;;) {
        ProcessItem(m_pBase);
        MapFlush();
        if (m_pOwner) m_pOwner->ShowResult(m_nOccurrences, m_nHits);
        if (!(m_nFlags & SF_NEURAL) || m_bMarking) break;
        if (!NeuralNextPass()) {
            NeuralFinish();
            break;
        }
    }
    m_bCombinePending = false;
    m_bNarrow = true;
}

// Walks the tree once more to set marks and counts from what the items already hold, without
// testing the criteria. The state of the outer walk is put aside and restored, but m_nHits and
// m_nOccurrences keep the new values, which NeuralFinish reports.
void CSearch::MarkingPass(uint16_t markFlags)
{
    const uint16_t saved = m_nFlags;
    const bool wasRunning = m_bRunning;
    std::vector<CStackEntry> savedStack;
    savedStack.swap(m_stack);
    CElementData* savedAnchor = m_pAnchor;
    m_pAnchor = nullptr;
    const bool savedRestart = m_bRestart;
    // A pending restart must survive for the real walk; the first item visited here would
    // otherwise consume it.
    m_bRestart = false;
    m_bRunning = false;
    m_bMarking = true;
    m_nFlags = uint16_t((m_nFlags & ~SF_MARK_MASK) | (markFlags & SF_MARK_MASK));
    const bool keyValid = m_bKeyValid;
    // Start refuses to run with an invalid key, but a marking pass does not use the key.
    m_bKeyValid = true;
    Start(true, false);
    m_bKeyValid = keyValid;
    m_nFlags = saved;
    m_bMarking = false;
    m_stack.swap(savedStack);
    m_pAnchor = savedAnchor;
    m_bRestart = savedRestart;
    m_bRunning = wasRunning && !m_stack.empty();
}

int CSearch::Run(bool runToEnd)
{
    CDepth depth(m_nDepth);
    // Dropping the walk now would leave the candidate mark set for some items and old for the
    // others, so it is finished first.
    if (m_bCombinePending && m_bRunning) {
        Start(true, false);
        MarkingPass(0);
    }
    ResetWalk();
    return Start(runToEnd, false);
}

bool CSearch::WalkStep(bool runToEnd)
{
    while (!m_stack.empty()) {
        const CStackEntry entry = m_stack.back();
        m_stack.pop_back();
        if (entry.remaining == 0 || !entry.topic) continue;
        // The topic may have lost children while the walk was paused, so the remaining count is
        // limited to the present one.
        int index = entry.remaining == -1 ? -1 : std::min(entry.remaining, ChildCountOf(entry.topic)) - 1;
        for (;;) {
            if (entry.remaining != -1 && index < 0) break;
            CElementData* item = entry.remaining == -1 ? entry.topic : entry.topic->GetChild(index, 1);
            const int32_t left = entry.remaining == -1 ? 0 : index;
            if (entry.remaining != -1) PrefetchAhead(entry.topic, index);
            if (item) {
                if (!VisitItem(item)) return true;
                if (m_bItemCutShort) {
                    // A key press cut the item's test short: it is tested again when the walk
                    // resumes, so that the counts equal those of a walk without the pause.
                    m_bItemCutShort = false;
                    m_pRevisit = item;
                    // One more than the index, so that the same item comes first on resuming; the
                    // other pause below stores the index itself and goes on with the next item.
                    m_stack.push_back({entry.topic, entry.remaining == -1 ? -1 : index + 1});
                    return false;
                }
                CCollectionData* sub = item->AsCollection();
                // A replace cannot change a linked folder's files: it is not searched inside.
                const bool descend = sub && !(theReplaceMode && sub->AsFolderLink()) && sub->MatchesFilter(this) &&
                                     ChildCountOf(sub) > 0;
                if (descend) {
                    // The rest of this topic goes below the subtopic on the stack, so the subtopic
                    // is finished first. At index 3 the entry keeps 3, and the walk returns to
                    // index 2.
                    m_stack.push_back({entry.topic, left});
                    m_stack.push_back({sub, ChildCountOf(sub)});
                    break;
                }
                ++m_nVisited;
                if (!runToEnd && (m_bPollKeys || (m_nVisited % kPollEvery) == 0) && PollForInput()) {
                    m_stack.push_back({entry.topic, left});
                    return false;
                }
            }
            if (entry.remaining == -1) break;
            --index;
        }
    }
    // One way through the tree has set the candidates. In a second lap SearchHit1 already holds
    // new results, and copying it again would overwrite the old hits.
    m_bCombinePending = false;
    return true;
}

bool CSearch::VisitItem(CElementData* item)
{
    if (m_bRestart) {
        m_bRestart = false;
        m_pRevisit = nullptr;
        m_pAnchor = item;
        // Counting starts over at the anchor, since the hits so far belong to the old settings;
        // the second lap adds the items before it.
        m_nHits = m_nOccurrences = 0;
        g_pLastSearchHit = nullptr;
        if (m_bFullRescan) {
            m_bFullRescan = false;
            m_bNarrow = false;
            m_pRescanUntil = item;
        }
    } else if (item == m_pRevisit) {
        // Its first visit did the walk's bookkeeping (it may be the anchor).
        m_pRevisit = nullptr;
    } else if (item == m_pAnchor) {
        // The circle is closed: the anchor was tested at its start and must not count twice.
        // Answering false makes WalkStep report the end.
        m_stack.clear();
        m_pAnchor = nullptr;
        m_bCombinePending = false;
        return false;
    } else if (item == m_pRescanUntil) {
        // Reached when a narrowing change came during a full rescan. Say the rescan began at B and
        // the text was extended at C: the walk tests C, D and A in full, but B was already
        // rescanned with the wider text, so from here its mark can be used.
        m_pRescanUntil = nullptr;
        m_bNarrow = true;
    }
    // A marking pass does not ask for the scope, so items outside it get their marks set as well.
    if (!m_bMarking && !item->IsInSearchScope(this)) return true;
    // A form's field counts in the form's own test: tested for its marks, it adds no hit when
    // the walk tests the form too. The parent's kind is asked before its scope.
    CCollectionData* parent = item->GetParent();
    const bool countedByForm = parent && parent->SearchesChildAsOwnText(item) && (parent != m_pBase || m_bBaseFirst) &&
                               (m_bMarking || parent->IsInSearchScope(this));
    const bool counted = !countedByForm;
    const int hits = m_nHits;
    const int occurrences = m_nOccurrences;
    ProcessItem(item);
    if (!counted) {
        m_nHits = hits;
        m_nOccurrences = occurrences;
    }
    return true;
}

void CSearch::ProcessItem(CElementData* item)
{
    bool tested = false;
    SetAborted(false);
    // A test that a key press may cut short reports its files once it is complete.
    m_bHoldReports = m_bMayPause && item->ReportsHitsPerFile();
    m_heldReports.clear();
    const int e = TestItem(item, tested);
    m_bHoldReports = false;
    // An abort counts as a pause only in a walk that may pause. In a run to the end the result
    // stands as it is, since nothing would test the item again.
    const bool cutShort = IsAborted() && m_bMayPause;
    SetAborted(false);
    if (cutShort) {
        // Nothing of the cut test counts: the walk tests the item again.
        m_heldReports.clear();
        m_bItemCutShort = true;
        return;
    }
    // Holding is off by now, so these calls really add to the counts and the map.
    for (const int n : m_heldReports) AddOccurrences(n);
    m_heldReports.clear();
    if (e == -2) return; // settled and counted without a test
    const bool hit = Combine(item, e);
    if ((m_nFlags & SF_WITHIN) && !item->HasState(State::SearchHit2)) return;
    CountItem(item, hit, e, tested);
}

// The item's raw result (occurrences, 0 none); -2 when it was settled without a test.
int CSearch::TestItem(CElementData* item, bool& tested)
{
    tested = false;
    if (m_bMarking) {
        // The marking modes are asked in this order before the stored counters. With none of them
        // set, a Neural search compares word counts with the level, and the other types keep the
        // hits they have.
        if (m_nFlags & SF_MARK_ALL) return 1;
        if (m_nFlags & SF_MARK_NONE) return 0;
        if (m_nFlags & SF_MARK_FROM_FILTER) return (item == m_pBase || item->IsFilterMarked()) ? 1 : 0;
        if (m_nFlags & SF_NEURAL) return NeuralCount(item) == m_nNeuralLevel ? 1 : 0;
        if (!item->HasState(State::SearchHit1)) return 0;
        // An item that reports its files counts the ones its last test found.
        return item->ReportsHitsPerFile() ? std::max(1, item->GetSearchHitCount()) : 1;
    }
    const bool invert = (m_nFlags & SF_INVERT) != 0;
    const bool candidate = item->HasState(State::SearchHit2);
    if (m_bNarrow) {
        // SearchHit1 holds the result after inversion, so the comparison recovers whether the item
        // matched. One that did not match the wider search cannot match the narrower one: it stays
        // a miss, or a hit when inverted, and needs no test.
        const bool raw = item->HasState(State::SearchHit1) != invert;
        if (!raw) {
            MapAddBit(invert ? 1 : 0);
            if (invert) {
                ++m_nHits;
                ++m_nOccurrences;
            }
            return -2;
        }
    }
    // While a combination is pending, SearchHit2 still holds old candidates, because Combine sets
    // it after the test. Afterwards the mark can settle an item early: a non-candidate is out
    // within the earlier hits, and a candidate is already a hit when adding.
    if (!m_bCombinePending) {
        if ((m_nFlags & SF_WITHIN) && !candidate && !(m_nFlags & SF_ADD)) {
            MapAddBit(0);
            return -2;
        }
        if ((m_nFlags & SF_ADD) && candidate) {
            MapAddBit(1);
            ++m_nHits;
            ++m_nOccurrences;
            return -2;
        }
    }
    tested = true;
    return EvaluateCriteria(item);
}

int CSearch::EvaluateCriteria(CElementData* item)
{
    if (m_strEffective.empty() && !m_key.HasStyleCriteria()) {
        // Every item in scope; one that reports its files counts each of them.
        return item->ReportsHitsPerFile() ? item->MatchSearch(this) : 1;
    }
    switch (m_nFlags & SF_TYPE_MASK) {
    case SF_SIZE:
        return item->MatchSize(this) ? 1 : 0;
    case SF_DATES:
        return item->MatchCaptionDate(this, m_DateFrom, m_DateTo) ? 1 : 0;
    case SF_MODDATE:
        return item->MatchModifiedDate(m_DateFrom, m_DateTo) ? 1 : 0;
    default:
        return item->MatchSearch(this);
    }
}

bool CSearch::Combine(CElementData* item, int e)
{
    if (e < 0) e = 0;
    // Has to come before SearchHit2 is read and SearchHit1 is overwritten below, or the earlier
    // hit would be lost.
    if (m_bCombinePending) item->SetStateBits(State::SearchHit2, item->HasState(State::SearchHit1));
    int result = e > 0 ? 1 : 0;
    if (m_pfnFilter) result = m_pfnFilter(item, result);
    if ((m_nFlags & SF_NEURAL) && !m_bMarking) {
        // The first pass ignores the stored count, which may come from an earlier search; later
        // passes add to it.
        uint16_t count = m_nNeuralPass == 1 ? 0 : NeuralCount(item);
        if (result && count < kCounterMax) ++count;
        result = count == m_nNeuralLevel ? 1 : 0;
        SetNeuralCount(item, count, false);
    }
    bool f = result != 0;
    if (m_nFlags & SF_INVERT) f = !f;
    const bool candidate = item->HasState(State::SearchHit2);
    bool hit = f;
    if (m_nFlags & SF_WITHIN)
        hit = candidate && f;
    else if (m_nFlags & SF_ADD)
        hit = candidate || f;
    item->SetStateBits(State::SearchHit1, hit);
    if (hit) g_pLastSearchHit = item;
    // Stores the item's own outcome, before it was combined with the candidates, and keeps the
    // word count in the upper bits.
    item->SetSearchCounter(uint16_t((item->GetSearchCounter() & ~kCounterResult) | (f ? kCounterResult : 0)));
    return hit;
}

void CSearch::CountItem(CElementData* item, bool hit, int e, bool tested)
{
    if (item->ReportsHitsPerFile()) {
        // A real test has reported its files already, and counting here would double them. Without
        // a test, or with empty criteria, they are added now: an item with a result of 3 gives
        // three map cells and, as a hit, three hits.
        if (!tested || (m_strEffective.empty() && !m_key.HasStyleCriteria())) {
            for (int i = 0; i < std::max(e, 1); ++i) {
                MapAddBit(hit ? 1 : 0);
                if (hit) {
                    ++m_nHits;
                    ++m_nOccurrences;
                }
            }
        }
        return; // the item reported its files through AddOccurrences
    }
    MapAddBit(hit ? 1 : 0);
    if (hit) {
        ++m_nHits;
        // A hit that holds no match of its own (inverted, added) counts one occurrence.
        m_nOccurrences += std::max(e, 1);
    }
}

// ---- Applying ------------------------------------------------------------------------------------

void CSearch::ApplyResults(bool apply, bool show, bool keepSiblings)
{
    CDepth depth(m_nDepth);
    if (m_bRunning) {
        // The owner and the map are detached while the walk is finished, so they get no calls from
        // it, and are attached again afterwards.
        ISearchOwner* owner = std::exchange(m_pOwner, nullptr);
        ISearchMap* map = std::exchange(m_pMap, nullptr);
        Start(true, false);
        m_pOwner = owner;
        m_pMap = map;
    }
    if (apply) {
        g_viewSearchFlags = m_nFlags;
        g_regExpForView = m_expression;
        // An expression search has its compiled form already. The other text types compile one
        // here, any of the words for Neural and the whole string for exact, while size and date
        // searches clear it and pass on the date range.
        if (!(m_nFlags & SF_REGEXP)) {
            if (m_nFlags & SF_NEURAL)
                g_regExpForView.CompileAnyWord(m_strSearch);
            else if (m_nFlags & SF_EXACT)
                g_regExpForView.CompileSingle(m_strSearch);
            else {
                g_regExpForView.Clear();
                g_viewDateFrom = m_DateFrom;
                g_viewDateTo = m_DateTo;
            }
        }
        g_findKey.m_bWholeWords = m_key.m_bWholeWords;
        g_findKey.m_nStyles = m_key.m_nStyles;
        g_findKey.m_strFontName = m_key.m_strFontName;
        g_findKey.m_nColor = m_key.m_nColor;
        g_findKey.SetCaseSensitive(m_key.m_bCaseSensitive);
        const auto& terms = g_regExpForView.GetTerms();
        g_findKey.SetKey(terms.empty() ? m_strSearch : terms.front().GetKey());
    }
    if (m_pBase) {
        const bool barrier = m_pBase->HasAttr(Attr::SearchBarrier);
        // The base's own barrier is lifted for the ApplyFilter call and put back afterwards, if it
        // was set.
        if (barrier) m_pBase->SetAttributesRaw(m_pBase->GetAttributes() & ~Attr::SearchBarrier);
        m_pBase->ApplyFilter(apply, apply ? this : nullptr);
        if (barrier) m_pBase->SetAttributesRaw(m_pBase->GetAttributes() | Attr::SearchBarrier);
    }
    if (apply && m_pBase) {
        // Marks the path from the base up to the root, so that the base stays reachable in the
        // filtered tree. For a base B in topic A under the root, B and A get the mark; unless
        // keepSiblings, the other children of A and of the root lose theirs.
        CElementData* child = m_pBase;
        for (CElementData* parent = child->GetParentElement(); parent; child = parent, parent = parent->GetParentElement()) {
            if (!keepSiblings)
                for (int i = parent->GetChildCount() - 1; i >= 0; --i)
                    if (CElementData* other = parent->GetChildAt(i); other && other != child) other->SetFilterMark(false);
            child->SetFilterMark(true);
            if (!keepSiblings)
                parent->SetLayoutFlagsRaw(parent->GetLayoutFlags() & ~LayoutFlag::LastFilterResult);
        }
        if (CElementData* root = CElementModel::GetRootFile()) root->SetFilterMark(true);
        ElementsHost().selector.Get().RefreshOutline();
        if (show) {
            SearchHost().filterDisplay.Get().LeaveDisplayItemUnlessMarked();
            EnterFilterMode(false, false, false);
            ActivateFolderFilter(nullptr);
            SearchHost().filterDisplay.Get().MakeViewCurrent(m_pBase);
        }
    }
    // Set when results are withdrawn as well; the destructor then has nothing left to take back.
    m_bApplied = true;
}

// ---- Hit map -------------------------------------------------------------------------------------

void CSearch::MapSetSize(int n)
{
    if (m_pMap) m_pMap->SetCellCount(n);
}
void CSearch::MapReset(bool repaint)
{
    if (m_pMap) m_pMap->Reset(repaint);
}
void CSearch::MapAddBit(int value)
{
    if (m_pMap) m_pMap->AddCell(value > 0);
}
void CSearch::MapFlush()
{
    if (m_pMap) m_pMap->Flush();
}

bool CSearch::IsEscapePending() { return SearchHost().keyPoll.Get().IsEscapePending(); }

// Reports a key only while results are held back, that is during a test that can be dropped and
// repeated. Other tests run to their end.
bool CSearch::IsKeyDownPending() { return m_bHoldReports && SearchHost().keyPoll.Get().IsKeyDownPending(); }

void CSearch::AddOccurrences(int n)
{
    // Called by an item for each of its files during the test. Held numbers are counted by
    // ProcessItem once the test is complete, or dropped if it was cut short, so that a repeated
    // test does not count a file twice.
    if (m_bHoldReports) {
        m_heldReports.push_back(n);
        return;
    }
    // A report of 0 still adds an empty cell to the map; one of 3 adds a single hit with three
    // occurrences.
    MapAddBit(n > 0 ? 1 : 0);
    if (n > 0) {
        ++m_nHits;
        m_nOccurrences += n;
    }
}
