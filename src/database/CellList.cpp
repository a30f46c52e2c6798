/*
 * Holds the cells of a column and moves them to and from an archive, either in place or as object
 * records. Writing follows GetWriteOrder, which the owner's database can supply and which
 * WriteCells lets repeat cells; reading fills the list in the order the cells come. SetSize makes
 * the room for reading and keeps copied unique ids distinct through DrawUniqueId.
 */
#include "database/CellList.h"

#include <algorithm>
#include <array>
#include <deque>
#include <memory>
#include <unordered_set>

#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "foundation/AppUtil.h"
#include "foundation/Threads.h"
#include "platform/Guid.h"

KV_IMPLEMENT_SERIAL(CCellPropertyList, CObject, 0)

namespace {

constexpr int kInlineVersion = 'U';
// The least bytes a cell takes: its switch word inline, a null tag as an object record.
constexpr ULONGLONG kLeastInlineCell = 4;
constexpr ULONGLONG kLeastObjectCell = 2;
// Formats a read remembers for the cells that follow.
constexpr std::size_t kSharedFormats = 4;

} // namespace

std::uint32_t DrawUniqueId(const std::function<bool(std::uint32_t)>& isTaken)
{
    // Starting at 0 forces at least one draw. A given isTaken must leave some id free, or the loop
    // does not end.
    std::uint32_t id = 0;
    while (id == 0 || (isTaken && isTaken(id)))
        id = CreateGuid().Data1;
    return id;
}

CCellPropertyList::~CCellPropertyList() { RemoveAll(); }

void CCellPropertyList::RemoveAll() { m_cells.clear(); }

void CCellPropertyList::SetSize(int n, int /*growStep*/, const CCellProperty& templ)
{
    if (n < 0) {
        ReportAssertFailure(__FILE__, __LINE__);
        return;
    }
    const int old = GetSize();
    if (n <= old) {
        m_cells.resize(std::size_t(n));
        return;
    }
    if (!templ.HasUniqueId()) {
        // There are no ids to tell apart here, so the list grows at once and the template is
        // copied into the new cells.
        m_cells.resize(std::size_t(n));
        CCellProperty::CFormatTaker copies(templ, std::size_t(n - old));
        for (int i = old; i < n; ++i)
            copies.Copy(m_cells[std::size_t(i)]);
        return;
    }
    // Holds the template's id, the ids already in the list and each id drawn below, so the new
    // cells differ from all of these and from one another.
    std::unordered_set<std::uint32_t> taken;
    taken.insert(templ.GetUniqueId());
    for (int i = 0; i < old; ++i)
        if (m_cells[std::size_t(i)].HasUniqueId())
            taken.insert(m_cells[std::size_t(i)].GetUniqueId());
    for (int i = old; i < n; ++i) {
        m_cells.push_back(templ);
        const std::uint32_t id = DrawUniqueId([&](std::uint32_t x) { return taken.count(x) != 0; });
        taken.insert(id);
        m_cells[std::size_t(i)].SetUniqueId(id);
    }
}

void CCellPropertyList::InsertAt(int i, const CCellProperty& cell) { m_cells.insert(std::size_t(i), cell); }

void CCellPropertyList::RemoveAt(int i) { m_cells.erase(std::size_t(i)); }

void CCellPropertyList::RemoveAt(const std::vector<int>& indexes) { m_cells.erase(indexes); }

std::vector<int> CCellPropertyList::GetWriteOrder() const
{
    std::vector<int> order;
    if (m_pOwner) {
        if (CDatabaseData* database = m_pOwner->GetDatabase()) {
            database->GetCellOrder(order);
            return order;
        }
    }
    order.resize(m_cells.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        order[k] = int(k);
    return order;
}

void CCellPropertyList::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        WriteCells(ar);
    else
        ReadCells(ar);
}

void CCellPropertyList::WriteCells(CArchive& ar)
{
    const bool inlined = GetWriteVersion() >= kInlineVersion;
    // The flag comes first, as ReadCells needs it to know the form of the cells; the count is the
    // length of the order, which need not be the list's size.
    ar << std::int32_t(inlined ? 1 : 0);
    const std::vector<int> order = GetWriteOrder();
    ar << std::int32_t(order.size());
    // A cell written twice as an object record would become a reference: repeats go as copies,
    // kept until the next write so that no other object takes their addresses meanwhile.
    m_writtenCopies.clear();
    std::vector<bool> written(m_cells.size(), false);
    for (int index : order) {
        if (index < 0 || index >= GetSize()) {
            ReportAssertFailure(__FILE__, __LINE__);
            // The count is already written, so a bad index must still yield a cell: the first one,
            // or an empty one if the list has none.
            index = 0;
        }
        CCellProperty* cell = nullptr;
        if (m_cells.empty()) {
            m_writtenCopies.emplace_back();
            cell = &m_writtenCopies.back();
        } else if (inlined || !written[std::size_t(index)]) {
            written[std::size_t(index)] = true;
            cell = &m_cells[std::size_t(index)];
        } else {
            // With the order 2, 0, 2 the second 2 is written from here. Growing a deque at its end
            // leaves the earlier copies at their addresses.
            m_writtenCopies.push_back(m_cells[std::size_t(index)]);
            cell = &m_writtenCopies.back();
        }
        if (inlined)
            cell->Serialize(ar);
        else
            ar.WriteObject(cell);
    }
}

void CCellPropertyList::ReadCells(CArchive& ar)
{
    std::int32_t inlined = 0;
    std::int32_t count = 0;
    ar >> inlined >> count;
    if (count < 0) {
        ReportAssertFailure(__FILE__, __LINE__);
        ar.ThrowArchive(CArchiveException::badSchema);
    }
    // Asked before SetSize takes memory for a count read from the archive. The product is 64-bit
    // because 1073741824 cells of 4 bytes already pass 32 bits.
    ar.EnsureAvailable(ULONGLONG(count) * (inlined ? kLeastInlineCell : kLeastObjectCell));
    SetSize(count);
    // SetSize keeps cells the list already had, so each is reset before the archive fills it.
    for (std::size_t i = 0; i < m_cells.size(); ++i)
        m_cells[i].Reset();
    // The cells of a column mostly share a few formats: each cell takes the format record of a
    // recent cell when the two are alike.
    std::array<const CCellProperty*, kSharedFormats> recent{};
    std::size_t next = 0;
    for (std::size_t i = 0; i < m_cells.size(); ++i) {
        CCellProperty& cell = m_cells[i];
        if (inlined) {
            cell.Serialize(ar);
        } else {
            std::unique_ptr<CObject> read(ar.ReadNewObject(KV_RUNTIME_CLASS(CCellProperty)));
            if (!read)
                continue; // a missing object leaves the cell empty
            cell = *static_cast<CCellProperty*>(read.get());
        }
        const bool shared = std::any_of(recent.begin(), recent.end(), [&](const CCellProperty* other) {
            return other && cell.ShareFormatWith(*other);
        });
        if (!shared) {
            // A cell that matched none of the four replaces the oldest, so a fifth distinct format
            // pushes out the first. The pointers hold because this loop does not resize the list.
            recent[next] = &cell;
            next = (next + 1) % recent.size();
        }
    }
}

int CCellPropertyList::GetArchiveSize() const
{
    // The flag and the count take 4 bytes each. The sum is capped below so that the int cannot
    // turn negative.
    std::size_t size = 8;
    for (std::size_t i = 0; i < m_cells.size(); ++i)
        size += m_cells[i].GetArchiveSize();
    return int(std::min<std::size_t>(size, 0x7FFFFFFF));
}

std::size_t CCellPropertyList::GetMemorySize() const
{
    std::size_t size = sizeof *this + (m_cells.capacity() - m_cells.size()) * sizeof(CCellProperty);
    for (std::size_t i = 0; i < m_cells.size(); ++i)
        size += m_cells[i].GetMemorySize(true);
    return size;
}
