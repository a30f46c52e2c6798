/*
 * Keeps a dialog's screen rectangle in the registry store, keyed by its class name, and applies it
 * the next time such a dialog runs. DoModal ties the steps together: prepare, restore or place by
 * default, show, save. ChooseRememberedRect decides whether the stored edges can be used.
 */
#include "foundation/ui/FixPosDialog.h"

#include <wx/app.h>
#include <wx/display.h>
#include <wx/settings.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/DialogPlacement.h"
#include "platform/Registry.h"

namespace {

// Answers -1 for an edge that is missing or is not a four-byte Dword. Negative edges survive the
// trip through the unsigned value: -8 is stored as 0xFFFFFFF8 and read back as -8.
int ReadEdge(const std::string& key, const char* name)
{
    const std::optional<CRegValue> value = GetRegistryStore().GetValue(key, name);
    if (!value || value->type != RegType::Dword || value->data.size() != 4)
        return -1;
    return static_cast<int32_t>(value->AsDword());
}

std::pair<std::string, CRegValue> Edge(const char* name, int edge)
{
    return {name, CRegValue::Dword(static_cast<uint32_t>(edge))};
}

} // namespace

CFixPosDialog::CFixPosDialog(wxWindow* parent, int id, const wxString& title, const std::string& className, long style)
    : wxDialog(parent, id, title, wxDefaultPosition, wxDefaultSize, style), m_className(className)
{
}

std::string CFixPosDialog::PositionKey(const std::string& className)
{
    return "Software\\Quellmark\\Korvane\\DlgPos\\class " + className;
}

void CFixPosDialog::RestorePosition()
{
    m_bPositionRestored = false;
    const std::string key = PositionKey(m_className);
    const bool sizable = HasFlag(wxRESIZE_BORDER);
    // A dialog without a resize border needs only its corner, so its stored right and bottom are
    // not read.
    const CRect remembered(ReadEdge(key, "Left"), ReadEdge(key, "Top"), sizable ? ReadEdge(key, "Right") : 0,
                           sizable ? ReadEdge(key, "Bottom") : 0);
    const wxSize size = GetSize();
    const wxRect screen = wxDisplay(0u).GetGeometry();
    int caption = wxSystemSettings::GetMetric(wxSYS_CAPTION_Y, this);
    if (caption < 0)
        caption = 0;
    CRect place;
    // wxRect's right and bottom are the last pixels inside, hence the + 1: a screen 1920 wide at 0
    // gives the right edge 1920.
    if (!ChooseRememberedRect(remembered, sizable, CSize(size.x, size.y),
                              CRect(screen.x, screen.y, screen.GetRight() + 1, screen.GetBottom() + 1), caption, place))
        return;
    SetSize(place.left, place.top, place.Width(), place.Height());
    m_bPositionRestored = true;
}

void CFixPosDialog::SavePosition()
{
    const wxRect rect = GetScreenRect();
    const std::string key = PositionKey(m_className);
    // One write of the store as the dialog closes, without flushes to the disk: the window
    // thread does not wait for the disk, and a place only has to outlive the program.
    GetRegistryStore().SetValues(key,
                                 {Edge("Top", rect.y), Edge("Left", rect.x), Edge("Bottom", rect.y + rect.height),
                                  Edge("Right", rect.x + rect.width)},
                                 false);
}

void CFixPosDialog::PlaceAtMainWindowCorner()
{
    wxWindow* main = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    if (!main || main == this)
        return;
    const wxPoint corner = main->ClientToScreen(wxPoint(main->GetClientSize().x, 0));
    // With a client area whose right edge is at 900 on the screen, a dialog 200 wide starts at
    // 700.
    Move(corner.x - GetSize().x, corner.y);
}

int CFixPosDialog::DoModal()
{
    // PrepareDialog runs first because restoring uses the dialog's size, which filling the
    // controls can change.
    PrepareDialog();
    RestorePosition();
    if (!m_bPositionRestored)
        PlaceByDefault();
    const int result = ShowModal();
    SavePosition();
    return result;
}
