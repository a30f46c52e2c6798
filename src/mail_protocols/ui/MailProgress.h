#pragma once
// The progress of a mail transfer: its counts and texts, set by the mail threads, and its window,
// made on first show and touched only on the user-interface thread (a change posts one redraw
// from the state while the window exists). Two instances: g_ReceiveProgress for the whole run, g_pSendProgress from the start
// of a send thread to its end message.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

class CProgressWnd;
class wxWindow;

class CProgressManager
{
public:
    struct CState
    {
        std::string title;
        int totalMessages = 0;
        uint64_t totalBytes = 0;
        int currentNumber = 0;
        uint32_t currentSize = 0;
        std::array<std::string, 4> lines;
        uint64_t doneBytes = 0;        // of the messages ended
        uint64_t currentBytes = 0;     // of the current message
        bool autoShow = false;
    };

    CProgressManager() = default;
    virtual ~CProgressManager();
    CProgressManager(const CProgressManager&) = delete;
    CProgressManager& operator=(const CProgressManager&) = delete;

    // Any thread.
    void SetTitle(const std::string& title);
    void SetTotals(int messages, uint64_t bytes);
    // Negative counts take off, down to none.
    void AddToTotals(int messages, int64_t bytes);
    void SetCurrentMessage(int number, uint32_t size, const std::array<std::string, 4>& lines);
    // The lines of the current message once known; its count stays.
    void SetCurrentLines(const std::array<std::string, 4>& lines);
    // Bytes of the current message moved; with ended they count as done at once (a declined
    // message).
    void AddBytes(uint64_t bytes, bool ended = false);
    void EndCurrentMessage();
    void Reset();
    CState GetState() const;
    // The counter "(%d of %d)" and the whole transfer's percentage.
    static std::string CounterText(const CState& state);
    static int Percent(const CState& state);
    // "done of total bytes (p%)", in K ("1,205 of 1,953 K (61%)") from a total of 1024 on;
    // percent is also the bar's position (0 to 100). A total of 0 reads "0 of 0 bytes (0%)".
    static std::string FormatByteProgress(uint64_t done, uint64_t total, int* percent = nullptr);
    // The byte texts of the current message and of the whole transfer.
    static std::string MessageByteText(const CState& state, int* percent = nullptr);
    static std::string OverallByteText(const CState& state, int* percent = nullptr);

    // User-interface thread.
    bool IsShown() const;
    void Show(bool autoShow);
    void Hide();
    // Tests: the window once shown.
    wxWindow* GetWindow() const;

    // The window's cancel button and auto-show box.
    virtual void OnCancel() {}
    virtual void OnAutoShowChanged(bool /*autoShow*/) {}

private:
    friend class CProgressWnd;
    void WindowGone();
    // Any thread, after a change.
    void RequestRedraw();

    mutable std::mutex m_lock;
    CState m_state;
    CProgressWnd* m_window = nullptr;
    std::atomic<bool> m_hasWindow{false};
    std::atomic<bool> m_redrawPosted{false};
    // Null once the object is gone: a redraw posted before then does nothing.
    std::shared_ptr<CProgressManager*> m_alive = std::make_shared<CProgressManager*>(this);
};

class CEMailProgress : public CProgressManager
{
public:
    enum Kind { Receiving = 0, Sending = 1 };
    explicit CEMailProgress(Kind kind) : m_kind(kind) {}
    Kind GetKind() const { return m_kind; }

    // AbortMailConnections.
    void OnCancel() override;
    // AutoShowReceivingProgress or AutoShowSendingProgress of the section "EMail".
    void OnAutoShowChanged(bool autoShow) override;

private:
    Kind m_kind;
};

CEMailProgress& GetReceiveProgress();
#define g_ReceiveProgress (GetReceiveProgress())
// The send progress; null outside a send. Made by whoever starts a send thread, deleted by the
// send's end message (user-interface thread).
extern std::unique_ptr<CEMailProgress> g_pSendProgress;

// The receive progress of an account's downloads (any thread): nothing for no message; else its
// totals and title "messages for " and the account, shown when AutoShowReceivingProgress is on;
// the calling worker's status-bar progress reads "Messages for " and the account, 0 to count.
void SetupReceiveProgress(const std::string& account, int messages, uint64_t bytes);
// User-interface thread: shows the progress windows of the transfers that run.
void UpdateEMailProgress();
bool IsEMailProgressShown();
void HideReceiveProgress();
void DeleteSendProgress();
// When a receive or a send runs: AbortMailConnections and both progress windows hidden (the open
// choice list ends as cancelled).
void AbortMailTransfers();
// Whether a send thread runs.
bool IsSendingMail();
