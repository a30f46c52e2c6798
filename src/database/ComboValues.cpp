#include "database/ComboValues.h"

#include <algorithm>

#include "database/CellLocator.h"
#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "elements/SyncItem.h"
#include "forms/ListField.h"
#include "foundation/AppUtil.h"
#include "foundation/RtfString.h"
#include "topics/CollData.h"
#include "topics/TopicSort.h"

namespace {

bool LineBefore(const ComboValueLine& a, const ComboValueLine& b) { return CompareTextNoCase(a.text, b.text) < 0; }

// A column's new values reach the Syncbase's other members through its record's change mark.
void MarkSyncRecordChanged(CElementData& element)
{
    auto* record = dynamic_cast<CSyncItem*>(element.GetSyncItem());
    if (!record)
        return;
    const CSyncItem* root = nullptr;
    for (CElementData* up = element.GetParentElement(); up && !root; up = up->GetParentElement())
        if (up->IsSyncbase())
            root = dynamic_cast<const CSyncItem*>(up->GetSyncItem());
    record->TouchModified(root);
}

} // namespace

CComboValuesEditor::CComboValuesEditor(CElementData* element) : m_element(element)
{
    if (!element)
        return;
    m_caption = element->GetCaption();
    const CCellProperty* property = nullptr;
    if (CComboBoxField* field = element->AsListField()) {
        m_isField = true;
        m_captionEditable = !field->IsInGridEditor();
        property = &field->GetProperty();
    } else if (CColumnData* column = element->AsColumn()) {
        property = &column->GetDefaultProperty();
    }
    if (!property)
        return;
    m_sorted = property->GetListSorted();
    for (int i = 0; i < property->GetListCount(); ++i)
        m_lines.push_back(ComboValueLine{i, property->GetListItem(i), false});
    const int defaultIndex = property->GetListDefault();
    if (defaultIndex >= 0 && defaultIndex < GetLineCount())
        m_lines[size_t(defaultIndex)].isDefault = true;
    Resort();
    if (!m_lines.empty())
        m_selection = 0;
}

std::string CComboValuesEditor::GetLineText(int line) const
{
    if (line < 0 || line >= GetLineCount()) {
        ASSERT_FAILED();
        return std::string();
    }
    return m_lines[size_t(line)].text;
}

std::string CComboValuesEditor::GetDisplayLine(int line) const
{
    if (line < 0 || line >= GetLineCount()) {
        ASSERT_FAILED();
        return std::string();
    }
    const ComboValueLine& l = m_lines[size_t(line)];
    return l.isDefault ? l.text + " (Default)" : l.text;
}

void CComboValuesEditor::Resort()
{
    if (!m_sorted)
        return;
    // Tag the selected line so it is found again after the stable sort.
    std::vector<std::pair<ComboValueLine, bool>> tagged;
    for (int i = 0; i < GetLineCount(); ++i)
        tagged.emplace_back(m_lines[size_t(i)], i == m_selection);
    std::stable_sort(tagged.begin(), tagged.end(),
                     [](const auto& a, const auto& b) { return LineBefore(a.first, b.first); });
    m_selection = -1;
    for (size_t i = 0; i < tagged.size(); ++i) {
        m_lines[i] = tagged[i].first;
        if (tagged[i].second)
            m_selection = int(i);
    }
}

void CComboValuesEditor::SetSorted(bool on)
{
    m_sorted = on;
    Resort();
}

int CComboValuesEditor::Add()
{
    ComboValueLine line;
    int at = GetLineCount();
    if (m_sorted)
        at = int(std::upper_bound(m_lines.begin(), m_lines.end(), line, LineBefore) - m_lines.begin());
    m_lines.insert(m_lines.begin() + at, line);
    m_selection = at;
    return at;
}

int CComboValuesEditor::Insert()
{
    int at = m_selection < 0 ? 0 : std::min(m_selection, GetLineCount());
    m_lines.insert(m_lines.begin() + at, ComboValueLine{});
    m_selection = at;
    return at;
}

void CComboValuesEditor::Delete()
{
    if (m_selection < 0)
        return;
    m_lines.erase(m_lines.begin() + m_selection);
    if (m_lines.empty())
        m_selection = -1;
    else if (m_selection >= GetLineCount())
        m_selection = GetLineCount() - 1;
}

void CComboValuesEditor::ToggleDefault()
{
    if (m_selection < 0)
        return;
    const int was = DefaultLine();
    for (ComboValueLine& line : m_lines)
        line.isDefault = false;
    if (was != m_selection)
        m_lines[size_t(m_selection)].isDefault = true;
}

void CComboValuesEditor::MoveUp()
{
    if (m_selection <= 0)
        return;
    std::swap(m_lines[size_t(m_selection)], m_lines[size_t(m_selection - 1)]);
    --m_selection;
}

void CComboValuesEditor::MoveDown()
{
    if (m_selection < 0 || m_selection + 1 >= GetLineCount())
        return;
    std::swap(m_lines[size_t(m_selection)], m_lines[size_t(m_selection + 1)]);
    ++m_selection;
}

void CComboValuesEditor::SetLineText(int line, const std::string& text)
{
    if (line < 0 || line >= GetLineCount()) {
        ASSERT_FAILED();
        return;
    }
    m_lines[size_t(line)].text = text;
    if (!m_sorted)
        return;
    // Only the edited line is taken out and put back.
    const int keepSelection = m_selection;
    ComboValueLine moved = m_lines[size_t(line)];
    m_lines.erase(m_lines.begin() + line);
    const int at = int(std::upper_bound(m_lines.begin(), m_lines.end(), moved, LineBefore) - m_lines.begin());
    m_lines.insert(m_lines.begin() + at, moved);
    m_selection = keepSelection == line ? at : keepSelection;
}

bool CComboValuesEditor::LookupData(CColumnData* column)
{
    if (!column)
        return false;
    m_lookupId = column->EnsureUniqueId();
    m_lines.clear();
    for (const std::string& text : GetColumnShownValues(*column))
        m_lines.push_back(ComboValueLine{-1, text, false});
    m_sorted = false;
    m_selection = m_lines.empty() ? -1 : 0;
    return true;
}

int CComboValuesEditor::DefaultLine() const
{
    for (int i = 0; i < GetLineCount(); ++i)
        if (m_lines[size_t(i)].isDefault)
            return i;
    return -1;
}

CComboValueButtons CComboValuesEditor::GetButtons() const
{
    CComboValueButtons buttons;
    buttons.insertShown = !m_sorted;
    buttons.deleteEnabled = m_selection >= 0;
    buttons.upEnabled = m_selection > 0;
    buttons.downEnabled = m_selection >= 0 && m_selection + 1 < GetLineCount();
    buttons.defaultLabel = m_selection == DefaultLine() ? "Remove Default" : "Set Default";
    return buttons;
}

std::vector<int> CComboValuesEditor::MovedIndexes(int oldCount) const
{
    std::vector<int> moved(size_t(std::max(oldCount, 0)), -1);
    for (int i = 0; i < GetLineCount(); ++i) {
        const int from = m_lines[size_t(i)].openingIndex;
        if (from >= 0 && from < oldCount)
            moved[size_t(from)] = i;
    }
    return moved;
}

bool CComboValuesEditor::Apply()
{
    const int defaultLine = DefaultLine();
    CElementData* element = m_element.Get();
    m_element = nullptr;
    if (!element)
        return false;
    element->SetCaption(m_caption);
    CStringList values;
    for (const ComboValueLine& line : m_lines)
        values.push_back(line.text);
    if (CComboBoxField* field = element->AsListField()) {
        const std::vector<int> moved = MovedIndexes(field->GetListCount());
        ApplyToField(*field, moved, values, defaultLine);
    } else if (CColumnData* column = element->AsColumn()) {
        const std::vector<int> moved = MovedIndexes(column->GetDefaultProperty().GetListCount());
        ApplyToColumn(*column, moved, values, defaultLine);
    }
    return true;
}

void CComboValuesEditor::ApplyToField(CComboBoxField& field, const std::vector<int>& moved, const CStringList& values,
                                      int defaultLine)
{
    CCellProperty& property = field.GetProperty();
    if (m_lookupId != 0) {
        property.SetLookupColumn(m_lookupId);
        property.SetLookupRecord(0);
        field.SetChanged(true, true);
        return;
    }
    const int chosen = field.GetListIndex();
    if (!property.IsLookupList()) {
        // A lookup list keeps the column's values; only its choice moves with the lines.
        property.SetListSorted(m_sorted);
        property.SetListDefault(defaultLine);
        property.SetListValues(values, false);
    }
    field.SetListIndex(chosen >= 0 && chosen < int(moved.size()) ? moved[size_t(chosen)] : -1);
    field.SetChanged(true, true);
}

void CComboValuesEditor::ApplyToColumn(CColumnData& column, const std::vector<int>& moved, const CStringList& values,
                                       int defaultLine)
{
    CCellProperty& def = column.GetDefaultProperty();
    if (m_lookupId != 0) {
        def.SetLookupColumn(m_lookupId);
        def.SetLookupRecord(0);
        for (int i = 0; i < column.GetCellCount(); ++i) {
            CCellProperty* cell = column.GetCellDirect(i);
            if (!cell)
                continue;
            if (cell->GetValueType() != CVT_LIST)
                cell->SetValueType(CVT_LIST, false);
            cell->SetLookupColumn(m_lookupId);
            cell->SetLookupRecord(0);
        }
    } else if (!def.IsLookupList()) {
        def.SetListSorted(m_sorted);
        def.SetListDefault(defaultLine);
        CStringList old;
        def.GetListValues(old);
        def.SetListValues(values, false);
        for (int i = 0; i < column.GetCellCount(); ++i) {
            CCellProperty* cell = column.GetCellDirect(i);
            if (!cell || cell->IsLookupList())
                continue;
            CStringList own;
            cell->GetListValues(own);
            if (own == old) {
                const int chosen = cell->GetListIndex();
                cell->SetListValues(values, false);
                cell->SetListIndex(chosen >= 0 && chosen < int(moved.size()) ? moved[size_t(chosen)] : -1, false);
            } else {
                // A list of its own: the cell keeps its value by its text.
                const std::string text = cell->GetText(0);
                cell->SetListValues(values, false);
                cell->SetText(text, true);
            }
            cell->SetListDefault(defaultLine);
            cell->SetListSorted(m_sorted);
        }
    }
    column.MarkLookupsStale();
    column.SetChanged(true, true);
    MarkSyncRecordChanged(column);
}

// ---- lookup selection ----------------------------------------------------------------------------

std::vector<std::string> GetColumnShownValues(CColumnData& column)
{
    std::vector<std::string> out;
    for (int row = 1; row <= column.GetCellCount(); ++row) {
        CCellLocator cell = column.LocateGridRow(row, 1);
        if (!cell.IsValid())
            continue;
        std::string text = cell.GetShownText();
        StripFormatting(text);
        MakePlainText(text);
        out.push_back(text);
    }
    return out;
}

std::string GetColumnValuesText(CColumnData& column)
{
    std::string out;
    for (const std::string& text : GetColumnShownValues(column))
        out += text + "\r\n";
    return out;
}

namespace {

void AddDatabases(CElementData* item, std::vector<CDatabaseData*>& out)
{
    if (CDatabaseData* database = item->AsDatabase()) {
        out.push_back(database);
        return;
    }
    CCollectionData* topic = item->AsCollection();
    if (!topic)
        return;
    for (int i = topic->GetChildCount() - 1; i >= 0; --i)
        AddDatabases(topic->GetChildAt(i), out);
}

} // namespace

std::vector<CDatabaseData*> ListLookupDatabases(CCollectionData* root)
{
    std::vector<CDatabaseData*> out;
    if (root)
        AddDatabases(root, out);
    return out;
}

std::string LookupDatabasePath(CDatabaseData& database)
{
    std::string path;
    database.GetPath(path);
    std::replace(path.begin(), path.end(), '\0', '/');
    return path;
}

std::vector<CColumnData*> LookupColumns(CDatabaseData& database)
{
    std::vector<CColumnData*> out;
    const int count = database.GetColumnCount();
    for (int i = 0; i < count; ++i)
        if (CColumnData* column = database.GetColumn(count - 1 - i))
            out.push_back(column);
    return out;
}

std::string LookupColumnCaption(CColumnData& column)
{
    const std::string caption = column.GetCaption();
    return caption.empty() ? "<unnamed>" : caption;
}
