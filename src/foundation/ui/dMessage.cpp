/*
 * Runs a modal message box whose size follows from its text and buttons. The constructors create
 * the icon, the label and all button slots, with the buttons hidden; callers then set the public
 * fields and add buttons, and DoModal measures, places and shows everything. A click passes
 * through OnButton, which may keep the box open, while Escape and the close box end it directly.
 * The live boxes and the show hook are shared by all boxes, without locking.
 */
#include "foundation/ui/dMessage.h"

#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <algorithm>
#include <vector>

#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "foundation/ui/WindowUtilWx.h"
#include "platform/ui/WxText.h"

namespace {

// Boxes are made and destroyed in nested order on the user-interface thread.
std::vector<dlgMessage*> g_liveBoxes;
// DoModal hands this variable on by reference and the deferred call reads it again, so clearing it
// in between cancels the hook.
std::function<void(dlgMessage&)> g_showHook;

// The main window's client rectangle caps the message width; the screen without one.
int ReferenceWidth(const wxWindow* box)
{
    wxWindow* main = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    if (main && main != box && !main->IsBeingDeleted()) {
        const wxSize client = main->GetClientSize();
        // A main window without any client area falls through to the screen width.
        if (client.x > 0 || client.y > 0)
            return client.x;
    }
    return wxGetDisplaySize().x;
}

} // namespace

CMessageTextSize MeasureMessageLabel(wxWindow* box, wxStaticText* label, const std::string& text)
{
    wxClientDC dc(box);
    dc.SetFont(box->GetFont());
    // Pieces are converted before they are measured, so the widths are those of the text as
    // displayed and not of its code page bytes.
    const auto extent = [&dc](const std::string& piece) { return dc.GetTextExtent(CodePageToWx(piece)).x; };
    CMessageTextSize size = MeasureMessageText(text, ReferenceWidth(box), dc.GetCharHeight(), extent);
    // The label shows the lines broken here; its own size is what it needs on screen.
    label->SetLabel(CodePageToWx(size.wrapped));
    label->InvalidateBestSize();
    const wxSize shown = label->GetBestSize();
    // The label may need more than the device context measured: with 300 measured and a best width
    // of 306, the box reserves 306. An empty message gets no height, whatever the label reports.
    size.width = std::max(size.width, shown.x);
    size.height = size.wrapped.empty() ? 0 : shown.y;
    return size;
}

// An unknown id leaves the bitmap untouched. A known id can still give false, when the art
// provider has no picture for it.
bool LoadSystemIcon(int iconId, wxBitmap& bitmap)
{
    wxArtID art;
    switch (iconId) {
    case Msg::IdiHand: art = wxART_ERROR; break;
    case Msg::IdiQuestion: art = wxART_QUESTION; break;
    case Msg::IdiExclamation: art = wxART_WARNING; break;
    case Msg::IdiAsterisk: art = wxART_INFORMATION; break;
    default: return false;
    }
    bitmap = wxArtProvider::GetBitmap(art, wxART_MESSAGE_BOX, wxSize(32, 32));
    return bitmap.IsOk();
}

dlgMessage::dlgMessage(wxWindow* parent, bool rightAligned) : wxDialog(parent, IDD, "Message")
{
    Build(rightAligned);
}

dlgMessage::dlgMessage(bool rightAligned) : wxDialog(nullptr, IDD, "Message") { Build(rightAligned); }

dlgMessage::dlgMessage(int templateId, wxWindow* parent, bool rightAligned) : wxDialog(parent, templateId, "Message")
{
    Build(rightAligned);
}

dlgMessage::~dlgMessage()
{
    // Drops the last entry without looking for this box, which holds only while boxes are
    // destroyed in the reverse order of their making.
    if (!g_liveBoxes.empty())
        g_liveBoxes.pop_back();
}

void dlgMessage::Build(bool rightAligned)
{
    m_rightAligned = rightAligned;
    m_iconControl = new wxStaticBitmap(this, IDC_ICON, wxNullBitmap, wxDefaultPosition, wxSize(32, 32));
    // wxST_NO_AUTORESIZE keeps the label from resizing itself when its text is set; Prepare gives
    // it its rectangle.
    m_text = new wxStaticText(this, IDC_MESSAGE, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                              wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
    // The ids run on from IDC_BUTTON1, so OnButton gets the slot from the id: 468 - 466 is slot 2.
    // Slots that AddButton never fills stay hidden.
    for (int i = 0; i < MaxButtons; ++i) {
        m_slots[i].button = new wxButton(this, IDC_BUTTON1 + i, wxEmptyString);
        m_slots[i].button->Hide();
        Bind(wxEVT_BUTTON, &dlgMessage::OnButton, this, IDC_BUTTON1 + i);
    }
    Bind(wxEVT_CHAR_HOOK, &dlgMessage::OnCharHook, this);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { EndModal(Msg::IdCancel); });
    g_liveBoxes.push_back(this);
}

void dlgMessage::AddButton(const std::string& caption, int commandId, bool isDefault, ButtonCallback callback, int data)
{
    if (m_count >= MaxButtons)
        return;
    Slot& slot = m_slots[m_count];
    slot.caption = caption;
    slot.commandId = commandId;
    if (callback) {
        slot.callback = std::move(callback);
        slot.data = data;
    }
    if (isDefault)
        m_default = m_count;
    ++m_count;
}

// Null for an unfilled slot too, although its hidden button exists.
wxButton* dlgMessage::GetButton(int index) const
{
    return index >= 0 && index < m_count ? m_slots[index].button : nullptr;
}

void dlgMessage::SetShowHook(std::function<void(dlgMessage&)> hook) { g_showHook = std::move(hook); }

void dlgMessage::EnterBlock()
{
    if (!g_liveBoxes.empty() && g_liveBoxes.back()->IsShown())
        g_liveBoxes.back()->Hide();
}

void dlgMessage::LeaveBlock()
{
    if (!g_liveBoxes.empty() && g_liveBoxes.back()->IsModal())
        g_liveBoxes.back()->Show();
}

void dlgMessage::Prepare()
{
    // Without keyboard answers the buttons refuse the focus and none becomes the default for
    // Enter. OnCharHook does not look at this flag.
    if (!m_keyboardAnswers)
        for (Slot& slot : m_slots)
            slot.button->SetCanFocus(false);

    wxBitmap icon;
    // Zero asks for no icon and is not reported; an id that yields no bitmap is. Either way the
    // icon control is hidden.
    if (m_icon && !LoadSystemIcon(m_icon, icon))
        ReportAssertFailure("dMessage", 157);
    m_iconControl->SetBitmap(icon);
    m_iconControl->Show(icon.IsOk());

    // The extra controls must exist before GetExtraSize asks for their size below.
    InitExtraControls();

    CMessageBoxInput in;
    in.text = MeasureMessageLabel(this, m_text, m_message);
    // Dialog units are a quarter of the average character width and an eighth of its height, so
    // (4, 8) is one character cell: 7 by 15 pixels for a font of that size.
    const wxPoint units = ConvertDialogToPixels(wxPoint(4, 8));
    in.bx = units.x;
    in.by = units.y;
    in.buttonCount = m_count;
    for (int i = 0; i < m_count; ++i) {
        m_slots[i].button->SetLabel(CodePageToWx(m_slots[i].caption));
        const wxSize best = m_slots[i].button->GetBestSize();
        // All buttons share one size, large enough for the longest caption: best widths of 60, 85
        // and 75 ask for at least 85. The caption has to be set before its best size is read.
        in.buttonWidth = std::max(in.buttonWidth, best.x);
        in.buttonHeight = std::max(in.buttonHeight, best.y);
    }
    in.extraSpansWidth = GetExtraSize(in.extraWidth, in.extraHeight);
    in.rightAligned = m_rightAligned;
    m_layout = LayoutMessageBox(in);

    SetClientSize(m_layout.clientWidth, m_layout.clientHeight);
    if (m_topmost)
        SetWindowStyleFlag(GetWindowStyleFlag() | wxSTAY_ON_TOP);
    m_iconControl->Move(m_layout.icon.x, m_layout.icon.y);
    const CRect& message = m_layout.message;
    m_text->SetSize(message.left, message.top, message.Width(), message.Height());
    const CRect& extra = m_layout.extra;
    PlaceExtraControls(extra.left, extra.top, extra.Width(), extra.Height());
    for (int i = 0; i < m_count; ++i) {
        const CRect& place = m_layout.buttons[i];
        Slot& slot = m_slots[i];
        slot.button->SetSize(place.left, place.top, place.Width(), place.Height());
        slot.button->Show();
    }
    SetTitle(CodePageToWx(m_title));

    if (m_default >= 0) {
        if (m_keyboardAnswers)
            m_slots[m_default].button->SetDefault();
        m_slots[m_default].button->SetFocus();
    } else if (m_count > 0 && m_keyboardAnswers) {
        // With no default button the first one gets the focus but is not made the default.
        m_slots[0].button->SetFocus();
    }
    CentreOnParent();
}

int dlgMessage::DoModal()
{
    Prepare();
    // Queued before ShowModal, which blocks, so that the hook runs inside the modal loop with the
    // box on screen.
    CallShowHookAfter(*this, g_showHook);
    Raise();
    return ShowModal();
}

bool dlgMessage::PressButton(int commandId)
{
    // The first button with the id is pressed if several share it. True means that it was clicked,
    // not that the box closed, as its callback may refuse.
    for (int i = 0; i < m_count; ++i)
        if (m_slots[i].commandId == commandId) {
            ClickButton(m_slots[i].button);
            return true;
        }
    return false;
}

// The callback decides first, then the extra controls are saved, and only IdOk also needs
// validation and data transfer to succeed. After a failed validation the box stays open, so
// SaveExtraControls can run again on a later click.
void dlgMessage::OnButton(wxCommandEvent& event)
{
    const int index = event.GetId() - IDC_BUTTON1;
    if (index < 0 || index >= m_count)
        return;
    Slot& slot = m_slots[index];
    if (slot.callback && !slot.callback(*this, slot.commandId, slot.data))
        return;
    SaveExtraControls();
    if (slot.commandId == Msg::IdOk && !(Validate() && TransferDataFromWindow()))
        return;
    EndModal(slot.commandId);
}

void dlgMessage::OnCharHook(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_ESCAPE) {
        // Ends the box without any callback or SaveExtraControls. Other keys are skipped so that
        // normal key handling goes on.
        EndModal(Msg::IdCancel);
        return;
    }
    event.Skip();
}
