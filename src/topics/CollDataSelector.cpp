/*
 * Builds the icons and measurements for a topic's selector line and handles the key that goes with
 * one of its status icons. The column widths and the icon count are worked out from the children
 * at the first request and then kept in members, so later requests read the stored values.
 */
#include "topics/CollData.h"

#include <algorithm>

#include "foundation/DisplayLine.h"

int CCollectionData::GetKindIcon()
{
    const bool expanded = IsExpandedInCurrentMode();
    if (GetChildCount(2) > 0)
        return expanded ? 9 : 2;
    return expanded ? 11 : 10;
}

void CCollectionData::AppendKindStatusIcons(std::string& line)
{
    struct Special {
        CCollectionData* topic;
        char icon;
    };
    for (const Special special : {Special{g_pInBox, '('}, Special{g_pSentItems, '*'}, Special{g_pOutBox, ')'},
                                  Special{g_pTicklerItems, 'N'}, Special{g_pTransportedData, 'x'}})
        if (special.topic == this)
            DisplayLine::AppendIcon(line, special.icon);
    const bool collapsed = !IsExpandedInCurrentMode();
    if (collapsed && ContainsOversizedFile())
        DisplayLine::AppendIcon(line, 't');
    // OnSelectorKey tests this same condition for key 59, the code of ';', so the key acts only
    // while this icon is shown; change both together.
    if (collapsed && (m_dwTopicFlags & TF_CONTAINS_MARKED) && !HasAttr(Attr::Todo))
        DisplayLine::AppendIcon(line, ';');
    if (m_dwTopicFlags & TF_AUTO_SORT)
        DisplayLine::AppendIcon(line, 'H');
    if (collapsed && ContainsUnread())
        DisplayLine::AppendIcon(line, ',');
    if (m_dwTopicFlags & TF_GRID)
        DisplayLine::AppendIcon(line, 'y');
}

namespace {
CElementData* FirstTodoBelow(CCollectionData* topic)
{
    for (int i = topic->GetChildCount(2) - 1; i >= 0; --i) {
        CElementData* child = topic->GetChild(i, 2);
        if (!child)
            continue;
        if (child->HasAttr(Attr::Todo))
            return child;
        if (CCollectionData* below = child->AsCollection())
            if (CElementData* found = FirstTodoBelow(below))
                return found;
    }
    return nullptr;
}
} // namespace

bool CCollectionData::OnSelectorKey(int key)
{
    if (key == 59 && !IsExpandedInCurrentMode() && (m_dwTopicFlags & TF_CONTAINS_MARKED) && !HasAttr(Attr::Todo)) {
        if (CElementData* todo = FirstTodoBelow(this)) {
            todo->MakeCurrent(false, false, 0);
            todo->ShowInSelector();
        }
        return true;
    }
    return CElementData::OnSelectorKey(key);
}

int CCollectionData::GetChildColumnWidth(int column)
{
    std::vector<int32_t>& widths = m_ColumnWidths[0];
    // An empty list means not measured yet. Children measuring {10, 40} and {25} give {25, 40};
    // column 2 or a negative column then yields 0.
    if (widths.empty()) {
        std::vector<int> measured;
        for (int i = GetChildCount(2) - 1; i >= 0; --i) {
            CElementData* child = GetChild(i, 2);
            if (!child)
                continue;
            child->MeasureSelectorColumns(&measured);
            if (measured.size() > widths.size())
                widths.resize(measured.size(), 0);
            for (size_t c = 0; c < measured.size(); ++c)
                widths[c] = std::max(widths[c], int32_t(measured[c]));
        }
    }
    return column >= 0 && size_t(column) < widths.size() ? widths[size_t(column)] : 0;
}

int CCollectionData::GetMaxChildIconCount()
{
    // A negative value means not counted yet; 0 is a valid stored result for a topic without
    // children.
    if (m_nMaxChildIconCount < 0) {
        m_nMaxChildIconCount = 0;
        for (int i = GetChildCount(0) - 1; i >= 0; --i)
            if (CElementData* child = GetChildDirect(i))
                m_nMaxChildIconCount = std::max(m_nMaxChildIconCount, int32_t(child->GetIconCount()));
    }
    return m_nMaxChildIconCount;
}
