/*
 * Shows a modeless window that lists tasks and displays the instructions for the selected one.
 * ShowStartupGuide creates the single instance and records it in theStartupGuide, which is cleared
 * on closing and in the destructor. The controls have no sizer: LayoutControls places them from
 * the character size on every resize. The check box writes its setting as soon as it is toggled,
 * and the window position is saved on closing.
 */
#include "dialogs/ui/StartupGuide.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "app/AppSettings.h"
#include "app/ui/KvIcons.h"
#include "dialogs/StartupGuideTasks.h"
#include "foundation/HelpTopic.h"

namespace {

// The open guide, or null; it does not own the window, which wx destroys.
CdBasics* theStartupGuide = nullptr;

// Turns "\r\n" into the "\n" that wx text controls use for a line break.
wxString WithLineEnds(const char* text)
{
    wxString shown(text);
    shown.Replace("\r\n", "\n");
    return shown;
}

} // namespace

CdBasics::CdBasics(wxWindow* parent)
    : CFixPosDialog(parent, IDD, "Startup Guide", "CdBasics",
                    wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMINIMIZE_BOX)
{
    SetHelpTopic(kHelpTopic);
    wxIcon icon;
    icon.CopyFromBitmap(ProgramIconBitmap());
    SetIcon(icon);
    m_taskLabel = new wxStaticText(this, wxID_ANY, "What you want to do");
    m_tasks = new wxListBox(this, IDC_TASKS);
    for (const CGuideTask& task : kGuideTasks)
        m_tasks->Append(task.task);
    m_howLabel = new wxStaticText(this, wxID_ANY, "How to do it");
    m_how = new wxTextCtrl(this, IDC_HOW, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                           wxTE_MULTILINE | wxTE_READONLY);
    m_dontShow = new wxCheckBox(this, IDC_DONT_SHOW, "Don't show again");
    // The box is the inverse of the setting: showBasics true leaves it unchecked.
    m_dontShow->SetValue(!theAppSettings.showBasics);
    m_moreHelp = new wxButton(this, IDC_MORE_HELP, "Get more detailed &help ...");
    const wxSize base(GetCharWidth(), GetCharHeight());
    // Sizes are in characters. At 8 by 16 pixels the smallest client area is 186 by 160 and the
    // first one 480 by 416.
    SetMinClientSize(wxSize(93 * base.x / 4, 10 * base.y));
    SetClientSize(wxSize(60 * base.x, 26 * base.y));
    // Selecting from code sends no list box event, so the text is filled by the call below.
    m_tasks->SetSelection(0);
    ShowInstructions();

    m_tasks->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { ShowInstructions(); });
    m_dontShow->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { theAppSettings.showBasics = !m_dontShow->GetValue(); });
    // The guide stays open beside other windows, which set topics of their own meanwhile.
    m_moreHelp->Bind(wxEVT_BUTTON, [](wxCommandEvent&) {
        SetHelpTopic(kHelpTopic);
        ShowHelpTopic();
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        // A minimized window has no useful client size to lay out for.
        if (!IsIconized())
            LayoutControls();
    });
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { OnClose(); });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnClose(); }, wxID_CANCEL);
    // Escape closes the guide as its close box does: it has no Cancel button for wx to press.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE && !event.HasAnyModifiers())
            OnClose();
        else
            event.Skip();
    });
    LayoutControls();
}

CdBasics::~CdBasics()
{
    // Covers the case where the guide is destroyed without OnClose, as when its parent goes.
    if (theStartupGuide == this)
        theStartupGuide = nullptr;
}

void CdBasics::Open()
{
    // The default place is used only when no saved position was restored, and both come before
    // Show so that the window does not jump.
    RestorePosition();
    if (!m_bPositionRestored)
        PlaceByDefault();
    Show();
}

void CdBasics::PlaceByDefault() { PlaceAtMainWindowCorner(); }

// Stacks the controls downwards, with y as the running top edge. With characters of 8 by 16 and a
// client area of 480 by 416, the list starts at 34 and rest is 326; the text gets 108 and the list
// 218, the text starts at 276 and the button row at 388.
void CdBasics::LayoutControls()
{
    const int u = GetCharWidth();
    const int v = GetCharHeight();
    const wxSize client = GetClientSize();
    const int margin = 3 * u / 4;
    const int width = std::max(0, client.x - 2 * margin);
    int y = 3 * v / 8 + v / 2;
    m_taskLabel->SetSize(margin, y, width, v);
    y += 10 * v / 8;
    // Sets aside 28/8 of a line height for what is not list or text: the second label, two gaps
    // and the button row.
    const int rest = std::max(0, client.y - y - 28 * v / 8);
    // The text keeps the height its scroll bar needs, which GTK requires.
    const int textHeight = std::max(3 * v, rest / 3);
    const int listHeight = std::max(3 * v, rest - textHeight);
    m_tasks->SetSize(margin, y, width, listHeight);
    y += listHeight + v / 4;
    m_howLabel->SetSize(margin, y, width, 10 * v / 8);
    y += 10 * v / 8;
    m_how->SetSize(margin, y, width, textHeight);
    y += textHeight + v / 4;
    const wxSize check = m_dontShow->GetBestSize();
    const wxSize button = m_moreHelp->GetBestSize();
    // Centres the check box on the taller or shorter button beside it.
    m_dontShow->SetSize(margin, y + (button.y - check.y) / 2, check.x, check.y);
    m_moreHelp->SetSize(margin + width - button.x, y, button.x, button.y);
}

void CdBasics::ShowInstructions()
{
    const int task = m_tasks->GetSelection();
    // No selection gives -1, which empties the text.
    m_how->SetValue(task >= 0 && task < kGuideTaskCount ? WithLineEnds(kGuideTasks[task].instructions) : wxString());
}

void CdBasics::OnClose()
{
    SavePosition();
    // Cleared at once because Destroy may delete a top-level window later; ShowStartupGuide can
    // then open a new guide in the meantime. The destructor's comparison keeps the old window from
    // clearing the new pointer.
    if (theStartupGuide == this)
        theStartupGuide = nullptr;
    Destroy();
}

CdBasics* GetStartupGuide() { return theStartupGuide; }

void ShowStartupGuide()
{
    // An open guide is left as it is, neither raised nor moved.
    if (theStartupGuide)
        return;
    // A child of the main window, so that it goes when the program ends.
    theStartupGuide = new CdBasics(wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
    theStartupGuide->Open();
}
