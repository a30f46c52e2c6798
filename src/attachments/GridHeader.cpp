#include "attachments/GridHeader.h"

#include <algorithm>
#include <new>

#include "elements/ElementsHost.h"
#include "foundation/DisplayLine.h"
#include "foundation/Threads.h"
#include "foundation/IniFile.h"
#include "platform/Archive.h"
#include "topics/ElementFactory.h"
#include "topics/Undo.h"

KV_IMPLEMENT_SERIAL(CGridHeaderData, CCollectionData, 0)

namespace {

// User-interface thread only: the settings and the grid header's commands.
std::string g_defaultColumns = kDefaultGridColumns;
int g_defaultMaxColumnLen = kDefaultMaxColumnLen;

void PrepareHeader(CGridHeaderData& header)
{
    header.SetStateBits(State::MayBeHotSpot | State::MayBeTodo | State::CanPinUp, false);
    if (!header.HasAttr(Attr::Underline)) {
        header.SetAttributesRaw(header.GetAttributes() | Attr::Underline);
        header.SetModified(false);
    }
}

// The entries of a column list, each with its mark.
std::vector<std::string> Entries(const std::string& columns)
{
    std::vector<std::string> out;
    for (size_t start = 0; start <= columns.size();) {
        size_t end = columns.find('|', start);
        if (end == std::string::npos)
            end = columns.size();
        out.push_back(columns.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

} // namespace

std::vector<CGridColumn> ParseGridColumns(const std::string& columns)
{
    std::vector<CGridColumn> out;
    if (columns.empty())
        return out;
    for (const std::string& entry : Entries(columns))
        if (!entry.empty())
            out.push_back({entry.substr(1), entry[0] == '+'});
    return out;
}

std::string JoinGridColumns(const std::vector<CGridColumn>& columns)
{
    std::string out;
    for (const CGridColumn& column : columns)
        out += (out.empty() ? "" : "|") + std::string(column.shown ? "+" : "-") + column.name;
    return out;
}

CGridChoice GetGridChoice(CCollectionData& topic)
{
    CGridChoice choice;
    CGridHeaderData* header = FindGridHeader(topic);
    if (header)
        topic.SetGridHeaderCopies(header->GetColumns(), header->GetMaxColumnWidth());
    choice.showAsGrid = header != nullptr;
    choice.columns = topic.GetGridHeaderText().empty() ? g_defaultColumns : topic.GetGridHeaderText();
    choice.maxWidth = topic.GetGridHeaderValue() > 0 ? topic.GetGridHeaderValue() : g_defaultMaxColumnLen;
    return choice;
}

void ApplyGridChoice(CCollectionData& topic, const CGridChoice& choice)
{
    topic.SetGridHeaderCopies(choice.columns, choice.maxWidth);
    if (choice.showAsGrid)
        EnsureGridHeader(topic);
    else
        RemoveGridHeader(topic);
    topic.SetChanged(true, true);
}

std::string GridCaptionOf(const std::string& columns)
{
    std::string caption;
    for (size_t plus = columns.find('+'); plus != std::string::npos;) {
        const size_t bar = columns.find('|', plus + 1);
        caption += columns.substr(plus + 1, bar == std::string::npos ? std::string::npos : bar - plus - 1);
        plus = columns.find('+', plus + 1);
        if (plus != std::string::npos)
            caption += '\t';
    }
    return caption;
}

CGridHeaderData::CGridHeaderData() { PrepareHeader(*this); }

CGridHeaderData::CGridHeaderData(const std::string& columns, int maxWidth)
{
    PrepareHeader(*this);
    SetColumns(columns, maxWidth);
}

CGridHeaderData::CGridHeaderData(const CGridHeaderData& source)
    : CCollectionData(source), m_extraColumns(source.m_extraColumns), m_columns(source.m_columns),
      m_maxWidth(source.m_maxWidth)
{
    PrepareHeader(*this);
}

CElementData* CGridHeaderData::Clone() const
{
    return new (std::nothrow) CGridHeaderData(m_columns, m_maxWidth);
}

CElementData* CGridHeaderData::CreateSameType() const { return new (std::nothrow) CGridHeaderData; }

void CGridHeaderData::Serialize(CArchive& ar)
{
    CCollectionData::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_columns << m_maxWidth;
        return;
    }
    std::string columns;
    int32_t width = 0;
    ar.ReadString(columns);
    ar >> width;
    SetColumns(columns, width);
}

void CGridHeaderData::SetColumns(const std::string& columns, int maxWidth)
{
    m_columns = columns;
    m_maxWidth = maxWidth;
    SetCaption(GridCaptionOf(columns));
}

int CGridHeaderData::CountVisibleColumns()
{
    m_extraColumns = 1;
    if (CCollectionData* parent = GetParent())
        for (int i = parent->GetChildCount() - 1; i >= 0; --i)
            if (CElementData* child = parent->GetChildAt(i); child && child != this)
                m_extraColumns = std::max(m_extraColumns, int32_t(child->GetCaptionColumnCount()));
    return int(std::count(m_columns.begin(), m_columns.end(), '+')) + m_extraColumns;
}

void CGridHeaderData::GetCaptionText(std::string& out, int maxLength, bool decorated)
{
    CCollectionData::GetCaptionText(out, -1, decorated);
    for (int i = 0; i < m_extraColumns; ++i)
        out += "\t< >";
    if (maxLength >= 0 && int(out.size()) > maxLength)
        out.resize(size_t(maxLength));
}

void CGridHeaderData::AppendKindStatusIcons(std::string& line)
{
    DisplayLine::AppendIcon(line, kGridHeaderIcon);
    CCollectionData::AppendKindStatusIcons(line);
}

bool CGridHeaderData::HideColumn(int column)
{
    const std::string name = GetCaptionColumn(column);
    if (name.empty())
        return false;
    std::vector<std::string> entries = Entries(m_columns);
    // A whole entry of that name: "To" never hides "Reply To".
    for (std::string& entry : entries) {
        if (entry.size() < 2 || entry.substr(1) != name)
            continue;
        if (entry[0] == '-')
            return true;
        entry[0] = '-';
        std::string columns;
        for (size_t i = 0; i < entries.size(); ++i)
            columns += (i ? "|" : "") + entries[i];
        SetColumns(columns, m_maxWidth);
        SetChanged(true, true);
        return true;
    }
    return false;
}

int CGridHeaderData::DeleteWithConfirm(bool silent)
{
    if (CCollectionData* parent = GetParent())
        parent->SetGridHeaderCopies(m_columns, m_maxWidth);
    return CCollectionData::DeleteWithConfirm(silent);
}

CGridHeaderData* FindGridHeader(CCollectionData& topic)
{
    for (int i = topic.GetChildCount() - 1; i >= 0; --i)
        if (CElementData* child = topic.GetChildAt(i); child && child->GetTypeCode() == ET_EMAIL_GRID_HEADER) {
            auto* header = dynamic_cast<CGridHeaderData*>(child);
            topic.SetGridHeaderCache(header);
            return header;
        }
    topic.SetGridHeaderCache(nullptr);
    return nullptr;
}

CGridHeaderData* EnsureGridHeader(CCollectionData& topic)
{
    CGridHeaderData* header = FindGridHeader(topic);
    if (topic.GetGridHeaderText().empty())
        topic.SetGridHeaderCopies(g_defaultColumns, topic.GetGridHeaderValue() > 0 ? topic.GetGridHeaderValue()
                                                                                  : g_defaultMaxColumnLen);
    const int width = topic.GetGridHeaderValue() > 0 ? topic.GetGridHeaderValue() : g_defaultMaxColumnLen;
    if (header) {
        header->SetColumns(topic.GetGridHeaderText(), width);
    } else {
        header = new (std::nothrow) CGridHeaderData(topic.GetGridHeaderText(), width);
        if (!header)
            return nullptr;
        if (topic.AppendChildWithClones(header) < INSERT_NO_SELECTOR_ROOM && !header->GetParentElement()) {
            delete header;
            return nullptr;
        }
        topic.SetGridHeaderCache(header);
    }
    topic.SetGridFlag(true);
    IElementSelectorHost& selector = ElementsHost().selector.Get();
    selector.RefreshSelectorLine(header);
    for (int i = topic.GetChildCount() - 1; i >= 0; --i)
        if (CElementData* child = topic.GetChildAt(i); child && child != header)
            selector.RefreshSelectorLine(child);
    return header;
}

void RemoveGridHeader(CCollectionData& topic)
{
    if (CGridHeaderData* header = FindGridHeader(topic)) {
        header->SetCaption("");
        // Items moved under the header stay, in a plain topic of their own.
        if (header->GetChildCount() > 0) {
            auto* keep = new (std::nothrow) CCollectionData(*header, false);
            if (keep && topic.AppendChildWithClones(keep) < INSERT_NO_SELECTOR_ROOM && !keep->GetParentElement())
                delete keep;
        }
        CUndoSuspender suspend;
        header->DeleteWithConfirm(true);
    }
    topic.SetGridHeaderCache(nullptr);
    topic.SetGridFlag(false);
}

const std::string& GetDefaultGridColumns() { return g_defaultColumns; }

int GetDefaultMaxColumnLen() { return g_defaultMaxColumnLen; }

void SetDefaultGridColumns(const std::string& columns, int maxColumnLen)
{
    g_defaultColumns = columns;
    g_defaultMaxColumnLen = maxColumnLen;
}

void ExchangeGridHeaderSettings(CSettingsIniFile& file)
{
    file.ExchangeString("EMailGridHeader", g_defaultColumns, kDefaultGridColumns);
    file.ExchangeInt("MaxColumnLen", g_defaultMaxColumnLen, kDefaultMaxColumnLen);
}

namespace {
CElementData* NewGridHeader() { return new (std::nothrow) CGridHeaderData; }
} // namespace

void RegisterGridHeaders() { RegisterElementCreator(ET_EMAIL_GRID_HEADER, &NewGridHeader); }
