/*
 * Ends the program in two stages. IsReadyForClose asks the questions that may refuse the close and
 * saves the data files as its last step; CloseDown asks nothing, waits for the workers, saves the
 * settings and takes the tree apart. CloseDown does not save the data files, so that has to happen
 * before it, through IsReadyForClose or directly, as CloseDownWithoutQuestions does. The flag
 * g_closeDownRun keeps the second stage from running twice.
 */
#include "app/Closing.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "datafiles/FileData.h"
#include "datafiles/FilePasswords.h"
#include "datafiles/FileSaving.h"
#include "datafiles/RemoteFile.h"
#include "datafiles/RemoteTransfer.h"
#include "datafiles/RemoteTransferSite.h"
#include "elements/ElementModel.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/CommandIds.h"
#include "foundation/FoundationHost.h"
#include "foundation/Messages.h"
#include "foundation/Threads.h"
#include "foundation/WaitCursor.h"
#include "platform/SafeFile.h"
#include "app/AppHost.h"
#include "app/UpdateCheck.h"
#include "topics/CollData.h"
#include "topics/Undo.h"
#include "views/Speller.h"

namespace {

CloseDownLimits g_limits;
// Set when CloseDown begins, not when it ends: events dispatched while it waits for the workers
// may ask for a close again, and that inner call must find the flag set.
bool g_closeDownRun = false;

// A question with Yes and No, a question icon and No as the default answer.
bool AskQuitAnyway(const std::string& text)
{
    AppHost().closing.Get().BringMainWindowToFront();
    return FoundationHost().messages.Get().ShowMessage(text, Msg::YesNo | Msg::IconQuestion | Msg::DefButton2) == Msg::IdYes;
}

// Measured on the steady clock, so that a change of the system time during the close cannot
// distort the logged duration.
long MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

// Null when there is no root or when it is not a CCollectionData; callers test for it.
CCollectionData* GetRoot() { return dynamic_cast<CCollectionData*>(CElementModel::GetRootFile()); }

// Step 13: every data file saved; a failure lets the user quit or stay.
bool SaveEverything()
{
    CCollectionData* root = GetRoot();
    if (!root)
        return true;
    bool saved = false;
    AppHost().conduit.Get().EndRequests();
    {
        // The block ends before the question below, so the locker and the reference are gone by
        // the time the user is asked.
        CModificationLocker noChanges;
        CElementRef wasCurrent(CElementData::CurrentElement);
        root->MakeCurrent(false, false, 0);
        root->SetExpanded(false);
        // The root's turn ends the item's edit; the files still remember the item as current.
        CElementData* remembered = wasCurrent.Get();
        // Only a non-null item below the root is put back as current; otherwise the save runs with
        // what MakeCurrent left.
        const bool keep = remembered && remembered != root && remembered->IsBelow(root);
        if (keep)
            CElementData::CurrentElement = remembered;
        saved = ISyncSaveAll(root, 0, true, false);
        // The root becomes current again unless the save itself moved CurrentElement; such a
        // change is kept.
        if (keep && CElementData::CurrentElement == remembered)
            CElementData::CurrentElement = root;
    }
    if (saved)
        return true;
    AppHost().closing.Get().BringMainWindowToFront();
    const int answer = FoundationHost().messages.Get().AskWithButtons("Some files were not saved correctly. Quit anyway?",
                                                       {{"&Quit", Msg::IdYes, false}, {"&Cancel", Msg::IdCancel, true}},
                                                       CMessageOptions{});
    // Any answer but Quit keeps the program open.
    return answer == Msg::IdYes;
}

} // namespace

bool IClosingHost::IsUploadRunning() { return IsTransferRunning(); }
void IClosingHost::CancelUpload() { CancelAllTransfers(); }

void IClosingHost::CommitPendingEdits()
{
    if (CElementData* current = CElementData::CurrentElement)
        current->ExitEditMode();
}

void IClosingHost::SyncWorkgroupsAtExit() { AppHost().workgroups.Get().SyncAtExit(); }

// std::_Exit runs no destructors and no atexit handlers, so nothing registered for a normal end
// takes place.
void IClosingHost::EndAtOnce() { std::_Exit(3); }

// A refusal returns at once and skips the later steps, the save among them; whatever was stopped
// by then stays stopped.
bool IsReadyForClose()
{
    const auto start = std::chrono::steady_clock::now();
    IClosingHost& host = AppHost().closing.Get();
    IMailExitQuestions& mail = AppHost().mailAtExit.Get();
    INewsExitQuestions& news = AppHost().newsAtExit.Get();

    host.DeactivateInPlaceObject();
    if (mail.IsMailConnectionLocked())
        mail.WaitMailConnectionFree();
    if (mail.IsMailTransferRunning()) {
        if (!AskQuitAnyway("Korvane is now sending or receiving E-mail messages.\nQuit anyway?"))
            return false;
        mail.StopMailTransfer();
    }
    // Yes refuses this close, since the command is only posted and the program must stay up to
    // carry it out. After No the remaining checks go on.
    if (!mail.AllOutgoingMailSent()) {
        host.BringMainWindowToFront();
        if (FoundationHost().messages.Get().ShowMessage("You have unsent messages. Do you want to deliver them now?", Msg::YesNo) ==
            Msg::IdYes) {
            host.PostCommand(ID_SEND_OUTGOING_MAIL);
            return false;
        }
    }
    if (host.IsUploadRunning()) {
        if (!AskQuitAnyway("Korvane is now uploading a file to a remote site.\nQuit anyway?"))
            return false;
        host.CancelUpload();
    }
    if (host.IsHelpDownloadRunning()) {
        if (!AskQuitAnyway("Korvane is now downloading an updated help file from " + host.GetMakerSiteHost() +
                           "\nQuit anyway?"))
            return false;
        host.StopHelpDownload();
    }
    if (!news.ConfirmNewsExit())
        return false;
    if (host.HasUnpastedClipboardItems() &&
        !AskQuitAnyway("You have an item(s) on the clipboard which you may not\nhave pasted anywhere.\n\nExit anyway?"))
        return false;

    // Edits end before the workgroups are synchronised and the files saved, so that both work on
    // what was typed last.
    host.EndCaptionEdit();
    host.CommitPendingEdits();
    news.HourlyDeliveryCountdown(true);
    host.SyncWorkgroupsAtExit();

    if (mail.HasUnsentMail() && !mail.AskUnsentMailAtExit())
        return false;
    if (host.IsUpdateCheckRunning()) {
        if (!AskQuitAnyway("Korvane is now checking " + host.GetUpdateSiteHost() + " for updates.\nQuit anyway?"))
            return false;
        host.StopUpdateCheck();
    }
    if (host.IsUpdateDownloadRunning()) {
        if (!AskQuitAnyway("Korvane is now downloading an update from " + host.GetUpdateSiteHost() +
                           ".\nQuit anyway?"))
            return false;
        host.StopUpdateDownload();
    }
    // Only the question belongs here; the installation is left to InstallPendingUpdateAtExit at
    // the end of CloseDown.
    host.AskInstallUpdateAtExit();

    // The save comes last, so that the files include what the steps above changed.
    if (!SaveEverything())
        return false;
    TraceOut("IsReadyForClose %ld\n", MillisecondsSince(start));
    return true;
}

void CloseDownWithoutQuestions()
{
    // Tested here as well as in CloseDown, because a second call would otherwise run the save over
    // a tree whose children are already deleted.
    if (g_closeDownRun || !IsStartupFinished())
        return;
    AppHost().closing.Get().CommitPendingEdits();
    AppHost().conduit.Get().EndRequests();
    if (CCollectionData* root = GetRoot()) {
        // A failed save is only logged and the close goes on.
        if (!ISyncSaveAll(root, 0, true, false))
            TraceOut("Closing without the readiness checks: some files were not saved\n");
    }
    CloseDown();
}

void SetCloseDownLimits(const CloseDownLimits& limits) { g_limits = limits; }
bool HasCloseDownRun() { return g_closeDownRun; }
// Clears the two flags only; a tree that CloseDown emptied is not brought back.
void ResetCloseDownForTest()
{
    g_closeDownRun = false;
    SetAppClosingDown(false);
}

bool CloseDown()
{
    if (g_closeDownRun || !IsStartupFinished())
        return false;
    g_closeDownRun = true;
    SetAppClosingDown(true);
    const auto start = std::chrono::steady_clock::now();
    IClosingHost& host = AppHost().closing.Get();
    COurWaitCursor wait("Closing Korvane ...");

    host.OnCloseDownWindows();
    // Stopped here without a question, because on the way through CloseDownWithoutQuestions no
    // earlier step has stopped them.
    host.StopUpdateCheck();
    host.StopUpdateDownload();
    const bool workersEnded =
        WaitForWorkersToEnd(g_limits.workersMs, g_limits.sliceMs, [&host] { host.DispatchEvents(); });
    // Joined only after the wait succeeded, so that a worker that does not end cannot hold up the
    // close beyond the bound.
    if (workersEnded)
        JoinAdoptedWorkers();

    CCollectionData* root = GetRoot();
    CElementLocker rootLock(root);
    // The lock is tried only when there is a root, and a failure does not stop the close: the
    // settings are still saved and only the release of the tree is skipped.
    const bool rootHeld = root && rootLock.Lock(static_cast<int>(g_limits.rootLockMs)) != nullptr;
    if (root && !rootHeld)
        TraceOut("CloseDown: the root item stayed locked; the tree is left as it is\n");

    ForgetAllPasswords();
    ClearRemoteCache();
    {
        // The settings files are in place at once; their flushes to the disk run beside the rest
        // of the close, and the program's end waits for them.
        CDeferredFlushes flushesAfterwards;
        host.SaveSettings();
    }
    StopSpeller();
    // Cleared after the settings were saved, so a crash up to that point still leaves the marker
    // behind.
    host.ClearCrashMarker();
    ElementsHost().printing.Get().DeletePrintEnvironments();
    std::error_code ignored;
    // Removes a file or an empty folder; a KV_TMP folder with contents stays, and the error code
    // overload keeps a failure from throwing.
    std::filesystem::remove(std::filesystem::temp_directory_path(ignored) / "KV_TMP", ignored);

    // The tree is released only with the root locked and no worker left that could use it. The
    // view is closed and the undo and redo lists are emptied while the items still exist.
    if (root && rootHeld && workersEnded) {
        root->MakeCurrent(false, false, 0);
        root->CloseView(0);
        ClearUndoList();
        ClearRedoList();
        root->DeleteAllChildren();
    }
    rootLock.Unlock(false);  // held for good: nothing changes from now on
    GetUpdateService().InstallPendingUpdateAtExit();
    TraceOut("DoOnClose %ld\n", MillisecondsSince(start));
    return true;
}
