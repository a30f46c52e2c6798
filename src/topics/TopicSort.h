#pragma once
// Sorting the children of a topic: the keys, the comparators with their tie-breaks, automatic
// sorting and the suspension count. The smallest key of an ascending sort stands at the top, that
// is at the highest index.

#include <cstdint>
#include <string>

class CCollectionData;
class CElementData;

enum SortKey : int {
    SK_CAPTION = 0,
    SK_SIZE = 1,
    SK_DATE = 2,
    SK_TYPE = 3,
    SK_MARKER = 4,
    SK_DUE_DATE = 5,
};

// Kinds of sort text (ClassifySortText).
enum : int { SORT_TEXT_DATE = 1, SORT_TEXT_PLAIN = 2, SORT_TEXT_NUMBER = 3 };

// While the count is above 0 sorting, automatic placing and FindSortedIndex do nothing.
int GetSortSuspendCount();
void SuspendSorting(bool on);
class CSortSuspender
{
public:
    CSortSuspender() { SuspendSorting(true); }
    ~CSortSuspender() { SuspendSorting(false); }
    CSortSuspender(const CSortSuspender&) = delete;
    CSortSuspender& operator=(const CSortSuspender&) = delete;
};

// Sorts a topic that sorts automatically with its stored settings; Sort's answer, else 0.
int ApplyAutoSort(CCollectionData* topic, bool reselectCurrent);
// After an element changed: moves it to its place in a parent that sorts automatically (a changed
// field moves its form).
void ResortParent(CElementData* element);
// Moves one child to its sorted place, or sorts the whole topic when more is out of order.
void MoveToSortedPlace(CCollectionData* topic, CElementData* child);

// The remembered values of the "Sort" dialog (until the program ends) and the marker in force.
struct CSortDialogValues {
    int key = SK_CAPTION;
    bool ascending = false;
    std::string marker;
};
CSortDialogValues& RememberedSortValues();
void SetSortMarker(const std::string& marker);
const std::string& GetSortMarker();

// Comparators over array slots that hold element pointers: negative when a comes first.
int CompareCaptions(const void* a, const void* b);
int CompareCaptionDates(const void* a, const void* b);
int CompareCaptionNumbers(const void* a, const void* b);
int CompareSizes(const void* a, const void* b);
int CompareModifiedTimes(const void* a, const void* b);
int CompareTypes(const void* a, const void* b);
int CompareTicklerDueTimes(const void* a, const void* b);
int CompareMarkerTexts(const void* a, const void* b);
int CompareMarkerNumbers(const void* a, const void* b);
int CompareMarkerDates(const void* a, const void* b);
// Over the elements' scratch sort keys (column sorts).
int CompareSortKeys(const void* a, const void* b);
int CompareDateTimeKeys(const void* a, const void* b);
// Over records whose second field is a text pointer, or an unsigned 32-bit value.
int CompareRecordTexts(const void* a, const void* b);
int CompareRecordNumbers(const void* a, const void* b);

// 1 date, 3 number, 2 text (also for no text).
int ClassifySortText(const char* text);
// "... at 12:05 pm": hour 0-23 and minute; 0 and 0 when there is no time.
void ParseTimeOfDay(const char* text, int& hour, int& minute);
// Skips blanks, tabs, the field character and whole in-text commands.
const char* SkipMarkerBlanks(const char* text);
// Field n (0 first) of a tab-separated text; empty when there are fewer.
std::string GetTabField(const std::string& text, int n);
// Case-insensitive comparison of two texts of the system code page.
int CompareTextNoCase(const std::string& a, const std::string& b);

// The e-mail sub-rank of the type sort from the message's status word and state.
int EMailSortSubRank(uint32_t status, bool notEmpty, bool htmlBody, bool encrypted);
// The rank of a type code in the type sort (0 for codes outside the table).
int TypeSortRank(int code);
