#include "app/ui/PresentationDlg.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <memory>

#include "app/Presentation.h"
#include "app/ui/MainFRM.h"
#include "foundation/AppUtil.h"
#include "foundation/CommandIds.h"
#include "foundation/FoundationHost.h"
#include "foundation/Messages.h"
#include "topics/CollData.h"
#include "platform/ui/WxDialogButtons.h"

namespace {

// User-interface thread only.
std::function<int(CPresentationStart&)> g_startHook;

constexpr int kPresentationTimerId = 61542;
constexpr int kGap = 6;

// The running presentation's timer and window, on the main window.
class CPresentationController
{
public:
    explicit CPresentationController(CMainFrame& frame) : m_frame(frame), m_timer(&frame, kPresentationTimerId)
    {
        frame.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnTimer(); }, kPresentationTimerId);
    }

    void OnCommand()
    {
        CPresentation& presentation = GetPresentation();
        if (presentation.IsRunning()) {
            Stop();
            return;
        }
        if (!presentation.PreparePresentation(CElementData::CurrentElement)) {
            FoundationHost().messages.Get().ShowMessage("There are no items to start the presentation with.\n", Msg::Ok);
            return;
        }
        const bool start = presentation.AskPresentationOptions([this](CPresentationOptions& options) {
            CPresentationStart dialog(&m_frame, options);
            return dialog.RunModal() == wxID_OK;
        });
        if (!start)
            return;
        CElementData* first = presentation.NextPresentationItem(true);
        presentation.SetPresentationRunning(true);
        if (presentation.IsPresentationAutomatic())
            m_timer.Start(presentation.GetPresentationTimeout() * 1000);
        else
            ShowWindow(true);
        Show(first);
    }

    bool IsEnabled() const
    {
        if (GetPresentation().IsRunning())
            return true;
        CElementData* current = CElementData::CurrentElement;
        if (IsDocDatabaseOrImage(current))
            return true;
        auto* topic = dynamic_cast<CCollectionData*>(current);
        return topic && topic->GetChildCount() > 0;
    }

    void Step(bool forward)
    {
        CPresentation& presentation = GetPresentation();
        if (!(forward ? presentation.CanGoNext() : presentation.CanGoPrevious()))
            return;
        if (CElementData* item = presentation.NextPresentationItem(forward))
            Show(item);
    }

    void Stop()
    {
        CPresentation& presentation = GetPresentation();
        m_timer.Stop();
        presentation.SetPresentationRunning(false);
        ShowWindow(false);
        presentation.UnpinPresentationItems();
    }

private:
    void OnTimer()
    {
        CPresentation& presentation = GetPresentation();
        if (presentation.IsPresentationPaused() || !presentation.CanGoNext())
            return;
        if (CElementData* item = presentation.NextPresentationItem(true))
            Show(item);
        else
            m_frame.PostCommand(ID_START_PRESENTATION);
    }
    void Show(CElementData* item)
    {
        if (item) {
            item->MakeCurrent(true, false, 0);
            item->EnterEditMode();
        }
        if (m_window)
            m_window->UpdateButtons();
    }
    void ShowWindow(bool show)
    {
        if (show && !m_window)
            m_window = new CPresentationDlg(&m_frame, [this](int button) {
                if (button == CPresentationDlg::IDC_STOP)
                    m_frame.PostCommand(ID_START_PRESENTATION);
                else
                    Step(button == CPresentationDlg::IDC_NEXT);
            });
        if (!m_window)
            return;
        m_window->Show(show);
        if (show)
            m_window->UpdateButtons();
    }

    CMainFrame& m_frame;
    wxTimer m_timer;
    CPresentationDlg* m_window = nullptr; // kept once made; the main window owns it
};

std::unique_ptr<CPresentationController> g_controller;

} // namespace

CPresentationStart::CPresentationStart(wxWindow* parent, CPresentationOptions& options)
    : wxDialog(parent, IDD, "Start Presentation"), m_options(options)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* manual = new wxRadioButton(this, IDC_MANUAL, "Show next  item manually", wxDefaultPosition, wxDefaultSize,
                                     wxRB_GROUP);
    auto* automatic = new wxRadioButton(this, IDC_AUTOMATIC, "Show next item automatically after");
    auto* seconds = new wxSpinCtrl(this, IDC_SECONDS, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                   wxSP_ARROW_KEYS, 1, 3600, options.timeout < 1 ? 10 : options.timeout);
    auto* cycle = new wxCheckBox(this, IDC_CYCLE, "Automatically restart Presentation when finished");
    manual->SetValue(!options.automatic);
    automatic->SetValue(options.automatic);
    cycle->SetValue(options.cycle);
    seconds->Enable(options.automatic);
    sizer->Add(manual, 0, wxALL, kGap);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(automatic, 0, wxALIGN_CENTER_VERTICAL);
    row->Add(seconds, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, kGap);
    row->Add(new wxStaticText(this, wxID_ANY, "seconds"), 0, wxLEFT | wxALIGN_CENTER_VERTICAL, kGap);
    sizer->Add(row, 0, wxALL, kGap);
    sizer->Add(cycle, 0, wxALL, kGap);
    sizer->Add(NewOkCancelRow(this, {.okText = "&Start", .cancelText = "&Cancel"}), 0, wxALIGN_RIGHT | wxALL, kGap);
    SetSizerAndFit(sizer);
    auto enableSeconds = [automatic, seconds](wxCommandEvent&) { seconds->Enable(automatic->GetValue()); };
    manual->Bind(wxEVT_RADIOBUTTON, enableSeconds);
    automatic->Bind(wxEVT_RADIOBUTTON, enableSeconds);
    CentreOnParent();
}

void CPresentationStart::SetShowHook(std::function<int(CPresentationStart&)> hook) { g_startHook = std::move(hook); }

int CPresentationStart::RunModal()
{
    if (g_startHook) {
        const int answer = g_startHook(*this);
        if (answer == wxID_OK)
            TransferDataFromWindow();
        return answer;
    }
    return ShowModal();
}

bool CPresentationStart::TransferDataFromWindow()
{
    m_options.automatic = static_cast<wxRadioButton*>(FindWindow(IDC_AUTOMATIC))->GetValue();
    m_options.cycle = static_cast<wxCheckBox*>(FindWindow(IDC_CYCLE))->GetValue();
    if (m_options.automatic)
        m_options.timeout = static_cast<wxSpinCtrl*>(FindWindow(IDC_SECONDS))->GetValue();
    return true;
}

CPresentationDlg::CPresentationDlg(wxWindow* parent, std::function<void(int command)> onButton)
    : wxDialog(parent, IDD, "Presentation", wxDefaultPosition, wxDefaultSize, wxCAPTION | wxSTAY_ON_TOP)
{
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    m_prev = new wxButton(this, IDC_PREV, "<< Prev");
    m_next = new wxButton(this, IDC_NEXT, "Next >>");
    auto* stop = new wxButton(this, IDC_STOP, "Stop");
    for (wxButton* button : {m_prev, m_next, stop}) {
        sizer->Add(button, 0, wxALL, kGap);
        button->Bind(wxEVT_BUTTON, [onButton](wxCommandEvent& e) { onButton(e.GetId()); });
    }
    SetSizerAndFit(sizer);
    SetEscapeId(wxID_NONE);
    if (parent) {
        const wxRect area = parent->GetScreenRect();
        Move(area.GetRight() - GetSize().x - 20, area.GetBottom() - GetSize().y - 40);
    }
}

void CPresentationDlg::UpdateButtons()
{
    m_prev->Enable(GetPresentation().CanGoPrevious());
    m_next->Enable(GetPresentation().CanGoNext());
}

void AddPresentationCommand(CMainFrame& frame)
{
    g_controller = std::make_unique<CPresentationController>(frame);
    frame.Bind(wxEVT_DESTROY, [&frame](wxWindowDestroyEvent& event) {
        if (event.GetWindow() == &frame)
            g_controller.reset();
        event.Skip();
    });
    frame.SetCommandHandler(
        ID_START_PRESENTATION, [] { g_controller->OnCommand(); },
        [](wxUpdateUIEvent& event) { event.Enable(g_controller && g_controller->IsEnabled()); });
}

bool OnPresentationKey(int keyCode)
{
    if (!g_controller || !GetPresentation().IsRunning())
        return false;
    if (keyCode == WXK_PAUSE) {
        GetPresentation().TogglePause();
        return true;
    }
    if (keyCode == WXK_ESCAPE) {
        if (auto* frame = dynamic_cast<CMainFrame*>(wxTheApp->GetTopWindow()))
            frame->PostCommand(ID_START_PRESENTATION);
        return true;
    }
    return false;
}
