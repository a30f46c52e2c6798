#pragma once
// Closing the program: the readiness checks that may refuse the close, and the closing routine
// that runs once, waits for the workers within a bound and releases the tree.

#include <cstdint>
#include <string>

// What closing asks of the e-mail part (AppHost().mailAtExit). Every method is MAY; the defaults
// answer while there is none: no connection, no transfer, nothing unsent.
class IMailExitQuestions
{
public:
    virtual ~IMailExitQuestions() = default;

    // MAY: the mail connection's lock, and waiting until it is free; by default it is free.
    virtual bool IsMailConnectionLocked() { return false; }
    virtual void WaitMailConnectionFree() {}
    // MAY: a running mail transfer, and stopping it; by default none runs.
    virtual bool IsMailTransferRunning() { return false; }
    virtual void StopMailTransfer() {}
    // MAY: a transfer runs whose progress window can be shown; by default none.
    virtual bool CanShowMailProgress() { return false; }
    // MAY: whether every outgoing message was sent; by default it was.
    virtual bool AllOutgoingMailSent() { return true; }
    // MAY: unsent mail, and the question about it (false refuses the close); by default there
    // is none.
    virtual bool HasUnsentMail() { return false; }
    virtual bool AskUnsentMailAtExit() { return true; }
    // MAY: at start-up, the offer to send the messages that failed; by default there are none.
    virtual void OfferUnsentMail() {}
};

// What closing asks of the news and deliveries part (AppHost().newsAtExit). Every method is MAY;
// the defaults answer while there is none.
class INewsExitQuestions
{
public:
    virtual ~INewsExitQuestions() = default;

    // MAY: the news part's own questions; false refuses the close. By default true.
    virtual bool ConfirmNewsExit() { return true; }
    // MAY: the hourly walk over the Deliveries and e-mail filters that wait before they mark
    // their unread mail; forced, every one marks at once. By default nothing.
    virtual void HourlyDeliveryCountdown(bool /*force*/) {}
};

// What closing asks of the main window and of subsystems above the application
// (AppHost().closing). Every method is MAY; the defaults answer for parts that are not there:
// nothing is running, nothing waits to be sent.
class IClosingHost
{
public:
    virtual ~IClosingHost() = default;

    // MAY: brings the main window to the front, so that questions are asked with it there; by
    // default nothing.
    virtual void BringMainWindowToFront() {}
    // MAY: posts the command to the main window; by default nothing.
    virtual void PostCommand(int /*command*/) {}

    // MAY: deactivates the object edited in place; by default there is none.
    virtual void DeactivateInPlaceObject() {}
    // MAY: a running upload, and cancelling it; by default the data files' transfers.
    virtual bool IsUploadRunning();
    virtual void CancelUpload();
    // MAY: a running help download, and stopping it; by default none runs.
    virtual bool IsHelpDownloadRunning() { return false; }
    virtual void StopHelpDownload() {}
    // MAY: the program's own data was cut or copied, not pasted since, and is still on the
    // clipboard; by default it is not.
    virtual bool HasUnpastedClipboardItems() { return false; }
    // MAY: ends the caption edit of the selector; by default nothing.
    virtual void EndCaptionEdit() {}
    // MAY: ends pending edits before a save; by default the current item leaves edit mode.
    virtual void CommitPendingEdits();
    // MAY: synchronises the workgroups at exit; by default those of AppHost().workgroups.
    virtual void SyncWorkgroupsAtExit();
    // MAY: a running update check or download, and stopping it; by default none runs.
    virtual bool IsUpdateCheckRunning() { return false; }
    virtual void StopUpdateCheck() {}
    virtual bool IsUpdateDownloadRunning() { return false; }
    virtual void StopUpdateDownload() {}
    // MAY: asks whether to install the downloaded update; by default nothing.
    virtual void AskInstallUpdateAtExit() {}
    // MAY: the names of the update site and of the maker's site in the questions; by default
    // "the update site" and "the maker's site".
    virtual std::string GetUpdateSiteHost() { return "the update site"; }
    virtual std::string GetMakerSiteHost() { return "the maker's site"; }

    // MAY: the closing routine's steps that belong to the windows and to other Parts: hot keys,
    // tray icons, selector focus and clipboard chain; the settings; the crash marker. By default
    // nothing.
    virtual void OnCloseDownWindows() {}
    virtual void SaveSettings() {}
    virtual void ClearCrashMarker() {}
    // MAY: lets the user-interface events run while the routine waits for the workers; by
    // default nothing.
    virtual void DispatchEvents() {}
    // MAY: ends the program at once, after the root data file could not be reverted (the other
    // files were saved); by default the process exits with code 3.
    virtual void EndAtOnce();
};

// The readiness checks; true lets the program close. Every question is asked through the message
// host; a refused check changes nothing but what its accepted questions stopped.
bool IsReadyForClose();

// How long the closing routine waits for workers, and for the root's item lock.
struct CloseDownLimits
{
    uint32_t workersMs = 60000;
    uint32_t sliceMs = 1000;
    uint32_t rootLockMs = 10000;
};
void SetCloseDownLimits(const CloseDownLimits& limits);

// The closing routine: acts once, and not before the start-up has finished. Answers whether it
// ran now. When workers outlive the bound, they are named in the log and the tree is left as it
// is (a running worker may still use it).
bool CloseDown();
// For a window that goes without its close: pending edits end and every data file is saved,
// with no question to refuse, then the closing routine runs.
void CloseDownWithoutQuestions();
bool HasCloseDownRun();
// Tests start over.
void ResetCloseDownForTest();
