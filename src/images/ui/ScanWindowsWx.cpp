// The windows of scanning: the source list, the options dialog built from the source's option
// descriptors (mode, resolution, scan area), the progress window with Cancel, and the commands.
#include "images/ui/ScanCommands.h"

#include <wx/button.h>
#include <wx/choicdlg.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <cmath>
#include <memory>

#include "app/AppSettings.h"
#include "app/ui/MainFRM.h"
#include "foundation/AppUtil.h"
#include "foundation/CommandIds.h"
#include "foundation/Messages.h"
#include "images/ImagesHost.h"
#include "images/ScanEngine.h"
#include "images/ui/ImgQualityDlg.h"
#include "platform/ui/WxText.h"

namespace {

constexpr unsigned kStopIcon = 16;

// User-interface thread only.
wxWindow* g_frame = nullptr;

// The dialogs' owner: the main window.
wxWindow* TopWindow() { return g_frame; }

wxString Wx(const std::string& text) { return CodePageToWx(text); }

// One control of the options dialog and the option it sets.
struct COptionControl {
    // Exactly one of choice and number is set: choice when values is not empty, number otherwise.
    // initial is the source's value when the dialog opened.
    std::string name;
    wxChoice* choice = nullptr;
    wxTextCtrl* number = nullptr;
    std::vector<std::string> values; // of the choice
    std::string initial;
};

// The order of the rows and also the order in which OnScan sets them, so mode is set before the
// resolution and the scan area that may depend on it.
const char* kOptionNames[] = {"source", "mode", "depth", "resolution", "tl-x", "tl-y", "br-x", "br-y"};

// The leading space lets the text follow the title directly: "Resolution" with unit 4 becomes
// "Resolution (dpi)". Other units add nothing.
std::string UnitText(int unit)
{
    switch (unit) {
    case 1: return " (pixels)";
    case 3: return " (mm)";
    case 4: return " (dpi)";
    case 5: return " (%)";
    default: return "";
    }
}

std::string NumberText(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", value);
    std::string out = text;
    // Cuts trailing zeros, then a bare point: 300 goes from "300.0000" to "300." to "300", and
    // 215.9 from "215.9000" to "215.9". The loop stops at the point, so the zeros of 300 itself
    // stay.
    while (out.back() == '0')
        out.pop_back();
    if (out.back() == '.')
        out.pop_back();
    return out;
}

// The source's options that a scan needs, as the source describes them.
class CScanOptionsDlg : public wxDialog
{
public:
    enum { kScanButton = wxID_OK };

    CScanOptionsDlg(wxWindow* parent, CScanDevice& device)
        : wxDialog(parent, wxID_ANY, "Scan - " + Wx(device.GetName())), m_device(device)
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        auto* grid = new wxFlexGridSizer(2, 6, 8);
        for (const char* name : kOptionNames) {
            CScanOption option;
            // An option gets a row only if the source has it, it is active and it can be set.
            if (!device.FindOption(name, option) || !option.active || !option.settable)
                continue;
            COptionControl control;
            control.name = name;
            device.GetOption(name, control.initial);
            const std::string title = (option.title.empty() ? option.name : option.title) + UnitText(option.unit) + ":";
            if (option.constraint == CScanOption::StringList) {
                control.values = option.strings;
            } else if (option.constraint == CScanOption::WordList) {
                for (double word : option.words)
                    control.values.push_back(NumberText(word));
            } else if (option.constraint != CScanOption::Range ||
                       (option.type != CScanOption::Int && option.type != CScanOption::Fixed)) {
                // An option without a list gets a row just when it is an Int or Fixed range, whose
                // value the user types in.
                continue;
            }
            grid->Add(new wxStaticText(this, wxID_ANY, Wx(title)), 0, wxALIGN_CENTER_VERTICAL);
            if (!control.values.empty()) {
                control.choice = new wxChoice(this, wxID_ANY);
                control.choice->SetName(Wx(control.name));
                for (const std::string& value : control.values)
                    control.choice->Append(Wx(value));
                // Compared as text, so a word-list value matches when the source reports it in
                // NumberText's form. If none matches, the first entry is selected; it then differs
                // from initial, and OnScan sends it: with 75, 150, 300 and an initial 200, Scan
                // sets 75.
                const auto found = std::find(control.values.begin(), control.values.end(), control.initial);
                control.choice->SetSelection(found == control.values.end() ? 0 : int(found - control.values.begin()));
                grid->Add(control.choice, 1, wxEXPAND);
            } else {
                control.number = new wxTextCtrl(this, wxID_ANY, Wx(control.initial), wxDefaultPosition, wxSize(120, -1));
                control.number->SetName(Wx(control.name));
                control.number->SetToolTip(Wx(NumberText(option.minimum) + " - " + NumberText(option.maximum)));
                grid->Add(control.number, 1, wxEXPAND);
            }
            m_controls.push_back(std::move(control));
        }
        sizer->Add(grid, 1, wxALL | wxEXPAND, 10);
        auto* buttons = new wxBoxSizer(wxHORIZONTAL);
        auto* scan = new wxButton(this, kScanButton, "&Scan");
        scan->SetDefault();
        buttons->Add(scan);
        buttons->Add(new wxButton(this, wxID_CANCEL, "&Cancel"), 0, wxLEFT, 8);
        sizer->Add(buttons, 0, wxALL | wxALIGN_RIGHT, 10);
        SetSizerAndFit(sizer);
        scan->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnScan(); });
        CentreOnParent();
    }

private:
    // Sends the changed values to the source in row order and closes when none is refused. At a
    // refusal the source's message is shown and the dialog stays open; options set before it stay
    // set.
    void OnScan()
    {
        for (const COptionControl& control : m_controls) {
            std::string value;
            if (control.choice) {
                const int index = control.choice->GetSelection();
                if (index < 0 || index >= int(control.values.size()))
                    continue;
                value = control.values[std::size_t(index)];
            } else {
                value = WxToCodePage(control.number->GetValue());
            }
            // An untouched option is not sent, so the source keeps its own value for it.
            if (value == control.initial)
                continue;
            std::string error;
            // An option that an earlier one switched off is left as the source made it.
            CScanOption option;
            if (!m_device.FindOption(control.name, option) || !option.active)
                continue;
            if (!m_device.SetOption(control.name, value, error)) {
                SafeMessageBox(error, kStopIcon);
                return;
            }
        }
        EndModal(wxID_OK);
    }

    CScanDevice& m_device;
    std::vector<COptionControl> m_controls;
};

// "Scanning image ..." with the running frame's progress and Cancel.
class CScanProgressWnd : public wxDialog
{
public:
    // Cancel and closing just ask the engine to stop; the window goes when ScanEnded calls
    // EndProgress. The engine is held by reference.
    explicit CScanProgressWnd(wxWindow* parent, CScanEngine& engine)
        : wxDialog(parent, wxID_ANY, "Scanning", wxDefaultPosition, wxDefaultSize, wxCAPTION), m_engine(engine)
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(new wxStaticText(this, wxID_ANY, "Scanning image ..."), 0, wxALL, 10);
        m_gauge = new wxGauge(this, wxID_ANY, 100, wxDefaultPosition, wxSize(260, -1));
        sizer->Add(m_gauge, 0, wxLEFT | wxRIGHT | wxEXPAND, 10);
        auto* cancel = new wxButton(this, wxID_CANCEL, "&Cancel");
        sizer->Add(cancel, 0, wxALL | wxALIGN_RIGHT, 10);
        SetSizerAndFit(sizer);
        cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_engine.CancelScan(); });
        // The close is vetoed where wx allows it, so the window stays up until the engine reports
        // the end.
        Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
            if (event.CanVeto())
                event.Veto();
            m_engine.CancelScan();
        });
        // Polls the engine ten times a second. A negative percentage means that the progress is
        // not known, so the gauge just moves.
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            const int percent = m_engine.GetProgressPercent();
            if (percent < 0)
                m_gauge->Pulse();
            else
                m_gauge->SetValue(percent);
        });
        m_timer.Start(100);
        CentreOnParent();
    }
    ~CScanProgressWnd() override { m_timer.Stop(); }

private:
    CScanEngine& m_engine;
    wxGauge* m_gauge = nullptr;
    wxTimer m_timer;
};

// Answers what scanning asks of the user; InstallScanCommands installs it into ImagesHost. The
// questions are modal, while the progress window is modeless, so ScanStarted returns with the
// window still up.
class CWxScanWindows final : public IScanWindows
{
public:
    int ChooseSource(const std::vector<CScanSourceInfo>& sources, const std::string& current) override
    {
        if (sources.empty()) {
            SafeMessageBox("No scanner was found.", 48);
            return -1;
        }
        wxArrayString names;
        int selected = 0;
        // The list is filled in the order of sources, so the selection is also an index into
        // sources. When current is not among them, the first is preselected.
        for (std::size_t i = 0; i < sources.size(); ++i) {
            const CScanSourceInfo& s = sources[i];
            names.Add(Wx(s.name + "  (" + s.vendor + " " + s.model + ", " + s.type + ")"));
            if (s.name == current)
                selected = int(i);
        }
        wxSingleChoiceDialog dialog(TopWindow(), "Sources:", "Select Source", names);
        dialog.SetSelection(selected);
        return dialog.ShowModal() == wxID_OK ? dialog.GetSelection() : -1;
    }
    bool EditOptions(CScanDevice& device) override
    {
        CScanOptionsDlg dialog(TopWindow(), device);
        return dialog.ShowModal() == wxID_OK;
    }
    bool ConfirmQuality(int& quality) override
    {
        // With no settings passed the dialog works on theAppSettings, so OK also changes the
        // stored default. On Cancel quality is left as it was.
        CImgQualityDlg dialog(TopWindow());
        if (dialog.DoModal() != wxID_OK)
            return false;
        quality = dialog.m_quality;
        return true;
    }
    void ScanStarted(CScanEngine& engine) override
    {
        // Removes a window left from an earlier scan, so at most one is tracked.
        EndProgress();
        m_progress = new CScanProgressWnd(TopWindow(), engine);
        m_progress->Show();
    }
    void ScanEnded(CScanEngine&) override { EndProgress(); }
    void EndProgress()
    {
        // Destroy lets wx delete the window after its pending events, which a plain delete would
        // not wait for. With the pointer cleared, a second call does nothing.
        if (m_progress)
            m_progress->Destroy();
        m_progress = nullptr;
    }

private:
    CScanProgressWnd* m_progress = nullptr;
};

CWxScanWindows g_windows;
std::unique_ptr<CScanEngine> g_engine;

} // namespace

CScanEngine* GetMainScanEngine() { return g_engine.get(); }

void InstallScanCommands(CMainFrame& frame)
{
    // The frame and the windows are in place before the engine is made, so dialogs it asks for
    // have an owner.
    g_frame = &frame;
    ImagesHost().scanning.Install(&g_windows);
    // The engine object is made even with scanning off, so that the options page can load it
    // later.
    g_engine = std::make_unique<CScanEngine>();
    if (theAppSettings.scannerEnable)
        g_engine->Create();
    // The dialogs open once the menu that chose the command has closed.
    frame.SetCommandHandler(
        ID_SCAN_SELECT_SOURCE,
        [&frame] {
            // The engine is tested when the queued call runs, as it may be gone by then.
            frame.CallAfter([] {
                if (g_engine)
                    g_engine->SelectSource();
            });
        },
        [](wxUpdateUIEvent& event) {
            // Needs a loaded engine and no running scan; the scan command below needs a known
            // source instead.
            event.Enable(theAppSettings.scannerEnable && g_engine && g_engine->IsLoaded() && !g_engine->IsScanning());
        });
    frame.SetCommandHandler(
        ID_SCAN_FROM_SCANNER,
        [&frame] {
            LogUserAction("Get Image from a scanner");
            frame.CallAfter([] {
                if (g_engine)
                    g_engine->Acquire();
            });
        },
        [](wxUpdateUIEvent& event) {
            event.Enable(theAppSettings.scannerEnable && g_engine && g_engine->IsSourceKnown() && !g_engine->IsScanning());
        });
    // Quitting ends a running scan first; the engine goes with the window.
    frame.Bind(wxEVT_CLOSE_WINDOW, [](wxCloseEvent& event) {
        if (g_engine)
            g_engine->CancelScan();
        // Without Skip the frame's own close handling would not run and the window would stay
        // open.
        event.Skip();
    });
    frame.Bind(wxEVT_DESTROY, [&frame](wxWindowDestroyEvent& event) {
        event.Skip();
        // Destroy events of child windows reach the frame too; without this test the first child
        // to go would end the engine.
        if (event.GetWindow() != &frame)
            return;
        g_windows.EndProgress();
        // The windows are uninstalled after the engine has ended, so calls it makes on the way out
        // still reach them.
        g_engine.reset();
        g_frame = nullptr;
        ImagesHost().scanning.Uninstall();
    });
}
