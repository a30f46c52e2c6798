#include "email/ui/EMailView.h"

#include <algorithm>
#include <optional>

#include <wx/dcscreen.h>

#include "document/DocData.h"
#include "elements/ContextMenu.h"
#include "elements/ElemData.h"
#include "email/EMailData.h"
#include "email/HeaderVisibility.h"
#include "email/MailText.h"
#include "email/ui/EMailViewLayout.h"
#include "forms/ui/CellFieldViews.h"
#include "mail_protocols/MailCharsets.h"
#include "platform/ui/WxText.h"
#include "topics/CollData.h"
#include "views/ItemCommands.h"
#include "views/ui/ElemView.h"

namespace {

// The height in layout units of a field that shows one line (its caption sits at its bottom).
constexpr LONG kOneLineUnits = 2;

bool HasBodyMark(CElementData* item) { return (item->GetLayoutFlags() & LayoutFlag::RoundUnits) != 0; }

bool IsRecipientCaption(const std::string& caption)
{
    return caption == "To" || caption == "Cc" || caption == "Bcc";
}

CElementView* LiveViewOf(CElementData* item)
{
    CElementView* view = item ? static_cast<CElementView*>(item->GetView()) : nullptr;
    return view && CElementView::IsLiveView(view) ? view : nullptr;
}

// The raw header of a field that the reader fills from one, else null.
const char* RawHeaderName(const std::string& caption)
{
    for (const char* name : {"From", "To", "Cc", "Subject"})
        if (caption == name)
            return name;
    return caption == "Reply To" ? "Reply-To" : nullptr;
}

// The note text of a raw header value when the field's text lacks a character of it that a note
// can hold, else empty (the field shows its own text).
std::string TrueHeaderText(const std::string& fieldText, const std::string& value, int codePage)
{
    if (value.empty())
        return {};
    const std::u16string characters = DecodeEncodedWordsWide(value, codePage);
    const std::u16string held = DisplayCharacters(fieldText, false);
    const std::string text = DocumentTextOfCharacters(characters, codePage);
    const std::u16string shown = DisplayCharacters(text, false);
    for (const char16_t c : characters)
        if (c > 0x7F && held.find(c) == std::u16string::npos && shown.find(c) != std::u16string::npos)
            return text;
    return {};
}

int CaptionTextHeight()
{
    wxScreenDC dc;
    dc.SetFont(CElementView::GetCaptionFont(true));
    return dc.GetTextExtent("XX").y;
}

} // namespace

CEMailView::CEMailView() { Bind(wxEVT_SHOW, &CEMailView::OnShown, this); }

CEMailView::~CEMailView()
{
    // The child windows outlive this part of the view: none may call it back while they go.
    if (m_client)
        m_client->Unbind(wxEVT_SIZE, &CEMailView::OnAreaResized, this);
    for (wxWindow* window : m_watched) {
        window->Unbind(wxEVT_SIZE, &CEMailView::OnFieldWindowMoved, this);
        window->Unbind(wxEVT_MOVE, &CEMailView::OnFieldWindowMoved, this);
        window->Unbind(wxEVT_DESTROY, &CEMailView::OnFieldWindowDestroyed, this);
    }
}

bool CEMailView::CreateViewWindow(CElementView* parentView, bool show)
{
    if (!CCollectionView::CreateViewWindow(parentView, show))
        return false;
    if (show) {
        ArrangeHeaderFields();
        UpdateCaptionCommands();
    }
    return true;
}

wxWindow* CEMailView::CreateClientWindow()
{
    wxWindow* area = CCollectionView::CreateClientWindow();
    // After the topic's own size handling, which may show scroll bars this view never uses.
    area->Bind(wxEVT_SIZE, &CEMailView::OnAreaResized, this);
    // A right click beside the fields: the menu of the e-mail's own window.
    area->Bind(wxEVT_RIGHT_UP, [this, area](wxMouseEvent& event) {
        CElementData* mail = GetElement();
        if (!mail) {
            event.Skip();
            return;
        }
        const wxPoint screen = area->ClientToScreen(event.GetPosition());
        COwnWindowMenu own(mail);
        ShowItemContextMenu(mail, POINT{screen.x, screen.y});
    });
    return area;
}

void CEMailView::OnAreaResized(wxSizeEvent& event)
{
    event.Skip();
    CallAfter([this] {
        if (m_fields.empty())
            ArrangeHeaderFields();
        else
            PlaceFieldWindows();
    });
}

void CEMailView::OnShown(wxShowEvent& event)
{
    event.Skip();
    if (!event.IsShown() || !GetHandle())
        return;
    ArrangeHeaderFields();
    UpdateCaptionCommands();
}

void CEMailView::OnUpdateView(int flags)
{
    CCollectionView::OnUpdateView(flags);
    // The topic's layout opens the field windows; new ones are collected with the others.
    if (HasUncollectedWindow())
        ArrangeHeaderFields();
    UpdateCaptionCommands();
    ShowTrueHeaderTexts();
}

bool CEMailView::OnChildPosChanging(CElementView*, CWindowPos&)
{
    PlaceFieldWindows();
    return false;
}

bool CEMailView::OnChildPosChanged(CElementView*)
{
    PlaceFieldWindows();
    return false;
}

void CEMailView::ForgetFieldWindows() { m_fields.clear(); }

void CEMailView::ArrangeHeaderFields()
{
    CCollectionData* mail = GetTopic();
    if (!mail)
        return;
    const int n = mail->GetChildCount(0);
    std::vector<email_view::CChildInfo> children(n);
    for (int i = 0; i < n; ++i) {
        CElementData* child = mail->GetChild(i, 0);
        if (!child) {
            children[i].headerField = false;
            continue;
        }
        children[i].caption = child->GetCaption();
        children[i].shown = IsEMailHeaderShown(*child);
        children[i].topic = child->AsCollection() != nullptr;
        children[i].headerField = IsEMailHeaderField(child);
    }
    const email_view::CSlots slots = email_view::CollectSlots(children);
    if (slots.bodyChild >= 0) {
        CElementData* body = mail->GetChild(slots.bodyChild, 0);
        body->SetLayoutFlagsRaw(body->GetLayoutFlags() | LayoutFlag::RoundUnits);
    }
    m_fields.assign(n, nullptr);
    for (int k = 0; k < n; ++k)
        if (slots.child[k] >= 0)
            m_fields[k] = LiveViewOf(mail->GetChild(slots.child[k], 0));
    PlaceFieldWindows();
    ShowTrueHeaderTexts();
}

void CEMailView::ShowTrueHeaderTexts()
{
    CCollectionData* topic = GetTopic();
    CEMailData* mail = topic ? topic->AsEMail() : nullptr;
    if (!mail)
        return;
    const std::string& raw = mail->GetRawHeader();
    const std::string& charset = mail->GetCharsetName();
    const int codePage = charset.empty() ? 0 : std::max(0, CharsetToCodePage(charset));
    // Once the user chose to change the message, its fields show what they hold.
    const bool asReceived = mail->IsReceived() && mail->HasFlag(CEMailData::EF_EDIT_PROTECTED) && !raw.empty();
    for (int i = 0; i < mail->GetChildCount(0); ++i) {
        CElementData* child = mail->GetChild(i, 0);
        auto* window = dynamic_cast<CDocElementView*>(LiveViewOf(child));
        if (!window || !child->AsDocument())
            continue;
        std::string shown;
        if (asReceived)
            if (const char* name = RawHeaderName(child->GetCaption()))
                shown = TrueHeaderText(child->AsDocument()->GetTextRef(), RawHeaderField(raw, name), codePage);
        window->ShowTextInPlace(shown);
    }
}

bool CEMailView::HasUncollectedWindow()
{
    CCollectionData* mail = GetTopic();
    if (!mail)
        return false;
    for (int i = 0; i < mail->GetChildCount(0); ++i) {
        CElementData* child = mail->GetChild(i, 0);
        CElementView* view = LiveViewOf(child);
        if (view && view->GetHandle() && IsEMailHeaderField(child) && !child->AsCollection() &&
            IsEMailHeaderShown(*child) && std::find(m_fields.begin(), m_fields.end(), view) == m_fields.end())
            return true;
    }
    return false;
}

void CEMailView::PlaceFieldWindows()
{
    CCollectionData* mail = GetTopic();
    if (m_placing || !mail || !m_client)
        return;
    m_client->SetScrollbar(wxHORIZONTAL, 0, 0, 0);
    m_client->SetScrollbar(wxVERTICAL, 0, 0, 0);
    const wxSize size = m_client->GetClientSize();
    const CRect client(0, 0, size.x, size.y);

    const size_t m = size_t(mail->GetChildCount(4));
    if (m_fields.size() > m)
        m_fields.resize(m);
    // A window opened since the fields were collected takes its slot now, before the captions
    // are measured, so that it lines up with the others.
    for (size_t k = 0; k < m_fields.size(); ++k) {
        if (m_fields[k] && !CElementView::IsLiveView(m_fields[k]))
            m_fields[k] = nullptr;
        if (m_fields[k])
            continue;
        CElementData* child = mail->GetChild(int(k), 4);
        CElementView* view = LiveViewOf(child);
        if (view && view->GetHandle() && IsEMailHeaderField(child) && !child->AsCollection() && !HasBodyMark(child) &&
            std::find(m_fields.begin(), m_fields.end(), view) == m_fields.end())
            m_fields[k] = view;
    }

    std::vector<std::optional<email_view::CFieldBox>> boxes(m_fields.size());
    for (size_t k = 0; k < m_fields.size(); ++k) {
        CElementView* window = m_fields[k];
        if (!window || !window->GetElement() || dynamic_cast<CCollectionView*>(window))
            continue;
        CElementData* item = window->GetElement();
        email_view::CFieldBox box;
        box.body = HasBodyMark(item);
        if (!box.body) {
            box.captionWidth = CElementView::MeasureCaptionText(item->GetCaption(), true);
            box.listField = dynamic_cast<CComboBoxFieldView*>(window) != nullptr;
            box.extraWidth = item->UsesFormLayout() ? CElementData::FormFrameExtra : 0;
            // The forms' cells make a one-line field two text lines high: only a field the
            // user made taller than one line keeps its own height.
            const RECT units = item->GetRect();
            if (units.bottom - units.top > kOneLineUnits)
                box.currentHeight = window->GetClientSize().y;
        }
        boxes[k] = box;
        WatchFieldWindow(window);
    }
    const std::vector<email_view::CPlacement> places = email_view::PlaceSlots(boxes, client, CaptionTextHeight());

    m_placing = true;
    m_placed.assign(places.size(), wxRect());
    for (size_t k = 0; k < places.size(); ++k) {
        if (!places[k].placed)
            continue;
        const CRect& r = places[k].rect;
        const wxRect target(r.left, r.top, std::max<LONG>(r.Width(), 1), std::max<LONG>(r.Height(), 1));
        m_placed[k] = target;
        if (m_fields[k]->GetRect() != target) {
            m_fields[k]->SetSize(target);
            m_fields[k]->Refresh();
        }
    }
    m_placing = false;
}

void CEMailView::WatchFieldWindow(CElementView* window)
{
    if (!m_watched.insert(window).second)
        return;
    window->Bind(wxEVT_SIZE, &CEMailView::OnFieldWindowMoved, this);
    window->Bind(wxEVT_MOVE, &CEMailView::OnFieldWindowMoved, this);
    window->Bind(wxEVT_DESTROY, &CEMailView::OnFieldWindowDestroyed, this);
}

void CEMailView::OnFieldWindowMoved(wxEvent& event)
{
    event.Skip();
    if (m_placing)
        return;
    // Only a window that left the place it was given; one the toolkit keeps elsewhere is not
    // chased round again.
    for (size_t k = 0; k < m_fields.size() && k < m_placed.size(); ++k)
        if (m_fields[k] == event.GetEventObject()) {
            if (m_fields[k]->GetRect() != m_placed[k])
                CallAfter(&CEMailView::PlaceFieldWindows);
            return;
        }
}

void CEMailView::OnFieldWindowDestroyed(wxWindowDestroyEvent& event)
{
    event.Skip();
    auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (event.GetEventObject() != window || !m_watched.erase(window))
        return;
    if (std::find(m_fields.begin(), m_fields.end(), window) != m_fields.end())
        ForgetFieldWindows();
}

void CEMailView::UpdateCaptionCommands()
{
    CCollectionData* topic = GetTopic();
    CEMailData* mail = topic ? topic->AsEMail() : nullptr;
    if (!mail)
        return;
    const int editable = mail->CanEdit(nullptr, false) ? 1 : 0;
    if (editable == m_linksEditable)
        return;
    m_linksEditable = editable;
    for (int i = 0; i < mail->GetChildCount(0); ++i) {
        CElementData* child = mail->GetChild(i, 0);
        if (!child)
            continue;
        const bool recipient = IsRecipientCaption(child->GetCaption());
        int command = child->GetCaptionCommand();
        if (editable)
            command = recipient ? email_view::kAddressBookCommand : 0;
        else if (recipient && command == email_view::kAddressBookCommand)
            command = 0; // no longer a link once the e-mail cannot change
        if (command == child->GetCaptionCommand())
            continue;
        child->SetCaptionCommand(command);
        if (CElementView* view = LiveViewOf(child))
            view->Refresh();
    }
}
