#include "selector/ui/Selector.h"

#include <wx/dcmemory.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include <algorithm>

#include "elements/ElemHost.h"
#include "foundation/AppUtil.h"
#include "selector/ui/SelectorIcons.h"
#include "topics/CollData.h"

namespace {

COLORREF FromWx(const wxColour& c) { return RGB(c.Red(), c.Green(), c.Blue()); }

CSelectorBox* g_mainSelectorBox = nullptr;

// Icons a topic answers by expanding or collapsing.
bool IsExpandIcon(int icon) { return icon == 2 || icon == 9 || icon == 10 || icon == 11 || icon == 12 || (icon >= 108 && icon <= 111); }

} // namespace

CSelectorBox* GetMainSelectorBox() { return g_mainSelectorBox; }

wxWindow* CreateSelectorPane(wxWindow* pane)
{
    auto* box = new CSelectorBox;
    if (!box->Create(pane, wxRect(wxPoint(0, 0), pane->GetClientSize()))) {
        box->Destroy();
        return nullptr;
    }
    return box;
}

// ---- CSelector -------------------------------------------------------------------------------------

CSelector::CSelector() : m_lines(*this) {}

CSelector::~CSelector() { ForgetLinesUnfreed(); }

bool CSelector::Create(wxWindow* parent, wxWindowID id)
{
    if (!XListBox::Create(parent, id, wxDefaultPosition, parent->GetClientSize()))
        return false;
    SetIcons(SelectorIconSet(), {});
    m_metrics.tabStops = {-1, std::max((m_metrics.dialogBaseUnitX * 5) >> 2, 1)};
    return true;
}

CElementData* CSelector::GetLineElement(int line) const { return static_cast<CElementData*>(GetLineData(line)); }

bool CSelector::InsertLines(int index, const std::vector<CElementData*>& elements)
{
    return InsertLineRange(index, std::vector<void*>(elements.begin(), elements.end()));
}

std::string CSelector::GetDisplayLine(int line)
{
    // Before a pending rebuild a line may name an item that another thread took away.
    CElementData* element = m_lines.IsRebuildPending() ? nullptr : GetLineElement(line);
    if (!element)
        return std::string();
    CSelectorLineContext context;
    const int width = GetClientSize().x;
    context.room = std::max(2 * width / std::max(m_metrics.averageCharWidth, 1), 255);
    context.highlighted = line == XListBox::GetCurLine() || MultiSelection().IsLineSelected(line);
    context.editing = IsEditing() && line == GetEditedLine() && !m_measuringCaption;
    return element->GetIndentedText(context);
}

bool CSelector::CanSelectLine(int line)
{
    const bool shiftMove = m_shiftMove;
    m_shiftMove = false;
    if (!XListBox::CanSelectLine(line))
        return false;
    CElementData* element = GetLineElement(line);
    if (!element)
        return false;
    CElementData* old = GetCurrentElement();
    CMultieSelection& multi = MultiSelection();
    if (multi.HasMultiSelection()) {
        Refresh(false);
        m_bFullRepaint = true;
    } else if (!old || old->GetParentElement() != element->GetParentElement()) {
        m_bFullRepaint = false;
    }
    if (shiftMove) {
        if (!multi.Extend(line, true))
            return false;
        Refresh(false);
    } else if (multi.Count() == 0 || !m_mouseClick) {
        multi.SelectSingle(line);
    }
    if (CElementData::CurrentElement != element)
        element->MakeCurrent(false, false, 0);
    return true;
}

std::string CSelector::GetLineText(int line)
{
    CElementData* element = GetLineElement(line);
    return element ? element->GetCaption() : std::string();
}

bool CSelector::SetLineText(int line, const std::string& text)
{
    CElementData* element = GetLineElement(line);
    if (!element)
        return false;
    element->SetCaption(text);
    RefreshElement(element, true);
    return true;
}

wxRect CSelector::GetEditRect()
{
    const int line = GetEditedLine() >= 0 ? GetEditedLine() : XListBox::GetCurLine();
    wxRect rect = GetLineRect(line);
    rect.height += 1;
    // The caption starts where the line's focus starts when it is drawn as current.
    wxBitmap scratch(std::max(rect.width, 1), std::max(rect.height, 1));
    wxMemoryDC dc(scratch);
    dc.SetFont(GetListFont());
    CLastRenderedLine kept = theLastRenderedLine;
    m_measuringCaption = true;
    RenderLine(dc, line, rect.width, rect.height, 1, false, -1);
    m_measuringCaption = false;
    const int offset = std::max(int(theLastRenderedLine.caption.left) + 3, 0);
    theLastRenderedLine = kept;
    rect.x += offset;
    rect.width -= offset;
    if (rect.width < 20)
        rect.width = 0;
    return rect;
}

bool CSelector::IsElementSelected(const void* datum)
{
    return MultiSelection().IsElementSelected(static_cast<const CElementData*>(datum));
}

bool CSelector::IsLineSelected(int line) { return MultiSelection().IsLineSelected(line); }

COLORREF CSelector::GetBackgroundColor() const { return FromWx(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)); }
COLORREF CSelector::GetTextColor() const { return FromWx(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT)); }

int CSelector::DrawItemIcon(wxDC& /*dc*/, int line, int /*x*/, int /*y*/)
{
    // Items answer no shell icon here; the pen still moves past the icon's place.
    return GetLineElement(line) ? 0 : -1;
}

bool CSelector::OnIconClicked(int line, int icon)
{
    CElementData* element = GetLineElement(line);
    if (!element)
        return false;
    CCollectionData* topic = element->AsCollection();
    if (topic && IsExpandIcon(icon)) {
        m_lines.ToggleExpand(topic);
        return true;
    }
    const bool handled = element->OnSelectorKey(icon);
    Refresh(false);
    return handled;
}

void CSelector::OnLineClicked(int line, bool ctrl, bool shift)
{
    m_shiftMove = false;
    CMultieSelection& multi = MultiSelection();
    if (!ctrl && !shift) {
        if (XListBox::GetCurLine() == line || SetCurLine(line) < 0) {
            multi.SelectSingle(line);
            Refresh(false);
        }
        return;
    }
    if (!multi.Extend(line, shift))
        return;
    m_mouseClick = true;
    SetCurLine(line);
    m_mouseClick = false;
    Refresh(false);
}

void CSelector::OnLineOpened(int line)
{
    CElementData* element = GetLineElement(line);
    if (CCollectionData* topic = element ? element->AsCollection() : nullptr)
        m_lines.ToggleExpand(topic);
}

void CSelector::OnShiftMove(int /*line*/) { m_shiftMove = true; }

std::string CSelector::GetIconTipText(int line, int icon)
{
    CElementData* element = GetLineElement(line);
    return element && icon != 1000 ? element->GetIconTip(icon) : std::string();
}

// ---- CSelectorBox ----------------------------------------------------------------------------------

CSelectorBox::CSelectorBox() = default;

CSelectorBox::~CSelectorBox()
{
    if (g_mainSelectorBox == this) {
        InstallSelectorHost(nullptr);
        g_mainSelectorBox = nullptr;
    }
}

bool CSelectorBox::Create(wxWindow* parent, const wxRect& rect)
{
    if (!wxPanel::Create(parent, ID_SELECTOR_BOX, rect.GetPosition(), rect.GetSize(), wxCLIP_CHILDREN, "SelectorBox"))
        return false;
    m_selector = new CSelector;
    if (!m_selector->Create(this, ID_SELECTOR_LIST))
        return false;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_selector, 1, wxEXPAND);
    SetSizer(sizer);
    Bind(wxEVT_IDLE, &CSelectorBox::OnIdle, this);
    g_mainSelectorBox = this;
    InstallSelectorHost(&m_selector->Lines());
    return true;
}

void CSelectorBox::Rebuild()
{
    wxBusyCursor wait;
    CSelectorLines& lines = m_selector->Lines();
    m_selector->LockRedraw(false);
    m_builtRoot = GetElementHost().GetRootFile();
    lines.Rebuild(m_builtRoot);
    const int line = lines.FindElementLine(CElementData::CurrentElement, 1);
    if (line >= 0) {
        m_selector->SetCurLineQuiet(line);
        lines.MultiSelection().SelectSingle(line);
    }
    m_selector->LockRedraw(true);
    if (line >= 0 && !m_selector->IsLineFullyVisible(line))
        m_selector->CentreCurrentLine();
}

void CSelectorBox::SyncSelection()
{
    CSelectorLines& lines = m_selector->Lines();
    // A root opened or replaced after the last build is shown too.
    if (lines.IsRebuildPending() || GetElementHost().GetRootFile() != m_builtRoot)
        Rebuild();
    CElementData* active = CElementData::CurrentElement;
    CElementData* lineItem = lines.GetCurrentElement();
    if (active && active != lineItem && active->IsInSelector()) {
        const int line = lines.FindElementLine(active, 1);
        if (line >= 0) {
            if (!lineItem || lineItem->GetParentElement() != active->GetParentElement())
                m_selector->m_bFullRepaint = false;
            m_selector->SetCurLineQuiet(line);
            lines.MultiSelection().SelectSingle(line);
        }
    }
    lines.RepaintDirtyLines();
}

bool CSelectorBox::SyncSelectionIfBuilt()
{
    if (m_selector->Lines().IsRebuildPending())
        return false;
    SyncSelection();
    return true;
}

void CSelectorBox::RemoveElementLine(CElementData* element) { m_selector->Lines().ForgetElement(element); }

void CSelectorBox::OnIdle(wxIdleEvent& event)
{
    SyncSelection();
    event.Skip();
}
