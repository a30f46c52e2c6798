/*
 * Holds the checked state of a fixed tree of rows and converts it to and from two kind words. Fill
 * loads the state and CollectMasks reads it out; clicks go through SetItemCheck or DoubleClick,
 * which pass a change down to descendants, up to ancestors and across the two e-mail groups. The
 * tree's shape comes from the order and depth of the rows alone, so a subtree is the run of deeper
 * rows that follows its top row.
 */
#include "search/SearchOptions.h"

#include "foundation/WindowUtil.h"

namespace {

// The order matters: the SOR_ constants are indexes into this table, and a parent must stand
// before its children. A group's mask joins those of its children, as "Incoming" 0x0C000000 does
// for 0x04000000 and 0x08000000.
constexpr CSearchOptionRow kRows[kSearchOptionRowCount] = {
    {0, "Search for Types:", 0, false, true},
    {1, "Note", 0x20, true, true},
    {1, "Form", 0x40, true, true},
    {1, "E-Mail", 0x3FFE0000, false, true},
    {2, "Incoming", 0x0C000000, false, true},
    {3, "Unread", 0x04000000, true, true},
    {3, "Read", 0x08000000, true, true},
    {2, "Sent", 0x10000000, true, true},
    {2, "New", 0x20000000, true, true},
    {2, "Recipients", 0x003E0000, false, true},
    {3, "\"From\"", 0x00040000, true, true},
    {3, "\"To\"", 0x00020000, true, true},
    {3, "\"CC\"", 0x00080000, true, true},
    {3, "\"BCC\"", 0x00100000, true, true},
    {3, "\"Reply To\"", 0x00200000, true, true},
    {2, "Subject", 0x00800000, true, true},
    {2, "Message", 0x01000000, true, true},
    {2, "Data", 0x02000000, true, true},
    {2, "Time/Sent", 0x00400000, true, true},
    {1, "News Article", 0x00010000, true, true},
    {1, "Database / Grid", 0x1F, false, true},
    {2, "Database", 0x01, true, true},
    {2, "Grid in Workspace", 0x02, true, true},
    {2, "Grid in Selector", 0x04, true, true},
    {2, "Data Source", 0x08, true, true},
    {2, "Report", 0x10, true, true},
    {1, "File Manager", 0x80, true, false},
    {1, "File Link", 0x4000, true, true},
    {1, "File Attachment", 0x300, false, true},
    {2, "In Selector", 0x100, true, true},
    {2, "Embedded", 0x200, true, true},
    {1, "Image", 0xC00, false, true},
    {2, "In Selector", 0x400, true, true},
    {2, "Embedded", 0x800, true, true},
    {1, "Object", 0x3000, false, true},
    {2, "In Selector", 0x1000, true, true},
    {2, "Embedded", 0x2000, true, true},
    {1, "Calendar", 0x80008000, true, true},
    {1, "Web Page", 0x80010000, true, false},
    {1, "Form Reply Note", 0x80020000, true, true},
    {1, "Shortcut", 0x40000000, true, true},
    {1, "Divider", 0x8000, true, true},
    {1, "All Collections:", 0x83F800C0, false, true},
    {2, "Topic", 0x80000080, true, true},
    {2, "File", 0x80000040, true, true},
    {2, "Delivery", 0x80100000, true, true},
    {2, "Group Delivery", 0x80200000, true, true},
    {2, "E-Mail Filter", 0x80400000, true, true},
    {2, "Newsgroup", 0x80800000, true, true},
    {2, "Syncbase", 0x81000000, true, true},
    {2, "Recycle Bin", 0x80080000, true, true},
    {2, "Sorting Bin", 0x82000000, true, true},
    {0, "Search Inside Collections:", 0, false, true},
    {1, "Topic", 0x80000100, true, true},
    {1, "File", 0x8000000F, false, true},
    {2, "Open File", 0x80000001, true, true},
    {2, "Closed File", 0x80000002, true, false},
    {3, "Also Shared", 0x80000004, true, false},
    {3, "Also Encrypted", 0x80000008, true, false},
    {1, "Delivery", 0x80000400, true, true},
    {1, "Group Delivery", 0x80000800, true, true},
    {1, "E-Mail Filter", 0x80001000, true, true},
    {1, "Newsgroup", 0x80002000, true, true},
    {1, "Syncbase", 0x80004000, true, true},
    {1, "Recycle Bin", 0x80000200, true, true},
    {1, "Sorting Bin", 0x84000000, true, true},
};

// Masks of the second word never stand for e-mail kinds or parts, whatever their low bits say.
uint32_t FirstWordBits(uint32_t mask) { return (mask & kSecondWordBit) ? 0 : mask; }

} // namespace

const CSearchOptionRow* SearchOptionTable() { return kRows; }

// The mask's top bit selects the word and is not itself data: 0x80000100 changes bit 0x100 of the
// second word, while 0x100 changes the same bit of the first.
void SetKindMaskBits(uint32_t mask, bool set, uint32_t& first, uint32_t& second)
{
    uint32_t& word = (mask & kSecondWordBit) ? second : first;
    const uint32_t bits = mask & ~kSecondWordBit;
    word = set ? (word | bits) : (word & ~bits);
    second |= kSecondWordBit;
}

void ClearOptInKinds(uint32_t& first, uint32_t& second)
{
    // Three rows in one mask: 2, 4 and 8 are "Closed File", "Also Shared" and "Also Encrypted".
    SetKindMaskBits(0x8000000E, false, first, second);
    SetKindMaskBits(kRows[SOR_FILE_MANAGER].mask, false, first, second);
    SetKindMaskBits(kRows[SOR_WEB_PAGE].mask, false, first, second);
}

CSearchOptionsState::CSearchOptionsState()
    : m_checked(kSearchOptionRowCount, false), m_parent(kSearchOptionRowCount, -1)
{
    // The parent is the nearest row above with a smaller depth: "Unread" at depth 3 finds
    // "Incoming" at depth 2. Rows of depth 0 keep -1.
    for (int row = 0; row < kSearchOptionRowCount; ++row)
        for (int above = row - 1; above >= 0; --above)
            if (kRows[above].depth < kRows[row].depth) {
                m_parent[std::size_t(row)] = above;
                break;
            }
}

void CSearchOptionsState::Fill(uint32_t first, uint32_t second)
{
    // E-mail needs both a kind and a part. If just one group has bits, the other is filled
    // completely: "Subject" alone, 0x00800000, becomes 0x3C800000. If both are empty, e-mail stays
    // off.
    const bool parts = (first & kMessagePartsMask) != 0;
    const bool kinds = (first & kMessageKindsMask) != 0;
    if (parts && !kinds) first |= kMessageKindsMask;
    if (kinds && !parts) first |= kMessagePartsMask;
    for (int row = 0; row < kSearchOptionRowCount; ++row)
        m_checked[std::size_t(row)] = kRows[row].depth > 0 && KindMatchesMask(kRows[row].mask, first, second);
    // Headings have an empty mask, so their state comes from the rows below and needs the first
    // loop finished.
    for (int row = 0; row < kSearchOptionRowCount; ++row) {
        if (kRows[row].depth != 0) continue;
        bool any = false;
        for (int below = row + 1; below < kSearchOptionRowCount && kRows[below].depth > 0; ++below)
            any = any || m_checked[std::size_t(below)];
        m_checked[std::size_t(row)] = any;
    }
}

// Group rows add nothing, since one is checked as soon as one child is; adding its mask would
// bring in the unchecked children too.
void CSearchOptionsState::CollectMasks(uint32_t& first, uint32_t& second) const
{
    first = 0;
    second = kSecondWordBit;
    for (int row = 0; row < kSearchOptionRowCount; ++row)
        if (kRows[row].own && m_checked[std::size_t(row)])
            SetKindMaskBits(kRows[row].mask, true, first, second);
}

bool CSearchOptionsState::HasChildren(int row) const
{
    // A first child directly follows its parent, so looking at one row is enough.
    return row + 1 < kSearchOptionRowCount && m_parent[std::size_t(row + 1)] == row;
}

int CSearchOptionsState::GetHeading(int row) const
{
    while (row >= 0 && m_parent[std::size_t(row)] >= 0) row = m_parent[std::size_t(row)];
    return row;
}

bool CSearchOptionsState::HasCheckedChild(int row) const
{
    for (int child = row + 1; child < kSearchOptionRowCount && kRows[child].depth > kRows[row].depth; ++child)
        if (m_parent[std::size_t(child)] == row && m_checked[std::size_t(child)]) return true;
    return false;
}

// Unchecking clears everything beneath; checking gives each descendant its default. Checking
// "File" under "Search Inside Collections:" thus turns on "Open File" but not "Closed File".
void CSearchOptionsState::SetSubtree(int row, bool checked)
{
    m_checked[std::size_t(row)] = checked;
    for (int below = row + 1; below < kSearchOptionRowCount && kRows[below].depth > kRows[row].depth; ++below)
        m_checked[std::size_t(below)] = checked && kRows[below].byDefault;
    // A descendant left off hides the defaults of its own children.
    if (!checked) return;
    // Going downwards in table order handles a parent before its children, so one pass carries an
    // unchecked state through all depths.
    for (int below = row + 1; below < kSearchOptionRowCount && kRows[below].depth > kRows[row].depth; ++below) {
        const int parent = m_parent[std::size_t(below)];
        if (parent != row && !m_checked[std::size_t(parent)]) m_checked[std::size_t(below)] = false;
    }
}

bool CSearchOptionsState::SetItemCheck(int row, CheckMode mode, bool notify)
{
    if (row < 0 || row >= kSearchOptionRowCount) return false;
    const bool now = m_checked[std::size_t(row)];
    const bool want = mode == Toggle ? !now : mode == Check;
    // A row already in the wanted state is left alone, so checking a checked group does not reset
    // its children to their defaults.
    if (want == now) return false;
    SetSubtree(row, want);
    if (want) {
        for (int up = m_parent[std::size_t(row)]; up >= 0; up = m_parent[std::size_t(up)])
            m_checked[std::size_t(up)] = true;
    } else {
        // An ancestor goes off only when it has no mask of its own to add and no checked child
        // left; the first one that stays on ends the climb. With "Read" off, unchecking "Unread"
        // also clears "Incoming".
        for (int up = m_parent[std::size_t(row)]; up >= 0; up = m_parent[std::size_t(up)]) {
            if (kRows[up].own || HasCheckedChild(up)) break;
            m_checked[std::size_t(up)] = false;
        }
    }
    // FirstWordBits keeps "Sorting Bin" 0x82000000 from passing for "Data" 0x02000000.
    if (notify && (FirstWordBits(kRows[row].mask) & kEMailMask)) ApplyEmailRule(row);
    return true;
}

// Brings the other e-mail group into line with the one just changed. Checking "Subject" while all
// e-mail is off also checks "Incoming", "Sent" and "New"; unchecking the last part clears them.
// The nested calls pass notify as false, so the rule does not trigger itself.
void CSearchOptionsState::ApplyEmailRule(int row)
{
    uint32_t first = 0, second = 0;
    CollectMasks(first, second);
    const bool parts = (first & kMessagePartsMask) != 0;
    const bool kinds = (first & kMessageKindsMask) != 0;
    if (FirstWordBits(kRows[row].mask) & kMessagePartsMask) {
        if (parts == kinds) return;
        const CheckMode mode = parts ? Check : Uncheck;
        for (int kind : {SOR_INCOMING, SOR_SENT, SOR_NEW}) SetItemCheck(kind, mode, false);
    } else {
        if (parts == kinds) return;
        const CheckMode mode = kinds ? Check : Uncheck;
        for (int part : {SOR_RECIPIENTS, SOR_SUBJECT, SOR_MESSAGE, SOR_TIME_SENT, SOR_DATA}) SetItemCheck(part, mode, false);
    }
}

int CSearchOptionsState::FindItemByMask(uint32_t mask) const
{
    for (int row = 0; row < kSearchOptionRowCount; ++row)
        if (kRows[row].mask == mask) return row;
    return -1;
}

void CSearchOptionsState::DoubleClick(int row)
{
    if (row < 0 || row >= kSearchOptionRowCount) return;
    const int heading = GetHeading(row);
    // The row's state is read before the heading overwrites it. Double-clicking a checked "Note"
    // clears the section and then checks "Note" alone; an unchecked one ends as the only default
    // row left off.
    SetSubtree(heading, !m_checked[std::size_t(row)]);
    SetItemCheck(row, Toggle, true);
}
