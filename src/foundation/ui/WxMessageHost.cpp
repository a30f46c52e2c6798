/*
 * Shows the program's questions as modal boxes and its notices as popup warnings. Ask takes one of
 * two routes: a question with both a "don't ask again" key and a style of zero or more goes to
 * CGenericDialog, and any other goes to a dlgMessage with the question's own buttons. Both routes
 * fill the same CAnswer, whose id is adjusted at the end when the user escaped. Notices are only
 * queued here, and HideNotices finds those on screen through the list of top-level windows.
 */
#include "foundation/ui/WxMessageHost.h"

#include <wx/app.h>
#include <wx/checkbox.h>

#include "foundation/AppUtil.h"
#include "foundation/FoundationHost.h"
#include "foundation/HelpTopic.h"
#include "foundation/ui/GenericDialog.h"
#include "foundation/ui/PopupWarning.h"
#include "foundation/ui/dMessage.h"
#include "platform/ui/WxText.h"

namespace {

// Opens help at the button's topic and keeps the box open.
bool HelpButton(dlgMessage&, int /*commandId*/, int topic)
{
    // The topic has to be set first, as ShowHelpTopic takes no argument. Returning false makes
    // dlgMessage::OnButton stop before it ends the box.
    SetHelpTopic(topic);
    ShowHelpTopic();
    return false;
}

wxWindow* DialogParent()
{
    // A message over a modal dialog belongs to it, so that the focus goes back there afterwards.
    for (auto node = wxTopLevelWindows.GetLast(); node; node = node->GetPrevious()) {
        // The list is in order of creation, so walking it backwards meets the innermost of several
        // nested modal dialogs first.
        auto* dialog = dynamic_cast<wxDialog*>(node->GetData());
        if (dialog && dialog->IsModal() && dialog->IsShown() && !dialog->IsBeingDeleted())
            return dialog;
    }
    wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    return top && !top->IsBeingDeleted() ? top : nullptr;
}

// A box with buttons of its own and, for a keyed question, the "don't ask again" check box
// under the message.
class CDontAskMessage : public dlgMessage
{
public:
    CDontAskMessage(bool rightAligned, bool withCheck) : dlgMessage(rightAligned), m_withCheck(withCheck) {}
    bool m_ticked = false;

protected:
    // dlgMessage::Prepare calls this before GetExtraSize and PlaceExtraControls. Without the check
    // box m_check stays null, which the other hooks test, and the extra area is 0 by 0.
    void InitExtraControls() override
    {
        if (m_withCheck)
            m_check = new wxCheckBox(this, CGenericDialog::IDC_DONT_SHOW, "&Don't show me again.");
    }
    // Runs only when a button closes the box. Escape and the close box bypass it, so m_ticked then
    // stays false even if the box was ticked.
    void SaveExtraControls() override { m_ticked = m_check && m_check->GetValue(); }
    bool GetExtraSize(int& width, int& height) override
    {
        const wxSize size = m_check ? m_check->GetBestSize() : wxSize(0, 0);
        width = size.x;
        height = size.y;
        return false;
    }
    void PlaceExtraControls(int x, int y, int width, int height) override
    {
        if (m_check)
            m_check->SetSize(x, y, width, height);
    }

private:
    bool m_withCheck;
    wxCheckBox* m_check = nullptr;
};

} // namespace

CAnswer CWxMessageHost::Ask(const CQuestion& question)
{
    CAnswer answer;
    if (!question.dontAskKey.empty() && question.style >= 0) {
        bool shown = true;
        // The dialog reads and writes its "show again" state through these two functions, so it
        // lands in the local flag; dontAskAgain is the opposite of it.
        CGenericDialog dialog(question.text, [&] { return shown; }, [&](bool show) { shown = show; },
                              static_cast<unsigned>(question.style), DialogParent());
        answer.id = dialog.DoModal();
        answer.dontAskAgain = !shown;
    } else {
        CDontAskMessage box(question.options.rightAligned, !question.dontAskKey.empty());
        box.m_message = question.text;
        box.m_title = question.options.title;
        box.m_icon = question.options.icon;
        box.m_keyboardAnswers = question.options.keyboardAnswers;
        box.m_topmost = question.options.topmost;
        for (const CMessageButton& button : question.buttons) {
            // Only a button with both the help id and a topic keeps the box open; any other ends
            // it with its id.
            if (button.helpTopic >= 0 && button.id == Msg::IdHelp)
                box.AddButton(button.caption, button.id, button.isDefault, HelpButton, button.helpTopic);
            else
                box.AddButton(button.caption, button.id, button.isDefault);
        }
        answer.id = box.DoModal();
        answer.dontAskAgain = box.m_ticked;
    }
    // Escape and the close box give IdCancel even when no button offers it. For a Yes/No question
    // whose escapeAnswer is No, the caller therefore gets No and not an id it never listed.
    if (answer.id == Msg::IdCancel && !question.HasAnswer(Msg::IdCancel))
        answer.id = question.escapeAnswer;
    return answer;
}

void CWxMessageHost::ShowNotice(NoticeKind kind, const std::string& text) { PopupWarningQueue().Add(text, kind); }

void CWxMessageHost::HideNotices()
{
    // Destroy defers the deletion of a top-level window to idle time, so the list can be walked
    // while notices are being closed.
    for (wxWindow* top : wxTopLevelWindows)
        if (auto* notice = dynamic_cast<CPopupWarning*>(top); notice && !notice->IsBeingDeleted())
            notice->Destroy();
}

void InstallWxMessageHost()
{
    // The static object outlives the call, as the message service is given its address. A repeated
    // call installs the same object.
    static CWxMessageHost host;
    FoundationHost().messages.Install(&host);
}
