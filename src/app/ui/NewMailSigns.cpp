// The new-mail signs of the main window: the notification-area icon 10 "New Mail" and the mail
// pane's red envelope, with their tips; a click on the icon opens the newest message.
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/icon.h>
#include <wx/taskbar.h>

#include "app/App.h"
#include "app/AppHost.h"
#include "app/AppInstall.h"
#include "app/ui/KvIcons.h"
#include "app/ui/MainFRM.h"
#include "app/ui/OurStatusBar.h"
#include "foundation/ui/WindowUtilWx.h"

namespace {

constexpr unsigned kMailIconId = 10;

// Null when there is no application object or when its top window is not the main frame.
CMainFrame* MainFrame() { return wxTheApp ? dynamic_cast<CMainFrame*>(wxTheApp->GetTopWindow()) : nullptr; }

const wxIcon& NewMailIcon()
{
    // Drawn once, on the first call, and kept; a static at file level would be built before
    // wxWidgets is ready to draw.
    static const wxIcon icon = [] {
        wxBitmap bitmap(16, 16, 32);
        {
            // The inner block ends the DC, which releases the bitmap before the icon is copied
            // from it.
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            DrawMailEnvelope(dc, wxColour(220, 20, 20));
        }
        wxIcon made;
        made.CopyFromBitmap(bitmap);
        return made;
    }();
    return icon;
}

class CWxNewMailSigns final : public INewMailSigns
{
public:
    void ShowNewMailSigns(bool on) override
    {
        CMainFrame* frame = MainFrame();
        if (!frame)
            return;
        // Connected before the icon is added, so that its first click already finds the handler.
        Connect(*frame);
        if (on)
            NotifyTrayIcon(NIM_ADD, kMailIconId, 0, &NewMailIcon(), "New Mail");
        else
            NotifyTrayIcon(NIM_DELETE, kMailIconId, 0, nullptr, std::string());
        if (XStatusBar* bar = frame->GetOurStatusBar()) {
            bar->SetPaneImage(PANE_MAIL, on ? 9 : 7);
            bar->SetPaneTip(PANE_MAIL, on ? "Click this icon to view unread e-mail messages."
                                          : "There are no new e-mail messages. Click this icon to receive local mail.");
            bar->Update();
        }
    }
    void MakeCurrent(CElementData& item) override { item.MakeCurrent(true, false, 0); }

private:
    void Connect(CMainFrame& frame)
    {
        // Binding the same frame twice would leave two handlers on it, so a frame already
        // connected is passed over.
        if (m_connected == &frame)
            return;
        m_connected = &frame;
        frame.Bind(
            wxEVT_MENU,
            [&frame](wxCommandEvent& event) {
                // Events of other icons or other mouse actions go on to further handlers; only a
                // left press on the mail icon is claimed, by the Skip(false) below.
                event.Skip();
                if (event.GetInt() != int(kMailIconId) || event.GetExtraLong() != long(wxEVT_TASKBAR_LEFT_DOWN))
                    return;
                event.Skip(false);
                // The window comes forward first, so the message opens with the main window
                // already visible.
                frame.BringToFront();
                if (CApp* app = GetApp())
                    app->NewMail().OpenNewMail();
            },
            kTrayNotifyEventId);
        // Destroy events of child windows also travel up to the frame, hence the test. Forgetting
        // the frame lets a later one be connected, even at the same address.
        frame.Bind(wxEVT_DESTROY, [this, &frame](wxWindowDestroyEvent& event) {
            if (event.GetWindow() == &frame)
                m_connected = nullptr;
            event.Skip();
        });
    }

    CMainFrame* m_connected = nullptr;
};

} // namespace

void InstallNewMailSigns()
{
    // Install is given this object's address, so it must live as long as the program; a plain
    // local would leave a dangling pointer.
    static CWxNewMailSigns signs;
    AppHost().newMailSigns.Install(&signs);
}
