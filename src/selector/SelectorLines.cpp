#include "selector/SelectorLines.h"
#include "selector/SmartFolders.h"

#include <algorithm>

#include "app/AppSettings.h"
#include "datafiles/AutoClose.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/ColorPalette.h"
#include "foundation/FoundationHost.h"
#include "foundation/Messages.h"
#include "platform/UiBridge.h"
#include "topics/CollData.h"
#include "topics/TopicFilter.h"
#include "topics/TopicsHost.h"

namespace {

constexpr int kShownMode = 2;

bool IsFilterMode() { return ElementsHost().application.Get().IsFilterModeOn(); }

} // namespace

uint32_t SelectorRepaintMark() { return State::Bit10; }

CSelectorLines::CSelectorLines(ISelectorList& list) : m_list(list), m_multi(*this) {}

CElementData* CSelectorLines::GetElementAt(int line) const
{
    if (line < 0 || line >= m_list.GetLineCount())
        return nullptr;
    return m_list.GetLineElement(line);
}

CElementData* CSelectorLines::GetCurrentElement() const { return GetElementAt(m_list.GetCurLine()); }

// ---- Building lines ----------------------------------------------------------------------------

void CSelectorLines::CollectChildLines(CCollectionData* topic, std::vector<CElementData*>& out)
{
    for (int i = topic->GetLastVisibleChild(kShownMode); i >= 0; i = topic->GetPrevVisibleChild(i, kShownMode))
        if (CElementData* child = topic->GetChild(i, kShownMode))
            CollectLines(child, out);
}

void CSelectorLines::CollectLines(CElementData* element, std::vector<CElementData*>& out)
{
    if (element->IsInSelector())
        return;
    CCollectionData* topic = element->AsCollection();
    if (topic && IsFilterMode() && topic->GetParentElement() && !topic->IsFilterMarked())
        return;
    out.push_back(element);
    element->SetStateBits(State::InSelector, true);
    if (topic && topic->IsExpandedInCurrentMode())
        CollectChildLines(topic, out);
}

int CSelectorLines::InsertCollected(int afterLine, std::vector<CElementData*>& lines)
{
    if (lines.empty())
        return 0;
    const int at = std::clamp(afterLine + 1, 0, m_list.GetLineCount());
    if (!m_list.InsertLines(at, lines)) {
        for (CElementData* element : lines)
            element->SetStateBits(State::InSelector, false);
        return 0;
    }
    const int count = int(lines.size());
    const int cur = m_list.GetCurLine();
    if (cur >= at)
        m_list.SetCurLineDirect(cur + count);
    m_multi.ShiftLines(at - 1, count);
    return count;
}

int CSelectorLines::AddElementLines(CElementData* element, int afterLine)
{
    if (!element)
        return 0;
    std::vector<CElementData*> lines;
    CollectLines(element, lines);
    return InsertCollected(afterLine, lines);
}

void CSelectorLines::ForgetLinesBelow(CElementData* element)
{
    const bool hadLine = element->IsInSelector();
    element->SetStateBits(State::InSelector | SelectorRepaintMark(), false);
    CCollectionData* topic = element->AsCollection();
    if (!topic || !hadLine)
        return;
    for (CElementData* child : topic->GetChildArray())
        if (child)
            ForgetLinesBelow(child);
    // A database lists records, which are not in its child array.
    if (topic->AsDatabase())
        for (int i = topic->GetChildCount(kShownMode) - 1; i >= 0; --i)
            if (CElementData* child = topic->GetChild(i, kShownMode))
                ForgetLinesBelow(child);
}

int ScrollTopForCurrentLine(int current, int page, int offset, int extent)
{
    if (offset < 0 || current < 0 || page <= 0)
        return -1;
    const int held = extent > 0 ? offset + extent : page;
    const int top = std::clamp(current + (held - page) / 2 - offset, 0, current);
    return current - top < page ? top : current - page + 1;
}

void CSelectorLines::RequestRebuild(int offset, int extent)
{
    if (offset >= 0)
        m_pendingOffset = offset;
    if (extent >= 0)
        m_pendingExtent = extent;
    m_rebuildPending = true;
}

bool CSelectorLines::ApplyPendingScroll()
{
    const int offset = m_pendingOffset.exchange(-1);
    const int extent = m_pendingExtent.exchange(-1);
    return m_list.ScrollCurrentLineTo(offset, extent);
}

int CSelectorLines::Rebuild(CElementData* root)
{
    m_list.LockRedraw(false);
    // The tree forgets its lines, walked from the root: a line may name an item that is gone.
    if (root)
        ForgetLinesBelow(root);
    m_list.DeleteAllLines();
    m_multi.Clear();
    m_lastFound = 0;
    if (root)
        AddElementLines(root, -1);
    m_rebuildPending = false;
    if (m_requestedTop >= 0)
        m_list.SetTopLine(std::min(m_requestedTop, std::max(0, m_list.GetLineCount() - 1)));
    m_requestedTop = -1;
    m_list.LockRedraw(true);
    return m_list.GetLineCount();
}

int CSelectorLines::SubtreeEnd(int line) const
{
    CElementData* top = GetElementAt(line);
    const int count = m_list.GetLineCount();
    if (!top)
        return line;
    int end = line + 1;
    while (end < count) {
        CElementData* element = m_list.GetLineElement(end);
        if (!element || !element->IsBelow(top))
            break;
        ++end;
    }
    return end;
}

void CSelectorLines::RemoveElementLines(CElementData* element, bool removeOwn)
{
    const int line = FindElementLine(element, 1);
    if (line < 0) {
        if (removeOwn && element)
            element->SetStateBits(State::InSelector, false);
        return;
    }
    const int first = removeOwn ? line : line + 1;
    const int end = SubtreeEnd(line);
    if (end <= first)
        return;
    for (int i = first; i < end; ++i)
        if (CElementData* gone = m_list.GetLineElement(i))
            gone->SetStateBits(State::InSelector | SelectorRepaintMark(), false);
    m_multi.DropLines(first, end);
    const int cur = m_list.GetCurLine();
    m_list.DeleteLines(first, end - first);
    if (cur >= end)
        m_list.SetCurLineDirect(cur - (end - first));
    else if (cur >= first)
        m_list.SetCurLineDirect(first > 0 ? first - 1 : (m_list.GetLineCount() > 0 ? 0 : -1));
    m_multi.ShiftLines(end - 1, -(end - first));
    m_lastFound = std::max(0, std::min(first, m_list.GetLineCount() - 1));
}

void CSelectorLines::ForgetElement(CElementData* element)
{
    if (!element || !element->IsInSelector())
        return;
    RemoveElementLines(element, true);
}

void CSelectorLines::InsertChildLines(CElementData* child)
{
    CElementData* parentElement = child ? child->GetParentElement() : nullptr;
    CCollectionData* parent = parentElement ? parentElement->AsCollection() : nullptr;
    if (!parent || child->IsInSelector() || !parent->IsInSelector() || !parent->IsExpandedInCurrentMode())
        return;
    const int index = parent->IndexOf(child, kShownMode);
    if (index < 0 || !parent->IsChildShown(index, kShownMode))
        return;
    const int parentLine = FindElementLine(parent, 1);
    if (parentLine < 0)
        return;
    int after = parentLine;
    const int above = parent->GetNextVisibleChild(index, kShownMode);
    if (above >= 0) {
        const int aboveLine = FindElementLine(parent->GetChild(above, kShownMode), 0);
        if (aboveLine >= 0)
            after = SubtreeEnd(aboveLine) - 1;
    }
    AddElementLines(child, after);
    RefreshElement(parent, true);
}

void CSelectorLines::ReorderChildLines(CElementData* topicElement)
{
    CCollectionData* topic = topicElement ? topicElement->AsCollection() : nullptr;
    if (!topic || !topic->IsInSelector())
        return;
    const int line = FindElementLine(topic, 1);
    if (line < 0)
        return;
    CElementData* current = GetCurrentElement();
    m_list.LockRedraw(false);
    RemoveElementLines(topic, false);
    if (topic->IsExpandedInCurrentMode()) {
        std::vector<CElementData*> lines;
        CollectChildLines(topic, lines);
        InsertCollected(line, lines);
    }
    if (current && current->IsInSelector())
        m_list.SetCurLineDirect(FindElementLine(current, 0));
    m_list.LockRedraw(true);
}

void CSelectorLines::SetTopLineAfterRebuild(int line)
{
    if (m_rebuildPending) {
        m_requestedTop = line;
        return;
    }
    m_list.SetTopLine(std::clamp(line, 0, std::max(0, m_list.GetLineCount() - 1)));
}

// ---- Expanding and collapsing --------------------------------------------------------------------

bool CSelectorLines::Expand(CCollectionData* topic)
{
    if (!topic)
        return false;
    if (topic->IsExpandedInCurrentMode())
        return true;
    const int line = FindElementLine(topic, 1);
    topic->SetExpanded(true);
    topic->OnExpandedInSelector();
    if (line < 0)
        return true;
    m_list.LockRedraw(false);
    std::vector<CElementData*> lines;
    CollectChildLines(topic, lines);
    const int added = InsertCollected(line, lines);
    RefreshElement(topic, true);
    m_list.LockRedraw(true);
    if (CElementData::CurrentElement == topic && added > 0) {
        const int top = m_list.GetTopLine();
        const int page = m_list.GetVisibleLineCount();
        if (top != line && page + top - 1 < line + added)
            m_list.SetTopLine(std::max(0, std::min(line, line + added + 1 - page)));
    }
    return topic->IsExpandedInCurrentMode();
}

bool CSelectorLines::Collapse(CCollectionData* topic)
{
    if (!topic)
        return false;
    const int line = FindElementLine(topic, 1);
    if (line < 0) {
        topic->SetExpanded(false);
        return false;
    }
    CElementData* current = CElementData::CurrentElement;
    const bool currentInside = current && current != topic && current->IsBelow(topic);
    m_list.LockRedraw(false);
    RemoveElementLines(topic, false);
    topic->SetExpanded(false);
    if (currentInside) {
        m_list.SetCurLineDirect(line);
        topic->MakeCurrent(false, false, 0);
    }
    RefreshElement(topic, true);
    m_list.LockRedraw(true);
    const int top = m_list.GetTopLine();
    const int page = m_list.GetVisibleLineCount();
    if (m_list.GetLineCount() - 1 < top + page - 1)
        m_list.SetTopLine(std::max(0, m_list.GetLineCount() - page));
    return false;
}

bool CSelectorLines::ToggleExpand(CCollectionData* topic)
{
    if (!topic)
        return false;
    return topic->IsExpandedInCurrentMode() ? Collapse(topic) : Expand(topic);
}

bool CSelectorLines::OpenTopic(CCollectionData* topic)
{
    if (!topic)
        return false;
    if (!topic->GetParentElement() && IsFilterMode() && topic->IsExpandedInCurrentMode() &&
        topic->GetLastVisibleChild(kShownMode) < 0) {
        FoundationHost().messages.Get().ShowMessage("The Search Filter is empty. Turn off the filter\n(View | View All Items) to see "
                                     "the contents of\nyour Topic.",
                                     Msg::IconInformation | Msg::Ok);
        return true;
    }
    return ToggleExpand(topic);
}

int CSelectorLines::ShowElement(CElementData* element)
{
    if (!element)
        return -1;
    std::vector<CCollectionData*> ancestors;
    for (CElementData* up = element->GetParentElement(); up; up = up->GetParentElement())
        if (CCollectionData* topic = up->AsCollection())
            ancestors.push_back(topic);
    for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it)
        if (!(*it)->IsExpandedInCurrentMode())
            Expand(*it);
    return FindElementLine(element, 1);
}

void CSelectorLines::ClampCurrentColumn(CElementData* active)
{
    const int count = active ? active->GetSelectorColumnCount() : 0;
    if (count == 0)
        m_currentColumn = 0;
    else if (m_currentColumn >= count)
        m_currentColumn = count - 1;
}

bool CSelectorLines::SelectAll(CElementData* active)
{
    LogUserAction("Select all");
    CElementData* parentElement = active ? active->GetParentElement() : nullptr;
    CCollectionData* parent = parentElement ? parentElement->AsCollection() : nullptr;
    if (!parent || FindElementLine(parent, 2) < 0 || !parent->IsExpandedInCurrentMode())
        return false;
    m_list.LockRedraw(false);
    int count = 0;
    CElementData* first = nullptr;
    for (int i = parent->GetLastVisibleChild(kShownMode); i >= 0; i = parent->GetPrevVisibleChild(i, kShownMode)) {
        CElementData* child = parent->GetChild(i, kShownMode);
        if (!child)
            continue;
        if (!first)
            first = child;
        ++count;
        if (CCollectionData* topic = child->AsCollection(); topic && topic->IsExpandedInCurrentMode())
            Collapse(topic);
    }
    const int firstLine = FindElementLine(first, 1);
    m_multi.Clear();
    if (firstLine >= 0) {
        m_multi.SelectSingle(firstLine);
        m_multi.Extend(firstLine + count - 1, true);
    }
    m_list.InvalidateAll();
    m_list.LockRedraw(true);
    return true;
}

// ---- Lookup --------------------------------------------------------------------------------------

int CSelectorLines::SearchForward(CElementData* element, int from, int to)
{
    for (int line = std::max(from, 0); line <= to; ++line)
        if (m_list.GetLineElement(line) == element)
            return m_lastFound = line;
    return -1;
}

int CSelectorLines::SearchBackward(CElementData* element, int from, int to)
{
    for (int line = from; line >= std::max(to, 0); --line)
        if (m_list.GetLineElement(line) == element)
            return m_lastFound = line;
    return -1;
}

int CSelectorLines::FindElementLine(CElementData* element, int mode)
{
    if (!element || !element->IsInSelector())
        return -1;
    const int count = m_list.GetLineCount();
    if (count == 0)
        return -1;
    int start = 0;
    if (mode == 0 || mode == 3)
        start = std::max(m_lastFound, 0);
    else if (mode == 1)
        start = std::max(m_list.GetTopLine() - 1, 0);
    start = std::min(start, count - 1);
    if (mode == 3) {
        int found = SearchBackward(element, start, 0);
        return found >= 0 ? found : SearchForward(element, start + 1, count - 1);
    }
    int found = SearchForward(element, start, count - 1);
    return found >= 0 ? found : SearchBackward(element, start - 1, 0);
}

int CSelectorLines::VisibleBottom() const
{
    return std::min(m_list.GetTopLine() + m_list.GetVisibleLineCount(), m_list.GetLineCount() - 1);
}

int CSelectorLines::FindVisibleElementLine(CElementData* element, int mode)
{
    if (!element || !element->IsInSelector())
        return -1;
    const int top = m_list.GetTopLine();
    const int bottom = VisibleBottom();
    if (bottom < top)
        return -1;
    if (mode == 0) {
        int found = SearchForward(element, std::max(m_lastFound, top), bottom);
        return found >= 0 ? found : SearchBackward(element, std::min(m_lastFound - 1, bottom), top);
    }
    if (mode == 3) {
        int found = SearchBackward(element, std::min(m_lastFound, bottom), top);
        return found >= 0 ? found : SearchForward(element, std::max(m_lastFound + 1, top), bottom);
    }
    return SearchForward(element, top, bottom);
}

// ---- Repainting ----------------------------------------------------------------------------------

void CSelectorLines::RefreshElement(CElementData* element, bool force)
{
    if (!element)
        return;
    element->SetStateBits(SelectorRepaintMark(), true);
    if (!IsUiThread())
        return;
    if (CElementData* parent = element->GetParentElement())
        parent->ResetLayoutArrays();
    CCollectionData* topic = element->AsCollection();
    if (!force && !(topic && topic->GetHotSpotCount() > 0))
        return;
    element->SetStateBits(SelectorRepaintMark(), false);
    const int line = FindVisibleElementLine(element, 1);
    if (line >= 0)
        m_list.InvalidateLine(line);
}

void CSelectorLines::MarkSubtreeLinesDirty(CElementData* element)
{
    const int top = m_list.GetTopLine();
    const int bottom = VisibleBottom();
    const int line = FindElementLine(element, 1);
    if (line < 0 || line > bottom)
        return;
    if (line >= top)
        element->SetStateBits(SelectorRepaintMark(), true);
    for (int i = std::max(top, line + 1); i <= bottom; ++i) {
        CElementData* below = m_list.GetLineElement(i);
        if (!below || !below->IsBelow(element))
            break;
        below->SetStateBits(SelectorRepaintMark(), true);
    }
}

int CSelectorLines::RepaintDirtyLines()
{
    int repainted = 0;
    const int bottom = VisibleBottom();
    for (int line = std::max(m_list.GetTopLine(), 0); line <= bottom; ++line) {
        CElementData* element = m_list.GetLineElement(line);
        if (!element || !element->HasState(SelectorRepaintMark()))
            continue;
        element->SetStateBits(SelectorRepaintMark(), false);
        m_list.InvalidateLine(line);
        ++repainted;
    }
    if (repainted > 0)
        m_list.UpdateEditPosition();
    return repainted;
}

// ---- The element model's host ---------------------------------------------------------------------

namespace {

constexpr int kColorSelectorFilteredItems = 4;
constexpr int kColorSelectorClosedFile = 5;
constexpr uint32_t kGrayText = 0x00808080;
constexpr int kSystemColorWindowText = 8;

class CSelectorElementHost : public IElementSelectorHost, public IFilterModeHost
{
public:
    explicit CSelectorElementHost(CSelectorLines* lines) : m_lines(lines) {}

    void RefreshSelectorLine(CElementData* element) override { m_lines->RefreshElement(element, false); }
    void ForgetSelectorLine(CElementData* element) override
    {
        if (IsUiThread())
            m_lines->ForgetElement(element);
        else
            m_lines->RequestRebuild();
    }
    void LockSelectorRedraw(bool lock) override
    {
        if (IsUiThread())
            m_lines->List().LockRedraw(!lock);
    }
    void RedrawSelector() override
    {
        if (IsUiThread())
            m_lines->List().InvalidateAll();
    }
    void CancelSelectorMouseMode() override
    {
        if (IsUiThread())
            m_lines->List().CancelMouseMode();
    }
    void RefreshOutline() override { m_lines->RequestRebuild(); }
    void ShowInSelector(CElementData* element) override
    {
        if (IsUiThread())
            m_lines->ShowElement(element);
    }
    bool SelectorHasMultiSelection() override { return m_lines->MultiSelection().HasMultiSelection(); }
    void AddChildLines(CElementData* child) override
    {
        if (IsUiThread())
            m_lines->InsertChildLines(child);
        else
            m_lines->RequestRebuild();
    }
    void ChildrenReordered(CElementData* topic) override
    {
        if (IsUiThread())
            m_lines->ReorderChildLines(topic);
        else
            m_lines->RequestRebuild();
    }
    int GetCurrentColumn() override { return m_lines->GetCurrentColumn(); }
    bool GetCaptionEditText(std::string& text, int& selectionStart) override
    {
        return IsUiThread() && m_lines->List().GetEditText(text, selectionStart);
    }
    int MeasureSelectorText(const std::string& text, uint8_t style) override { return m_lines->List().MeasureText(text, style); }
    void SetCurrentColumn(int column) override { m_lines->SetCurrentColumn(column); }
    int GetSelectorLineWidth() override { return m_lines->List().GetLineWidth(); }
    // "Selector Filtered Items": a palette index, or the window-text colour.
    uint32_t GetFilterHitColor() override
    {
        const int index = theAppSettings.colorSlots[kColorSelectorFilteredItems];
        if (index >= 0 && index < 16)
            return GetPaletteColor(index);
        return ElementsHost().application.Get().GetSystemColor(kSystemColorWindowText);
    }
    // "Selector Closed File": a palette index, or grey text.
    uint32_t GetClosedFileColor() override
    {
        const int index = theAppSettings.colorSlots[kColorSelectorClosedFile];
        return index >= 0 && index < 16 ? GetPaletteColor(index) : kGrayText;
    }
    // The position a visit keeps is the selector's top line.
    int GetSelectorPosition() override { return GetSelectorTopLine(); }
    void SetSelectorPosition(int position) override
    {
        if (position >= 0 && position < m_lines->List().GetLineCount() && IsUiThread())
            m_lines->List().SetTopLine(position);
    }

    int FindFolderByName(const std::string& name) override { return ::FindFolderByName(name, -1); }
    bool ActivateFolderNamed(const std::string& name, CElementData* scope) override
    {
        return ::ActivateFolderNamed(name, scope);
    }

    // Filter mode.
    void ReleaseFilterLoadedFiles(CElementData* keep) override { ReleaseFilterFiles(keep); }
    int GetSelectorTopLine() override { return m_lines->List().GetLineCount() > 0 ? m_lines->List().GetTopLine() : -1; }
    int GetSelectorVisibleLines() override { return m_lines->List().GetVisibleLineCount(); }
    void SetSelectorTopLine(int line) override
    {
        if (IsUiThread())
            m_lines->SetTopLineAfterRebuild(line);
    }

private:
    CSelectorLines* m_lines;
};

} // namespace

void InstallSelectorLines(CSelectorLines* lines)
{
    static CSelectorElementHost* installed = nullptr;
    if (!lines) {
        ElementsHost().selector.Uninstall();
        TopicsHost().filterMode.Uninstall();
        delete installed;
        installed = nullptr;
        return;
    }
    auto* host = new CSelectorElementHost(lines);
    ElementsHost().selector.Install(host);
    TopicsHost().filterMode.Install(host);
    delete installed;
    installed = host;
}
