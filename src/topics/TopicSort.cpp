// Sort keys, comparators, the topic's sort operations and automatic sorting.

#include "topics/TopicSort.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/DateUtil.h"
#include "foundation/FoundationHost.h"
#include "foundation/UtilNumbers.h"
#include "foundation/UtilText.h"
#include "foundation/WaitCursor.h"
#include "topics/CollData.h"
#include "topics/ElementKinds.h"
#include "topics/TopicsHost.h"
#include "topics/Undo.h"
#include "platform/AsciiText.h"

namespace {

// Orders a topic's children by caption, size, date, type, due time, marker or column, on command
// or automatically. The sort operations choose a comparator, SortWith sorts a copy of the child
// array, and ReorderSorted swaps it in only if the order differs. The highest array index is the
// top of the list, so an excluded first item is the last array entry and a list that ascends on
// screen descends in the array. Comparators take no context, so the marker and the column keys are
// shared state that must be set before a sort. A positive suspension count makes automatic sorting
// return at once.
int g_sortSuspendCount = 0;
std::string g_sortMarker;
// The scratch sort keys of a running column sort.
std::unordered_map<const CElementData*, std::string> g_scratchKeys;

// Comparators receive the address of an array slot, not the element, so one more dereference is
// needed. Calls from outside a sort must pass the address of a pointer too, as CompareForAutoSort
// does.
CElementData* Elem(const void* slot) { return *static_cast<CElementData* const*>(slot); }

std::string SortCaption(CElementData* e) { return e->GetDisplayCaption(-1, false); }

char FoldChar(char c)
{
    // ASCII letters fold to lower case, which decides where punctuation falls: '_' (0x5F) comes
    // before 'Z', because 'Z' is compared as 'z' (0x7A).
    return (static_cast<unsigned char>(c) >= 0x80) ? UpperChar(c) : LowerAscii(c);
}

int CompareCaptionTieBreak(CElementData* a, CElementData* b)
{
    return CompareTextNoCase(SortCaption(a), SortCaption(b));
}

int Sign(long long v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

bool IsRestEmpty(const char* rest) { return !rest || !*rest; }

int CompareRests(const char* ra, const char* rb)
{
    if (IsRestEmpty(ra) && IsRestEmpty(rb)) return 0;
    return CompareTextNoCase(ra ? ra : "", rb ? rb : "");
}

int CompareDates(CCalDate a, CCalDate b) { return a.Value() < b.Value() ? -1 : (a.Value() > b.Value() ? 1 : 0); }

// Where the data after the marker in force starts, null when the marker is not found.
const char* FindMarkerData(CElementData* e, std::string& holder)
{
    const std::string& marker = g_sortMarker;
    // An empty marker would be found at position 0 of any caption, so it is ruled out first.
    if (!marker.empty()) {
        holder = e->GetCaption();
        // The result points into holder, so the caller must keep holder alive and unchanged while
        // it uses the pointer.
        if (const size_t at = holder.find(marker); at != std::string::npos)
            return SkipMarkerBlanks(holder.c_str() + at + marker.size());
    }
    // Only documents have their text searched, and only after the caption failed to give the
    // marker.
    if (!e->AsDocument()) return nullptr;
    holder = e->GetText();
    if (marker.empty()) return nullptr;
    if (const size_t at = holder.find(marker); at != std::string::npos)
        return SkipMarkerBlanks(holder.c_str() + at + marker.size());
    return nullptr;
}

// -1 when only b's marker is missing, 1 when only a's, 0 when both; 2 when both were found.
int CompareMarkerPresence(const char* da, const char* db)
{
    if (da && db) return 2;
    // Two elements without the marker compare equal, with no tie-break by caption.
    if (!da && !db) return 0;
    return da ? -1 : 1;
}

const char* SkipCommands(const char* p)
{
    // A 0x01 byte opens a run that 0x02 closes. Several runs in a row are skipped, and one that is
    // not closed swallows the rest of the text.
    while (*p == 0x01) {
        const char* end = std::strchr(p, 0x02);
        if (!end) return p + std::strlen(p);
        p = end + 1;
    }
    return p;
}

// Orders elements of the same type code. The low bits hold general properties, and the e-mail rank
// starts at 0x10, so the two can be joined without overlapping. The special topics at the end get
// a fixed rank that replaces the low bits.
int SubRank(CElementData* e)
{
    int rank = 0;
    if (e->GetExternalFileType() != EXTERNAL_FILE_NONE) rank |= 0x1;
    if (CCollectionData* topic = e->AsCollection(); topic && topic->GetChildCount(0) > 0 && topic->GetColumnCount() > 1)
        rank |= 0x2;
    switch (e->GetTypeCode()) {
    case ET_DATABASE:
        if (e->AsGrid()) rank |= 0x4;
        return rank;
    case ET_EMAIL: {
        CEMailSortState state;
        if (TopicsHost().kinds.Get().GetEMailSortState(e, state))
            return EMailSortSubRank(state.status, state.notEmpty, state.htmlBody, state.encrypted) | (rank & 0x3);
        return rank;
    }
    default:
        break;
    }
    CCollectionData* topic = e->AsCollection();
    if (!topic) return rank;
    if (topic == CCollectionData::g_pInBox) return 0x100;
    if (topic == CCollectionData::g_pOutBox) return 0x200;
    if (topic == CCollectionData::g_pSentItems) return 0x300;
    if (topic == CCollectionData::g_pTicklerItems) return 0x400;
    if (topic == CCollectionData::g_pTransportedData) return 0x500;
    return rank;
}

int TypeCodeForSort(CElementData* e)
{
    // Folder links are ranked under codes of their own instead of their type code; TypeSortRank
    // places 64 second and 63 thirteenth.
    if (e->AsFolderLink()) return e->IsFileManager() ? 63 : 64;
    return e->GetTypeCode();
}

bool HasTickler(CElementData* e, CTime& due) { return e->GetTicklerTime(due); }

int CompareKeysAsDates(const std::string& ka, const std::string& kb, bool& equalDates, const char*& ra,
                       const char*& rb)
{
    // The cursors start at the keys and are left behind the parsed date, so the caller can compare
    // what follows. They point into ka and kb, which must outlive them.
    ra = ka.c_str();
    rb = kb.c_str();
    const CCalDate da = ParseDate(ra);
    const CCalDate db = ParseDate(rb);
    equalDates = da.Value() == db.Value();
    if (equalDates) return 0;
    // A key without a date goes after one with a date, whatever value an empty date holds.
    if (da.IsEmpty()) return 1;
    if (db.IsEmpty()) return -1;
    return CompareDates(da, db);
}

const std::string& ScratchKey(CElementData* e)
{
    // A reference is returned, so a missing key needs an empty string that outlives the call.
    static const std::string empty;
    auto it = g_scratchKeys.find(e);
    return it == g_scratchKeys.end() ? empty : it->second;
}

} // namespace

// ---- Suspension and remembered values ---------------------------------------------------------

int GetSortSuspendCount() { return g_sortSuspendCount; }

// Calls nest: sorting resumes only when each call with true has been matched by one with false. A
// surplus false leaves the count at 0.
void SuspendSorting(bool on)
{
    if (on) {
        ++g_sortSuspendCount;
    } else if (g_sortSuspendCount > 0) {
        --g_sortSuspendCount;
    } else {
        ASSERT_FAILED();
    }
}

CSortDialogValues& RememberedSortValues()
{
    // Kept for the life of the process. SortCommand fills its dialog from it and writes back only
    // after the dialog is accepted.
    static CSortDialogValues values;
    return values;
}

// FindMarkerData reads this value, so it must be set before a marker sort starts.
void SetSortMarker(const std::string& marker) { g_sortMarker = marker; }
const std::string& GetSortMarker() { return g_sortMarker; }

// ---- Text helpers -------------------------------------------------------------------------------

int CompareTextNoCase(const std::string& a, const std::string& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // The unsigned casts put bytes from 0x80 up after ASCII.
        const unsigned char ca = static_cast<unsigned char>(FoldChar(a[i]));
        const unsigned char cb = static_cast<unsigned char>(FoldChar(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    // With an equal common part the shorter text comes first: "abc" before "abcd".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int ClassifySortText(const char* text)
{
    if (!text || !*text) return SORT_TEXT_PLAIN;
    const char* p = text;
    SkipSpaces(p);
    // The date is tried before the number because a date may begin with digits too. Each attempt
    // has its own cursor, so a failed date does not move the start of the number.
    const char* dateCursor = p;
    if (!ParseDate(dateCursor).IsEmpty()) return SORT_TEXT_DATE;
    const char* numberCursor = p;
    if (ParseInteger(numberCursor) != kNoInteger) return SORT_TEXT_NUMBER;
    return SORT_TEXT_PLAIN;
}

// Reads the time that follows "at "; without one the result is 0:00. With ':' as the separator,
// "at 3:05 pm" gives hour 3, minute 5, then adds 12 for 15:05. If no separator and digit follow
// the hour, the function returns before looking for am or pm.
void ParseTimeOfDay(const char* text, int& hour, int& minute)
{
    hour = 0;
    minute = 0;
    if (!text) return;
    const char* at = std::strstr(text, "at ");
    if (!at) return;
    const char* p = at + 3;
    if (!std::isdigit(static_cast<unsigned char>(*p))) return;
    hour = std::atoi(p);
    // Steps over one or two digits, the most an hour can have.
    ++p;
    if (std::isdigit(static_cast<unsigned char>(*p))) ++p;
    const char separator = GetDateTimeSettings()->timeSeparatorChar;
    if (*p != separator || !std::isdigit(static_cast<unsigned char>(p[1]))) return;
    ++p;
    minute = std::atoi(p);
    p += 2;
    if (*p == ' ') ++p;
    const bool pm = *p == 'p' || *p == 'P';
    const bool am = *p == 'a' || *p == 'A';
    // 12 am is midnight and 12 pm noon.
    if ((pm || am) && hour == 12) hour = 0;
    if (pm) hour += 12;
}

const char* SkipMarkerBlanks(const char* text)
{
    if (!text) return text;
    const char field = TopicsHost().settings.Get().GetFieldCharacter();
    for (;;) {
        // The test for a nonzero field character matters: with 0 the terminator itself would match
        // and the loop would run past the end of the text.
        if (*text == ' ' || *text == '\t' || (field && *text == field)) {
            ++text;
        } else if (*text == 0x01) {
            const char* end = std::strchr(text, 0x02);
            if (!end) return text + std::strlen(text);
            text = end + 1;
        } else {
            return text;
        }
    }
}

// Counts fields from 0. For "a\tb\tc" and n = 1, start is 2 and the next tab is at 3, which gives
// "b"; n = 3 runs out of tabs and gives an empty string.
std::string GetTabField(const std::string& text, int n)
{
    size_t start = 0;
    for (int i = 0; i < n; ++i) {
        const size_t tab = text.find('\t', start);
        if (tab == std::string::npos) return std::string();
        start = tab + 1;
    }
    const size_t end = text.find('\t', start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// ---- Comparators --------------------------------------------------------------------------------

int CompareCaptions(const void* a, const void* b) { return CompareCaptionTieBreak(Elem(a), Elem(b)); }

int CompareCaptionDates(const void* a, const void* b)
{
    // The captions are held in locals because the rests compared at the end point into them.
    const std::string ca = SortCaption(Elem(a));
    const std::string cb = SortCaption(Elem(b));
    bool equal = false;
    const char* ra = nullptr;
    const char* rb = nullptr;
    const int r = CompareKeysAsDates(ca, cb, equal, ra, rb);
    return equal ? CompareRests(ra, rb) : r;
}

int CompareCaptionNumbers(const void* a, const void* b)
{
    const std::string ca = SortCaption(Elem(a));
    const std::string cb = SortCaption(Elem(b));
    char* ra = nullptr;
    char* rb = nullptr;
    double na = std::strtod(ca.c_str(), &ra);
    double nb = std::strtod(cb.c_str(), &rb);
    // A caption with no leading number counts as infinity and goes after the finite numbers. Two
    // such captions are then compared as whole texts, since their rests begin at the start. For "3
    // pears" and "3 apples" the numbers tie and the rests decide.
    if (ra == ca.c_str()) na = HUGE_VAL;
    if (rb == cb.c_str()) nb = HUGE_VAL;
    if (na < nb) return -1;
    if (na > nb) return 1;
    return CompareRests(ra, rb);
}

int CompareSizes(const void* a, const void* b)
{
    const int32_t sa = Elem(a)->GetStoredSize();
    const int32_t sb = Elem(b)->GetStoredSize();
    // Compared rather than subtracted, since a difference of two sizes can overflow.
    if (sa != sb) return sa < sb ? -1 : 1;
    return CompareCaptionTieBreak(Elem(a), Elem(b));
}

int CompareModifiedTimes(const void* a, const void* b)
{
    const int64_t ta = Elem(a)->GetModifiedTime().GetTime();
    const int64_t tb = Elem(b)->GetModifiedTime().GetTime();
    if (ta != tb) return ta < tb ? -1 : 1;
    return CompareCaptionTieBreak(Elem(a), Elem(b));
}

int CompareTicklerDueTimes(const void* a, const void* b)
{
    CTime da, db;
    const bool ha = HasTickler(Elem(a), da);
    const bool hb = HasTickler(Elem(b), db);
    // Due times count only if both have one and they differ; equal times fall through to the
    // captions.
    if (ha && hb && da.GetTime() != db.GetTime()) return da.GetTime() < db.GetTime() ? -1 : 1;
    if (ha != hb) return ha ? 1 : -1; // the one without a tickler first
    return CompareCaptionTieBreak(Elem(a), Elem(b));
}

int CompareTypes(const void* a, const void* b)
{
    CElementData* ea = Elem(a);
    CElementData* eb = Elem(b);
    const int codeA = TypeCodeForSort(ea);
    const int codeB = TypeCodeForSort(eb);
    // Codes missing from the table share rank 0, so two different missing ones compare equal here
    // and do not reach the captions.
    if (codeA != codeB) return Sign(TypeSortRank(codeA) - TypeSortRank(codeB));
    const int subA = SubRank(ea);
    const int subB = SubRank(eb);
    if (subA != subB) return subA < subB ? -1 : 1;
    return CompareCaptionTieBreak(ea, eb);
}

// Compares the marker data up to the end of its line, skipping command runs on both sides. Case
// counts here, unlike in the caption comparison, and the signed casts put bytes from 0x80 up
// before ASCII.
int CompareMarkerTexts(const void* a, const void* b)
{
    std::string ha, hb;
    const char* da = FindMarkerData(Elem(a), ha);
    const char* db = FindMarkerData(Elem(b), hb);
    if (const int p = CompareMarkerPresence(da, db); p != 2) return p;
    da = SkipCommands(da);
    db = SkipCommands(db);
    auto isEnd = [](char c) { return c == 0 || c == '\n' || c == '\r'; };
    while (*da == *db && !isEnd(*da)) {
        da = SkipCommands(da + 1);
        db = SkipCommands(db + 1);
    }
    // Both texts ended at the same character, so the marker data is equal and the caption decides.
    if (*da == *db) return CompareCaptionTieBreak(Elem(a), Elem(b));
    return int(static_cast<signed char>(*da)) - int(static_cast<signed char>(*db));
}

int CompareMarkerNumbers(const void* a, const void* b)
{
    std::string ha, hb;
    const char* da = FindMarkerData(Elem(a), ha);
    const char* db = FindMarkerData(Elem(b), hb);
    if (const int p = CompareMarkerPresence(da, db); p != 2) return p;
    // Marker data that does not start with a number counts as 0, whereas CompareCaptionNumbers
    // puts such items last.
    const double na = std::strtod(da, nullptr);
    const double nb = std::strtod(db, nullptr);
    if (na != nb) return na < nb ? -1 : 1;
    return CompareCaptionTieBreak(Elem(a), Elem(b));
}

int CompareMarkerDates(const void* a, const void* b)
{
    std::string ha, hb;
    const char* da = FindMarkerData(Elem(a), ha);
    const char* db = FindMarkerData(Elem(b), hb);
    if (const int p = CompareMarkerPresence(da, db); p != 2) return p;
    // Only the dates are compared; text after them has no say, and equal dates go to the captions.
    const int r = CompareDates(ParseDate(da), ParseDate(db));
    return r != 0 ? r : CompareCaptionTieBreak(Elem(a), Elem(b));
}

// Works only while SortByColumn holds its keys; an element without a key compares as empty text.
int CompareSortKeys(const void* a, const void* b) { return CompareTextNoCase(ScratchKey(Elem(a)), ScratchKey(Elem(b))); }

int CompareDateTimeKeys(const void* a, const void* b)
{
    bool equal = false;
    const char* ra = nullptr;
    const char* rb = nullptr;
    const int r = CompareKeysAsDates(ScratchKey(Elem(a)), ScratchKey(Elem(b)), equal, ra, rb);
    if (!equal) return r;
    // Equal dates are split by the time of day in the rest. A key with no readable time counts as
    // 0:00, and other text in the rest is ignored.
    if (IsRestEmpty(ra) && IsRestEmpty(rb)) return 0;
    int hourA, minuteA, hourB, minuteB;
    ParseTimeOfDay(ra, hourA, minuteA);
    ParseTimeOfDay(rb, hourB, minuteB);
    if (hourA != hourB) return hourA < hourB ? -1 : 1;
    if (minuteA != minuteB) return minuteA < minuteB ? -1 : 1;
    return 0;
}

int CompareRecordTexts(const void* a, const void* b)
{
    // Each record is a pair of pointers with the text in the second; a null text compares as
    // empty.
    const char* ta = static_cast<const char* const*>(a)[1];
    const char* tb = static_cast<const char* const*>(b)[1];
    return CompareTextNoCase(ta ? ta : "", tb ? tb : "");
}

int CompareRecordNumbers(const void* a, const void* b)
{
    // Each record is made of 32-bit numbers, with the sort value in the second.
    const uint32_t na = static_cast<const uint32_t*>(a)[1];
    const uint32_t nb = static_cast<const uint32_t*>(b)[1];
    return na < nb ? -1 : (na > nb ? 1 : 0);
}

// Builds the rank from groups of bits that do not overlap, so the additions cannot carry into one
// another. Status 0x22 on a non-empty message gives 0x3000 + 0x80 + 0x10 = 0x3090. Within a group
// the first matching status bit wins: with 0x40 set, 0x02 is not looked at.
int EMailSortSubRank(uint32_t status, bool notEmpty, bool htmlBody, bool encrypted)
{
    int rank = 0;
    if (status & 0x40) {
        rank = (status & 0x01) ? 0x1000 : 0x2000;
    } else if (status & 0x02) {
        rank = (status & 0x800) ? 0x4000 : 0x3000;
    }
    if (notEmpty) rank += 0x80;
    if (htmlBody) rank += 0x100;
    if (status & 0x20) {
        rank += 0x10;
    } else if (status & 0x10) {
        rank += 0x20;
    } else if (encrypted) {
        rank += 0x30;
    }
    return rank;
}

int TypeSortRank(int code)
{
    static const std::array<int, 65> ranks = [] {
        static const int order[] = {47, 64, 2,  58, 46, 20, 31, 21, 28, 4,  49, 51, 63, 59, 43, 5, 6,
                                    57, 29, 8,  48, 56, 19, 1,  44, 22, 3,  23, 7,  30, 18, 24, 45};
        std::array<int, 65> table{};
        // The table is the inverse of the order list: code 47 stands first and gets rank 1, code
        // 45 stands last and gets 33. Codes not listed keep 0 and come before the listed ones. A
        // new code above 64 needs a larger table.
        for (size_t i = 0; i < std::size(order); ++i) table[size_t(order[i])] = int(i) + 1;
        return table;
    }();
    return (code >= 0 && code < int(ranks.size())) ? ranks[size_t(code)] : 0;
}

// ---- The topic's sorting ----------------------------------------------------------------------

int CCollectionData::GetSortParticipants(bool& excludeFirst)
{
    // A grid header is left out whatever the caller asked, and the reference tells the caller so.
    // With five children and a header the answer is 4: indexes 0 to 3 are sorted and index 4
    // stays. An empty topic can give -1, which is why callers test for n <= 1.
    if (FindGridHeader()) excludeFirst = true;
    return GetChildCount(0) - (excludeFirst ? 1 : 0);
}

int CCollectionData::ReorderSorted(CElementArray& sorted, bool excludeFirst, bool reselectCurrent)
{
    const int n = int(sorted.size());
    bool same = true;
    // An unchanged order returns 0 before anything is marked as changed, and the commands use this
    // to drop their undo record.
    for (int i = 0; i < n && same; ++i) same = sorted[size_t(i)] == m_Children[size_t(i)];
    if (same) return 0;

    const bool hasLine = IsInSelector();
    CElementData* noted = nullptr;
    if (hasLine) {
        ElementsHost().selector.Get().LockSelectorRedraw(true);
        // Noted before the swap, so the same element can be made current again afterwards,
        // wherever it has moved.
        if (reselectCurrent) noted = GetCurrentChild(2);
    }
    // The excluded first item was not in the sorted copy. It goes back as the last entry, which is
    // the top of the list; without it the swap would lose a child.
    if (excludeFirst && size_t(n) < m_Children.size()) sorted.push_back(m_Children[size_t(n)]);
    SwapChildArray(sorted);
    if (hasLine) {
        if (noted) noted->MakeCurrent(false, false, 0);
        ElementsHost().selector.Get().LockSelectorRedraw(false);
    }
    SetChanged(true, true);
    TopicsHost().map.Get().OnTopicSorted(this);
    return 1;
}

int CCollectionData::SortWith(int (*compare)(const void*, const void*), bool listAscending, bool excludeFirst,
                              bool reselectCurrent, const char* waitText)
{
    // May turn excludeFirst on, and ReorderSorted must get that updated value.
    const int n = GetSortParticipants(excludeFirst);
    if (n <= 1) return 0;
    COurWaitCursor wait(waitText);
    CElementAutoLock lock(this);
    // Sorting a copy leaves the children untouched until the new order is known to differ.
    CElementArray sorted(m_Children.begin(), m_Children.begin() + n);
    MergeSortRecords(sorted.data(), n, sizeof(CElementData*), compare, listAscending);
    return ReorderSorted(sorted, excludeFirst, reselectCurrent);
}

int CCollectionData::Sort(int key, bool ascending, bool excludeFirst, bool reselectCurrent)
{
    if (g_sortSuspendCount > 0) return 0;
    int (*compare)(const void*, const void*) = nullptr;
    switch (key) {
    case SK_CAPTION: {
        // A copy is passed because the call may change it; SortWith works out the participants
        // again from the original value.
        bool exclude = excludeFirst;
        const int n = GetSortParticipants(exclude);
        if (n <= 1) return 0;
        // The top participant alone decides how the captions are compared. If it reads "12
        // apples", the whole topic is sorted by number.
        const std::string sample = SortCaption(m_Children[size_t(n - 1)]);
        const int kind = ClassifySortText(sample.c_str());
        compare = kind == SORT_TEXT_DATE ? CompareCaptionDates
                  : kind == SORT_TEXT_NUMBER ? CompareCaptionNumbers
                                             : CompareCaptions;
        break;
    }
    case SK_SIZE: compare = CompareSizes; break;
    case SK_DATE: compare = CompareModifiedTimes; break;
    case SK_TYPE: compare = CompareTypes; break;
    case SK_DUE_DATE: compare = CompareTicklerDueTimes; break;
    // Sorting by marker has its own entry point, SortByMarker, and is not accepted here.
    default: ASSERT_FAILED(); return 0;
    }
    // The direction is reversed because the top of the list is the end of the array.
    return SortWith(compare, !ascending, excludeFirst, reselectCurrent, "Sorting...");
}

int CCollectionData::SortByMarker(bool ascending, bool excludeFirst)
{
    bool exclude = excludeFirst;
    const int n = GetSortParticipants(exclude);
    if (n <= 1) return 0;
    std::string holder;
    // Text comparison stays in force when the top participant does not carry the marker.
    int (*compare)(const void*, const void*) = CompareMarkerTexts;
    if (const char* data = FindMarkerData(m_Children[size_t(n - 1)], holder)) {
        const int kind = ClassifySortText(data);
        compare = kind == SORT_TEXT_DATE ? CompareMarkerDates
                  : kind == SORT_TEXT_NUMBER ? CompareMarkerNumbers
                                             : CompareMarkerTexts;
    }
    return SortWith(compare, !ascending, exclude, false, "sorting...");
}

int CCollectionData::SortByColumn(int column, bool ascending, bool excludeFirst, bool keepCurrent,
                                  CElementData* gridHeader)
{
    if (g_sortSuspendCount > 0) return 0;
    const int n = GetSortParticipants(excludeFirst);
    if (n <= 1) return 0;
    // The keys are built once per child before sorting, so the comparators only look them up
    // instead of cutting the field out at each comparison.
    for (int i = n - 1; i >= 0; --i) {
        CElementData* child = m_Children[size_t(i)];
        std::string text;
        if (gridHeader && child->AsEMail())
            text = GetTabField(TopicsHost().kinds.Get().GetEMailGridLine(child), column);
        else
            text = GetTabField(child->GetDisplayCaption(-1, false), column);
        g_scratchKeys[child] = std::move(text);
    }
    int answer = 0;
    if (gridHeader) {
        const std::string heading = GetTabField(gridHeader->GetCaption(), column);
        // For these two headings the direction is passed on unreversed, so an ascending request
        // runs the opposite way from the other columns.
        if (heading == "Time" || heading == "Sent")
            answer = SortWith(CompareDateTimeKeys, ascending, excludeFirst, false, "Sorting...");
        else
            answer = SortWith(CompareSortKeys, !ascending, excludeFirst, false, "Sorting...");
    } else {
        answer = SortWith(CompareSortKeys, !ascending, excludeFirst, false, "Sorting...");
    }
    // The keys are filed under element addresses, so they must not stay behind for elements that
    // may be gone by the next sort.
    g_scratchKeys.clear();
    // Unless the caller wants the current item kept, the top shown child becomes current.
    if (!keepCurrent && (answer == 0 || IsInSelector())) {
        const int top = GetLastVisibleChild(2);
        if (top >= 0)
            if (CElementData* child = GetChild(top, 2)) child->MakeCurrent(false, false, 0);
    }
    return answer;
}

void CCollectionData::ReapplyAutoSortTree(bool onlyWhereMatched, bool reselectCurrent)
{
    if (g_sortSuspendCount > 0) return;
    bool matched = false;
    // Subtopics are handled before the topic itself. Only direct children count for matched: a hit
    // two levels down re-sorts the subtopic that holds it, not this topic.
    for (int i = GetChildCount(0) - 1; i >= 0; --i) {
        CElementData* child = GetChildDirect(i);
        if (!child) continue;
        if (child->HasState(State::SearchHit1)) matched = true;
        if (CCollectionData* topic = child->AsCollection()) topic->ReapplyAutoSortTree(onlyWhereMatched, reselectCurrent);
    }
    if (!onlyWhereMatched || matched) ApplyAutoSort(this, reselectCurrent);
}

// Tells whether a may stand directly above b in this topic's order. Equal elements may stand
// either way, so ties do not count as out of place and cause no moves.
bool CCollectionData::CompareForAutoSort(CElementData* a, CElementData* b, int captionKind)
{
    int r = 0;
    switch ((m_dwTopicFlags & TF_SORT_KEY_MASK) >> TF_SORT_KEY_SHIFT) {
    case SK_CAPTION:
        r = captionKind == SORT_TEXT_DATE     ? CompareCaptionDates(&a, &b)
            : captionKind == SORT_TEXT_PLAIN  ? CompareCaptions(&a, &b)
            : captionKind == SORT_TEXT_NUMBER ? CompareCaptionNumbers(&a, &b)
                                              : 0;
        break;
    case SK_SIZE: r = CompareSizes(&a, &b); break;
    case SK_DATE: r = CompareModifiedTimes(&a, &b); break;
    case SK_TYPE: r = CompareTypes(&a, &b); break;
    case SK_DUE_DATE: r = CompareTicklerDueTimes(&a, &b); break;
    default: ASSERT_FAILED(); break;
    }
    if (m_dwTopicFlags & TF_DESCENDING) r = -r;
    return r <= 0;
}

// Finds where child belongs, counting positions with child still in the array. It answers -1 when
// the others are not in order themselves and a full sort is needed. Take an ascending topic with
// keys 9, 7, 8, 2 from index 0 and the 8 just changed: 8 may not stand above 7, but 2 and 7 around
// it are in order. The second loop then goes down from the top, finds that 8 may stand above 9 at
// index 0, and answers 1.
int CCollectionData::FindSortedIndex(CElementData* child, int currentIndex)
{
    if (g_sortSuspendCount > 0 || !(m_dwTopicFlags & TF_AUTO_SORT)) return -1;
    const int m = GetChildCount(0) - ((m_dwTopicFlags & TF_EXCLUDE_FIRST) ? 1 : 0);
    if (m <= 0) return 0;
    const uint32_t key = (m_dwTopicFlags & TF_SORT_KEY_MASK) >> TF_SORT_KEY_SHIFT;
    // The comparison kind comes from the top participant, as in Sort, so both agree on the order.
    const int kind = key == SK_CAPTION ? ClassifySortText(SortCaption(m_Children[size_t(m - 1)]).c_str()) : 0;
    auto at = [&](int i) { return m_Children[size_t(i)]; };
    bool outOfPlace = false;
    for (int i = m - 1; i >= 1; --i) {
        CElementData* upper = at(i);
        CElementData* lower = at(i - 1);
        if (upper == child || lower == child) {
            if (CompareForAutoSort(upper, lower, kind)) continue;
            outOfPlace = true;
            if (upper == child) {
                // With child out of place, its two neighbours are compared directly, to see
                // whether the rest is in order without it.
                if (i + 1 < m && !CompareForAutoSort(at(i + 1), lower, kind)) return -1;
            } else {
                if (i > 1 && !CompareForAutoSort(upper, at(i - 2), kind)) return -1;
                // The pair of child and the element below it is passed over, because the
                // comparison of its neighbours has already covered it.
                --i;
            }
        } else if (!CompareForAutoSort(upper, lower, kind)) {
            return -1;
        }
    }
    // A negative currentIndex stands for no known position and goes on to the search even if
    // nothing is out of place.
    if (currentIndex >= 0 && !outOfPlace) return currentIndex;
    for (int i = m - 1; i >= 0; --i) {
        if (at(i) == child) continue;
        if (CompareForAutoSort(child, at(i), kind)) return i + 1;
    }
    // Child may stand above none of the others, so it goes to the bottom of the list, index 0.
    return 0;
}

std::string CCollectionData::GetAutoSortDescription() const
{
    if (!(m_dwTopicFlags & TF_AUTO_SORT)) return std::string();
    std::string text = "The items in Topic are autosorted";
    static const char* const keys[] = {" by caption", " by size", " by date", " by type", "", " by Tickler Due Date"};
    const uint32_t key = (m_dwTopicFlags & TF_SORT_KEY_MASK) >> TF_SORT_KEY_SHIFT;
    // A key past the table, or one with an empty entry, adds no phrase. Key 1 with both other
    // flags set reads "The items in Topic are autosorted by size in descending order, first item
    // excluded."
    if (key < std::size(keys)) text += keys[key];
    text += (m_dwTopicFlags & TF_DESCENDING) ? " in descending order" : " in ascending order";
    if (m_dwTopicFlags & TF_EXCLUDE_FIRST) text += ", first item excluded";
    return text + ".";
}

int CCollectionData::GetColumnCount()
{
    if (GetChildCount(0) == 0) return 0;
    GetChildColumnWidth(0); // measures the children's columns when they are not known
    int count = int(m_ColumnWidths[0].size());
    // Numbering takes up one of the measured widths: three widths with numbering on make two
    // columns.
    if (count > 0 && ((m_dwTopicFlags & TF_NUMBERING_MASK) >> TF_NUMBERING_SHIFT) != 0) --count;
    return count;
}

int CCollectionData::SortCommand()
{
    if (GetChildCount(0) >= 8192) {
        FoundationHost().messages.Get().ShowMessage("There are too many windows in this Topic to sort.", Msg::IconStop | Msg::Ok);
        return 0;
    }
    CSortDialogValues& remembered = RememberedSortValues();
    CSortDialogRequest request;
    request.values = remembered;
    // Worked out afresh each time and not remembered: with several columns the first item is
    // proposed as a heading to leave out.
    request.excludeFirst = GetColumnCount() > 1;
    request.excludeEnabled = FindGridHeader() == nullptr;
    request.markerAllowed = true;
    if (!TopicsHost().dialogs.Get().AskSortSettings(request)) return 0;
    remembered = request.values;

    // The redo list is kept until the sort shows whether the order changed.
    ++KeepRedoCount;
    // Must come before the sort, so that the record is made while the old order still stands.
    CUndo* record = RecordUndo(this, 56);
    --KeepRedoCount;
    ElementsHost().selector.Get().LockSelectorRedraw(true);
    int changed = 0;
    if (request.values.key == SK_MARKER) {
        // The comparators read the marker from the shared value, so it is set before the sort.
        SetSortMarker(request.values.marker);
        changed = SortByMarker(request.values.ascending, request.excludeFirst);
    } else {
        changed = Sort(request.values.key, request.values.ascending, request.excludeFirst, false);
    }
    ElementsHost().selector.Get().LockSelectorRedraw(false);
    // When nothing moved, the new record is taken out again and the redo list survives. It is
    // cleared if the order changed or no record could be made.
    if (!record || changed)
        ClearRedoList();
    else
        RemoveUndoRecord(record, true);
    return changed;
}

int CCollectionData::AutoSortCommand()
{
    CAutoSortRequest request;
    request.autoSort = (m_dwTopicFlags & TF_AUTO_SORT) != 0;
    int key = int((m_dwTopicFlags & TF_SORT_KEY_MASK) >> TF_SORT_KEY_SHIFT);
    // Automatic sorting has no marker key, so that key or one out of range shows as caption.
    request.key = (key == SK_MARKER || key > SK_DUE_DATE) ? SK_CAPTION : key;
    request.ascending = !(m_dwTopicFlags & TF_DESCENDING);
    const bool hasHeader = FindGridHeader() != nullptr;
    request.excludeFirst = GetColumnCount() > 1 || (request.autoSort && !hasHeader && (m_dwTopicFlags & TF_EXCLUDE_FIRST));
    request.excludeEnabled = !hasHeader;
    if (!TopicsHost().dialogs.Get().AskAutoSortSettings(request)) return 0;
    // Checked again after the dialog, because the key is shifted into the flags below and one out
    // of range could spill into other bits.
    if (request.key == SK_MARKER || request.key < 0 || request.key > SK_DUE_DATE) request.key = SK_CAPTION;

    {
        CElementAutoLock lock(this);
        // Kept to tell a change of settings from a change of order; either one is enough to keep
        // the undo record.
        const uint32_t before = m_dwTopicFlags;
        ++KeepRedoCount;
        CUndo* record = RecordUndo(this, 55);
        --KeepRedoCount;
        int changed = 0;
        if (request.autoSort) {
            uint32_t flags = m_dwTopicFlags & ~(TF_EXCLUDE_FIRST | TF_SORT_KEY_MASK | TF_AUTO_SORT | TF_DESCENDING);
            if (request.excludeFirst) flags |= TF_EXCLUDE_FIRST;
            flags |= uint32_t(request.key) << TF_SORT_KEY_SHIFT;
            flags |= TF_AUTO_SORT;
            if (!request.ascending) flags |= TF_DESCENDING;
            m_dwTopicFlags = flags;
            changed = Sort(request.key, request.ascending, request.excludeFirst, true);
        } else {
            // Only the automatic flag goes. Key and direction stay stored, and the dialog offers
            // them next time.
            m_dwTopicFlags &= ~TF_AUTO_SORT;
        }
        // A sort that moved something has already marked the topic as changed in ReorderSorted;
        // this covers new settings without a new order.
        if (m_dwTopicFlags != before && !changed) SetChanged(true, true);
        if (!record || changed || m_dwTopicFlags != before)
            ClearRedoList();
        else
            RemoveUndoRecord(record, true);
    }
    ElementsHost().selector.Get().RefreshSelectorLine(this);
    ElementsHost().selector.Get().RedrawSelector();
    return 1;
}

// ---- Automatic sorting ----------------------------------------------------------------------

int ApplyAutoSort(CCollectionData* topic, bool reselectCurrent)
{
    if (!topic || g_sortSuspendCount > 0) return 0;
    const uint32_t flags = topic->GetTopicFlags();
    // A topic without automatic sorting is left alone, so callers can pass any topic without
    // testing the flag.
    if (!(flags & CCollectionData::TF_AUTO_SORT)) return 0;
    const int key = int((flags & CCollectionData::TF_SORT_KEY_MASK) >> CCollectionData::TF_SORT_KEY_SHIFT);
    return topic->Sort(key, !(flags & CCollectionData::TF_DESCENDING), (flags & CCollectionData::TF_EXCLUDE_FIRST) != 0,
                       reselectCurrent);
}

void ResortParent(CElementData* element)
{
    if (!element || g_sortSuspendCount > 0) return;
    CCollectionData* parent = element->GetParent();
    if (!parent) return;
    if (parent->GetTopicFlags() & CCollectionData::TF_AUTO_SORT) {
        MoveToSortedPlace(parent, element);
        return;
    }
    // For an element inside a form that is not a database, the form is what stands in the sorted
    // topic one level up, so the form is moved instead.
    if (parent->AsForm() && !parent->AsDatabase()) {
        CCollectionData* grand = parent->GetParent();
        if (grand && (grand->GetTopicFlags() & CCollectionData::TF_AUTO_SORT)) MoveToSortedPlace(grand, parent);
    }
}

void MoveToSortedPlace(CCollectionData* topic, CElementData* child)
{
    if (!topic || g_sortSuspendCount > 0 || !(topic->GetTopicFlags() & CCollectionData::TF_AUTO_SORT)) return;
    CElementAutoLock lock(topic);
    const int current = topic->IndexOf(child, 0);
    if (current < 0) {
        ASSERT_FAILED();
        return;
    }
    const int target = topic->FindSortedIndex(child, current);
    // One move cannot repair the order, or the place could not be determined, so the whole topic
    // is sorted.
    if (target < 0) {
        ApplyAutoSort(topic, true);
        return;
    }
    if (target == current) return;
    ElementsHost().selector.Get().LockSelectorRedraw(true);
    // Raised only after FindSortedIndex, which answers -1 while sorting is suspended. During the
    // removal and insertion it keeps ResortParent and ApplyAutoSort from starting another sort.
    SuspendSorting(true);
    SuspendContextMapping(true);
    // Asked before the removal, while child can still be the current one.
    const bool wasCurrent = topic->GetCurrentChild(2) == child;
    topic->RemoveChildAtWithClones(current, false);
    // Removing child shifts the entries above it down by one. Moving from 1 to 3 therefore inserts
    // at 2, while moving from 2 to 1 inserts at 1.
    topic->InsertChildWithClones(current < target ? target - 1 : target, child, wasCurrent);
    child->SetLayoutFlagsRaw(child->GetLayoutFlags() | (1u << 8));
    SuspendContextMapping(false);
    SuspendSorting(false);
    ElementsHost().selector.Get().LockSelectorRedraw(false);
}
