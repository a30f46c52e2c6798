/*
 * Shows embedded objects as a generic icon with a name centred below, both in the window of an OLE
 * item and in the box of a note's attachment. LayoutIcon works out the places for both, and
 * DrawObjectIcon paints the picture. COleAttachmentPainter takes the OLE attachments of a note and
 * hands others to the painter that was installed before it. A double click in the client area
 * activates the object of an item window.
 */
#include "attachments/ui/OleView.h"

#include <algorithm>

#include <wx/dc.h>

#include "attachments/Attachment.h"
#include "attachments/OleAttachment.h"
#include "attachments/OleData.h"
#include "document/DocData.h"
#include "foundation/CommandIds.h"
#include "platform/ui/WxColour.h"
#include "platform/ui/WxCommandId.h"
#include "platform/ui/WxText.h"
#include "views/ui/AttachmentPainter.h"

namespace {

constexpr int kIconSize = 32;
constexpr int kLabelGap = 4;

// Commands that never apply to an embedded object's window.
constexpr int kDisabledCommands[] = {805, 872, 784, 739, 663, 57636, 57641};

// A sheet with a folded corner holding a frame, a disc and a bar: a generic embedded object.
void DrawObjectIcon(wxDC& dc, const wxRect& r)
{
    // With a 32-pixel icon the fold is 8 wide: the sheet spans x 3 to 28 and its top edge ends at
    // 20, where the fold begins.
    const int fold = r.width / 4;
    const wxPoint sheet[] = {{r.x + 3, r.y}, {r.GetRight() - 3 - fold, r.y}, {r.GetRight() - 3, r.y + fold},
                             {r.GetRight() - 3, r.GetBottom()}, {r.x + 3, r.GetBottom()}};
    dc.SetPen(wxPen(wxColour(90, 90, 90)));
    dc.SetBrush(wxBrush(wxColour(255, 255, 255)));
    dc.DrawPolygon(5, sheet);
    const wxPoint corner[] = {{r.GetRight() - 3 - fold, r.y}, {r.GetRight() - 3 - fold, r.y + fold},
                              {r.GetRight() - 3, r.y + fold}};
    dc.SetBrush(wxBrush(wxColour(210, 210, 210)));
    dc.DrawPolygon(3, corner);
    dc.SetPen(wxPen(wxColour(40, 90, 170)));
    dc.SetBrush(wxBrush(wxColour(120, 170, 230)));
    // In a 32-pixel icon this frame starts at (7, 11) and is 16 by 10; the disc below is centred
    // at (19, 19) with radius 5, so it overlaps the frame's lower right part and must be drawn
    // after it.
    dc.DrawRectangle(r.x + 7, r.y + fold + 3, r.width / 2, r.height / 3);
    dc.SetPen(wxPen(wxColour(170, 70, 30)));
    dc.SetBrush(wxBrush(wxColour(240, 150, 60)));
    dc.DrawCircle(r.x + r.width / 2 + 3, r.y + r.height / 2 + 3, r.width / 6);
    dc.SetPen(wxPen(wxColour(90, 90, 90)));
    dc.DrawLine(r.x + 7, r.GetBottom() - 5, r.GetRight() - 7, r.GetBottom() - 5);
}

} // namespace

void RegisterOleViews()
{
    RegisterElementViewMaker(ET_OLE_OBJECT, []() -> CElementView* { return new COleView; });
}

bool COleView::CreateViewWindow(CElementView* parentView, bool show)
{
    if (!CElementView::CreateViewWindow(parentView, show))
        return false;
    // Bound after the frame's own handler, so that it comes first.
    Bind(wxEVT_LEFT_DCLICK, &COleView::OnDoubleClick, this);
    for (int command : kDisabledCommands)
        Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(false); }, CommandToWxId(command));
    return true;
}

COleData* COleView::GetOleData() const { return m_element ? m_element->AsOleData() : nullptr; }

COleView::CIconLayout COleView::LayoutIcon(const wxRect& client, const wxSize& label)
{
    CIconLayout layout;
    // Icon, gap and label are centred as one block. In a 100 by 100 client at the origin with a 60
    // by 16 label, the height is 52, so the icon lands at (34, 24) and the label at (20, 60).
    const int height = kIconSize + kLabelGap + label.y;
    // In a client lower than the block, the top is held at the client's edge: the icon stays in
    // view and the label is what gets cut.
    const int top = client.y + std::max(0, (client.height - height) / 2);
    layout.icon = wxRect(client.x + (client.width - kIconSize) / 2, top, kIconSize, kIconSize);
    // A name wider than the client starts at its left edge instead of left of it; the clipping in
    // the callers cuts the rest.
    const int width = std::min(label.x, client.width);
    layout.label = wxRect(client.x + (client.width - width) / 2, top + kIconSize + kLabelGap, width, label.y);
    return layout;
}

void COleView::DrawClient(wxDC& dc, const wxRect& area)
{
    CElementView::DrawClient(dc, area);
    COleData* ole = GetOleData();
    if (!ole)
        return;
    const wxString label = CodePageToWx(ole->GetIconLabel());
    // The font has to be set before GetTextExtent measures the label, or the centring would be
    // worked out for another font.
    dc.SetFont(GetFont());
    const CIconLayout layout = LayoutIcon(area, dc.GetTextExtent(label));
    wxDCClipper clip(dc, area);
    DrawObjectIcon(dc, layout.icon);
    dc.SetTextForeground(ToWxColour(DocumentDefaultFonts().noteColor));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.DrawText(label, layout.label.x, layout.label.y);
}

void DrawOleAttachment(const COleAttachment& attachment, wxDC& dc, const wxRect& box)
{
    const wxString label = CodePageToWx(attachment.GetDisplayName());
    // Measured and drawn in whatever font the dc already carries; the caller selects it.
    const COleView::CIconLayout layout = COleView::LayoutIcon(box, dc.GetTextExtent(label));
    wxDCClipper clip(dc, box);
    const wxColour text = dc.GetTextForeground();
    DrawObjectIcon(dc, layout.icon);
    dc.SetTextForeground(text);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.DrawText(label, layout.label.x, layout.label.y);
}

namespace {

// OLE attachments first; every other attachment goes to the painter installed before.
class COleAttachmentPainter final : public IAttachmentPainter
{
public:
    bool Draw(CDocData* doc, int number, wxDC& dc, const wxRect& rect) override
    {
        // A null document, another kind of list or an unknown number all end with no OLE
        // attachment and so fall through to the next painter.
        auto* list = doc ? dynamic_cast<CAttachmentList*>(doc->GetAttachments()) : nullptr;
        CAttachment* attachment = list ? list->FindAttachment(number) : nullptr;
        if (COleAttachment* ole = attachment ? attachment->AsOleAttachment() : nullptr) {
            DrawOleAttachment(*ole, dc, rect);
            return true;
        }
        // False tells the caller that nobody drew the attachment.
        return next && next->Draw(doc, number, dc, rect);
    }

    IAttachmentPainter* next = nullptr;
};

} // namespace

void InstallOleAttachmentPainter()
{
    static COleAttachmentPainter painter;
    IAttachmentPainter* previous = AttachmentPainter().Install(&painter);
    // A second call gets this same painter back as the previous one. Linking it to itself would
    // make Draw call itself without end for an attachment that is not OLE.
    if (previous != &painter)
        painter.next = previous;
}

void COleView::OnDoubleClick(wxMouseEvent& event)
{
    COleData* ole = GetOleData();
    // Skipped clicks go on to the frame's own handler, which was bound earlier.
    if (!ole || HitTestAt(event.GetPosition()) != Hit::Client) {
        event.Skip();
        return;
    }
    ole->Activate(0, nullptr);
    Refresh();
}
