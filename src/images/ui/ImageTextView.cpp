#include "images/ui/ImageTextView.h"

#include <algorithm>
#include <iterator>

#include <wx/dcmemory.h>
#include <wx/image.h>

#include "elements/ContextMenu.h"
#include "elements/ElementsHost.h"
#include "foundation/CommandIds.h"
#include "images/Dib.h"
#include "images/ImageText.h"
#include "images/ImageViewState.h"
#include "images/ui/ImageView.h"
#include "platform/ui/WxCommandId.h"

namespace {

// Commands a text over a picture does not take (sorted once for the look-up).
const int kDisabledCommands[] = {
    1245, 57601, 57602, 57603, 659, 660, 803, 1301, 807, 663, 57607, 1160, 1203, 1344, 57636, 696, 705, 706, 707,
    945, 63, 725, 1294, 1422, 1379, 1298, 1213, 1423, 1296, 1299, 1261, 1200, 1327, 1211, 1212, 1218, 1300, 1416,
    1215, 1297, 1220, 1219, 1214, 1217, 1291, 1420, 1216, 1461, 1237, 1235, 1241, 1412, 1411, 1418, 1413, 722,
    771, 773, 789, 1433, 853, 1198, 1361, 1199, 1303, 1486, 774, 1405, 1445, 1042, 1287, 1281, 1408, 772, 1466,
    810, 1265, 1252, 778, 779, 850, 1205, 1351, 1539, 1185, 1362, 1347, 1479, 727, 1460, 1190, 1208, 777, 1491,
    1406, 107, 106, 1249, 1469, 855, 741, 804, 805, 872, 61490, 1475, 797, 1288, 1417, 799, 1092, 1363, 1428,
    1243, 1259, 1402, 1401, 1425, 1458, 1471, 784, 1094, 1234, 1102, 740, 1046, 925, 929, 852, 783, 1166, 1170,
    169, 1258, 1246, 1267, 1244, 1247, 1419, 1250, 104, 105, 730, 731, 728, 729, 1194, 1193, 738, 739, 1262,
    1345, 1107, 126, 168, 980, 1000, 1040, 12338, 12339, 12340, 140, 247, 388, 1465, 1076, 1106, 1427, 1470, 844,
    65, 1207, 61491, 869, 1209, 1335, 1341, 756, 823, 860, 1242, 1453, 863, 1240, 867, 664, 798, 919, 1364, 1266,
    1248, 1487, 1027, 859, 1429, 1321, 1319, 1320, 1311, 1312, 1313, 1326, 795, 796, 114, 871, 1516, 1517
};
static_assert(std::size(kDisabledCommands) == 208);

wxColour ToWx(COLORREF color) { return wxColour(BYTE(color), BYTE(color >> 8), BYTE(color >> 16)); }

} // namespace

bool CImageTextView::IsDisabledCommand(int command)
{
    static const std::vector<int> sorted = [] {
        std::vector<int> commands(std::begin(kDisabledCommands), std::end(kDisabledCommands));
        std::sort(commands.begin(), commands.end());
        return commands;
    }();
    return std::binary_search(sorted.begin(), sorted.end(), command);
}

CImageTextView::CImageTextView(CImageView& imageView, CImageText& text, const wxRect& rect)
    : CDocView(imageView.GetClientWindow() ? imageView.GetClientWindow() : &imageView, wxID_ANY, rect.GetPosition(),
               rect.GetSize()),
      m_imageView(imageView), m_text(text)
{
    AttachNote(&text);
    // No ruler over a picture: the text starts at the window's top, where it is merged.
    CloseRuler(false);
    SetItemBackground(text.GetBackgroundColor());
    // Bound after the editor's own handlers, so these run first.
    Bind(wxEVT_MENU, &CImageTextView::OnCommandHere, this);
    Bind(wxEVT_UPDATE_UI, &CImageTextView::OnUpdateHere, this);
    Bind(wxEVT_CHAR_HOOK, &CImageTextView::OnCharHook, this);
    Bind(wxEVT_SIZE, &CImageTextView::OnSizeHere, this);
    Bind(wxEVT_RIGHT_UP, &CImageTextView::OnRightUpHere, this);
    RebuildBackground();
}

void CImageTextView::RebuildBackground()
{
    m_under = wxBitmap();
    if (!CImageText::IsTransparent()) {
        SetBackgroundImage(wxBitmap());
        SetItemBackground(m_text.GetBackgroundColor());
        return;
    }
    const CImageViewState& state = m_imageView.GetState();
    const CDIBitmap* bitmap = state.GetCurrentBitmap();
    const wxSize size = GetClientSize();
    if (!bitmap || !bitmap->HasPixels() || size.x <= 0 || size.y <= 0)
        return;
    // The display pixels under the window, in its own pixels; what lies off the picture is the
    // note's background.
    wxImage image(size.x, size.y, false);
    const COLORREF ground = m_text.GetBackgroundColor();
    image.SetRGB(wxRect(0, 0, size.x, size.y), BYTE(ground), BYTE(ground >> 8), BYTE(ground >> 16));
    const wxPoint at = GetPosition();
    const CPoint origin = state.GetOrigin();
    const CSize display = state.GetDisplaySize();
    CRect area(at.x - origin.x, at.y - origin.y, at.x - origin.x + size.x, at.y - origin.y + size.y);
    CRect visible;
    if (visible.IntersectRect(area, CRect(0, 0, display.cx, display.cy))) {
        wxImage part(visible.Width(), visible.Height(), false);
        RenderZoomedRegion(*bitmap, state.GetZoom(), visible, part.GetData());
        image.Paste(part, visible.left - area.left, visible.top - area.top);
    }
    // The editor draws the picture wherever it would fill with the note's background colour.
    SetItemBackground(m_text.GetBackgroundColor());
    m_under = wxBitmap(image);
    SetBackgroundImage(m_under);
}

void CImageTextView::RenderInto(wxDC& dc)
{
    // A selection's highlight is no part of the text.
    if (m_text.HasSelection())
        m_text.SetAnchor(-1);
    const wxSize size = GetClientSize();
    if (m_under.IsOk()) {
        dc.DrawBitmap(m_under, 0, 0);
    } else {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(ToWx(m_text.GetBackgroundColor())));
        dc.DrawRectangle(0, 0, size.x, size.y);
    }
    DrawToDC(dc);
}

void CImageTextView::OnCommandHere(wxCommandEvent& event)
{
    const int command = int(WxIdToCommand(event.GetId()));
    if (command >= ID_CAPTION_COLOR_FIRST && command <= ID_CAPTION_COLOR_LAST)
        return; // a text over a picture has no caption
    if (command >= ID_COLOR_FIRST && command <= ID_COLOR_LAST) {
        CImageText::SetTransparent(false);
        m_text.SetBackgroundColor(command - ID_COLOR_FIRST);
        RebuildBackground();
        Refresh();
        return;
    }
    if (command == ID_IMAGE_BACKGROUND) {
        if (!CImageText::IsTransparent()) {
            CImageText::SetTransparent(true);
            RebuildBackground();
            Refresh();
        }
        return;
    }
    if (IsDisabledCommand(command))
        return;
    event.Skip();
}

void CImageTextView::OnUpdateHere(wxUpdateUIEvent& event)
{
    const int command = int(WxIdToCommand(event.GetId()));
    if (IsDisabledCommand(command)) {
        event.Enable(false);
        return;
    }
    if ((command >= ID_COLOR_FIRST && command <= ID_COLOR_LAST) || command == ID_IMAGE_BACKGROUND ||
        (command >= ID_CAPTION_COLOR_FIRST && command <= ID_CAPTION_COLOR_LAST)) {
        event.Enable(true);
        return;
    }
    event.Skip();
}

void CImageTextView::OnCharHook(wxKeyEvent& event)
{
    if (event.GetKeyCode() != WXK_ESCAPE) {
        event.Skip();
        return;
    }
    // The text goes into the picture; this window goes with it, after the event.
    CImageView* view = &m_imageView;
    CallAfter([view] { view->EndImageText(); });
}

void CImageTextView::OnRightUpHere(wxMouseEvent& event)
{
    // The text's own item menu, with its background colours and the picture as background; the
    // chosen command goes through the main window's routing, this window first.
    CKorvaneMenu menu;
    if (!m_text.BuildContextMenu(&menu) || menu.IsEmpty())
        return;
    const wxPoint screen = ClientToScreen(event.GetPosition());
    if (const int command = ElementsHost().contextMenu.Get().TrackContextMenu(menu, POINT{screen.x, screen.y}))
        ElementsHost().application.Get().PostCommand(command);
}

void CImageTextView::OnSizeHere(wxSizeEvent& event)
{
    event.Skip();
    RebuildBackground();
}
