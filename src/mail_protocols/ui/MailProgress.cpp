/*
 * Mail threads record progress in a CState under a mutex, and the user-interface thread draws it.
 * Each change goes through RequestRedraw, which posts at most one waiting redraw; the window then
 * takes a copy of the state and forms its texts and bar positions from it. The manager makes its
 * window in Show and deletes it when it ends, but the parent window may destroy it earlier, which
 * WindowGone reports back. The free functions at the end tie the two managers to the running
 * transfers and the auto-show settings.
 */
#include "mail_protocols/ui/MailProgress.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cstdio>

#include "app/AppSettings.h"
#include "foundation/ProgressCtrl.h"
#include "foundation/Threads.h"
#include "mail_protocols/MailConnection.h"
#include "mail_protocols/MailIncoming.h"
#include "mail_protocols/MailSend.h"
#include "mail_protocols/ui/EMailMessagesDlg.h"
#include "mail_protocols/ui/MailCommands.h"
#include "platform/UiBridge.h"
#include "platform/ui/WxText.h"

// User-interface thread only.
std::unique_ptr<CEMailProgress> g_pSendProgress;

// A small window over the main window: title, counter and percentage, the four lines of the
// current message, its bar and the whole transfer's bar, the auto-show box and Cancel.
class CProgressWnd : public wxFrame
{
public:
    // The byte texts of the current message and of the whole transfer.
    enum { kMessageBytesId = 1319, kTotalBytesId = 1320 };

    // The float style is added only with a parent, as wxWidgets requires one for it.
    CProgressWnd(CProgressManager& owner, wxWindow* parent)
        : wxFrame(parent, wxID_ANY, "Korvane", wxDefaultPosition, wxDefaultSize,
                  wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU | wxFRAME_TOOL_WINDOW | (parent ? wxFRAME_FLOAT_ON_PARENT : 0)),
          m_owner(owner)
    {
        auto* panel = new wxPanel(this);
        auto* top = new wxBoxSizer(wxVERTICAL);
        const int width = FromDIP(360);
        m_title = new wxStaticText(panel, wxID_ANY, wxString(), wxDefaultPosition, wxSize(width, -1));
        top->Add(m_title, 0, wxEXPAND | wxALL, 8);
        m_counter = new wxStaticText(panel, wxID_ANY, wxString());
        top->Add(m_counter, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
        for (wxStaticText*& line : m_lines) {
            // The fixed width and the ellipsis keep a long text from widening the window.
            line = new wxStaticText(panel, wxID_ANY, wxString(), wxDefaultPosition, wxSize(width, -1),
                                    wxST_ELLIPSIZE_END);
            top->Add(line, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
        }
        m_messageBar = new wxGauge(panel, wxID_ANY, 100);
        top->Add(m_messageBar, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
        m_messageBytes = new wxStaticText(panel, kMessageBytesId, wxString());
        top->Add(m_messageBytes, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
        m_totalBar = new wxGauge(panel, wxID_ANY, 100);
        top->Add(m_totalBar, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
        m_totalBytes = new wxStaticText(panel, kTotalBytesId, wxString());
        top->Add(m_totalBytes, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        m_autoShow = new wxCheckBox(panel, wxID_ANY, "Show this window &automatically");
        row->Add(m_autoShow, 1, wxALIGN_CENTRE_VERTICAL);
        m_cancel = new wxButton(panel, wxID_CANCEL, "Cancel");
        row->Add(m_cancel, 0, wxLEFT, 8);
        top->Add(row, 0, wxEXPAND | wxALL, 8);
        panel->SetSizer(top);
        auto* outer = new wxBoxSizer(wxVERTICAL);
        outer->Add(panel, 1, wxEXPAND);
        SetSizerAndFit(outer);
        m_cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_owner.OnCancel(); });
        m_autoShow->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) { m_owner.OnAutoShowChanged(event.IsChecked()); });
        // The close box hides the window; the transfer goes on.
        Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
            // A close that cannot be vetoed, such as a forced one, has to destroy the window.
            if (event.CanVeto()) {
                event.Veto();
                Hide();
            } else {
                Destroy();
            }
        });
    }
    // Also runs when the parent destroys its children, so the manager is not left with a dangling
    // pointer.
    ~CProgressWnd() override { m_owner.WindowGone(); }

    void ShowWithBox(bool autoShow)
    {
        // SetValue sends no wxEVT_CHECKBOX, so this does not write the setting back.
        m_autoShow->SetValue(autoShow);
        // Posted redraws skip a hidden window, so its texts may be out of date until this call.
        Redraw();
        // Placed only when it comes out of hiding: a window the user has moved stays where it is
        // while shown.
        if (!IsShown()) {
            if (wxWindow* parent = GetParent())
                SetPosition(parent->GetScreenPosition() + wxPoint(FromDIP(40), FromDIP(80)));
            Show();
        }
    }
    void HideWindow() { Hide(); }

    void Redraw()
    {
        // One copy serves the whole redraw, so the counter, texts and bars agree even while a mail
        // thread goes on counting.
        const CProgressManager::CState state = m_owner.GetState();
        SetLabelIfChanged(m_title, CodePageToWx(state.title));
        char text[64];
        // Joined with the counter this reads like "61% (3 of 12)".
        std::snprintf(text, sizeof text, "%d%% ", CProgressManager::Percent(state));
        SetLabelIfChanged(m_counter, CodePageToWx(text + CProgressManager::CounterText(state)));
        for (size_t i = 0; i < m_lines.size(); ++i)
            SetLabelIfChanged(m_lines[i], CodePageToWx(state.lines[i]));
        int percent = 0;
        SetLabelIfChanged(m_messageBytes, CProgressManager::MessageByteText(state, &percent));
        m_messageBar->SetValue(percent);
        SetLabelIfChanged(m_totalBytes, CProgressManager::OverallByteText(state, &percent));
        m_totalBar->SetValue(percent);
    }
    // Texts of messages: an "&" in them is no mnemonic.
    static void SetLabelIfChanged(wxStaticText* label, const wxString& text)
    {
        // SetLabelText escapes each "&" and GetLabelText takes the escapes off, so both sides of
        // the comparison are plain text. An equal label is not set again.
        if (label->GetLabelText() != text)
            label->SetLabelText(text);
    }

private:
    // Must outlive the window; the manager's destructor sees to it by deleting the window first.
    CProgressManager& m_owner;
    wxStaticText* m_title;
    wxStaticText* m_counter;
    std::array<wxStaticText*, 4> m_lines{};
    wxGauge* m_messageBar;
    wxStaticText* m_messageBytes;
    wxGauge* m_totalBar;
    wxStaticText* m_totalBytes;
    wxCheckBox* m_autoShow;
    wxButton* m_cancel;
};

// Belongs on the user-interface thread: posted redraws read the shared pointer there without a
// lock.
CProgressManager::~CProgressManager()
{
    *m_alive = nullptr;
    if (m_window) {
        CProgressWnd* window = m_window;
        // The window's destructor calls WindowGone on this object, whose members still exist at
        // that point.
        m_window = nullptr;
        delete window;
    }
}

void CProgressManager::SetTitle(const std::string& title)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_state.title = title;
    }
    RequestRedraw();
}

void CProgressManager::SetTotals(int messages, uint64_t bytes)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_state.totalMessages = messages;
        m_state.totalBytes = bytes;
    }
    RequestRedraw();
}

void CProgressManager::AddToTotals(int messages, int64_t bytes)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_state.totalMessages = std::max(0, m_state.totalMessages + messages);
        // Taking 500 off a total of 300 gives 0. Off a total of 2000, the cast of -500 wraps
        // around and the unsigned sum comes out as 1500.
        if (bytes < 0 && uint64_t(-bytes) > m_state.totalBytes)
            m_state.totalBytes = 0;
        else
            m_state.totalBytes += uint64_t(bytes);
    }
    RequestRedraw();
}

// Call EndCurrentMessage for the message before: bytes still counted as current are dropped here
// and would be lost from the overall progress.
void CProgressManager::SetCurrentMessage(int number, uint32_t size, const std::array<std::string, 4>& lines)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_state.currentNumber = number;
        m_state.currentSize = size;
        m_state.currentBytes = 0;
        m_state.lines = lines;
    }
    RequestRedraw();
}

void CProgressManager::SetCurrentLines(const std::array<std::string, 4>& lines)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_state.lines = lines;
    }
    RequestRedraw();
}

void CProgressManager::AddBytes(uint64_t bytes, bool ended)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (ended)
            m_state.doneBytes += bytes;
        else
            m_state.currentBytes += bytes;
    }
    RequestRedraw();
}

void CProgressManager::EndCurrentMessage()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Counts the larger of the two, so a message of 1000 bytes that ended after 900 still adds
        // 1000, and one that moved 1100 adds 1100. Both are then zeroed, so a second call adds
        // nothing.
        m_state.doneBytes += std::max<uint64_t>(m_state.currentBytes, m_state.currentSize);
        m_state.currentBytes = 0;
        m_state.currentSize = 0;
    }
    RequestRedraw();
}

void CProgressManager::Reset()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // The auto-show choice is the one value that outlasts a reset.
        const bool autoShow = m_state.autoShow;
        m_state = CState();
        m_state.autoShow = autoShow;
    }
    RequestRedraw();
}

void CProgressManager::RequestRedraw()
{
    // The exchange lets only the first of several changes post; the others are drawn by the same
    // redraw. The window must be tested first: otherwise a change made before it exists would set
    // m_redrawPosted with no post to clear it, and no redraw would follow later.
    if (!m_hasWindow || m_redrawPosted.exchange(true))
        return;
    // Captures the shared pointer rather than this, as the manager may be deleted before the post
    // runs.
    PostToUiThread([alive = m_alive] {
        CProgressManager* owner = *alive;
        if (!owner)
            return;
        // Cleared before the state is copied, so a change that comes in during the drawing posts a
        // redraw of its own.
        owner->m_redrawPosted = false;
        if (owner->m_window && owner->m_window->IsShown())
            owner->m_window->Redraw();
    });
}

// After this, changes post nothing, and the next Show makes a new window.
void CProgressManager::WindowGone()
{
    m_window = nullptr;
    m_hasWindow = false;
}

CProgressManager::CState CProgressManager::GetState() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_state;
}

std::string CProgressManager::CounterText(const CState& state)
{
    char text[48];
    std::snprintf(text, sizeof text, "(%d of %d)", state.currentNumber, state.totalMessages);
    return text;
}

int CProgressManager::Percent(const CState& state)
{
    if (state.totalBytes == 0)
        return 0;
    // The current message counts up to its announced size at most. With 3000 bytes done, 1200
    // moved of a message of 1000 and a total of 8000, this is 4000, or 50%.
    const uint64_t done = state.doneBytes + std::min<uint64_t>(state.currentBytes, state.currentSize);
    return int(std::min<uint64_t>(100, done * 100 / state.totalBytes));
}

std::string CProgressManager::FormatByteProgress(uint64_t done, uint64_t total, int* percent)
{
    if (percent)
        *percent = 0;
    // Also keeps the division below from a zero total.
    if (total == 0)
        return "0 of 0 bytes (0%)";
    // Worked out in double, so that the product with 100 cannot overflow; the cast then cuts off
    // the fraction.
    const int shown = int(std::min(100.0, double(done) * 100.0 / double(total)));
    if (percent)
        *percent = shown;
    // The total alone picks the unit, so both numbers share it: 500 of 2048 bytes reads "0 of 2 K
    // (24%)".
    const bool kilo = total / 1024 > 0;
    auto grouped = [kilo](uint64_t value) {
        std::string digits = std::to_string(kilo ? value / 1024 : value);
        // Works from the right, so an insertion never shifts a place still to come: "1234567"
        // becomes "1234,567", then "1,234,567".
        for (size_t at = digits.size(); at > 3; at -= 3)
            digits.insert(at - 3, ",");
        return digits;
    };
    return grouped(done) + " of " + grouped(total) + (kilo ? " K " : " bytes ") + "(" + std::to_string(shown) + "%)";
}

std::string CProgressManager::MessageByteText(const CState& state, int* percent)
{
    return FormatByteProgress(std::min<uint64_t>(state.currentBytes, state.currentSize), state.currentSize, percent);
}

std::string CProgressManager::OverallByteText(const CState& state, int* percent)
{
    const uint64_t done = state.doneBytes + std::min<uint64_t>(state.currentBytes, state.currentSize);
    // The cap keeps the text from showing more bytes done than the total when messages turn out
    // larger than announced.
    return FormatByteProgress(std::min(done, state.totalBytes), state.totalBytes, percent);
}

bool CProgressManager::IsShown() const { return m_window && m_window->IsShown(); }

void CProgressManager::Show(bool autoShow)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_state.autoShow = autoShow;
    }
    // True on the first show and again after the parent has destroyed an earlier window.
    if (!m_window) {
        m_window = new CProgressWnd(*this, GetMailWindowParent());
        // Set before the first drawing: a change made earlier is already in the state drawn by
        // ShowWithBox, and a later one posts a redraw.
        m_hasWindow = true;
    }
    m_window->ShowWithBox(autoShow);
}

void CProgressManager::Hide()
{
    if (m_window)
        m_window->HideWindow();
}

wxWindow* CProgressManager::GetWindow() const { return m_window; }

void CEMailProgress::OnCancel() { AbortMailConnections(); }

void CEMailProgress::OnAutoShowChanged(bool autoShow)
{
    // The kind decides which of the two settings the box writes, so each window keeps its own
    // choice.
    if (m_kind == Receiving)
        theAppSettings.autoShowReceivingProgress = autoShow ? 1 : 0;
    else
        theAppSettings.autoShowSendingProgress = autoShow ? 1 : 0;
}

CEMailProgress& GetReceiveProgress()
{
    // Never destroyed: its window belongs to the main window, gone before the static destructors.
    static CEMailProgress* progress = new CEMailProgress(CEMailProgress::Receiving);
    return *progress;
}

void SetupReceiveProgress(const std::string& account, int messages, uint64_t bytes)
{
    // Leaves the progress of an earlier account as it stands.
    if (messages == 0)
        return;
    // Comes before the new totals, since bytes done for the account before would otherwise count
    // towards them.
    g_ReceiveProgress.Reset();
    g_ReceiveProgress.SetTotals(messages, bytes);
    g_ReceiveProgress.SetTitle("messages for " + account);
    // KVM_UPDATE_EMAIL_PROGRESS.
    if (theAppSettings.autoShowReceivingProgress)
        PostToUiThread([] { UpdateEMailProgress(); });
    // Null when the calling thread has no such control.
    if (XProgressCtrl* progress = GetThreadProgressCtrl()) {
        progress->SetText("Messages for " + account);
        progress->SetRange(0, messages);
        progress->SetPos(0);
    }
}

bool IsSendingMail() { return g_bSendingMail; }

void UpdateEMailProgress()
{
    // Tested when the posted call runs, not when it was posted: the transfer may have ended in
    // between, and its window must not come back.
    if (g_bReceivingMail)
        g_ReceiveProgress.Show(theAppSettings.autoShowReceivingProgress != 0);
    if (IsSendingMail() && g_pSendProgress)
        g_pSendProgress->Show(theAppSettings.autoShowSendingProgress != 0);
}

bool IsEMailProgressShown()
{
    return (g_bReceivingMail && g_ReceiveProgress.IsShown()) ||
           (IsSendingMail() && g_pSendProgress && g_pSendProgress->IsShown());
}

void HideReceiveProgress() { g_ReceiveProgress.Hide(); }

// Deletes the window along with the manager; does nothing when there is none.
void DeleteSendProgress() { g_pSendProgress.reset(); }

void AbortMailTransfers()
{
    if (!g_bReceivingMail && !IsSendingMail())
        return;
    AbortMailConnections();
    EndOpenEMailList();
    g_ReceiveProgress.Hide();
    // Only hidden, not deleted: the object stays for the send thread until OnSendEMailEnd deletes
    // it.
    if (g_pSendProgress)
        g_pSendProgress->Hide();
}
