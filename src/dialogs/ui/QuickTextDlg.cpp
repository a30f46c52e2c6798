/*
 * Runs the quick-text popup over a note view and the commands that start it. RunNoteQuickText lets
 * the quick-text functions edit the note first and opens the popup only when they offer a choice.
 * While it is open, the popup takes the keys itself, applies each to the note, then refreshes the
 * view, the list and its own position. Every way out goes through CloseOnce, and the view's popup
 * pointer keeps a second popup from opening over the same view.
 */
#include "dialogs/ui/QuickTextDlg.h"

#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include "app/AppSettings.h"
#include "dialogs/QuickText.h"
#include "document/DocData.h"
#include "platform/ui/WxText.h"
#include "views/DocViewCommands.h"
#include "views/DocViewHosts.h"
#include "views/ViewsHost.h"
#include "views/ui/DocView.h"

CQuickTextDialog::CQuickTextDialog(CDocView* view, CDocData* note, int32_t start, const std::string& prefix)
    : wxDialog(wxGetTopLevelParent(view), IDD, "Quick Text", wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE),
      m_prefix(prefix), m_note(note), m_start(start), m_view(view)
{
    m_list = new wxListBox(this, IDC_LIST, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_SINGLE | wxLB_HSCROLL);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_list, 1, wxEXPAND);
    SetSizer(sizer);
    SetClientSize(ConvertDialogToPixels(wxSize(204, 57)));
    Layout();
    FillList();
    PlaceAtCaret();
    view->SetQuickTextPopup(this);

    Bind(wxEVT_CHAR_HOOK, &CQuickTextDialog::OnCharHook, this);
    m_list->Bind(wxEVT_CHAR, &CQuickTextDialog::OnListChar, this);
    m_list->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OnOK(); });
    // Closing is put off with CallAfter so that the window is not raised away and destroyed inside
    // its own activation event.
    Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& event) {
        if (!event.GetActive())
            CallAfter([this] { CloseOnce(); });
        event.Skip();
    });
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { CloseOnce(); });
}

// CloseOnce clears the view's pointer before the window is really deleted, so the view may hold a
// newer popup by now; only a pointer to this one is reset. The weak reference gives null when the
// view has gone first.
CQuickTextDialog::~CQuickTextDialog()
{
    if (auto* view = dynamic_cast<CDocView*>(m_view.get()); view && view->GetQuickTextPopup() == this)
        view->SetQuickTextPopup(nullptr);
}

// Set replaces all lines, so the first is selected again each time and Enter has something to
// take.
void CQuickTextDialog::FillList()
{
    wxArrayString items;
    for (const std::string& text : SortedQuickTextMatches())
        items.Add(CodePageToWx(text));
    m_list->Set(items);
    if (!items.empty())
        m_list->SetSelection(0);
}

void CQuickTextDialog::PlaceAtCaret()
{
    auto* view = dynamic_cast<CDocView*>(m_view.get());
    if (!view)
        return;
    // The view must take in the last edit first, or the caret rectangle would belong to the old
    // text.
    view->OnUpdateView();
    const wxRect caret = view->GetCaretLineRect();
    const wxPoint at = view->ClientToScreen(caret.GetPosition());
    const wxSize size = GetSize();
    const wxSize screen = wxGetDisplaySize();
    int x = 0, y = 0;
    FitPopupToScreen(at.x, at.y, caret.height, size.x, size.y, screen.x, screen.y, x, y);
    Move(x, y);
}

void CQuickTextDialog::TypeChar(char character) { AfterEdit(TypeQuickTextChar(*m_note, m_prefix, character)); }

void CQuickTextDialog::Backspace() { AfterEdit(EraseQuickTextChar(*m_note, m_prefix, theAppSettings.quickText)); }

// The note shows the typed or erased character; the list follows the prefix while it stays open.
void CQuickTextDialog::AfterEdit(bool open)
{
    if (auto* view = dynamic_cast<CDocView*>(m_view.get()))
        view->OnUpdateView();
    if (!open) {
        CloseOnce();
        return;
    }
    // The matches may have changed and the caret has moved with the edit, so both the list and the
    // position are renewed.
    FillList();
    PlaceAtCaret();
}

void CQuickTextDialog::OnOK()
{
    // An Enter or double click that arrives during closing must not edit the note a second time.
    if (m_closing)
        return;
    const int chosen = m_list->GetSelection();
    const std::string text = chosen == wxNOT_FOUND ? std::string() : WxToCodePage(m_list->GetString(unsigned(chosen)));
    // With no line selected a null text is passed on, which keeps "nothing chosen" apart from an
    // empty choice.
    AcceptQuickText(*m_note, m_start, chosen == wxNOT_FOUND ? nullptr : &text);
    if (auto* view = dynamic_cast<CDocView*>(m_view.get()))
        view->OnUpdateView();
    CloseOnce();
}

// The hook sees keys before the focused list does. Skipped keys travel on and reach OnListChar as
// characters; without Skip neither typing nor the arrow keys would work.
void CQuickTextDialog::OnCharHook(wxKeyEvent& event)
{
    switch (event.GetKeyCode()) {
    case WXK_ESCAPE: CloseOnce(); return;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER: OnOK(); return;
    case WXK_BACK: Backspace(); return;
    default: event.Skip();
    }
}

void CQuickTextDialog::OnListChar(wxKeyEvent& event)
{
    const wxChar uc = event.GetUnicodeKey();
    // Keys without a character, such as the arrows, and Ctrl or Alt combinations stay with the
    // list.
    if (uc == WXK_NONE || event.ControlDown() || event.AltDown()) {
        event.Skip();
        return;
    }
    if (uc < ' ')
        return;
    const std::string bytes = WxToCodePage(wxString(uc));
    // TypeChar takes a single byte, so a character that converts to none or to several bytes only
    // beeps.
    if (bytes.size() == 1)
        TypeChar(bytes[0]);
    else
        wxBell();
}

void CQuickTextDialog::CloseOnce()
{
    // The first call sees 0 and goes on. Raising the frame below deactivates the popup, which
    // queues another call; that one sees 1 and returns.
    if (m_closing++)
        return;
    if (auto* view = dynamic_cast<CDocView*>(m_view.get())) {
        view->SetQuickTextPopup(nullptr);
        if (wxWindow* frame = wxGetTopLevelParent(view))
            frame->Raise();
        view->SetFocus();
    }
    Destroy();
}

namespace {

void RunNoteQuickText(CDocData* doc, int character)
{
    auto* view = dynamic_cast<CDocView*>(FindNoteLayout(doc));
    if (!view || view->GetQuickTextPopup()) {
        wxBell();
        return;
    }
    // The keys come through the view: it is the active pane while it has the keyboard.
    const bool active = view->HasFocus();
    std::string prefix;
    int32_t start = 0;
    const QuickTextOutcome outcome =
        character ? StartQuickText(*doc, active, theAppSettings.quickText, static_cast<char>(character), prefix, start)
                  : CompleteQuickText(*doc, active, theAppSettings.quickText, prefix, start);
    // Comes before the outcome is looked at, since the note may have been edited even when no
    // popup follows.
    view->OnUpdateView();
    if (outcome == QuickTextOutcome::Refused || outcome == QuickTextOutcome::NoMatch) {
        wxBell();
        return;
    }
    if (outcome != QuickTextOutcome::Offer)
        return;
    // The popup is not deleted here: it destroys itself in CloseOnce.
    auto* popup = new CQuickTextDialog(view, doc, start, prefix);
    popup->Show();
    // Without a window manager nothing gives a new window the keyboard.
    popup->CallAfter([popup] {
        popup->Raise();
        popup->GetList()->SetFocus();
    });
}

class CWxQuickText : public INoteQuickText
{
public:
    void RunQuickText(CDocData* doc, int character) override { RunNoteQuickText(doc, character); }
};

} // namespace

void InstallQuickText()
{
    // Static, so the installed pointer stays valid after this function returns.
    static CWxQuickText quickText;
    ViewsHost().quickText.Install(&quickText);
}
