#include "foundation/ui/WxMessageHost.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "foundation/AppUtil.h"
#include "foundation/HelpTopic.h"
#include "foundation/ui/dMessage.h"
#include "platform/ui/WxText.h"

namespace {

constexpr int IdAbort = 3;
constexpr int IdRetry = 4;
constexpr int IdIgnore = 5;

// Opens help at the button's topic and keeps the box open.
bool HelpButton(dlgMessage&, int /*commandId*/, int topic)
{
    SetHelpTopic(topic);
    ShowHelpTopic();
    return false;
}

wxWindow* NoticeParent()
{
    wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    return top && !top->IsBeingDeleted() && !dynamic_cast<wxDialog*>(top) ? top : nullptr;
}

} // namespace

CStyleButtons ButtonsOfStyle(unsigned style)
{
    CStyleButtons out;
    switch (style & Msg::ButtonMask) {
    case Msg::OkCancel: out.buttons = {{"OK", Msg::IdOk}, {"Cancel", Msg::IdCancel}}; break;
    case 2: out.buttons = {{"&Abort", IdAbort}, {"&Retry", IdRetry}, {"&Ignore", IdIgnore}}; break;
    case Msg::YesNoCancel: out.buttons = {{"&Yes", Msg::IdYes}, {"&No", Msg::IdNo}, {"Cancel", Msg::IdCancel}}; break;
    case Msg::YesNo: out.buttons = {{"&Yes", Msg::IdYes}, {"&No", Msg::IdNo}}; break;
    case 5: out.buttons = {{"&Retry", IdRetry}, {"Cancel", Msg::IdCancel}}; break;
    default: out.buttons = {{"OK", Msg::IdOk}}; break;
    }
    const size_t defaultIndex = (style >> 8) & 0xF;
    out.buttons[defaultIndex < out.buttons.size() ? defaultIndex : 0].isDefault = true;
    switch (style & Msg::IconMask) {
    case Msg::IconStop: out.icon = Msg::IdiHand; break;
    case Msg::IconQuestion: out.icon = Msg::IdiQuestion; break;
    case Msg::IconExclamation: out.icon = Msg::IdiExclamation; break;
    case Msg::IconInformation: out.icon = Msg::IdiAsterisk; break;
    default: out.icon = 0; break;
    }
    return out;
}

int CWxMessageHost::ShowMessage(const std::string& text, unsigned style)
{
    const CStyleButtons set = ButtonsOfStyle(style);
    CMessageOptions options;
    options.icon = set.icon;
    options.rightAligned = false;
    const int answer = AskWithButtons(text, set.buttons, options);
    // Escape in a box without Cancel gives its safe answer.
    if (answer == Msg::IdCancel) {
        const unsigned buttons = style & Msg::ButtonMask;
        if (buttons == Msg::Ok)
            return Msg::IdOk;
        if (buttons == Msg::YesNo)
            return Msg::IdNo;
    }
    return answer;
}

int CWxMessageHost::AskWithButtons(const std::string& text, const std::vector<CMessageButton>& buttons,
                                   const CMessageOptions& options)
{
    dlgMessage box(options.rightAligned);
    box.m_message = text;
    box.m_title = options.title;
    box.m_icon = options.icon;
    box.m_keyboardAnswers = options.keyboardAnswers;
    box.m_topmost = options.topmost;
    for (const CMessageButton& button : buttons) {
        if (button.helpTopic >= 0 && button.id == Msg::IdHelp)
            box.AddButton(button.caption, button.id, button.isDefault, HelpButton, button.helpTopic);
        else
            box.AddButton(button.caption, button.id, button.isDefault);
    }
    return box.DoModal();
}

void CWxMessageHost::ShowNotice(NoticeKind kind, const std::string& text)
{
    auto* notice = new CPopupNotice(NoticeParent(), kind, text);
    // A notice leaves the keyboard focus where the user works.
    notice->ShowWithoutActivating();
}

void CWxMessageHost::HideNotices()
{
    for (wxWindow* top : wxTopLevelWindows)
        if (auto* notice = dynamic_cast<CPopupNotice*>(top); notice && !notice->IsBeingDeleted())
            notice->Destroy();
}

CPopupNotice::CPopupNotice(wxWindow* parent, NoticeKind kind, const std::string& text)
    : wxDialog(parent, wxID_ANY, "Korvane", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxSTAY_ON_TOP),
      m_kind(kind), m_textValue(text)
{
    static const int icons[] = {Msg::IdiHand, Msg::IdiExclamation, Msg::IdiAsterisk};
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    wxBitmap icon;
    if (LoadSystemIcon(icons[static_cast<int>(kind)], icon))
        row->Add(new wxStaticBitmap(this, wxID_ANY, icon), 0, wxALL, 10);
    auto* label = new wxStaticText(this, IDC_TEXT, CodePageToWx(text));
    label->Wrap(wxGetDisplaySize().x / 3);
    row->Add(label, 1, wxALL | wxALIGN_CENTRE_VERTICAL, 10);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(row, 1, wxEXPAND);
    auto* ok = new wxButton(this, IDC_OK, "OK");
    top->Add(ok, 0, wxALIGN_CENTRE | wxBOTTOM, 10);
    SetSizerAndFit(top);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Close(); }, IDC_OK);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Destroy(); });
    SetEscapeId(IDC_OK);
    CentreOnScreen();
}

void InstallWxMessageHost()
{
    static CWxMessageHost host;
    SetMessageHost(&host);
}
