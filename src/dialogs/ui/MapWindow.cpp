#include "dialogs/ui/MapWindow.h"

#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dcscreen.h>
#include <wx/utils.h>

#include "app/AppSettings.h"
#include "commands/CommandsHost.h"
#include "commands/MapCommands.h"
#include "elements/ElemData.h"
#include "elements/ElementModel.h"
#include "elements/ElementsHost.h"
#include "foundation/ColorPalette.h"
#include "foundation/WaitCursor.h"
#include "foundation/ui/FontDialog.h"
#include "platform/ui/WxColour.h"
#include "platform/ui/WxText.h"

// User-interface thread only.
CMapWindow* theMapWindow = nullptr;

namespace {

constexpr int kPlaceSettleMs = 400;
// Escape is looked for once in this many layout steps (each look asks the X server).
constexpr int kEscapeCheckInterval = 64;

wxColour ContrastTo(KvColor fill) { return ((fill >> 8) & 0xFF) < 192 ? *wxWHITE : *wxBLACK; }

class CMapHost : public ICommandMap
{
public:
    bool IsMapOpen() override { return theMapWindow != nullptr; }
    void CloseMap() override
    {
        if (theMapWindow)
            theMapWindow->Close(true);
    }
    bool OpenMap(CElementData* root, CElementData* focus) override
    {
        auto* map = new CMapWindow;
        theMapWindow = map;
        if (!map->CreateMap(nullptr, theAppSettings.mapper, root, focus)) {
            delete map; // never shown
            theMapWindow = nullptr;
            return false;
        }
        return true;
    }
};

} // namespace

CMapWindow::CMapWindow() : m_placeTimer(this) {}

CMapWindow::~CMapWindow()
{
    if (theMapWindow == this)
        theMapWindow = nullptr;
}

bool CMapWindow::CreateMap(wxWindow* parent, const RECT& rect, CElementData* root, CElementData* focus)
{
    {
        std::unique_lock lock(GetMapLock(), std::try_to_lock);
        if (!lock.owns_lock())
            return false;
    }
    if (!root)
        root = CElementModel::GetRootFile();
    if (!root)
        return false;
    if (!focus)
        focus = root;
    m_rootItem = root;
    m_rootSerial = root->GetSerial();
    m_focus = focus;
    m_focusSerial = focus->GetSerial();
    if (!parent && wxTheApp)
        parent = wxTheApp->GetTopWindow();
    const CRect place(rect);
    const long style = wxCAPTION | wxSYSTEM_MENU | wxRESIZE_BORDER | wxCLOSE_BOX | wxFRAME_TOOL_WINDOW |
                       (parent ? wxFRAME_FLOAT_ON_PARENT : 0);
    if (!Create(parent, wxID_ANY, "Map", wxPoint(place.left, place.top), wxSize(place.Width(), place.Height()), style))
        return false;
    SetBackgroundColour(wxColour(192, 192, 192));

    m_area = new wxWindow(this, wxID_ANY);
    m_area->SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_area->Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxAutoBufferedPaintDC dc(m_area);
        Paint(dc);
    });
    m_area->Bind(wxEVT_MOTION, [this](wxMouseEvent& event) { OnMotion(event.GetPosition()); });
    m_area->Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& event) {
        if (const CMapPlacement* placement = NodeAt(event.GetPosition()))
            ZoomInto(*placement);
    });
    m_area->Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent& event) {
        if (const CMapPlacement* placement = NodeAt(event.GetPosition()))
            MakeCurrentAt(*placement);
    });
    Bind(wxEVT_MOVE, [this](wxMoveEvent& event) {
        OnPlaceChanged();
        event.Skip();
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        OnPlaceChanged();
        event.Skip();
    });
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
        if (theMapWindow == this)
            theMapWindow = nullptr;
        Destroy();
    });
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        StorePlace();
        Refresh(false);
    });

    LOGFONT font = theAppSettings.mapperFont;
    m_horizontalFont = FontFromLogFont(font, wxScreenDC().GetPPI().y);
    {
        wxScreenDC screen;
        screen.SetFont(m_horizontalFont);
        m_metrics.headingHeight = screen.GetCharHeight();
    }
    Show();
    Refresh(true);
    return true;
}

void CMapWindow::OnPlaceChanged()
{
    // GTK tells no end of a move or resize: the place counts once it stays still a moment.
    m_placeTimer.StartOnce(kPlaceSettleMs);
}

void CMapWindow::StorePlace()
{
    if (IsIconized() || IsMaximized())
        return;
    const wxRect r = GetScreenRect();
    theAppSettings.mapper = RECT{r.x, r.y, r.x + r.width, r.y + r.height};
}

void CMapWindow::OnElementChanged(CElementData* item)
{
    // A change outside the mapped tree leaves the map alone; an unknown one (from a worker) not.
    CElementData* root = IsLiveElement(m_rootItem, m_rootSerial) ? m_rootItem : nullptr;
    if (item && root && item != root && !item->IsBelow(root))
        return;
    m_rebuildPending = true;
    if (m_updateLock > 0 || m_rebuildScheduled)
        return;
    m_rebuildScheduled = true;
    CallAfter([this] {
        m_rebuildScheduled = false;
        if (m_rebuildPending)
            Refresh(true);
    });
}

void CMapWindow::BeginUpdate(CMapWindow* map)
{
    if (map)
        ++map->m_updateLock;
}

void CMapWindow::EndUpdate(CMapWindow* map)
{
    // A map opened inside the bracket never saw its begin.
    if (!map || map->m_updateLock == 0)
        return;
    if (--map->m_updateLock == 0 && map->m_rebuildPending)
        map->Refresh(true);
}

void CMapWindow::Refresh(bool rebuild)
{
    if (!m_area)
        return;
    if (m_updateLock > 0) {
        if (rebuild)
            m_rebuildPending = true;
        return;
    }
    if (rebuild || m_rebuildPending || !m_root) {
        std::unique_lock lock(GetMapLock(), std::try_to_lock);
        if (!lock.owns_lock()) {
            m_rebuildPending = true;
            return;
        }
        COurWaitCursor wait("mapping...");
        if (!IsLiveElement(m_rootItem, m_rootSerial)) {
            m_root.reset();
            m_layout.reset();
            m_area->Refresh();
            return;
        }
        m_root = BuildMapNode(m_rootItem);
        ++m_rebuildCount;
        m_rebuildPending = false;
    }
    {
        wxClientDC dc(m_area);
        dc.SetFont(m_horizontalFont);
        const wxSize extent = dc.GetTextExtent("WWWWWWWWWWW");
        m_metrics.labelExtent = CSize(extent.x, extent.y);
    }
    COurWaitCursor wait("calculating...");
    int steps = 0;
    m_layout = std::make_unique<CMapLayout>(m_metrics, [&steps] {
        return ++steps % kEscapeCheckInterval == 0 && wxGetKeyState(WXK_ESCAPE);
    });
    map_node* focus = IsLiveElement(m_focus, m_focusSerial) ? FindMapNode(m_root.get(), m_focus) : nullptr;
    const wxSize client = m_area->GetClientSize();
    m_layout->LayoutMap(m_root.get(), CRect(0, 0, client.x, client.y), focus);
    m_area->Refresh();
}

const CMapPlacement* CMapWindow::NodeAt(const wxPoint& point) const
{
    return m_layout ? m_layout->HitTest(CPoint(point.x, point.y)) : nullptr;
}

void CMapWindow::ZoomInto(const CMapPlacement& placement)
{
    CElementData* item = LiveElementOf(placement.node);
    if (!item || !placement.node->isTopic)
        return;
    m_focus = item;
    m_focusSerial = item->GetSerial();
    Refresh(false);
}

void CMapWindow::MakeCurrentAt(const CMapPlacement& placement)
{
    if (CElementData* item = LiveElementOf(placement.node))
        item->MakeCurrent(false, false, 0);
}

void CMapWindow::OnMotion(const wxPoint& point)
{
    const CMapPlacement* placement = NodeAt(point);
    const wxString tip = placement ? CodePageToWx(placement->node->GetTipText()) : wxString();
    if (tip == m_tip)
        return;
    m_tip = tip;
    if (tip.empty())
        m_area->UnsetToolTip();
    else
        m_area->SetToolTip(tip);
}

void CMapWindow::Paint(wxDC& dc)
{
    dc.SetBackground(wxBrush(wxColour(192, 192, 192)));
    dc.Clear();
    if (!m_layout)
        return;
    for (const CMapPlacement& placement : m_layout->Placements())
        DrawNode(dc, placement);
}

void CMapWindow::DrawNode(wxDC& dc, const CMapPlacement& placement)
{
    const CRect& r = placement.rect;
    if (r.IsRectEmpty())
        return;
    const KvColor fill = GetPaletteColor(placement.depth % kPaletteColorTableSize);
    const wxColour contrast = ContrastTo(fill);
    dc.SetPen(wxPen(contrast));
    dc.SetBrush(wxBrush(ToWxColour(fill)));
    dc.DrawRectangle(r.left, r.top, r.Width(), r.Height());

    const wxString label = CodePageToWx(placement.node->GetLabel());
    wxDCClipper clip(dc, wxRect(r.left, r.top, r.Width(), r.Height()));
    dc.SetTextForeground(contrast);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetFont(m_horizontalFont);
    const wxSize extent = dc.GetTextExtent(label);
    if (placement.horizontal || (extent.x < r.Width() - 2 && !placement.node->isTopic)) {
        dc.DrawText(label, r.left + 2, r.top + 1);
        return;
    }
    // Along the left edge, reading upwards.
    const int y = extent.y < r.Height() - 2 ? r.top + 2 + extent.x : r.bottom - 2;
    dc.DrawRotatedText(label, r.left + 1, y, 90);
}

void InstallMapWindow()
{
    static CMapHost host;
    CommandsHost().map.Install(&host);
}

void TellMapOfTreeChange(CElementData* item)
{
    if (!theMapWindow)
        return;
    if (wxIsMainThread())
        theMapWindow->OnElementChanged(item);
    else
        wxTheApp->CallAfter([] {
            if (theMapWindow)
                theMapWindow->OnElementChanged(nullptr);
        });
}

// Bulk changes come from the user-interface thread; a worker's are not held.
void TellMapOfTreeUpdate(bool begin)
{
    if (!wxIsMainThread())
        return;
    if (begin)
        CMapWindow::BeginUpdate(theMapWindow);
    else
        CMapWindow::EndUpdate(theMapWindow);
}

