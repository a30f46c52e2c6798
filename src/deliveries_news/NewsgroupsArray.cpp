/*
 * Keeps newsgroup entries sorted by name in a chain of blocks and streams them to and from an
 * archive. An index is looked up in m_blockStarts to get the block and then the slot. InsertAt is
 * the one way in: it changes m_blocks, m_blockStarts and m_size together. Insert finds the place
 * by binary search, while Append relies on its caller's order, and Find works only as long as that
 * order holds.
 */
#include "deliveries_news/NewsgroupsArray.h"

#include <algorithm>
#include <iterator>

#include "platform/Archive.h"
#include "platform/CodePage.h"

// The order of the fields is the record format. ReadRecords reads the same three fields itself, so
// a change here has to be made there too.
void CNewsgroupsListFileData::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_posting;
        ar.WriteString(m_name);
        ar.WriteString(m_description);
    } else {
        ar >> m_posting;
        ar.ReadString(m_name);
        ar.ReadString(m_description);
    }
}

// Finds the first block that starts beyond index and steps back one. With starts 0, 1024 and 2048,
// index 1024 gives position 2, so block 1. Needs at least one block: with none the subtraction
// wraps.
std::size_t CNewsgroupsArray::BlockOf(int index) const
{
    const auto after = std::upper_bound(m_blockStarts.begin(), m_blockStarts.end(), index);
    return static_cast<std::size_t>(after - m_blockStarts.begin()) - 1;
}

// No range check: index must lie in 0 to GetSize() - 1. The array keeps ownership, and the pointer
// survives later insertions, since these move only the owning pointers.
CNewsgroupsListFileData* CNewsgroupsArray::GetAt(int index) const
{
    const std::size_t block = BlockOf(index);
    return m_blocks[block][static_cast<std::size_t>(index - m_blockStarts[block])].get();
}

void CNewsgroupsArray::InsertAt(int place, Entry entry)
{
    // At the end of a full block a new block begins, so a list sent in order fills its blocks.
    if (m_blocks.empty() || (place == m_size && m_blocks.back().size() >= kBlockSize)) {
        m_blocks.emplace_back();
        m_blocks.back().reserve(kBlockSize);
        m_blockStarts.push_back(m_size);
    }
    const std::size_t block = place >= m_size ? m_blocks.size() - 1 : BlockOf(place);
    std::vector<Entry>& entries = m_blocks[block];
    entries.insert(entries.begin() + (place - m_blockStarts[block]), std::move(entry));
    ++m_size;
    // A block of 1025 entries splits into 512 and 513. The upper half is cut off before m_blocks
    // grows, because that insertion can leave the reference entries dangling.
    if (entries.size() > kBlockSize) {
        std::vector<Entry> upper;
        upper.reserve(kBlockSize);
        const auto half = entries.begin() + static_cast<std::ptrdiff_t>(entries.size() / 2);
        upper.insert(upper.end(), std::make_move_iterator(half), std::make_move_iterator(entries.end()));
        entries.erase(half, entries.end());
        m_blocks.insert(m_blocks.begin() + static_cast<std::ptrdiff_t>(block) + 1, std::move(upper));
        // The 0 only holds the place; the loop below computes the real start.
        m_blockStarts.insert(m_blockStarts.begin() + static_cast<std::ptrdiff_t>(block) + 1, 0);
    }
    // Starts after the changed block shift. Blocks of 1024 and 10 that become 512, 513 and 10 get
    // the starts 0, 512 and 1025.
    for (std::size_t b = block + 1; b < m_blocks.size(); ++b)
        m_blockStarts[b] = m_blockStarts[b - 1] + static_cast<int>(m_blocks[b - 1].size());
}

int CNewsgroupsArray::InsertPlace(std::string_view name) const
{
    if (m_size == 0 || CompareNoCase(name, GetAt(0)->m_name) <= 0) return 0;
    const int last = GetSize() - 1;
    if (CompareNoCase(name, GetAt(last)->m_name) >= 0) return last + 1;
    int low = 0;
    int high = last;
    // The name lies strictly between low and high until they are neighbours. For "d" among a, c,
    // e, g the pair goes 0-3, 1-3, 1-2, and the place is 2.
    while (high - low >= 2) {
        const int middle = low + (high - low) / 2;
        const int order = CompareNoCase(name, GetAt(middle)->m_name);
        // Equal names are not refused: the new entry goes in front of the one met.
        if (order == 0) return middle;
        if (order < 0)
            high = middle;
        else
            low = middle;
    }
    return low + 1;
}

int CNewsgroupsArray::Insert(std::unique_ptr<CNewsgroupsListFileData> entry)
{
    const int place = InsertPlace(entry->m_name);
    InsertAt(place, std::move(entry));
    return place;
}

int CNewsgroupsArray::Add(std::string name, std::string description, bool posting)
{
    return Insert(std::make_unique<CNewsgroupsListFileData>(std::move(name), std::move(description), posting));
}

bool CNewsgroupsArray::SetDescription(std::string_view name, std::string description)
{
    CNewsgroupsListFileData* entry = Find(name);
    if (!entry) return false;
    entry->m_description = std::move(description);
    return true;
}

CNewsgroupsListFileData* CNewsgroupsArray::Find(std::string_view name) const
{
    if (m_size == 0) return nullptr;
    const int last = GetSize() - 1;
    int start = -1;
    const int first = CompareNoCase(GetAt(0)->m_name, name);
    if (first > 0) return nullptr;
    if (first == 0) {
        start = 0;
    } else {
        if (last == 0) return nullptr;
        const int end = CompareNoCase(GetAt(last)->m_name, name);
        if (end < 0) return nullptr;
        if (end == 0) {
            start = last;
        } else {
            // Both ends are already compared, so only the entries between them are searched.
            int low = 0;
            int high = last;
            while (high - low >= 2) {
                const int middle = low + (high - low) / 2;
                const int order = CompareNoCase(name, GetAt(middle)->m_name);
                if (order == 0) {
                    start = middle;
                    break;
                }
                if (order < 0)
                    high = middle;
                else
                    low = middle;
            }
            if (start < 0) return nullptr;
        }
    }
    // Names that differ only in case sit side by side: the one of the same case.
    for (int i = start; i <= last && CompareNoCase(GetAt(i)->m_name, name) == 0; ++i)
        if (GetAt(i)->m_name == name) return GetAt(i);
    // The search may land in the middle of a run of equal names, so the entries before it count
    // too.
    for (int i = start - 1; i >= 0 && CompareNoCase(GetAt(i)->m_name, name) == 0; --i)
        if (GetAt(i)->m_name == name) return GetAt(i);
    return nullptr;
}

void CNewsgroupsArray::DeleteAll()
{
    m_blocks.clear();
    m_blockStarts.clear();
    m_size = 0;
}

void CNewsgroupsArray::Append(std::unique_ptr<CNewsgroupsListFileData> entry) { InsertAt(m_size, std::move(entry)); }

bool CNewsgroupsArray::ReadRecords(CArchive& ar)
{
    for (;;) {
        auto entry = std::make_unique<CNewsgroupsListFileData>();
        // No byte at the start of a record is the regular end of the list.
        if (ar.Read(&entry->m_posting, 1) == 0) return true;
        try {
            ar.ReadString(entry->m_name);
            ar.ReadString(entry->m_description);
        } catch (const CArchiveException& e) {
            // A record cut by the end of the file ends the list; the records before it stay.
            if (e.m_cause == CArchiveException::endOfFile) return false;
            throw;
        }
        Append(std::move(entry));
    }
}

// The archive must be a storing one: Serialize would otherwise read into the entries, which const
// does not prevent here.
void CNewsgroupsArray::WriteRecords(CArchive& ar) const
{
    for (const auto& block : m_blocks)
        for (const auto& entry : block) entry->Serialize(ar);
}
