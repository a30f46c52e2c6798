/*
 * Runs remote file transfers behind a progress window, asks for logins and identification names,
 * and puts both behind a transfer host that the rest of the program calls. A worker does the
 * transfer and reports through a relay, which posts each piece of news to the user-interface
 * thread, where the window updates itself. Success, cancelling and closing an error all end in one
 * finishing step, which cuts the relay off and then closes a modal window or destroys a background
 * one. The request object is shared by window and worker: it carries the cancel flag, the cancel
 * event and a hold on the relay. A background window stays hidden unless there is an error to
 * show.
 */
#include "datafiles/ui/RemoteTransferDlg.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <atomic>

#include "foundation/AppUtil.h"
#include "foundation/HelpTopic.h"
#include "foundation/Threads.h"
#include "platform/ui/WxDialogButtons.h"
#include "platform/UiBridge.h"
#include "platform/ui/WxText.h"

namespace {

// Longest time OnCancel blocks while waiting for the worker; atomic, so it may be changed from
// another thread.
std::atomic<uint32_t> g_cancelWaitMs{10000};
// User-interface thread only.
std::function<void(CRemoteFileRequest*, bool)> g_finishedHook;

// Gives null when there is no application object, no top window, or one already being deleted; a
// dialog must not be parented to a dying window.
wxWindow* MainWindow()
{
    wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    return top && !top->IsBeingDeleted() ? top : nullptr;
}

} // namespace

// The topic is set when the dialog is built and again on each click, because another window may
// have changed the shared topic in between.
void AddRemoteHelpButton(wxWindow* dialog, wxSizer* buttons)
{
    SetHelpTopic(kRemoteHelpTopic);
    auto* help = new wxButton(dialog, wxID_HELP, "&Help");
    buttons->Add(help, 0, wxALL, 4);
    help->Bind(wxEVT_BUTTON, [](wxCommandEvent&) {
        SetHelpTopic(kRemoteHelpTopic);
        ShowHelpTopic();
    });
}

// Carries the worker's news to the dialog on the user-interface thread; the dialog may have
// gone meanwhile.
class CTransferProgressRelay : public IRemoteTransferProgress,
                               public std::enable_shared_from_this<CTransferProgressRelay>
{
public:
    explicit CTransferProgressRelay(CFileTransfProgress* dialog) : m_dialog(dialog) {}

    // The lambda owns a copy of the text and a reference to the relay, so both outlive this call.
    // The dialog pointer is tested only when the lambda runs, on the thread that also clears it.
    // The relay must be owned by a shared_ptr, or shared_from_this fails.
    void Post(TransferProgressCode code, int64_t number, const std::string& text) override
    {
        auto self = shared_from_this();
        PostToUiThread([self, code, number, text] {
            if (self->m_dialog) self->m_dialog->OnProgress(code, number, text);
        });
    }
    void OnWorkerDone(bool succeeded) override
    {
        // Set at once on the calling thread rather than in the posted lambda: OnCancel may be
        // blocking the user-interface thread, and posted news could not reach it there.
        m_workerEnded = true;
        auto self = shared_from_this();
        PostToUiThread([self, succeeded] {
            if (self->m_dialog) self->m_dialog->OnWorkerDone(succeeded);
        });
    }
    void Detach() { m_dialog = nullptr; }
    bool HasWorkerEnded() const { return m_workerEnded.load(); }

private:
    CFileTransfProgress* m_dialog; // user-interface thread only
    std::atomic<bool> m_workerEnded{false};
};

// The OK button is hidden only after the sizer has fitted the window, so there is room for either
// button. The close box acts as whichever button is showing; its handler does not skip the event,
// so Finish alone decides how the window goes away.
CFileTransfProgress::CFileTransfProgress(CRemoteFileRequest& request, bool modal, wxWindow* parent)
    : wxDialog(parent, IDD, wxString(), wxDefaultPosition, wxDefaultSize, wxCAPTION | wxSYSTEM_MENU),
      m_pRequest(&request), m_bModal(modal)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_status = new wxTextCtrl(this, IDC_STATUS, wxString(), wxDefaultPosition, wxSize(360, 60),
                              wxTE_MULTILINE | wxTE_READONLY);
    top->Add(m_status, 1, wxEXPAND | wxALL, 8);
    m_ctlProgress = new wxGauge(this, IDC_PROGRESS, 100, wxDefaultPosition, wxSize(360, 16));
    top->Add(m_ctlProgress, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    m_cancel = new wxButton(this, wxID_CANCEL, "Cancel");
    m_errorOk = new wxButton(this, IDC_ERROR_OK, "OK");
    buttons->Add(m_cancel, 0, wxALL, 4);
    buttons->Add(m_errorOk, 0, wxALL, 4);
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 4);
    SetSizerAndFit(top);
    m_errorOk->Hide();
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, wxID_CANCEL);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnErrorOk(); }, IDC_ERROR_OK);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { IsErrorState() ? OnErrorOk() : OnCancel(); });
    CentreOnScreen();
}

CFileTransfProgress::~CFileTransfProgress()
{
    if (m_relay) m_relay->Detach();
}

void CFileTransfProgress::SetCancelWaitLimit(uint32_t milliseconds) { g_cancelWaitMs = milliseconds; }

void CFileTransfProgress::SetFinishedHook(std::function<void(CRemoteFileRequest*, bool)> hook)
{
    g_finishedHook = std::move(hook);
}

// Clears the cancel state before the worker starts, so an old cancel cannot stop the new run. The
// request gets the relay both as a plain pointer and as a shared hold, and the completion callback
// keeps its own reference, so the worker can still report after the window is gone.
bool CFileTransfProgress::StartTransfer()
{
    m_status->Clear();
    m_pRequest->SetCancelEvent(nullptr);
    m_pRequest->m_bCancel = false;
    m_nDone = 0;
    m_relay = std::make_shared<CTransferProgressRelay>(this);
    m_pRequest->m_pProgress = m_relay.get();
    m_pRequest->m_pProgressHold = m_relay;
    std::shared_ptr<CTransferProgressRelay> relay = m_relay;
    if (StartTransferWorker(*m_pRequest, [relay](bool ok) { relay->OnWorkerDone(ok); })) return true;
    ShowError("Can't connect to server");
    return false;
}

int CFileTransfProgress::RunModal()
{
    // The result is not needed: after a failed start the window is already in its error state, and
    // the modal loop keeps it up until the user closes it.
    StartTransfer();
    return ShowModal();
}

std::string CFileTransfProgress::GetCaption() const { return WxToCodePage(GetTitle()); }
std::string CFileTransfProgress::GetStatusText() const { return WxToCodePage(m_status->GetValue()); }
// Reads the button's own visibility flag, which does not depend on the window itself being on
// screen.
bool CFileTransfProgress::IsErrorState() const { return m_errorOk->IsShown(); }

void CFileTransfProgress::UpdateCaption()
{
    // Without a known total there is no percentage, and the division below would be by zero.
    if (m_nTotal == 0) {
        SetTitle(CodePageToWx(m_strCaptionTail));
        return;
    }
    // Splitting into quotient and remainder keeps the product small for large files, where done *
    // 100 could overflow. With 250 of 1000 bytes this gives 0 + 25000 / 1000 = 25.
    const int64_t percent = m_nDone / m_nTotal * 100 + m_nDone % m_nTotal * 100 / m_nTotal;
    SetTitle(CodePageToWx(std::to_string(percent) + m_strCaptionTail));
}

// Swapping the buttons is what puts the window into its error state. Show() brings up a background
// window that was hidden until now. Nothing is finished here; that waits for the user.
void CFileTransfProgress::ShowError(const std::string& text)
{
    m_cancel->Hide();
    m_errorOk->Show();
    Layout();
    SetTitle("Error");
    Show();
    m_status->SetValue(CodePageToWx(text));
}

// Byte news carries the size of the latest piece, not a running total, so it is added up here. An
// empty file gets a bar range of 1 instead of 0, and the bar's value is held to its range.
void CFileTransfProgress::OnProgress(TransferProgressCode code, int64_t number, const std::string& text)
{
    switch (code) {
    case TP_TOTAL:
        m_nTotal = number;
        // The bar counts in kilobytes beyond what an int holds.
        m_ctlProgress->SetRange(int(std::min<int64_t>(std::max<int64_t>(number, 1), INT32_MAX)));
        m_ctlProgress->SetValue(0);
        break;
    case TP_BYTES:
        m_nDone += number;
        m_ctlProgress->SetValue(int(std::min<int64_t>(m_nDone, m_ctlProgress->GetRange())));
        UpdateCaption();
        break;
    case TP_STATUS:
        m_status->SetValue(CodePageToWx(text));
        break;
    case TP_ERROR:
        ShowError(text);
        break;
    case TP_FILE_NAME:
        m_strCaptionTail += "% of " + text;
        SetTitle(CodePageToWx("0" + m_strCaptionTail));
        break;
    }
}

// A failure leaves a modal or visible window open so the user can read the message; closing it
// then finishes the transfer.
void CFileTransfProgress::OnWorkerDone(bool succeeded)
{
    if (m_finished) return;
    if (succeeded) {
        Finish(true);
        return;
    }
    // A hidden dialog whose transfer failed without an error to show would wait unseen for ever.
    if (!m_bModal && !IsShown()) Finish(false);
}

void CFileTransfProgress::OnErrorOk()
{
    LogUserAction("Close file transfer progress dialog");
    // Stored before OnCancel runs, which then uses this event instead of creating its own.
    m_pRequest->SetCancelEvent(std::make_shared<CKVEvent>(true, true));
    OnCancel();
}

// Blocks the user-interface thread until the worker answers or the limit passes, then finishes as
// not successful either way. A worker that has already ended is not waited for, as it would no
// longer answer.
void CFileTransfProgress::OnCancel()
{
    if (m_finished) return;
    if (m_errorOk->IsShown() && !m_pRequest->GetCancelEvent())
        m_pRequest->SetCancelEvent(std::make_shared<CKVEvent>(true, true));
    m_status->SetValue("File transfer canceled");
    std::shared_ptr<CKVEvent> event = m_pRequest->GetCancelEvent();
    // The event is stored before the cancel flag is raised, so whoever sees the flag also finds an
    // event to signal. The local shared_ptr keeps it alive during the wait.
    if (!event) {
        event = std::make_shared<CKVEvent>(false, false);
        m_pRequest->SetCancelEvent(event);
    }
    m_pRequest->m_bCancel = true;
    // The worker stops at its next block; a site that hangs does not hold the window for ever.
    if (!(m_relay && m_relay->HasWorkerEnded()) && !event->Wait(g_cancelWaitMs.load()))
        TraceOut("File transfer did not stop within %u ms\n", unsigned(g_cancelWaitMs.load()));
    m_pRequest->SetCancelEvent(nullptr);
    Finish(false);
}

// The single way out. Setting the flag first makes later cancels and completion news return early,
// and detaching drops news still queued for this window.
void CFileTransfProgress::Finish(bool ok)
{
    m_finished = true;
    if (m_relay) m_relay->Detach();
    // Only a background transfer of exactly one file is reported; a modal caller gets its result
    // from ShowModal. The second argument is inverted: true means the transfer did not succeed.
    if (!m_bModal && m_pRequest->GetFileCount() == 1) {
        // Copied to a local because the posted lambda may run after this window has been
        // destroyed.
        CRemoteFileRequest* request = m_pRequest;
        if (g_finishedHook)
            g_finishedHook(request, !ok);
        else
            PostToUiThread([request, ok] { DataFilesHost().remoteTransfers.Get().OnTransferFinished(request, !ok); });
    }
    // A modal window lives on its caller's stack and may only leave its loop; a background one was
    // made with new and must destroy itself.
    if (m_bModal)
        EndModal(ok ? wxID_OK : wxID_CANCEL);
    else
        Destroy();
}

// ---- Login and identification ----

CAuthenticationDialog::CAuthenticationDialog(wxWindow* parent, const std::string& user, int32_t remember)
    : wxDialog(parent, IDD, "Authentication")
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, IDC_TEXT, "Enter user name and password to connect to Remote Site."), 0,
             wxALL, 8);
    auto* grid = new wxFlexGridSizer(2, 4, 8);
    grid->Add(new wxStaticText(this, wxID_ANY, "&User name:"), 0, wxALIGN_CENTER_VERTICAL);
    m_user = new wxTextCtrl(this, IDC_USER, CodePageToWx(user), wxDefaultPosition, wxSize(220, -1));
    grid->Add(m_user, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, "&Password:"), 0, wxALIGN_CENTER_VERTICAL);
    m_password = new wxTextCtrl(this, IDC_PASSWORD, wxString(), wxDefaultPosition, wxSize(220, -1), wxTE_PASSWORD);
    grid->Add(m_password, 1, wxEXPAND);
    top->Add(grid, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    m_remember = new wxCheckBox(this, IDC_REMEMBER, "&Remember password");
    // The value has three states: 1 ticks the box, -1 hides it because remembering is not offered,
    // and anything else leaves it clear.
    m_remember->SetValue(remember == 1);
    top->Add(m_remember, 0, wxALL, 8);
    if (remember == -1) m_remember->Hide();
    auto* buttons = NewOkCancelRow(this, {.okText = "&OK", .cancelText = "&Cancel", .okDefault = false});
    AddRemoteHelpButton(this, buttons);
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 4);
    SetSizerAndFit(top);
    (user.empty() ? m_user : m_password)->SetFocus();
    CentreOnParent();
}

CAuthenticationDialog::~CAuthenticationDialog()
{
    // The control's text is the only copy left once the caller took it.
    m_password->ChangeValue(wxString(m_password->GetValue().length(), ' '));
    m_password->Clear();
}

// Cancelling leaves all three arguments untouched. With the box hidden, remember keeps its -1
// after OK too. An empty user name or password is accepted.
bool CAuthenticationDialog::Ask(std::string& user, std::string& password, int32_t& remember)
{
    if (ShowModal() != wxID_OK) return false;
    user = WxToCodePage(m_user->GetValue());
    password = WxToCodePage(m_password->GetValue());
    if (m_remember->IsShown()) remember = m_remember->GetValue() ? 1 : 0;
    return true;
}

CIDForRemoteAccess::CIDForRemoteAccess(wxWindow* parent, const std::string& name)
    : wxDialog(parent, IDD, "Specify Identification Name")
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, "Please enter your Identification Name for access to Shared Remote Files"),
             0, wxALL, 8);
    m_name = new wxTextCtrl(this, IDC_NAME, CodePageToWx(name), wxDefaultPosition, wxSize(280, -1));
    top->Add(m_name, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    auto* buttons = NewOkCancelRow(this, {.okText = "&OK", .cancelText = "&Cancel", .okDefault = false});
    AddRemoteHelpButton(this, buttons);
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 4);
    SetSizerAndFit(top);
    m_name->SetFocus();
    CentreOnParent();
}

// OK with an empty field returns false like Cancel, but name has then been overwritten with the
// empty text.
bool CIDForRemoteAccess::Ask(std::string& name)
{
    if (ShowModal() != wxID_OK) return false;
    name = WxToCodePage(m_name->GetValue());
    return !name.empty();
}

bool AskIdentificationName(std::string& name)
{
    CIDForRemoteAccess dialog(MainWindow(), name);
    return dialog.Ask(name);
}

// ---- The transfer host ----

bool CRemoteTransferUiHost::RunModalTransfer(CRemoteFileRequest& request)
{
    // A save on a worker thread waits for its upload without a window of its own.
    if (!IsUiThread()) return IRemoteTransferHost::RunModalTransfer(request);
    CFileTransfProgress dialog(request, true, MainWindow());
    return dialog.RunModal() == wxID_OK;
}

// True means only that the start was made or queued, not that the transfer succeeded. Just the
// address of the request is kept, so it must outlive the transfer.
bool CRemoteTransferUiHost::StartBackgroundTransfer(CRemoteFileRequest& request)
{
    CRemoteFileRequest* raw = &request;
    auto start = [raw] {
        auto* dialog = new CFileTransfProgress(*raw, false, nullptr);
        dialog->StartTransfer();
    };
    if (IsUiThread())
        start();
    else
        PostToUiThread(start);
    return true;
}

// Unlike the transfer calls, this does not check the thread, so it must be called on the
// user-interface thread.
bool CRemoteTransferUiHost::AskLogin(std::string& user, std::string& password, int32_t& remember)
{
    CAuthenticationDialog dialog(MainWindow(), user, remember);
    return dialog.Ask(user, password, remember);
}
