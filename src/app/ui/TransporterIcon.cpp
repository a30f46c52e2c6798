#include "app/ui/TransporterIcon.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/icon.h>
#include <wx/menu.h>
#include <wx/taskbar.h>
#include <wx/utils.h>

#include <unistd.h>

#include <memory>

#include "app/AppSettings.h"
#include "app/Transporter.h"
#include "app/ui/MainFRM.h"
#include "foundation/AppUtil.h"
#include "platform/X11Transport.h"
#include "foundation/CommandIds.h"

namespace {

constexpr int kCopyCommand = ID_EDIT_COPY;

// The transporter menu: command and the mode it sets.
constexpr struct {
    int command;
    int mode;
    const char* text;
} kModeCommands[] = {
    {61527, 0, "Append to &Cursor"},
    {61528, 1, "Append to &Note"},
    {61524, 2, "Transport into &Selector"},
    {61525, 4, "Add to \"&Transported Data\" Topic"},
    {61526, 3, "Transport into Top of &Overview"},
};

// The three looks as strokes on white, in the order of TransporterLook: an arrow into a tray,
// an hourglass, a tick.
struct CLookStrokes
{
    unsigned char red, green, blue;
    int width;
    int count;
    int lines[4][4];
};
constexpr CLookStrokes kLookStrokes[] = {
    {0, 0, 128, 2, 4, {{8, 1, 8, 10}, {4, 6, 8, 10}, {12, 6, 8, 10}, {2, 14, 14, 14}}},
    {128, 96, 0, 2, 4, {{3, 2, 13, 2}, {3, 14, 13, 14}, {4, 3, 12, 13}, {12, 3, 4, 13}}},
    {0, 128, 0, 3, 2, {{2, 8, 6, 12}, {6, 12, 14, 3}}},
};

wxIcon LookIcon(TransporterLook look)
{
    const CLookStrokes& strokes = kLookStrokes[static_cast<int>(look)];
    wxBitmap bitmap(16, 16);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetPen(wxPen(wxColour(strokes.red, strokes.green, strokes.blue), strokes.width));
        for (int i = 0; i < strokes.count; ++i)
            dc.DrawLine(strokes.lines[i][0], strokes.lines[i][1], strokes.lines[i][2], strokes.lines[i][3]);
    }
    bitmap.SetMask(new wxMask(bitmap, *wxWHITE));
    wxIcon icon;
    icon.CopyFromBitmap(bitmap);
    return icon;
}

const char* LookTip(TransporterLook look)
{
    switch (look) {
    case TransporterLook::Waiting: return "Waiting for application to copy...";
    case TransporterLook::Done: return "Done!";
    default: return "Click here to transport the current selection to Korvane";
    }
}

class CX11Desktop : public ITransporterDesktop
{
public:
    bool Open() { return m_x11.Open(); }
    unsigned long GetActiveWindow() override { return m_x11.GetActiveWindow(); }
    unsigned long GetFocusWindow() override { return m_x11.GetFocusWindow(); }
    bool IsValidWindow(unsigned long window) override { return m_x11.IsValidWindow(window); }
    bool IsOwnWindow(unsigned long window) override { return m_x11.GetWindowProcess(window) == getpid(); }
    bool ActivateWindow(unsigned long window, unsigned long focus) override
    {
        return m_x11.ActivateWindow(window, focus);
    }
    bool SendCopyKeys() override { return m_x11.SendCopyKeys(100); }
    bool TakeClipboardChange() override { return m_x11.TakeClipboardChange(); }

private:
    CX11Transport m_x11;
};

class CProgramTransporter : public wxTaskBarIcon, public ITransporterUi
{
public:
    explicit CProgramTransporter(CMainFrame& frame)
        : m_frame(frame), m_transporter(m_desktop, *this, theAppSettings)
    {
    }
    bool Start()
    {
        if (!m_desktop.Open())
            return false;
        SetLook(TransporterLook::Normal);
        Bind(wxEVT_TASKBAR_MOVE, [this](wxTaskBarIconEvent&) { m_transporter.RememberSource(); });
        Bind(wxEVT_TASKBAR_LEFT_DOWN, [this](wxTaskBarIconEvent&) {
            m_transporter.RememberSource();
            m_transporter.StartCapture(time(nullptr));
        });
        for (const auto& entry : kModeCommands)
            Bind(wxEVT_MENU, [this, mode = entry.mode](wxCommandEvent&) {
                theAppSettings.transporterMode = mode;
                m_transporter.StartCapture(time(nullptr));
            }, entry.command);
        return true;
    }
    void EndWait(time_t now) { m_transporter.EndCaptureWait(now); }
    bool StartByHotKey(const std::function<void(std::function<void()>)>& afterKeysUp);
    void StartCapture() { m_transporter.StartCapture(time(nullptr)); }

    void SetLook(TransporterLook look) override { SetIcon(LookIcon(look), LookTip(look)); }
    void Beep() override { wxBell(); }
    void CopyOwnSelection() override { m_frame.PostCommand(kCopyCommand); }
    void BringMainWindowToFront() override { m_frame.BringToFront(); }
    bool IsKeyboardInWorkspace() override
    {
        for (wxWindow* at = wxWindow::FindFocus(); at; at = at->GetParent())
            if (at == m_frame.GetWorkspace())
                return true;
        return false;
    }

protected:
    // The menu remembers the source first: it takes the focus while it is open.
    wxMenu* CreatePopupMenu() override
    {
        m_transporter.RememberSource();
        auto* menu = new wxMenu;
        for (const auto& entry : kModeCommands) {
            menu->AppendCheckItem(entry.command, wxString::FromUTF8(entry.text));
            menu->Check(entry.command, theAppSettings.transporterMode == entry.mode);
        }
        return menu;
    }

private:
    CMainFrame& m_frame;
    CX11Desktop m_desktop;
    CTransporter m_transporter;
};

// User-interface thread only.
std::unique_ptr<CProgramTransporter> g_transporter;

} // namespace

void InstallTransporter(CMainFrame& frame)
{
    std::string reason;
    if (!IsX11TransportAvailable(reason)) {
        TraceOut("%s\n", reason.c_str());
        return;
    }
    if (!theAppSettings.showShooter || g_transporter)
        return;
    auto transporter = std::make_unique<CProgramTransporter>(frame);
    if (!transporter->Start()) {
        TraceOut("The transporter could not reach the X11 display.\n");
        transporter->Destroy();
        transporter.release();
        return;
    }
    g_transporter = std::move(transporter);
}

bool CProgramTransporter::StartByHotKey(const std::function<void(std::function<void()>)>& afterKeysUp)
{
    const unsigned long active = m_desktop.GetActiveWindow();
    if (!active)
        return false;
    m_transporter.SetSource(active, 0);
    if (m_desktop.IsOwnWindow(active))
        StartCapture();
    else
        afterKeysUp([] {
            if (g_transporter)
                g_transporter->StartCapture();
        });
    return true;
}

bool StartTransporterByHotKey(const std::function<void(std::function<void()>)>& afterKeysUp)
{
    return g_transporter && g_transporter->StartByHotKey(afterKeysUp);
}

void EndTransporterWait(time_t now)
{
    if (g_transporter)
        g_transporter->EndWait(now);
}

void RemoveTransporter()
{
    if (!g_transporter)
        return;
    g_transporter->RemoveIcon();
    g_transporter.release()->Destroy();
}

bool IsTransporterShown() { return g_transporter != nullptr; }
