/*
 * Binds the main window's e-mail commands to handlers and to update functions that enable, label
 * or check their menu entries. State is not cached: each call looks at the current item, the
 * multi-selection and the default account afresh, often packed into a context for the command
 * code. Several handlers repeat the test behind their menu entry before acting. Commands that can
 * come from a context menu read its item first and clear it afterwards.
 */
#include "email/ui/EMailMainCommands.h"

#include <wx/event.h>

#include "app/AppSettings.h"
#include "app/ui/MainFRM.h"
#include "app/ui/OptionsDlg.h"
#include "commands/CommandFrame.h"
#include "commands/CommandsHost.h"
#include "foundation/ui/MenuCheck.h"
#include "elements/ElemData.h"
#include "elements/ElemTypes.h"
#include "elements/ElementModel.h"
#include "elements/ElementsHost.h"
#include "email/EMailBodyConvert.h"
#include "email/EMailCommands.h"
#include "email/EMailData.h"
#include "email/HeaderVisibility.h"
#include "email/ui/SearchInABDlg.h"
#include "forms/FormsHost.h"
#include "forms/HtmlField.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "foundation/WaitCursor.h"
#include "foundation/ui/FileDlg.h"
#include "mail_protocols/MailAccount.h"
#include "mail_protocols/MailIncoming.h"
#include "mail_protocols/ui/MailProgress.h"
#include "platform/ui/WxText.h"
#include "topics/CollData.h"
#include "topics/TopicFilter.h"

namespace {

constexpr int kEMailOptionsPage = 30;

// Snapshot of what a command may act on. The default argument is evaluated at each call, so it is
// the item current at that moment. The selection is filled only for a multi-selection; an empty
// one tells callers to fall back on the active item.
CEMailCommandContext CurrentContext(CElementData* active = CElementData::CurrentElement)
{
    CEMailCommandContext context;
    if (HasMultiSelection())
        context.selection = GetSelectedItems();
    context.active = active;
    context.hasAccount = g_pDefaultMailAccount() != nullptr;
    // Lets the command code take an item out of the selection without knowing the selector itself.
    context.deselect = [](CElementData* item) { CommandsHost().selector.Get().RemoveFromSelection(item); };
    return context;
}

void Show(wxUpdateUIEvent& event, const CItemCommandState& state)
{
    event.Enable(state.enabled);
    // An empty text means no change: the entry keeps the label it has.
    if (!state.text.empty())
        event.SetText(CodePageToWx(state.text));
}

void OpenEMailForData()
{
    LogUserAction("Insert data to e-mail");
    if (!g_pDefaultMailAccount())
        return;
    CEMailData* mail = GetOpenEMail(CElementData::CurrentElement);
    if (!mail)
        return;
    // The e-mail is expanded before it becomes current and again afterwards, so that it ends up
    // expanded before the selector is asked to show it.
    mail->SetExpanded(true);
    mail->MakeCurrent(false, false, 0);
    mail->SetExpanded(true);
    ElementsHost().selector.Get().ShowInSelector(mail);
}

// One item at a time, with a target that exists, isn't a file link and can be written to, plus an
// account and an open e-mail. The null test on target comes first because the later terms use it.
bool CanOpenForData()
{
    if (HasMultiSelection())
        return false;
    CCollectionData* target = GetInsertionTarget();
    return target && target->GetTypeCode() != ET_FILE_LINK && g_pDefaultMailAccount() &&
           GetOpenEMail(CElementData::CurrentElement) && !target->IsReadOnly(false);
}

void ShowEMailProgress()
{
    LogUserAction("Show e-mail progress");
    // The two tests are independent: when mail is received and sent at once, both windows are
    // shown. The sending window is reached through a pointer that may be null, hence the second
    // half of its test.
    if (g_bReceivingMail)
        g_ReceiveProgress.Show(false);
    if (IsSendingMail() && g_pSendProgress)
        g_pSendProgress->Show(false);
}

// E1 of the body commands: the current item or its parent as an e-mail.
CEMailData* BodyEMail() { return GetOpenEMail(CElementData::CurrentElement); }

// Shared by the menu state and ConvertBody, so both follow one rule. A null e-mail gives false,
// which lets callers pass the result of BodyEMail unchecked. Encrypted e-mails and those with a
// sending queue entry are refused.
bool MayConvertBody(CEMailData* mail)
{
    return mail && !IsEMailEncrypted(mail) && !mail->GetSendingQueueEntry();
}

void ConvertBody(bool toHtml)
{
    LogUserAction(toHtml ? "Convert e-mail to HTML" : "Convert e-mail to plain text");
    CEMailData* mail = BodyEMail();
    if (!MayConvertBody(mail))
        return;
    // The document-to-HTML step is passed in as a function, so the converter needs no knowledge of
    // the forms host. The selector line is refreshed once the body has changed.
    ConvertMessageBody(*mail, toHtml,
                       [](CDocData& body) { return FormsHost().htmlPages.Get().DocumentToHtmlSpan(body); });
    ElementsHost().selector.Get().RefreshSelectorLine(mail);
}

// F1 of Select HTML source file: the e-mail's HTML "Message", else the current HTML field.
CHTMLField* HtmlSourceField()
{
    CElementData* current = CElementData::CurrentElement;
    if (!current)
        return nullptr;
    // The current item may be the e-mail or one of its fields; in the second case the parent leads
    // to the e-mail.
    CEMailData* mail = current->AsEMail();
    if (!mail && current->GetParent())
        mail = current->GetParent()->AsEMail();
    CElementData* field = mail ? GetMessageField(mail) : current;
    // The type code is tested before the cast, because static_cast checks nothing at run time. A
    // plain text message gives nullptr.
    return field && field->GetTypeCode() == ET_HTML_FIELD ? static_cast<CHTMLField*>(field) : nullptr;
}

bool CanSelectHtmlSource()
{
    CElementData* current = CElementData::CurrentElement;
    if (!current)
        return false;
    CEMailData* mail = current->AsEMail();
    if (!mail && current->GetParent())
        mail = current->GetParent()->AsEMail();
    // Within an e-mail the body must be HTML and the current item editable; outside one, the
    // current item itself must be an HTML field.
    if (mail)
        return mail->HasHtmlBody() && mail->CanEdit(current, false);
    return current->GetTypeCode() == ET_HTML_FIELD;
}

void SelectHtmlSource(CMainFrame& frame)
{
    LogUserAction("Select HTML source file");
    CHTMLField* field = HtmlSourceField();
    if (!field)
        return;
    CFileChooser chooser("Select HTML file", false, wxFD_FILE_MUST_EXIST, 0, &frame);
    chooser.SetFilter("HTML Documents (*.htm, *.html)|*.htm;*.html|All files (*.*)|*.*");
    std::string path;
    // Cancelling and getting no path both end here without a message; only a failed load below
    // reports its error text.
    if (!chooser.DoModal() || !chooser.GetNextPathName(path))
        return;
    std::string error;
    if (!field->LoadFromFile(path, error))
        SafeMessageBox(error, Msg::Ok);
}

constexpr int kFindDeliveryCommand = 1364;

// The correspondents found become the selector's filter; Properties makes the one current.
void FindDelivery(CMainFrame& frame)
{
    LogUserAction("Find Delivery");
    std::vector<CElementData*> found;
    CElementData* properties = nullptr;
    const int result = RunSearchInABDlg(&frame, found, properties);
    // Properties is a separate way out: it goes to the one item, if there is one, and leaves the
    // filter alone.
    if (result == kSearchInABProperties) {
        if (properties)
            properties->MakeCurrent(false, false, 0);
        return;
    }
    if (result != wxID_OK)
        return;
    COurWaitCursor wait;
    CElementData* root = CElementModel::GetRootFile();
    CCollectionData* topic = root ? root->AsCollection() : nullptr;
    if (!topic)
        return;
    // Old marks go first; otherwise hits from an earlier search would stay in the new result.
    ClearFilterMarks(topic);
    ApplyViewFilter(topic, 0, false, false, false);
    // Marks each hit and its whole chain of parents. For a hit in topic A under the root, the hit,
    // A and the root are marked, so the path down to it is marked throughout. With no hits nothing
    // is marked, yet filter mode is still entered.
    for (CElementData* item : found)
        for (CElementData* up = item; up; up = up->GetParent())
            up->SetFilterMark(true);
    EnterFilterMode(true, true, true);
}

// A command on the selected e-mails, or, when none is selected, on the e-mail shown.
void OnSelectedOrShownEMail(const char* action, int (*onSelection)(const CEMailCommandContext&),
                            void (*onShown)(CEMailData&))
{
    LogUserAction(action);
    // The context is taken while the menu's item is still set; clearing it first would make the
    // command fall back on the current item.
    const CEMailCommandContext context = CurrentContext(GetMenuOrCurrentItem());
    ClearContextMenuElement();
    if (!context.selection.empty()) {
        onSelection(context);
        return;
    }
    CElementData* shown = GetShownItem(context.active);
    if (CEMailData* mail = shown ? shown->AsEMail() : nullptr)
        onShown(*mail);
}

} // namespace

// The handlers capture the frame by reference and are kept by it, so it has to outlive them.
// Commands installed without an update function have no enabling rule here.
void InstallEMailMainCommands(CMainFrame& frame)
{
    frame.SetCommandHandler(kFindDeliveryCommand, [&frame] { FindDelivery(frame); },
                            [](wxUpdateUIEvent& event) { event.Enable(true); });
    // One pair of handlers serves both directions. The command is captured by value, since the
    // loop variable is gone when a handler runs.
    for (int command : {kConvertToHtmlCommand, kConvertToPlainTextCommand})
        frame.SetCommandHandler(
            command, [command] { ConvertBody(command == kConvertToHtmlCommand); },
            [command](wxUpdateUIEvent& event) {
                CEMailData* mail = BodyEMail();
                event.Enable(MayConvertBody(mail));
                // Checks the entry that matches the present body: with an HTML body, "to HTML"
                // compares true == true and is checked, while "to plain text" compares true ==
                // false and isn't. Without an e-mail neither is checked.
                if (CanShowCheck(event))
                    event.Check(mail && mail->HasHtmlBody() == (command == kConvertToHtmlCommand));
            });
    frame.SetCommandHandler(
        kSelectHtmlSourceCommand, [&frame] { SelectHtmlSource(frame); },
        [](wxUpdateUIEvent& event) { event.Enable(CanSelectHtmlSource()); });
    for (int command : {kSendEMailCommand, kSendAndStayCommand})
        frame.SetCommandHandler(
            command, [command] { SendEMails(command, CurrentContext()); },
            [command](wxUpdateUIEvent& event) { Show(event, UpdateSendCommand(command, CurrentContext())); });
    frame.SetCommandHandler(
        kResendCommand,
        [] {
            LogUserAction("Resend e-mail");
            CElementData* shown = GetShownItem(CElementData::CurrentElement);
            // The result of AsEMail is dereferenced without a test of its own, so CanResend has to
            // accept nothing but e-mails.
            if (CanResend(shown))
                ResendEMail(*shown->AsEMail());
        },
        [](wxUpdateUIEvent& event) { event.Enable(CanResend(GetShownItem(CElementData::CurrentElement))); });
    frame.SetCommandHandler(
        kMarkReadCommand,
        [] { OnSelectedOrShownEMail("Mark e-mail as read", &MarkSelectedEMails, &ToggleEMailRead); },
        [](wxUpdateUIEvent& event) { Show(event, UpdateMarkReadCommand(CurrentContext(GetMenuOrCurrentItem()))); });
    frame.SetCommandHandler(kAbortEMailCommand, [] { AbortEMail(CurrentContext()); });
    frame.SetCommandHandler(
        kRemoveFromSendingListCommand, [] { RemoveFromSendingList(CurrentContext()); },
        [](wxUpdateUIEvent& event) { event.Enable(CanRemoveFromSendingList(CurrentContext())); });
    frame.SetCommandHandler(kToggleFormReplyCommand, [] {
        ICommandSelector& selector = CommandsHost().selector.Get();
        const bool editing = selector.IsEditingInPlace();
        CElementData* active = CElementData::CurrentElement;
        if (!active || active->GetTypeCode() != ET_NOTE) {
            LogUserAction("Add/remove Form Reply");
            return;
        }
        // An edit in place is closed before the note changes and opened again afterwards, so it
        // never spans the change. The earlier state is remembered because EndEdit would hide it.
        if (editing)
            selector.EndEdit();
        ToggleFormReply(active);
        if (editing)
            selector.BeginEdit();
    });
    frame.SetCommandHandler(
        kInsertDataToEMailCommand, [] { OpenEMailForData(); },
        [](wxUpdateUIEvent& event) { event.Enable(CanOpenForData()); });
    frame.SetCommandHandler(
        kDeliveryReportCommand,
        [] { OnSelectedOrShownEMail("Request e-mail delivery report", &SetSelectedDeliveryConfirmation, &ToggleDeliveryConfirmation); },
        [](wxUpdateUIEvent& event) {
            const CItemCommandState state = UpdateDeliveryReportCommand(CurrentContext(GetMenuOrCurrentItem()));
            event.Enable(state.enabled);
            if (CanShowCheck(event))
                event.Check(state.checked);
        });
    frame.SetCommandHandler(kEMailSetupCommand, [&frame] {
        LogUserAction("E-mail setup");
        // Every result but -1 saves the settings.
        if (ShowOptionsDialog(kEMailOptionsPage, &frame) != -1)
            SaveIniSettings();
    });
    frame.SetCommandHandler(kShowEMailProgressCommand, [] { ShowEMailProgress(); });
    frame.SetCommandHandler(
        kInsertImageCommand,
        [] {
            CElementData* current = GetCurrentTarget();
            // The item is the e-mail or part of it; the command itself is run on the message field
            // found from it.
            if (CanInsertImage(current))
                RunItemCommand(GetMessageField(current), kInsertImageCommand);
        },
        [](wxUpdateUIEvent& event) { event.Enable(CanInsertImage(GetCurrentTarget())); });
}
