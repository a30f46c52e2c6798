#pragma once
// What the function run by a CUPDialog sees: its user data, the termination request, and the
// dialog's text and progress, which it may set from its own thread.

#include <atomic>
#include <functional>
#include <memory>
#include <string>

class CUPDialogRecord
{
public:
    struct Shared
    {
        std::atomic<bool> running{false};
        std::atomic<bool> terminationRequested{false};
        // Set by the dialog while it shows; used on the user-interface thread only.
        std::function<void(int)> showProgress;
        std::function<void(const std::string&)> showText;
        std::function<void(int)> finish; // ends the dialog with a result
    };

    CUPDialogRecord(std::shared_ptr<Shared> shared, void* userData) : m_shared(std::move(shared)), m_userData(userData) {}

    void* GetUserData() const { return m_userData; }
    bool IsTerminationRequested() const { return m_shared->terminationRequested.load(); }
    bool IsRunning() const { return m_shared->running.load(); }
    // Any thread; ignored once the dialog has gone.
    void SetProgress(int position) const;
    void SetText(const std::string& text) const;

private:
    std::shared_ptr<Shared> m_shared;
    void* m_userData;
};

// Returns 1 for success. Must check IsTerminationRequested often enough to stop within 500 ms.
using UPDialogFunc = int (*)(CUPDialogRecord& record);

// The progress dialog that model code runs a function under, answered by the windows.
class IProgressDialogHost
{
public:
    virtual ~IProgressDialogHost() = default;
    // MAY: runs the function on a thread of its own under a modal progress dialog with the caption
    // (a Cancel button when cancellable) and answers the dialog's result: 1 when the function
    // answered 1, another value when it failed or was cancelled. By default the function runs at
    // once on the calling thread, without a dialog.
    virtual int RunProgressDialog(UPDialogFunc function, void* userData, const std::string& caption, bool cancellable);
};
