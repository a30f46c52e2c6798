#pragma once
// Closing the program: the readiness checks that may refuse the close, and the closing routine
// that runs once, waits for the workers within a bound and releases the tree.

#include <cstdint>
#include <string>

// What closing asks of the main window and of subsystems above the application. The defaults
// answer for parts that are not there: nothing is running, nothing waits to be sent.
class IClosingHost
{
public:
    virtual ~IClosingHost() = default;

    // Questions are asked with the main window in front.
    virtual void BringMainWindowToFront() {}
    virtual void PostCommand(int /*command*/) {}

    virtual void DeactivateInPlaceObject() {}
    virtual bool IsMailConnectionLocked() { return false; }
    virtual void WaitMailConnectionFree() {}
    virtual bool IsMailTransferRunning() { return false; }
    virtual void StopMailTransfer() {}
    virtual bool AllOutgoingMailSent() { return true; }
    virtual bool IsUploadRunning();
    virtual void CancelUpload();
    virtual bool IsHelpDownloadRunning() { return false; }
    virtual void StopHelpDownload() {}
    // The news part's own questions; false refuses the close.
    virtual bool ConfirmNewsExit() { return true; }
    // The program's own data was cut or copied, not pasted since, and is still on the clipboard.
    virtual bool HasUnpastedClipboardItems() { return false; }
    virtual void EndCaptionEdit() {}
    // Ends pending edits before a save; the default lets the current item leave edit mode.
    virtual void CommitPendingEdits();
    virtual void HourlyDeliveryCountdown() {}
    virtual void SyncWorkgroupsAtExit() {}
    virtual bool HasUnsentMail() { return false; }
    virtual bool AskUnsentMailAtExit() { return true; }
    virtual bool IsUpdateCheckRunning() { return false; }
    virtual void StopUpdateCheck() {}
    virtual bool IsUpdateDownloadRunning() { return false; }
    virtual void StopUpdateDownload() {}
    virtual void AskInstallUpdateAtExit() {}
    virtual std::string GetUpdateSiteHost() { return "the update site"; }
    virtual std::string GetMakerSiteHost() { return "the maker's site"; }

    // The closing routine's steps that belong to the windows and to other Parts.
    virtual void OnCloseDownWindows() {}  // hot keys, tray icons, selector focus, clipboard chain
    virtual void SaveSettings() {}
    virtual void ClearCrashMarker() {}
    // Lets the user-interface events run while the routine waits for the workers.
    virtual void DispatchEvents() {}
};

IClosingHost& GetClosingHost();
IClosingHost* SetClosingHost(IClosingHost* host);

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
