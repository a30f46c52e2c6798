/*
 * Keeps the cells of one database column as a list of typed properties, and is itself a document
 * whose text mirrors the current cell. A single edit runs through SetCell, StoreCell and
 * SettleStoredCell, with notices to the database around them; StoreCellTexts is the bulk way for
 * many texts. RefreshCurrentCellText carries the current cell into the document and
 * StoreTextInCell carries edited text back. New cells start from m_defaultProperty, which also
 * holds the column's unique id, while m_nKind is the kind shared by the cells, or FK_NONE when
 * they may differ. Code that changes cells must call MarkLookupsStale, or lookups through
 * g_ColumnUniqueIdMap go on with old values.
 */
#include "database/ColumnData.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <unordered_set>
#include <utility>

#include "app/AppSettings.h"
#include "cells/CellText.h"
#include "database/CellLocator.h"
#include "database/ColumnIdMap.h"
#include "database/DatabaseData.h"
#include "database/RecordData.h"
#include "database/RecordMap.h"
#include "elements/SyncItem.h"
#include "elements/ElementsHost.h"
#include "forms/CheckBoxField.h"
#include "forms/FieldData.h"
#include "forms/ListField.h"
#include "foundation/AppUtil.h"
#include "foundation/FoundationHost.h"
#include "foundation/Messages.h"
#include "foundation/RtfString.h"
#include "foundation/Threads.h"
#include "platform/CodePage.h"
#include "topics/TopicFilter.h"

KV_IMPLEMENT_SERIAL(CColumnData, CDocData, 0)

namespace {

constexpr int kOptionsVersion = 'V';  // flags bit 1 and the options
constexpr int kExtendedVersion = 'X'; // flags bits 2 and 3: counter and default text
constexpr int kFillGrowStep = 8;

// Only these types take the default text and automatic numbers in FillNewCells. HasNumberedCells
// asks the same question, so a date column with CO_INCREMENTAL set stays editable.
bool TakesTextFilling(int valueType)
{
    return valueType == CVT_NONE || valueType == CVT_TEXT || valueType == CVT_NUMBER;
}

// A cell that is now a check box without a value shows unchecked.
void SettleCheckCell(CCellProperty& cell)
{
    if (cell.GetValueType() == CVT_CHECK && !cell.HasValueResolved()) {
        cell.SetValueTypePresent(true);
        cell.SetCheck(false, true);
    }
}

// An empty word is an answer too: ChangeValueType takes it to mean that the conversion needs no
// question.
std::string ConversionWord(const CCellProperty::CValueType& type)
{
    switch (type.GetType()) {
    case CVT_DATE: return "dates";
    case CVT_NUMBER: return type.GetNumberFormat() == NF_CURRENCY ? "currency" : "numbers";
    default: return {};
    }
}

} // namespace

// ---- construction ------------------------------------------------------------------------------

void CColumnData::InitPlain()
{
    // Each constructor comes through here, the copying ones after their base, so that state bits
    // taken from the source are cleared again and the cell list answers to this column.
    m_cells.SetOwner(this);
    SetStateBits(State::MayBeHotSpot | State::MayBeTodo | State::CanPinUp, false);
    m_nCurrentCell = 0;
}

CColumnData::CColumnData()
{
    InitPlain();
    SetCaptionPosition(2);
    SetLayoutFlagsRaw(GetLayoutFlags() | LayoutFlag::FilterMark);
}

CColumnData::CColumnData(int cellCount) : CColumnData()
{
    SetCellCount(cellCount);
    if (cellCount != 0)
        RefreshView(0);
}

CColumnData::CColumnData(const CColumnData& source)
    : CDocData(source), m_defaultProperty(source.m_defaultProperty), m_nKind(source.m_nKind),
      m_strDefaultText(source.m_strDefaultText), m_nCounter(source.m_nCounter), m_dwOptions(source.m_dwOptions),
      m_nWidth(source.m_nWidth)
{
    InitPlain();
    CopyCellsOf(source, nullptr);
}

// The bool only tells this constructor from the copying one. The source keeps its attributes but
// loses its cells, which are moved out of it.
CColumnData::CColumnData(CColumnData& source, bool)
    : CDocData(source), m_defaultProperty(source.m_defaultProperty), m_nKind(source.m_nKind),
      m_strDefaultText(source.m_strDefaultText), m_nCounter(source.m_nCounter), m_dwOptions(source.m_dwOptions),
      m_nWidth(source.m_nWidth)
{
    InitPlain();
    CopyCellsOf(source, &source);
}

CColumnData* CColumnData::CloneTakingCells() { return new CColumnData(*this, true); }

// The new list follows the order the database gives, not the order in which the source stores its
// cells: with an order of 2, 0, 1 the new cell 0 comes from old cell 2. A column outside a
// database keeps its own order.
void CColumnData::CopyCellsOf(const CColumnData& source, CColumnData* taken)
{
    std::vector<int> order;
    if (CDatabaseData* database = source.GetDatabase()) {
        database->GetCellOrder(order);
    } else {
        order.resize(std::size_t(source.GetCellCount()));
        for (std::size_t k = 0; k < order.size(); ++k)
            order[k] = int(k);
    }
    if (taken) {
        // The lists may be swapped only if the order names each cell at its own place; a shorter
        // order leaves cells out and needs the copying loop below.
        bool inOrder = order.size() == std::size_t(taken->GetCellCount());
        for (std::size_t k = 0; k < order.size() && inOrder; ++k)
            inOrder = order[k] == int(k);
        if (inOrder) {
            // The cells are in their order already: the whole list changes hands.
            m_cells.RemoveAll();
            m_cells.SwapCells(taken->m_cells);
            TakeUniqueIdFrom(source);
            return;
        }
    }
    m_cells.SetSize(int(order.size()));
    for (std::size_t k = 0; k < order.size(); ++k) {
        if (taken)
            *m_cells.GetAt(int(k)) = std::move(*taken->m_cells.GetAt(order[k]));
        else
            *m_cells.GetAt(int(k)) = source.GetCellConst(order[k]);
    }
    // The id comes after the cells, because taking it also gives ids to those cells that have
    // none.
    TakeUniqueIdFrom(source);
}

CColumnData::CColumnData(const CDocData& note) : CDocData(note)
{
    InitPlain();
    m_nKind = FK_TEXT;
    // The type goes into the default first, so that the one cell copied from it agrees with the
    // cells added later.
    m_defaultProperty.SetValueType(CVT_TEXT, true);
    CCellProperty cell(m_defaultProperty);
    cell.SetText(const_cast<CDocData&>(note).GetText(TF_WHOLE | TF_RAW, -1), false);
    m_cells.SetSize(1);
    *m_cells.GetAt(0) = cell;
}

CColumnData::CColumnData(CFieldData& field) : CDocData(field)
{
    InitPlain();
    // Text typed into the field must reach its property before the property is copied, or the cell
    // would start with the older value.
    field.UpdatePropertyFromText();
    CCellProperty cell(field.GetProperty());
    cell.SetAltFont(false);
    m_defaultProperty = cell;
    // The default keeps the type and format but not the value; otherwise each new cell would begin
    // with what the field held.
    m_defaultProperty.SetHasValue(false);
    m_nKind = cell.GetKind();
    m_cells.SetSize(1);
    *m_cells.GetAt(0) = cell;
}

CColumnData::CColumnData(const CComboBoxField& field)
{
    // The base is not built from the field here, so its attributes are copied first; InitPlain
    // follows, so that its state bits win over the copied ones.
    CopyFrom(field, false, false);
    InitPlain();
    TakeFieldCell(field.GetProperty());
}

CColumnData::CColumnData(const CCheckBoxField& field)
{
    CopyFrom(field, false, false);
    InitPlain();
    TakeFieldCell(field.GetProperty());
}

void CColumnData::TakeFieldCell(const CCellProperty& property)
{
    CCellProperty cell(property);
    cell.SetAltFont(false);
    m_defaultProperty = cell;
    m_defaultProperty.SetHasValue(false);
    m_nKind = cell.GetKind();
    m_cells.SetSize(1);
    *m_cells.GetAt(0) = cell;
}

// The map holds a plain pointer to this column, which must be gone before the column is.
CColumnData::~CColumnData() { ReleaseUniqueId(); }

// The new column has the same default property but no cells of the source. Its kind is read from
// that default, so the two agree from the start.
CElementData* CColumnData::CreateSameType() const
{
    auto* column = new CColumnData;
    column->CopyDocAttributes(*this, false);
    column->m_defaultProperty = m_defaultProperty;
    column->m_nKind = m_defaultProperty.GetKind();
    return column;
}

void CColumnData::CopyAttributes(CElementData* other)
{
    CDocData::CopyAttributes(other);
    if (CColumnData* source = other ? other->AsColumn() : nullptr; source && source != this)
        TakeUniqueIdFrom(*source);
}

// Leaving the tree does not unregister the column: it may come back, for instance by an undo.
// m_outOfTree is set before the map is called, since CanAnswerLookups reads it to tell holders
// inside the tree from those outside.
bool CColumnData::PrepareForDeletion(bool reentering)
{
    const bool result = CDocData::PrepareForDeletion(reentering);
    m_outOfTree = !reentering;
    if (reentering)
        RegisterUniqueId();
    else if (m_registered)
        g_ColumnUniqueIdMap.Reconsider(GetUniqueId()); // the answer passes to a holder in the tree
    return result;
}

// Goes from the column to its index among the columns and from there to the grid position. The
// answer is -1 without a database or when the database does not list the column.
int CColumnData::GetGridColumn() const
{
    CDatabaseData* database = GetDatabase();
    if (!database)
        return -1;
    const int index = database->IndexOf(const_cast<CColumnData*>(this), CDatabaseData::MODE_COLUMNS);
    return index >= 0 ? database->GridColumnFromColumnIndex(index) : -1;
}

bool CColumnData::CanAnswerLookups() const { return !m_outOfTree && GetDatabase(); }

// Null for a column that stands alone or under an ordinary topic; such a column still works, so
// callers test the answer.
CDatabaseData* CColumnData::GetDatabase() const
{
    CCollectionData* parent = GetParent();
    return parent ? parent->AsDatabase() : nullptr;
}

void CColumnData::PlaceColumn(const std::string& caption)
{
    SetCaption(caption);
    SetLayoutFlagsRaw(GetLayoutFlags() & ~(LayoutFlag::Maximized | LayoutFlag::RectPlaced));
    RECT rect{0, 0, 20, 2};
    // Three units give the box its whole width; one would cut it.
    if (m_nKind == FK_CHECK)
        rect.right = 3;
    else if (m_nKind == FK_IMAGE)
        rect.right = rect.bottom = 40;
    SetRectRaw(rect);
}

// ---- unique ids --------------------------------------------------------------------------------

std::uint32_t CColumnData::DrawCellId() const
{
    // The column's own id counts as taken too, since a cell must not share it. The set is built
    // anew for each call, which suits single cells; GiveCellsIds builds it once for a whole list.
    std::unordered_set<std::uint32_t> taken;
    taken.insert(GetUniqueId());
    for (int i = 0; i < m_cells.GetSize(); ++i)
        if (m_cells.GetAt(i)->HasUniqueId())
            taken.insert(m_cells.GetAt(i)->GetUniqueId());
    return DrawUniqueId([&](std::uint32_t id) { return taken.count(id) != 0; });
}

void CColumnData::GiveCellsIds()
{
    std::unordered_set<std::uint32_t> taken;
    taken.insert(GetUniqueId());
    for (int i = 0; i < m_cells.GetSize(); ++i)
        if (m_cells.GetAt(i)->HasUniqueId())
            taken.insert(m_cells.GetAt(i)->GetUniqueId());
    for (int i = 0; i < m_cells.GetSize(); ++i) {
        CCellProperty& cell = *m_cells.GetAt(i);
        // An id of 0 counts as none. Cells with a real id keep it, so calling this again changes
        // nothing.
        if (cell.HasUniqueId() && cell.GetUniqueId() != 0)
            continue;
        const std::uint32_t id = DrawUniqueId([&](std::uint32_t x) { return taken.count(x) != 0; });
        // Each id drawn joins the set at once, or two cells of the same pass could get the same
        // one.
        taken.insert(id);
        cell.SetUniqueId(id);
    }
}

void CColumnData::TakeUniqueIdFrom(const CColumnData& source)
{
    const std::uint32_t id = source.GetUniqueId();
    // Equal ids are not enough to stop: a fresh copy has the source's id through its copied
    // default property but is not yet in the map, and must go on to be registered.
    if (id == GetUniqueId() && (id == 0 || m_registered))
        return;
    // The old registration goes while the default property still holds the old id, because
    // ReleaseUniqueId looks the entry up by it.
    ReleaseUniqueId();
    if (id == 0) {
        m_defaultProperty.SetUniqueId(0);
        return;
    }
    m_defaultProperty.SetUniqueId(id);
    GiveCellsIds();
    RegisterUniqueId();
}

void CColumnData::SetUniqueId(std::uint32_t id)
{
    // As in TakeUniqueIdFrom, the release must precede the change of id. Setting the same nonzero
    // id again leaves the registration in place.
    if (id != GetUniqueId() || id == 0)
        ReleaseUniqueId();
    m_defaultProperty.SetUniqueId(id);
    if (id == 0)
        return;
    GiveCellsIds();
    RegisterUniqueId();
}

std::uint32_t CColumnData::EnsureUniqueId()
{
    if (GetUniqueId() != 0)
        return GetUniqueId();
    // Column and cell ids must differ within a column, so an id from the map that one of the cells
    // already holds is drawn again.
    std::unordered_set<std::uint32_t> cellIds;
    for (int i = 0; i < m_cells.GetSize(); ++i)
        if (m_cells.GetAt(i)->HasUniqueId())
            cellIds.insert(m_cells.GetAt(i)->GetUniqueId());
    std::uint32_t id = 0;
    do
        id = g_ColumnUniqueIdMap.DrawColumnId();
    while (cellIds.count(id));
    SetUniqueId(id);
    return id;
}

// An id of 0 is never put into the map. m_registered remembers that there is an entry to take out
// later.
void CColumnData::RegisterUniqueId()
{
    const std::uint32_t id = GetUniqueId();
    if (id == 0)
        return;
    g_ColumnUniqueIdMap.Register(id, this);
    m_registered = true;
}

void CColumnData::ReleaseUniqueId()
{
    if (!m_registered)
        return;
    // The column is passed along with the id because copies can hold the same id; only this holder
    // is to go.
    g_ColumnUniqueIdMap.Unregister(GetUniqueId(), this);
    m_registered = false;
}

void CColumnData::MarkLookupsStale() const
{
    if (HasUniqueId() && GetUniqueId() != 0)
        g_ColumnUniqueIdMap.MarkStale(GetUniqueId());
}

// ---- the record --------------------------------------------------------------------------------

void CColumnData::Serialize(CArchive& ar)
{
    // The flags written first tell the reader which optional fields follow, so both halves must
    // handle the same fields in the same order. A write at version 'V', for example, sets
    // CF_OPTIONS but not CF_EXTENDED, and then neither counter nor default text is stored, even if
    // the column has them.
    CDocData::Serialize(ar);
    if (ar.IsStoring()) {
        const int version = GetWriteVersion();
        std::uint32_t flags = HasState(State::SearchHit1) ? std::uint32_t(CF_HIT_MARK) : 0u;
        if (version >= kOptionsVersion)
            flags |= CF_OPTIONS;
        if (version >= kExtendedVersion) {
            flags |= CF_EXTENDED;
            if (!m_strDefaultText.empty())
                flags |= CF_DEFAULT_TEXT;
        }
        ar << flags;
        if (flags & CF_OPTIONS)
            ar << m_dwOptions;
        ar << m_nWidth;
        if ((flags & CF_EXTENDED) && (m_dwOptions & CO_INCREMENTAL))
            ar << m_nCounter;
        if ((flags & CF_EXTENDED) && (flags & CF_DEFAULT_TEXT))
            ar.WriteString(m_strDefaultText);
        ar << m_nKind;
        m_defaultProperty.Serialize(ar);
        m_cells.Serialize(ar);
        return;
    }
    std::uint32_t flags = 0;
    ar >> flags;
    SetStateBits(State::SearchHit1, (flags & CF_HIT_MARK) != 0);
    // The options have to be read before the counter, whose presence depends on CO_INCREMENTAL in
    // them.
    if (flags & CF_OPTIONS)
        ar >> m_dwOptions;
    ar >> m_nWidth;
    if ((flags & CF_EXTENDED) && (m_dwOptions & CO_INCREMENTAL))
        ar >> m_nCounter;
    if ((flags & CF_EXTENDED) && (flags & CF_DEFAULT_TEXT))
        ar.ReadString(m_strDefaultText);
    ar >> m_nKind;
    m_defaultProperty.Serialize(ar);
    if (m_defaultProperty.GetAltFont()) // only then, so that a rewrite keeps the bytes
        m_defaultProperty.SetAltFont(false);
    if (m_nKind < FK_NONE || m_nKind > FK_IMAGE) // damaged: the default property tells
        m_nKind = m_defaultProperty.GetKind();
    m_cells.Serialize(ar);
    // The current cell is not part of the record; an index from before the load stays only if the
    // loaded column has such a cell.
    if (m_nCurrentCell >= GetCellCount())
        m_nCurrentCell = 0;
}

// Counts the optional fields whether or not Serialize would write them, so the answer can be
// larger than the real record. It is 0 when the lock is not obtained.
int32_t CColumnData::GetArchiveSize()
{
    if (!Lock(100))
        return 0;
    // A negative size from the base is taken as 0; turned into an unsigned number it would become
    // huge.
    std::size_t size = std::size_t(std::max(CDocData::GetArchiveSize(), 0)) + 4 + 4 + 4 + 4 + 4 +
                       m_strDefaultText.size() + 7 + m_defaultProperty.GetArchiveSize() +
                       std::size_t(m_cells.GetArchiveSize());
    Unlock();
    return int32_t(std::min<std::size_t>(size, 0x7FFFFFFF));
}

// ---- cells -------------------------------------------------------------------------------------

CCellProperty& CColumnData::GetCell(int i)
{
    // A bad index still has to give a reference, so the shared empty property is answered. Writing
    // to it changes no cell; callers that must know the difference use GetCellDirect, which
    // answers null.
    if (!IsValidIndex(i)) {
        ReportAssertFailure(__FILE__, __LINE__);
        return CCellLocator::EmptyProperty();
    }
    return *m_cells.GetAt(i);
}

const CCellProperty& CColumnData::GetCellConst(int i) const
{
    if (!IsValidIndex(i)) {
        ReportAssertFailure(__FILE__, __LINE__);
        return CCellLocator::EmptyPropertyConst();
    }
    return *m_cells.GetAt(i);
}

CCellProperty* CColumnData::GetCellDirect(int i)
{
    if (!IsValidIndex(i)) {
        ReportAssertFailure(__FILE__, __LINE__);
        return nullptr;
    }
    return m_cells.GetAt(i);
}

int CColumnData::GetCellKind(int i) const
{
    // Here -1 stands for the current cell; any other index out of range gives 0 without an
    // assertion.
    if (i == -1)
        i = m_nCurrentCell;
    return IsValidIndex(i) ? m_cells.GetAt(i)->GetKind() : 0;
}

void CColumnData::SetCellCount(int n)
{
    if (n < 0) {
        ReportAssertFailure(__FILE__, __LINE__);
        return;
    }
    const int before = GetCellCount();
    // When the current cell is about to go, the view moves to cell 0 before the list shrinks,
    // because RefreshView still reads the kind of the old current cell.
    if (m_nCurrentCell < 0 || m_nCurrentCell >= n)
        RefreshView(0);
    m_cells.SetSize(n, kFillGrowStep, m_defaultProperty);
    if (m_nCurrentCell >= n)
        m_nCurrentCell = 0;
    // When the list has shrunk, the old count lies past its end and nothing is filled.
    FillNewCells(before);
    MarkLookupsStale();
}

void CColumnData::FillNewCells(int first)
{
    const int count = GetCellCount();
    bool haveUnique = false;
    int nextUnique = 1;
    for (int j = first; j < count; ++j) {
        CCellProperty& cell = *m_cells.GetAt(j);
        const int type = cell.GetValueType();
        // A date cell gets today's date only with CO_CURRENT_DATE; otherwise it keeps what the
        // default property gave it.
        if (type == CVT_DATE && (m_dwOptions & CO_CURRENT_DATE))
            cell.SetDateValue(CCalDate::Today(), true);
        else if (type == CVT_LIST && cell.HasListDefault())
            cell.SetHasValue(true);
        else if (type == CVT_CHECK && !cell.HasValueResolved())
            cell.SetCheck(false, false);
        if (!TakesTextFilling(type))
            continue;
        // The default text goes in first, so that the numbering below can replace it and the test
        // for empty cells sees it.
        if (!m_strDefaultText.empty())
            cell.SetText(m_strDefaultText, true);
        // The counter only moves on and is saved with the column, so numbers of removed cells are
        // not given again. With m_nCounter at 5, three new cells get 5, 6 and 7 and the counter is
        // left at 8.
        if (m_dwOptions & CO_INCREMENTAL) {
            cell.SetIntegerValue(m_nCounter, true);
            ++m_nCounter;
            continue;
        }
        // A unique key numbers each new cell, even one that just got the default text; CO_NO_NULLS
        // numbers only a cell that is still empty.
        const bool needsNumber =
            (m_dwOptions & CO_UNIQUE_KEY) || ((m_dwOptions & CO_NO_NULLS) && cell.GetText(1).empty());
        if (!needsNumber)
            continue;
        // The search runs once per call and the numbers then count on from it.
        if (!haveUnique) {
            // The largest number of the cells before the first that needs one, plus 1.
            int largest = INT_MIN;
            for (int k = 0; k < j; ++k) {
                int value = 0;
                if (m_cells.GetAt(k)->GetIntegerValue(value))
                    largest = std::max(largest, value);
            }
            // Cells with 3, 7 and "abc" before it give 8. With no number, or none above 0,
            // counting starts at 1; so it does after INT_MAX, where adding 1 would overflow.
            nextUnique = largest < 1 || largest == INT_MAX ? 1 : largest + 1;
            haveUnique = true;
        }
        cell.SetIntegerValue(nextUnique, false);
        ++nextUnique;
    }
}

void CColumnData::AddCells(int n)
{
    if (n < 0) {
        ReportAssertFailure(__FILE__, __LINE__);
        return;
    }
    SetCellCount(GetCellCount() + n);
}

void CColumnData::AppendCellValue(const CCellProperty& property)
{
    // The new cell first gets its defaults and is then overwritten. In a numbered column SetCell
    // refuses the value, so the cell keeps the number from the counter.
    const int i = GetCellCount();
    SetCellCount(i + 1);
    SetCellValue(i, property);
}

void CColumnData::AppendCellText(const std::string& text)
{
    const int i = GetCellCount();
    SetCellCount(i + 1);
    SetCellTextValue(i, text);
}

int CColumnData::AppendCellsFrom(const CColumnData& other)
{
    const int count = other.GetCellCount();
    for (int i = 0; i < count; ++i)
        AppendCellValue(other.GetCellConst(i));
    return count;
}

void CColumnData::RemoveCell(int i)
{
    if (!IsValidIndex(i)) {
        ReportAssertFailure(__FILE__, __LINE__);
        return;
    }
    m_cells.RemoveAt(i);
    // If the current index now lies past the end it moves to the last cell: of five cells with
    // cell 4 current, removing one leaves cell 3 current. An emptied column has 0.
    if (m_nCurrentCell >= GetCellCount())
        m_nCurrentCell = std::max(0, GetCellCount() - 1);
    MarkLookupsStale();
}

void CColumnData::RemoveCells(const std::vector<int>& indexes)
{
    if (indexes.empty())
        return;
    // Only the two ends are checked, which covers the indexes between them only if the list is
    // sorted.
    if (!IsValidIndex(indexes.front()) || !IsValidIndex(indexes.back())) {
        ReportAssertFailure(__FILE__, __LINE__);
        return;
    }
    m_cells.RemoveAt(indexes);
    if (m_nCurrentCell >= GetCellCount())
        m_nCurrentCell = std::max(0, GetCellCount() - 1);
    MarkLookupsStale();
}

void CColumnData::InsertCell(int i)
{
    if (i < 0) {
        ReportAssertFailure(__FILE__, __LINE__);
        return;
    }
    // The cell starts as the default property alone; the default text, today's date and numbers
    // come only with cells added through SetCellCount.
    CCellProperty cell(m_defaultProperty);
    // Every inserted cell gets an id of its own, so that lookups can tell them apart.
    if (cell.HasUniqueId() && GetUniqueId() != 0)
        cell.SetUniqueId(DrawCellId());
    // The index may lie past the end: the list then grows to i + 1 cells, and any cells between
    // are as SetSize makes them.
    if (i >= GetCellCount()) {
        m_cells.SetSize(i + 1);
        *m_cells.GetAt(i) = cell;
    } else {
        m_cells.InsertAt(i, cell);
    }
    MarkLookupsStale();
}

namespace {

// Holds the sync touches of the items changed while it lives.
struct CSyncTouchHold {
    // Only a hold that itself switched tracking off switches it on again. One made inside another,
    // or while tracking is off anyway, leaves the state as it found it.
    explicit CSyncTouchHold(bool on) : held(on && g_SyncTracking)
    {
        if (held) g_SyncTracking = false;
    }
    ~CSyncTouchHold()
    {
        if (held) g_SyncTracking = true;
    }
    bool held;
};

} // namespace

bool CColumnData::SetCell(int i, const CCellProperty& property, int mode)
{
    if (!IsValidIndex(i)) {
        ReportAssertFailure(__FILE__, __LINE__);
        return false;
    }
    // Numbered cells are not edited; nothing was stored.
    if (HasNumberedCells())
        return false;
    CDatabaseData* database = GetDatabase();
    // The observer is told before the store, while the cell still has its old content.
    if (database && database->GetGridObserver())
        database->GetGridObserver()->RecordCellChange(this, i);
    bool result = false;
    {
        // A cell belongs to its record: synchronisation counts only the record as changed.
        CSyncTouchHold hold(database != nullptr);
        if (database)
            database->NotifyColumnChanged(this);
        result = StoreCell(i, property, mode);
    }
    // This stands between the two holds on purpose: the record's change must count for
    // synchronisation, while those of the column must not.
    if (database)
        database->MarkRecordModified(i);
    {
        CSyncTouchHold hold(database != nullptr);
        SetChanged(true, true);
    }
    RefreshCurrentCellText(i);
    MarkLookupsStale();
    if (database)
        database->NotifyCellChanged(this, i);
    if (database && database->GetGridObserver())
        database->GetGridObserver()->OnCellChanged(this, i);
    // This is what the merge answered. False is also returned for a bad index and for numbered
    // cells, where nothing was touched.
    return result;
}

// The type asked for is that of the default property, so the answer holds for the whole column,
// whatever a single cell contains.
bool CColumnData::HasNumberedCells() const
{
    return (m_dwOptions & CO_INCREMENTAL) && TakesTextFilling(m_defaultProperty.GetValueType());
}

bool CColumnData::StoreCell(int i, const CCellProperty& property, int mode)
{
    CCellProperty& cell = *m_cells.GetAt(i);
    // The old type and id are noted before the merge, which can overwrite both; SettleStoredCell
    // needs them to compare.
    const bool wasCheck = cell.GetValueType() == CVT_CHECK;
    const std::uint32_t oldId = cell.GetUniqueId();
    const bool result = cell.MergeFormat(property, mode);
    SettleStoredCell(i, wasCheck, oldId);
    return result;
}

void CColumnData::StoreCellText(int i, const std::string& text)
{
    CCellProperty& cell = *m_cells.GetAt(i);
    const bool wasCheck = cell.GetValueType() == CVT_CHECK;
    const std::uint32_t oldId = cell.GetUniqueId();
    // A cell with a value type keeps it as it is; one without takes its own (SetCellTextValue).
    if (!cell.HasValueType())
        cell.ApplyValueType(CCellProperty::CValueType(cell.GetValueTypeObject()), false);
    cell.SetText(text, false);
    SettleStoredCell(i, wasCheck, oldId);
}

void CColumnData::SettleStoredCell(int i, bool wasCheck, std::uint32_t oldId)
{
    CCellProperty& cell = *m_cells.GetAt(i);
    cell.SetAltFont(false);
    // Only a cell that has just become a check box is settled. One that was a check box before may
    // have been emptied by this very store and stays so.
    if (!wasCheck)
        SettleCheckCell(cell);
    if (HasUniqueId() && GetUniqueId() != 0) {
        // A cell keeps its own id unless it had none; one taken over from elsewhere that the
        // column or another cell holds is drawn again.
        if (oldId != 0)
            cell.SetUniqueId(oldId);
        else if (!cell.HasUniqueId() || cell.GetUniqueId() == 0 || cell.GetUniqueId() == GetUniqueId())
            cell.SetUniqueId(DrawCellId());
        else
            for (int k = 0; k < GetCellCount(); ++k)
                if (k != i && m_cells.GetAt(k)->GetUniqueId() == cell.GetUniqueId()) {
                    // One new draw is enough, since DrawCellId avoids the ids of all cells, so the
                    // search can stop.
                    cell.SetUniqueId(DrawCellId());
                    break;
                }
    }
    // Cells filled one after another keep one format record between them.
    const bool joined = i > 0 && cell.ShareFormatWith(*m_cells.GetAt(i - 1));
    if (!joined && i + 1 < GetCellCount())
        cell.ShareFormatWith(*m_cells.GetAt(i + 1));
    // One cell of another kind ends the column's common kind. SetKind with FK_NONE does not
    // convert the cells, so the value just stored stays as it is.
    if (m_nKind != FK_NONE && cell.GetKind() != m_nKind)
        SetKind(FK_NONE);
}

// Each text goes to the cell at the same place in the other list. Unlike SetCell this neither
// marks records modified nor calls the grid observer; that is left to the caller. The answer is
// true only if each stored text was plain and its cell holds just that text.
bool CColumnData::StoreCellTexts(const std::vector<int>& cells, const std::vector<const std::string*>& texts)
{
    if (cells.size() != texts.size() || HasNumberedCells()) {
        ReportAssertFailure(__FILE__, __LINE__);
        return false;
    }
    bool allPlain = true;
    CDatabaseData* database = GetDatabase();
    bool current = false;
    {
        CSyncTouchHold hold(database != nullptr);
        if (database)
            database->NotifyColumnChanged(this);
        // Plain texts given to cells that hold one format record alone leave them all with one
        // format record: the first is stored in full, the others take its record and their text.
        bool alike = !(HasUniqueId() && GetUniqueId() != 0);
        // "before" is the first plain cell's format ahead of its store and "after" the same cell
        // once stored. A later cell that matches "before" can therefore take "after" without the
        // full store. Columns with an id are left out, because there each cell has an id of its
        // own to settle.
        CCellProperty before, after;
        std::optional<CCellProperty::CFormatTaker> taker;
        bool known = false;
        for (size_t k = 0; k < cells.size(); ++k) {
            if (!IsValidIndex(cells[k])) {
                ReportAssertFailure(__FILE__, __LINE__);
                continue;
            }
            // The texts lie in their rows, far apart: the next ones are asked for early.
            if (k + 8 < cells.size())
                __builtin_prefetch(texts[k + 8]);
            CCellProperty& cell = *m_cells.GetAt(cells[k]);
            const std::string& text = *texts[k];
            const bool plain = alike && cell.HoldsFormatOnly() && CCellProperty::IsPlainText(text);
            current = current || cells[k] == m_nCurrentCell;
            if (plain && known && cell.ShareFormatWith(before) && cell.HoldsFormatOnly()) {
                taker->Take(cell, text);
                continue;
            }
            // The copy must be made before StoreCellText changes the cell.
            if (plain && !known)
                before = cell;
            StoreCellText(cells[k], text);
            allPlain = allPlain && CCellProperty::IsPlainText(text) && cell.HoldsPlainText(text);
            if (plain && !known) {
                // If the first plain text did not come out as that text alone, its result is no
                // pattern for others, and "alike" sends all the remaining cells the long way.
                known = cell.HoldsPlainText(text);
                alike = known;
                if (known) {
                    after = cell;
                    // The taker is told how many cells are left: if the first of ten is the
                    // pattern, that is nine.
                    taker.emplace(after, cells.size() - k - 1);
                }
            }
        }
        SetChanged(true, true);
    }
    // The document is rewritten once after the batch, however often the current cell was in the
    // list.
    if (current)
        RefreshCurrentCellText(m_nCurrentCell);
    MarkLookupsStale();
    return allPlain;
}

void CColumnData::SetCellValue(int i, const CCellProperty& property) { SetCell(i, property, MERGE_ASSIGN); }

void CColumnData::SetCellTextValue(int i, const std::string& text)
{
    if (!IsValidIndex(i)) {
        ReportAssertFailure(__FILE__, __LINE__);
        return;
    }
    // The change is made on a copy and handed to SetCell, so that the refusal of numbered cells,
    // the notices and the record's mark apply to typed text as well.
    CCellProperty copy(*m_cells.GetAt(i));
    copy.ApplyValueType(CCellProperty::CValueType(copy.GetValueTypeObject()), false);
    copy.SetText(text, false);
    SetCell(i, copy, MERGE_ASSIGN);
}

void CColumnData::SetCellText(int i, const std::string& text) { SetCellTextValue(i, text); }

void CColumnData::SetCurrentCellText(const std::string& text) { SetCellTextValue(m_nCurrentCell, text); }

std::string CColumnData::GetCellText(int i)
{
    // An index out of range is answered quietly with an empty text, where GetCell would report it.
    return IsValidIndex(i) ? m_cells.GetAt(i)->GetText(1) : std::string();
}

std::string CColumnData::GetCellValueText(int i)
{
    CCellLocator locator = LocateCell(i, 0);
    return locator.IsValid() ? locator.GetPropertyConst().GetText(0) : std::string();
}

void CColumnData::GetCellCopy(int i, CCellProperty& out) const
{
    if (!IsValidIndex(i)) {
        ReportAssertFailure(__FILE__, __LINE__);
        // The caller's property is reset, so that it does not go on with a cell from an earlier
        // call.
        out = CCellProperty();
        return;
    }
    out = *m_cells.GetAt(i);
}

namespace {

// The closing zero is needed because find_first_of reads the array as a C string.
constexpr char kFormattingMarks[] = {kCmdStart, kEndMarker, '\0'};

} // namespace

void CColumnData::GetCellDisplayText(int i, std::string& out, int flags) const
{
    out.clear();
    if (!IsValidIndex(i))
        return;
    const CCellProperty& cell = *m_cells.GetAt(i);
    if (!cell.GetTextInto(out, 1))
        out.clear();
    // Of the flags only the bit 8 counts here: callers passing 8 or 9 get the bare text, those
    // passing 4 get it with its formatting commands.
    if (flags & 8) {
        // Only commands and end markers are stripped.
        if (out.find_first_of(kFormattingMarks) != std::string::npos)
            StripFormatting(out);
    } else if (!out.empty() && out.back() == kEndMarker)
        ReportAssertFailure(__FILE__, __LINE__);
}

bool CColumnData::IsCellFormula(int i) const { return IsValidIndex(i) && m_cells.GetAt(i)->IsFormula(); }

void CColumnData::CopyCellsTo(const CRecordMap& map)
{
    // The cells belong to the last entries of the map. With 5 entries and 3 cells, cell 0 goes
    // where entry 2 says, cell 1 by entry 3 and cell 2 by entry 4; places that no cell is sent to
    // get an empty property. With more cells than entries the first cells are dropped.
    const int m = map.GetSize();
    const int n = GetCellCount();
    std::vector<CCellProperty> placed(std::size_t(std::max(m, 0)));
    for (int k = 0; k < n; ++k) {
        const int entry = m - n + k;
        if (entry < 0)
            continue;
        const int target = map.GetAt(entry);
        if (target >= 0 && target < m)
            placed[std::size_t(target)] = std::move(*m_cells.GetAt(k)); // every cell is placed anew below
    }
    m_cells.SetSize(m);
    for (int k = 0; k < m; ++k)
        *m_cells.GetAt(k) = std::move(placed[std::size_t(k)]);
    if (m_nCurrentCell >= m)
        m_nCurrentCell = 0;
    MarkLookupsStale();
}

int CColumnData::GetTotalTextLength()
{
    std::size_t total = GetCaption().size();
    std::string text;
    for (int i = 0; i < GetCellCount(); ++i) {
        // The flag 4 keeps the formatting, so commands count towards the length, unlike in
        // GetMaxTextLength.
        GetCellDisplayText(i, text, 4);
        total += text.size();
    }
    return int(std::min<std::size_t>(total, INT_MAX));
}

int CColumnData::GetCellTextLength(int i) const
{
    std::string text;
    GetCellDisplayText(i, text, 4);
    return int(text.size());
}

int CColumnData::GetCellArchiveSize(int i) const
{
    return i >= 0 && i < GetCellCount() ? int(m_cells.GetAt(i)->GetArchiveSize()) : 0;
}

int CColumnData::FindMultilineCell() const
{
    std::string text;
    for (int i = 0; i < GetCellCount(); ++i) {
        // 9 contains the bit 8, so the text is stripped before the carriage return is looked for.
        // The first such cell is answered, or -1.
        GetCellDisplayText(i, text, 9);
        if (text.find('\r') != std::string::npos)
            return i;
    }
    return -1;
}

int CColumnData::GetMaxTextLength() const
{
    std::size_t longest = 0;
    std::string text;
    for (int i = 0; i < GetCellCount(); ++i) {
        GetCellDisplayText(i, text, 8);
        longest = std::max(longest, text.size());
    }
    return int(longest);
}

void CColumnData::GetNumberWidths(int& total, int& decimals) const
{
    total = decimals = 0;
    for (int i = 0; i < GetCellCount(); ++i) {
        const CCellProperty& cell = *m_cells.GetAt(i);
        if (cell.GetValueType() != CVT_NUMBER)
            continue;
        const std::string text = cell.GetText(0);
        total = std::max(total, int(text.size()));
        std::size_t point = text.find('.');
        if (point == std::string::npos)
            point = text.find(cell.GetDecimalSeparator());
        // The separator is counted with the decimals: "12.345" has 6 characters and its point at
        // 2, which gives a total of 6 and decimals of 4. A number without a separator adds nothing
        // to the decimals.
        if (point != std::string::npos)
            decimals = std::max(decimals, int(text.size() - point));
    }
}

void CColumnData::GetNumberSummary(std::string& sum, std::string& average, std::string& minimum,
                                   std::string& maximum)
{
    std::vector<int> cells;
    // In a database the cells are reached through its records in MODE_RECORDS, so a cell without a
    // listed record does not count. A column on its own takes all its cells.
    if (CDatabaseData* database = GetDatabase()) {
        for (int r = database->GetChildCount(CDatabaseData::MODE_RECORDS) - 1; r >= 0; --r)
            if (CElementData* record = database->GetChild(r, CDatabaseData::MODE_RECORDS))
                if (record->AsRecord())
                    cells.push_back(record->AsRecord()->GetCellIndex());
    } else {
        for (int i = GetCellCount() - 1; i >= 0; --i)
            cells.push_back(i);
    }
    int count = 0;
    double total = 0.0;
    // The limits start at the opposite ends of the range, so that the first number replaces both.
    double low = 1.7976931348623157e308;
    double high = -low;
    for (int i : cells) {
        double number = 0.0;
        // Cells without a number are left out of the count as well, so they do not lower the
        // average: 2, 4 and "abc" give a sum of 6 and an average of 3.
        if (!IsValidIndex(i) || !m_cells.GetAt(i)->GetNumberValue(number))
            continue;
        ++count;
        total += number;
        low = std::min(low, number);
        high = std::max(high, number);
    }
    // Without any number the four answers are a blank, which also avoids dividing by zero.
    if (count == 0) {
        sum = average = minimum = maximum = " ";
        return;
    }
    auto format = [](double value) { return FormatFixed(value, 0, -1, false, -1, 0); };
    sum = format(total);
    average = format(total / count);
    minimum = format(low);
    maximum = format(high);
}

// ---- the lookup list ------------------------------------------------------------------------------

void CColumnData::CountCellValue(int i, std::map<std::string, int>& counts) const
{
    // A formula's text is no value to look up.
    if (!IsValidIndex(i) || m_cells.GetAt(i)->IsFormula())
        return;
    // Texts are counted without formatting, so a bold and a plain "Paris" are one value. Empty
    // cells are no value.
    std::string text;
    GetCellDisplayText(i, text, 8);
    if (!text.empty())
        ++counts[text];
}

std::vector<CColumnData::CValueCount> CColumnData::BuildValueCountList() const
{
    return BuildValueCountList(theAppSettings.lookUpRange);
}

std::vector<CColumnData::CValueCount> CColumnData::BuildValueCountList(int threshold) const
{
    std::map<std::string, int> counts;
    for (int i = 0; i < GetCellCount(); ++i)
        CountCellValue(i, counts);
    std::vector<CValueCount> list;
    // With a threshold of 2, a value found three times is listed and one found once is not.
    for (const auto& [text, count] : counts)
        if (count >= threshold)
            list.push_back({text, count});
    // The map's byte order breaks the ties of texts that differ only in case.
    std::stable_sort(list.begin(), list.end(),
                     [](const CValueCount& a, const CValueCount& b) { return CompareNoCase(a.text, b.text) < 0; });
    return list;
}

// ---- the current cell and the document text ----------------------------------------------------

void CColumnData::RefreshView(int i)
{
    // In an empty column there is nothing to show; the current index and the document text stay as
    // they are.
    if (GetCellCount() == 0)
        return;
    const bool hadView = GetView() != nullptr;
    // The kind has to be noted before m_nCurrentCell moves, or old and new would always compare
    // equal.
    const int notedKind = hadView ? GetCellKind(m_nCurrentCell) : 0;
    if (!IsValidIndex(i)) {
        ReportAssertFailure(__FILE__, __LINE__);
        i = 0;
    }
    m_nCurrentCell = i;
    if (hadView) {
        const CCellProperty& cell = *m_cells.GetAt(i);
        const int kind = cell.GetKind();
        // An open view stays only if it suits the new cell. It is closed when the kind differs,
        // for images in any case, and for a list cell in a column that is not itself a list.
        if (kind != notedKind || kind == FK_IMAGE || (kind == FK_LIST && m_nKind != FK_LIST))
            CloseView(0);
    }
    RefreshCurrentCellText(-1);
}

void CColumnData::RefreshCurrentCellText(int i)
{
    // -1 refreshes whatever cell is current; any other index counts only if it is the current
    // cell, so changes to other cells leave the document alone.
    if (i != -1 && i != m_nCurrentCell)
        return;
    if (!IsValidIndex(m_nCurrentCell))
        return;
    const int kind = m_cells.GetAt(m_nCurrentCell)->GetKind();
    // The values of these kinds are not document text, so the document is left with its end marker
    // alone. StoreTextInCell skips the matching value types, or this bare marker would wipe the
    // value.
    if (kind == FK_LIST || kind == FK_CHECK || kind == FK_IMAGE) {
        CDocData::SetText(std::string(1, kEndMarker), false);
        return;
    }
    const std::string text = m_cells.GetAt(m_nCurrentCell)->GetText(1);
    CDocData::SetText(text, false);
    std::string plain = text;
    StripFormatting(plain);
    if (plain.empty())
        SetCaret(std::max<int32_t>(0, int32_t(GetTextRef().size()) - 1)); // onto the end marker
}

void CColumnData::StoreTextInCell(int i)
{
    if (!IsValidIndex(i))
        return;
    const int type = m_cells.GetAt(i)->GetValueType();
    if (type == CVT_LIST || type == CVT_CHECK || type == CVT_IMAGE)
        return;
    std::string document = GetText(TF_WHOLE | TF_RAW, -1);
    std::string cellText = m_cells.GetAt(i)->GetText(1);
    // The document ends with the marker while a cell's text may not. Without adding it here "abc"
    // would seem to differ from its own document, and an untouched cell would be stored and marked
    // changed.
    if (cellText.empty() || cellText.back() != kEndMarker)
        cellText += kEndMarker;
    if (document == cellText)
        return;
    if (!document.empty() && document.back() == kEndMarker)
        document.pop_back();
    CElementAutoLock lock(this);
    // Storing rewrites the document through RefreshCurrentCellText, which can move the caret; it
    // is put back to where the user had it.
    const int32_t caret = GetCaret();
    SetCellText(i, document);
    SetCaret(caret);
}

const CCellProperty& CColumnData::GetCurrentCellProperty() const
{
    return IsValidIndex(m_nCurrentCell) ? *m_cells.GetAt(m_nCurrentCell) : CCellLocator::EmptyPropertyConst();
}

CCellLocator CColumnData::LocateCell(int i, int flag) const
{
    CCellLocator locator;
    locator.BindToColumnCell(GetDatabase(), const_cast<CColumnData*>(this), i, flag, true);
    return locator;
}

CCellLocator CColumnData::LocateGridRow(int gridRow, int flag) const
{
    CCellLocator locator;
    CDatabaseData* database = GetDatabase();
    // Without a database there is no grid, and the locator is answered unbound.
    if (database)
        locator.BindToGridCell(database, gridRow, GetGridColumn(), flag);
    return locator;
}

CCellLocator CColumnData::LocateCurrentCell(int flag) const
{
    CCellLocator locator;
    locator.BindToColumnCell(GetDatabase(), const_cast<CColumnData*>(this), m_nCurrentCell, flag, false);
    return locator;
}

CCellLocator CColumnData::LocateCurrentCellColumnOnly(int flag) const { return LocateCell(m_nCurrentCell, flag); }

// ---- kind and value type -----------------------------------------------------------------------

bool CColumnData::SetKind(int kind)
{
    if (kind == m_nKind)
        return true;
    m_nKind = kind;
    // The default changes first, because the cells below take their new type from it.
    m_defaultProperty.ApplyValueType(MakeValueTypeForKind(kind), false);
    if (kind != FK_NONE) {
        if (kind == FK_LIST) {
            CStringList values;
            auto add = [&](const std::string& value) {
                if (std::find(values.begin(), values.end(), value) == values.end())
                    values.push_back(value);
            };
            // The list offers each value once, met from the last cell to the first: "red", "blue",
            // "red" gives red, blue. The texts must be gathered before the loop below converts the
            // cells.
            for (int i = GetCellCount() - 1; i >= 0; --i) {
                const CCellProperty& cell = *m_cells.GetAt(i);
                if (cell.GetValueType() == CVT_LIST) {
                    CStringList own;
                    cell.GetListValues(own);
                    for (const std::string& value : own)
                        add(value);
                } else {
                    add(cell.GetText(0));
                }
            }
            m_defaultProperty.SetListValues(values, true);
        }
        // With FK_NONE this is skipped: the cells keep their own types and only the default
        // changes.
        for (int i = 0; i < GetCellCount(); ++i) {
            CCellProperty& cell = *m_cells.GetAt(i);
            cell.MergeFormat(m_defaultProperty, MERGE_OVERWRITE);
            SettleCheckCell(cell);
        }
        MarkLookupsStale();
    }
    KindChanged();
    return true;
}

void CColumnData::KindChanged()
{
    SetChanged(true, true);
    if (CDatabaseData* database = GetDatabase()) {
        ElementsHost().selector.Get().RefreshSelectorLine(this);
        // A grid is drawn anew as a whole; outside a grid an open view made for the old kind is
        // closed instead.
        if (database->IsGrid())
            database->Refresh();
        else if (GetView())
            CloseView(0);
    }
}

bool CColumnData::ConvertCellsOnce(const CCellProperty::CValueType& valueType)
{
    const int kind = valueType.GetKind();
    // Only dates and numbers in the plain form that SetKind itself would give take this way. A
    // false answer here or further down leaves the column as it was, because the work is done on
    // copies.
    if ((kind != FK_DATE && kind != FK_NUMERIC) || kind == m_nKind ||
        !valueType.IsEqual(MakeValueTypeForKind(kind)))
        return false;
    CCellProperty defaults(m_defaultProperty);
    defaults.ApplyValueType(valueType, false);
    // A default with a value would give it to every cell: the long way handles that.
    if (defaults.HasValueResolved())
        return false;
    const int count = GetCellCount();
    std::vector<CCellProperty> converted;
    converted.reserve(static_cast<std::size_t>(count));
    // A text cell with a plain text goes over as its text typed into the new type: cells whose
    // format records were alike before are alike after, so each takes the record of the first
    // such cell converted in full and its value from its text.
    struct CAlike {
        CCellProperty before, after;
    };
    std::vector<CAlike> alike;
    const bool typedAlike = valueType.GetNumberFormat() != NF_CURRENCY;
    std::string text;
    for (int i = 0; i < count; ++i) {
        const CCellProperty& cell = *m_cells.GetAt(i);
        CCellProperty& to = converted.emplace_back();
        text = cell.GetRawText();
        const bool plain = typedAlike && cell.HoldsPlainText(text) && CCellProperty::IsPlainText(text);
        bool done = false;
        if (plain) {
            for (CAlike& entry : alike) {
                if (!cell.HasFormatOf(entry.before))
                    continue;
                // The text is set into the converted format as if typed. If that changes the
                // format, the result is thrown away and the cell is converted in full below.
                to.TakeFormatWithText(entry.after, {});
                to.SetText(text, false);
                done = to.HasFormatOf(entry.after);
                if (!done)
                    to = CCellProperty();
                break;
            }
        }
        if (!done) {
            to = cell;
            to.MergeFormat(defaults, MERGE_OVERWRITE);
            SettleCheckCell(to);
            // At most four formats are remembered, which keeps the search per cell short; cells of
            // further formats are simply converted in full.
            if (plain && alike.size() < 4 && to.GetValueType() == valueType.GetType() &&
                std::none_of(alike.begin(), alike.end(), [&](const CAlike& entry) { return cell.HasFormatOf(entry.before); }))
                alike.push_back({cell, to});
        }
        // A value that does not survive the new type ends the pass, and ChangeValueType then
        // checks the cells and asks the user before anything is lost.
        if (cell.HasValueResolved() && !to.HasValueResolved())
            return false;
        // Converted cells keep one format record between them, as filled cells do.
        if (i > 0)
            to.ShareFormatWith(converted[std::size_t(i) - 1]);
    }
    // Nothing can be refused from here on, so the column may now be changed.
    m_nKind = kind;
    m_defaultProperty = std::move(defaults);
    for (int i = 0; i < count; ++i)
        *m_cells.GetAt(i) = std::move(converted[std::size_t(i)]);
    MarkLookupsStale();
    KindChanged();
    return true;
}

bool CColumnData::ChangeValueType(const CCellProperty::CValueType& valueType)
{
    // Dates and numbers that every cell takes are converted in one pass.
    if (ConvertCellsOnce(valueType))
        return true;
    int offending = -1;
    for (int i = 0; i < GetCellCount() && offending < 0; ++i)
        if (!m_cells.GetAt(i)->IsValueTypeValid(valueType))
            offending = i;
    if (offending >= 0) {
        // Times, texts, lists, check boxes and images are converted unasked.
        const std::string word = ConversionWord(valueType);
        bool proceed = word.empty();
        // With the setting at 0 proceed stays false, and the conversion is refused without a
        // question. Only a Cancel with "don't ask again" sets it to 0 here; OK leaves it at 1.
        if (!proceed && theAppSettings.warnWrongDataNumbers) {
            CQuestion question = CQuestion::FromStyle("Some of the records contain data which cannot be converted to " +
                                                          word + ".\nProceeding will cause a loss of data.",
                                                      Msg::OkCancel | Msg::IconQuestion);
            question.dontAskKey = "ColData_showWrongDataNumbers";
            const CAnswer answer = FoundationHost().messages.Get().Ask(question);
            if (answer.dontAskAgain)
                theAppSettings.warnWrongDataNumbers = answer.id == Msg::IdOk ? 1 : 0;
            proceed = answer.id == Msg::IdOk;
        }
        if (!proceed) {
            MarkOffendingRecords(valueType);
            return false;
        }
    }
    // Reached when all cells fit, when the type needs no question, or when the user accepted the
    // loss.
    return SetKind(valueType.GetKind());
}

void CColumnData::MarkOffendingRecords(const CCellProperty::CValueType& valueType)
{
    SafeMessageBox("The offending records were placed into the filter.", Msg::Ok | Msg::IconInformation);
    CDatabaseData* database = GetDatabase();
    if (!database)
        return;
    // The mark goes to the database and to each topic above it, not only to the records.
    for (CCollectionData* topic = database; topic; topic = topic->GetParent())
        topic->SetFilterMark(true);
    for (int r = 0; r < database->GetRecordCount(); ++r) {
        CRecordData* record = database->GetRecord(r);
        // A record's place in the database and its cell in the column can differ, so the cell
        // index is asked for.
        const int cell = database->GetRecordCellIndex(r);
        if (record && IsValidIndex(cell))
            record->SetFilterMark(!m_cells.GetAt(cell)->IsValueTypeValid(valueType));
    }
    // The filter is entered only when all marks are set.
    EnterFilterMode(false, false, false);
}

// ---- helpers of other units --------------------------------------------------------------------

void GetColumnDocumentText(CColumnData* column, std::string& out, bool plain)
{
    out = column ? column->GetText(plain ? (TF_WHOLE | TF_DISPLAY) : (TF_WHOLE | TF_RAW), -1) : std::string();
}
