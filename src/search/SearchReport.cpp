// The search report: what will be searched and which items the search does not enter.

#include "search/Search.h"

#include <array>

#include "datafiles/FileData.h"
#include "elements/ElemData.h"
#include "topics/CollData.h"

namespace {

// The order is shared with kCategoryTexts and is also the order of the counts in the report, so a
// new category needs its text at the same place.
enum Category {
    CAT_BARRIERS,
    CAT_FILES,
    CAT_OPEN_FILES,
    CAT_CLOSED_FILES,
    CAT_SHARED_FILES,
    CAT_ENCRYPTED_FILES,
    CAT_FILE_MANAGERS,
    CAT_SUBFOLDERS,
    CAT_FILE_LINKS,
    CAT_TOPICS,
    CAT_RECYCLE_BINS,
    CAT_DELIVERIES,
    CAT_GROUP_DELIVERIES,
    CAT_FILTERS,
    CAT_NEWSGROUPS,
    CAT_SYNCBASES,
    CAT_COLLECTIONS,
    CAT_SUB_ITEMS,
    CAT_DATABASES,
    CAT_GRIDS,
    CAT_COUNT
};

// Each text ends in a comma and a space, which lets the report join them blindly and cut the last
// two characters.
constexpr std::array<const char*, CAT_COUNT> kCategoryTexts = {
    " Barrier(s), ",      " File(s), ",      " Open File(s), ",      " Closed File(s), ",
    " Shared File(s), ",  " Encrypted File(s), ", " File Manager(s), ", " Subfolder(s), ",
    " File Link(s), ",    " Topic(s), ",     " Recycle Bin(s), ",    " Delivery(s), ",
    " Group Delivery(s), ", " Filter(s), ",  " Newsgroup(s), ",      " Syncbase(s), ",
    " collection(s), ",   " sub-item(s), ",  " Database(s), ",       " Grid(s), ",
};

struct CTopKind
{
    uint32_t bit;
    Category category;
};
// The first matching bit decides, so a code is counted once.
constexpr CTopKind kTopKinds[] = {
    {0x80, CAT_TOPICS},           {0x80000, CAT_RECYCLE_BINS}, {0x100000, CAT_DELIVERIES},
    {0x200000, CAT_GROUP_DELIVERIES}, {0x400000, CAT_FILTERS}, {0x800000, CAT_NEWSGROUPS},
    {0x1000000, CAT_SYNCBASES},
};

// Tallies what the search passes over below a base. Visit decides for each item whether to count
// it, go into its children or do neither; the totals are read from counts afterwards.
class CReportWalk
{
public:
    CReportWalk(CSearch& search, bool withinFilter) : m_search(search), m_bWithinFilter(withinFilter) {}

    void Walk(CElementData* base)
    {
        // An explicit stack instead of recursion, so deep trees do not use up the call stack.
        // Children come off in reverse order, which makes no difference to the totals. The base
        // itself is not visited.
        std::vector<CElementData*> pending;
        auto pushChildren = [&](CElementData* topic) {
            for (int i = 0; i < topic->GetChildCount(); ++i)
                if (CElementData* child = topic->GetChildAt(i)) pending.push_back(child);
        };
        pushChildren(base);
        while (!pending.empty()) {
            CElementData* item = pending.back();
            pending.pop_back();
            if (Visit(item)) pushChildren(item);
        }
    }

    // A folder link counts the folders and files of its scan that the search leaves out.
    bool CountEntries(CElementData* item)
    {
        return item->CountUnsearchedEntries(m_search, m_bWithinFilter, counts[CAT_SUBFOLDERS], counts[CAT_FILES]);
    }

    std::array<int, CAT_COUNT> counts{};

private:
    // True when the search enters the item's children.
    bool Visit(CElementData* item)
    {
        // Within a filter, an unmarked item is dropped uncounted together with everything beneath
        // it.
        if (m_bWithinFilter && !item->IsFilterMarked()) return false;
        const uint32_t code = uint32_t(item->GetSearchType());
        if (!item->IsInSearchScope(&m_search)) {
            // The tests run from the most specific reason to the general one, so a file manager
            // behind a respected barrier counts as a barrier.
            if (m_search.RespectsBarriers() && item->HasAttr(Attr::SearchBarrier))
                ++counts[CAT_BARRIERS];
            else if (item->IsFileManager())
                ++counts[CAT_FILE_MANAGERS];
            else if (item->GetTypeCode() == ET_FILE_LINK && !item->AsFolderLink())
                ++counts[CAT_FILE_LINKS];
            else
                CountByCode(item, code);
            return false;
        }
        if (item->IsFileManager()) {
            // Without a scan of its entries, each direct child counts as one subfolder.
            if (!CountEntries(item)) counts[CAT_SUBFOLDERS] += item->GetChildCount();
            return false;
        }
        CCollectionData* topic = item->AsCollection();
        if (!topic) return false;
        if (topic->MatchesFilter(&m_search)) {
            // A file that passes the filter but is not loaded has no contents to walk, so it is
            // reported instead of entered.
            if (CFileData* file = item->AsFile(); file && !file->IsLoaded()) {
                CountFile(item, code);
                return false;
            }
            return true;
        }
        // A rejected collection whose children are its own parts is not reported.
        if (!topic->HasPartsAsChildren()) CountByCode(item, code);
        return false;
    }

    // Names the reason a file is left out: first its kind is not searched at all, then its
    // category. An item without file data is treated as closed, 0x80000002. If the category itself
    // is searched, bit 1 separates open from closed; otherwise shared is tested before encrypted,
    // so a file that is both counts as shared.
    void CountFile(CElementData* item, uint32_t code)
    {
        if (!m_search.MatchesKind(code)) {
            ++counts[CAT_FILES];
            return;
        }
        const uint32_t category = item->AsFile() ? item->AsFile()->GetSearchCategory() : 0x80000002u;
        if (m_search.MatchesKind(category))
            ++counts[(category & 0x1) ? CAT_OPEN_FILES : CAT_CLOSED_FILES];
        else if (category & 0x4)
            ++counts[CAT_SHARED_FILES];
        else if (category & 0x8)
            ++counts[CAT_ENCRYPTED_FILES];
        else
            ++counts[CAT_CLOSED_FILES];
    }

    void CountByCode(CElementData* item, uint32_t code)
    {
        // Without the top bit the code belongs to the first kind word, where 0x1 and 0x8 are
        // "Database" and "Data Source", and 0x2 and 0x4 the two grids. Other kinds count as
        // sub-items.
        if (!(code & 0x80000000u)) {
            if (code & 0x9)
                ++counts[CAT_DATABASES];
            else if (code & 0x6)
                ++counts[CAT_GRIDS];
            else
                ++counts[CAT_SUB_ITEMS];
            return;
        }
        if (code & 0x40) {
            CountFile(item, code);
            return;
        }
        for (const CTopKind& kind : kTopKinds)
            if (code & kind.bit) {
                // If the collection's own kind is searched, only its contents are skipped, so it
                // goes under "content of" and not under its type.
                ++counts[m_search.MatchesKind(code) ? CAT_COLLECTIONS : kind.category];
                return;
            }
        ++counts[CAT_SUB_ITEMS];
    }

    CSearch& m_search;
    bool m_bWithinFilter;
};

// Builds the path from the item up to the root, putting each caption in front: "Topic", then
// "File\Topic". Elements without a caption leave no empty step.
std::string CaptionWithPath(CElementData* item)
{
    std::string path;
    for (CElementData* at = item; at; at = at->GetParentElement()) {
        if (at->GetCaption().empty()) continue;
        path = path.empty() ? at->GetCaption() : at->GetCaption() + "\\" + path;
    }
    return path;
}

} // namespace

void BuildSearchReport(CSearch& search, bool withinFilter, std::string& out)
{
    CElementData* base = search.GetBase();
    out = "Searching \"";
    if (base) out += base->GetCaption().empty() ? CaptionWithPath(base) : base->GetCaption();
    out += '"';
    if (search.GetFlags() & (CSearchQuery::SF_EXACT | CSearchQuery::SF_NEURAL | CSearchQuery::SF_REGEXP)) {
        std::string options;
        if (search.IsCaseSensitive()) options += "(CASE SENSITIVE), ";
        if (search.IsWholeWords()) options += "(WHOLE WORDS), ";
        // Color 0 is a real choice; a negative value means none.
        if (search.GetStyles() || !search.GetFaceName().empty() || search.GetColor() >= 0) options += "(STYLES), ";
        if (!options.empty()) out += "\r  " + options.substr(0, options.size() - 2);
    }
    if (withinFilter) out += "\r    (WITHIN FILTER)";
    // Without a base the report ends here, with empty quotes and the options.
    if (!base) return;
    CReportWalk walk(search, withinFilter);
    // If the base can count its own scanned entries, that result stands and its children are not
    // walked as well.
    if (!walk.CountEntries(base)) walk.Walk(base);
    std::string list;
    for (int i = 0; i < CAT_COUNT; ++i) {
        const int n = walk.counts[std::size_t(i)];
        if (n == 0) continue;
        // Gives, for example, "content of 3 collection(s)" in the middle of the list.
        if (i == CAT_COLLECTIONS) list += "content of ";
        list += std::to_string(n);
        list += kCategoryTexts[std::size_t(i)];
    }
    if (!list.empty()) out += "\rNot Searching " + list.substr(0, list.size() - 2);
}
