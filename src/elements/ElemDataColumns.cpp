// Caption columns: a caption split at Tab characters into columns 0, 1, 2, ...

#include <algorithm>
#include <string_view>
#include <vector>

#include "elements/ElemData.h"
#include "elements/ElementsHost.h"
#include "foundation/DisplayLine.h"

namespace {

std::vector<std::string> SplitColumns(const std::string& caption)
{
    std::vector<std::string> columns;
    size_t start = 0;
    for (;;) {
        const size_t tab = caption.find('\t', start);
        columns.emplace_back(caption.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            return columns;
        start = tab + 1;
    }
}

std::string JoinColumns(const std::vector<std::string>& columns)
{
    std::string caption;
    for (size_t i = 0; i < columns.size(); ++i) {
        if (i > 0)
            caption += '\t';
        caption += columns[i];
    }
    return caption;
}

} // namespace

int CElemSelectorOps::GetCaptionColumnCount()
{
    auto& self = *Self();
    if (!self.m_pParent)
        return 1;
    return int(std::count(self.m_strCaption.begin(), self.m_strCaption.end(), '\t')) + 1;
}

std::string CElementData::GetCaptionColumn(int column) const
{
    if (column < 0)
        return std::string();
    const std::vector<std::string> columns = SplitColumns(m_strCaption);
    return size_t(column) < columns.size() ? columns[size_t(column)] : std::string();
}

void CElementData::SetCaptionColumn(int column, const std::string& text)
{
    if (column < 0)
        return;
    std::vector<std::string> columns = SplitColumns(m_strCaption);
    if (size_t(column) >= columns.size()) {
        if (text.empty())
            return;
        columns.resize(size_t(column) + 1);
    }
    columns[size_t(column)] = text;
    const std::string caption = JoinColumns(columns);
    if (caption != m_strCaption)
        SetCaption(caption);
}

bool CElementData::RemoveCaptionColumn(int column, bool withSeparator)
{
    std::vector<std::string> columns = SplitColumns(m_strCaption);
    if (column < 0 || size_t(column) >= columns.size())
        return false;
    if (withSeparator && columns.size() > 1)
        columns.erase(columns.begin() + column);
    else
        columns[size_t(column)].clear();
    const std::string caption = JoinColumns(columns);
    if (caption == m_strCaption)
        return false;
    SetCaption(caption);
    return true;
}

bool CElementData::JoinCaptionColumns(int column, bool keepBlank)
{
    std::vector<std::string> columns = SplitColumns(m_strCaption);
    if (column < 0 || size_t(column) + 1 >= columns.size())
        return false;
    std::string& left = columns[size_t(column)];
    const std::string& right = columns[size_t(column) + 1];
    const bool blankBetween = (!left.empty() && left.back() == ' ') || (!right.empty() && right.front() == ' ');
    if (keepBlank && !blankBetween)
        left += ' ';
    left += right;
    columns.erase(columns.begin() + column + 1);
    SetCaption(JoinColumns(columns));
    return true;
}

bool CElementData::SwapCaptionColumns(int column)
{
    std::vector<std::string> columns = SplitColumns(m_strCaption);
    if (column < 0 || size_t(column) + 1 >= columns.size())
        return false;
    std::swap(columns[size_t(column)], columns[size_t(column) + 1]);
    const std::string caption = JoinColumns(columns);
    if (caption == m_strCaption)
        return false;
    SetCaption(caption);
    return true;
}

int CElementData::GetSelectorColumnCount()
{
    if (m_strCaption.find('\t') == std::string::npos || !m_pParent)
        return 0;
    int widest = GetCaptionColumnCount();
    for (int i = m_pParent->GetChildCount() - 1; i >= 0; --i)
        if (CElementData* sibling = m_pParent->GetChildAt(i))
            widest = std::max(widest, sibling->GetCaptionColumnCount());
    return widest;
}

int CElemSelectorOps::MeasureSelectorColumns(std::vector<int>* widths)
{
    auto& self = *Self();
    const std::vector<std::string> columns = SplitColumns(self.m_strCaption);
    if (!widths)
        return int(columns.size());
    widths->clear();
    IElementSelectorHost& selector = ElementsHost().selector.Get();
    const uint8_t style = uint8_t(GetTextStyleMask());
    if (self.m_pParent && self.m_pParent->GetChildNumbering() != 0)
    {
        std::string number = DisplayLine::PlainText(self.GetLineNumberPrefix(false, false));
        if (!number.empty() && number.back() == '\t')
            number.pop_back();
        widths->push_back(selector.MeasureSelectorText(number, style));
    }
    for (const std::string& column : columns)
        widths->push_back(selector.MeasureSelectorText(DisplayLine::PlainText(column), style));
    return int(columns.size());
}

int CElemSelectorOps::GetSelectorColumnWidth(int column)
{
    return Self()->m_pParent ? Self()->m_pParent->GetChildColumnWidth(column) : 0;
}
