/*
 * Watches a shared data file for e-mails and moves them into a collection of this program.
 * CheckLocalMail decides from the clock and the file's modification time whether a load is worth
 * it, and only notes that something waits. ReceiveLocalMail does the taking in a fixed order:
 * load, detach and journal, save the emptied file, then file the e-mails, so that a failed save
 * can still be undone. OnGetLocalMail wraps it with messages for the user. The timing, failure
 * counts and the request that StartRequestedReceive later fulfils are kept in the one object
 * LocalMail() returns.
 */
#include "email/LocalMail.h"

#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "app/App.h"
#include "app/AppHost.h"
#include "app/AppSettings.h"
#include "datafiles/FileData.h"
#include "datafiles/FileDataPaths.h"
#include "datafiles/FileError.h"
#include "datafiles/FileList.h"
#include "email/EMailData.h"
#include "email/EmbeddedData.h"
#include "email/MailJournal.h"
#include "email/MailRules.h"
#include "email/ReceivedFiling.h"
#include "email/ReceivedMessage.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "foundation/WaitCursor.h"
#include "mail_protocols/MailAccount.h"
#include "mail_protocols/MailIncoming.h"
#include "mail_protocols/MailReceive.h"
#include "mail_protocols/MailSend.h"
#include "platform/Time.h"
#include "topics/CollData.h"
#include "topics/Undo.h"

namespace {

// The suspender lives until the delete has finished, so it also covers what the item's destructor
// does.
void Discard(CElementData* item)
{
    CUndoSuspender suspend(true);
    delete item;
}

std::string LinkedPathOfItem(CElementData& item) { return ReceivedMessageHost().items.Get().LinkedPath(item); }

// The journal's length before this take, so that a failed save can take its records back.
class CJournalAppends
{
public:
    // Without a usable journal the path is cleared, which turns Append and RollBack into no-ops;
    // the mail is then taken without records. The size must be read before the first Append,
    // because RollBack cuts the file back to it.
    CJournalAppends()
    {
        m_path = OpenReceivedMailBackup();
        struct stat st {};
        if (!m_path.empty() && ::stat(m_path.c_str(), &st) == 0)
            m_size = st.st_size;
        else
            m_path.clear();
    }
    // A failed append is traced and does not stop the taking. The count grows after a success
    // only, so RollBack subtracts from the shared counter exactly what was added to it here.
    void Append(CElementData& item)
    {
        if (m_path.empty())
            return;
        if (AppendElementToFile(m_path, &item) != 0) {
            TraceOut("Local mail not journalled\n");
            return;
        }
        ++m_count;
        ++UnsavedReceivedCount();
    }
    void RollBack()
    {
        if (m_count == 0)
            return;
        UnsavedReceivedCount() -= m_count;
        if (::truncate(m_path.c_str(), m_size) != 0)
            TraceOut("The journal keeps %d local e-mails not taken\n", m_count);
        m_count = 0;
    }

private:
    std::string m_path;
    off_t m_size = 0;
    int m_count = 0;
};

} // namespace

// Four numbers of eight hex digits fill 32 characters. Each snprintf writes its end mark at the
// place where the next group starts, so the buffer needs 33 bytes. The two bars at the end leave
// the fields after the key empty.
std::string MakeLocalMailIdentity()
{
    std::random_device random;
    char key[33];
    for (int i = 0; i < 4; ++i)
        std::snprintf(key + i * 8, 9, "%08x", unsigned(random()));
    return std::string(key) + "||";
}

// With 5 minutes set, a load of 10 seconds leaves 300 seconds, while one of 12 seconds gives 12 *
// 100 = 1200. With 30 minutes set, a load of 12 seconds changes nothing, as 1800 is already
// longer.
std::time_t CLocalMail::CheckInterval(int freqMinutes, int lastLoadSeconds)
{
    std::time_t interval = std::time_t(freqMinutes) * 60;
    if (lastLoadSeconds > 10 && interval < std::time_t(lastLoadSeconds) * 100)
        interval = std::time_t(lastLoadSeconds) * 100;
    return interval;
}

// The zeroes have a meaning for CheckLocalMail: no last check lets the next call skip the
// interval, and no seen time makes the file count as changed. The clock set by SetClock is kept.
void CLocalMail::ClearState()
{
    m_lastSeenModified = m_lastCheck = 0;
    m_lastLoadSeconds = m_checkFailures = m_receiveFailures = 0;
    m_waiting = m_checking = m_checkingAccounts = m_autoReceiveRequested = false;
}

void CLocalMail::WarnNotAccessible(int32_t code, bool popup, bool log)
{
    // A code without a text of its own is shown as its number, so the description is not left
    // blank.
    std::string description = GetFileErrorText(code);
    if (description.empty()) {
        char number[32];
        std::snprintf(number, sizeof number, "error code %ld", long(code));
        description = number;
    }
    const std::string text = "WARNING: Your local mail file can not be accessed.\nError description: " + description +
                             (log ? " " : "");
    if (log)
        WriteLogText(text.c_str());
    if (popup)
        ShowPopupWarning(text);
}

bool CLocalMail::CheckLocalMail()
{
    // A request not yet fulfilled is kept, so the accounts are not gone through again until
    // StartRequestedReceive has cleared it. m_checkingAccounts turns away a nested call.
    if (!m_checkingAccounts && !m_autoReceiveRequested) {
        m_checkingAccounts = true;
        const CTime now{DWORD(Now())};
        for (const MailAccountPtr& account : g_pMailAccounts.GetAll()) {
            bool due = false;
            {
                // The settings stay locked just for this question; the lock is gone before the
                // next account is looked at.
                auto lock = account->LockSettings();
                due = account->IsAutoCheckDue(now);
            }
            if (due) {
                m_autoReceiveRequested = true;
                break;
            }
        }
        m_checkingAccounts = false;
    }
    const CAppSettings& settings = theAppSettings;
    // A call that comes in while the load further down is running ends here, so the file is not
    // loaded twice at once.
    if (m_checking || !LocalMailOn())
        return false;
    // Open here as a data file, it cannot be read beside: that is no failure to report.
    if (FindOpenFile(settings.eMailStack, true))
        return false;
    const std::time_t now = Now();
    // Zero means no check yet. After a failed receive m_lastCheck lies 60 seconds ahead, which
    // makes this difference negative at first and lengthens the wait by that minute.
    if (m_lastCheck != 0 && now - m_lastCheck < CheckInterval(settings.checkEMailFreq, m_lastLoadSeconds))
        return false;
    m_lastCheck = now;
    struct stat st {};
    // An unchanged file answers false even when mail was found earlier; IsWaiting still gives that
    // earlier result.
    if (::stat(settings.eMailStack.c_str(), &st) != 0 || st.st_mtime == m_lastSeenModified)
        return false;

    m_checking = true;
    bool waiting = false;
    {
        CFileData file;
        file.SetPath(settings.eMailStack);
        const std::time_t started = Now();
        const int32_t code = file.LoadWithProgress(OF_NO_CREATE);
        m_lastLoadSeconds = int(Now() - started);
        if (code < 0) {
            // Forgetting the seen time lets the same file be tried again after the next interval.
            // The counter restarts at the third failure, so warnings come at the failures 3, 6, 9
            // of an unbroken row.
            m_lastSeenModified = 0;
            if (++m_checkFailures >= 3) {
                m_checkFailures = 0;
                WarnNotAccessible(code, true, false);
            }
        } else {
            waiting = file.GetChildCount() > 0;
            m_waiting = waiting;
            file.Close(false);
            // The time noted is the one read before the load. A change written during the load
            // gives the file another time, and the next check sees it.
            m_lastSeenModified = st.st_mtime;
            m_checkFailures = 0;
        }
    }
    m_checking = false;
    return waiting;
}

namespace {

// Takes the file's e-mails out, last first, each made inert and marked received and unread; what
// is no e-mail stays in the file.
void TakeLocalMail(CFileData& file, int count, bool intoInBox, CJournalAppends& journal,
                   std::vector<std::unique_ptr<CElementData>>& taken)
{
    const CAppSettings& settings = theAppSettings;
    // Going from the end keeps the lower indexes valid while children are removed. It also sets
    // the order: a file with A, B, C gives C, B, A.
    for (int i = count - 1; i >= 0; --i) {
        CElementData* child = file.GetChildAt(i);
        CEMailData* mail = child ? child->AsEMail() : nullptr;
        if (!mail) {
            if (child)
                TraceOut("Local mail: %s is no e-mail and stays in the file\n", child->GetCaption().c_str());
            continue;
        }
        file.RemoveChildWithClones(mail, false);
        // Its items come from another user: nothing in them acts outside the program.
        CInertCounts inert;
        MakeEmbeddedItemsInert(*mail, inert, LinkedPathOfItem);
        mail->SetMessageId(MakeLocalMailIdentity().c_str());
        // Received here and not read yet, whatever the sender's copy said.
        mail->SetFlag(CEMailData::EF_RECEIVED, true);
        mail->SetFlag(CEMailData::EF_READ, false);
        if (intoInBox) {
            // The setting decides both marks, and with it off they are cleared as well, whatever
            // state the e-mail arrived with.
            const bool mark = settings.showNewMailIconForIncomingMail != 0;
            mail->SetTodo(mark);
            const uint32_t attributes = mail->GetAttributes();
            mail->SetAttributesRaw(mark ? attributes | Attr::Bit29 : attributes & ~Attr::Bit29);
        }
        // Journalled after the changes above, so that the record holds the same identity and flags
        // as the e-mail that gets filed.
        journal.Append(*mail);
        taken.emplace_back(mail);
    }
}

// Files the taken e-mails into the destination, those the filters take into the InBox first.
void FileLocalMail(CCollectionData& destination, bool intoInBox, std::vector<std::unique_ptr<CElementData>>& taken)
{
    const CAppSettings& settings = theAppSettings;
    bool intoDestination = false;
    for (auto& mail : taken) {
        // From here the vector no longer owns the e-mail, so each way through the loop has to hand
        // it on or discard it.
        CEMailData* item = mail.release()->AsEMail();
        // Into the InBox, the filters that apply to local mail come first.
        if (intoInBox && MailRulesHost().rules.Get().FileLanEMailByFilters(*item)) {
            if (CApp* app = GetApp())
                app->AddReceivedEMail(item);
            continue;
        }
        intoDestination = true;
        // A low result alone is not enough to delete the item: once it has a parent it belongs to
        // the tree.
        if (destination.AppendChildWithClones(item) < INSERT_NO_SELECTOR_ROOM && !item->GetParent()) {
            Discard(item);
            continue;
        }
        if (CApp* app = GetApp())
            app->AddReceivedEMail(item);
    }
    if (intoInBox && intoDestination)
        destination.SetContainsMarked(settings.showNewMailIconForIncomingMail != 0);
    if (CApp* app = GetApp())
        app->NewMail().CheckNewMailAlert();
}

} // namespace

int CLocalMail::ReceiveLocalMail(CCollectionData* destination, bool quiet)
{
    // The destructor clears the status text on every return below, the early ones included.
    struct CStatus {
        CStatus() { SetStatusText("Receiving of LAN e-mail..."); }
        ~CStatus() { SetStatusText(std::string()); }
    } status;
    const CAppSettings& settings = theAppSettings;
    if (!LocalMailOn())
        return 0;
    // Open here as a data file it is not loaded a second time: nothing is taken, and that is no
    // failure to read it.
    if (FindOpenFile(settings.eMailStack, true))
        return 0;

    // Loaded, the file keeps its handle with writers shut out (an fcntl lock that appenders ask
    // for too) until the emptied file is written back in place.
    CFileData file;
    file.SetPath(settings.eMailStack);
    const int32_t code = file.LoadWithProgress(OF_NO_CREATE);
    if (code < 0) {
        if (!quiet)
            HandleError(&file, code, "Error loading e-mail file:\n    ");
        // Dated a minute ahead so that the timer leaves the file alone longer: with a 5 minute
        // interval the next check is due after 360 seconds.
        m_lastCheck = Now() + 60;
        m_waiting = false;
        m_lastSeenModified = 0;
        ++m_receiveFailures;
        WarnNotAccessible(code, m_receiveFailures % 3 == 0, true);
        return -1;
    }
    file.SetFileFlag(FDF_SHARED, true);
    m_waiting = false;
    const int count = file.GetChildCount();
    if (!file.IsHandleOpen() || file.IsReadOnlyMode()) {
        // Without write access the emptied file could not be written back: nothing is taken.
        file.Close(false);
        return 0;
    }
    if (count < 1) {
        file.Close(false);
        return 0;
    }
    if (!destination)
        destination = GetInBox(nullptr, !quiet);
    // Compared by pointer, so a caller that passes the InBox itself gets the same filters and
    // marks as one that passes null.
    const bool intoInBox = destination && destination == CCollectionData::g_pInBox;

    CJournalAppends journal;
    std::vector<std::unique_ptr<CElementData>> taken;
    TakeLocalMail(file, count, intoInBox, journal, taken);
    // Items were there but no e-mails among them. The file is not rewritten, and the count tells
    // the caller that it was not empty.
    if (taken.empty()) {
        file.Close(false);
        return count;
    }

    file.SetFileFlag(FDF_CONTENT_CHANGED, true);
    const int32_t saved = file.Save(true);
    if (saved < 0) {
        // The file on disk still holds these e-mails. Keeping the copies or their journal records
        // would bring the same mail in twice at the next receive.
        journal.RollBack();
        for (auto& mail : taken)
            Discard(mail.release());
        HandleError(&file, saved, "Error saving e-mail file:\n    ");
        file.Close(false);
        return count;
    }
    file.Close(false);
    if (destination)
        FileLocalMail(*destination, intoInBox, taken);
    return count;
}

bool CLocalMail::StartRequestedReceive()
{
    // While mail is being sent or received the request stays set, and a later idle call finds it
    // again.
    if (!m_autoReceiveRequested || g_bReceivingMail || g_bSendingMail)
        return false;
    m_autoReceiveRequested = false;
    StartReceiveMessages(kReceiveAllAccounts, true, false);
    return true;
}

int CLocalMail::OnGetLocalMail()
{
    LogUserAction("Get local e-mail");
    const CAppSettings& settings = theAppSettings;
    if (LocalMailOn() && FindOpenFile(settings.eMailStack, true)) {
        SafeMessageBox("The local mail file is already open. Close it to receive local mail.",
                    Msg::Ok | Msg::IconInformation);
        return 0;
    }
    CApp* app = GetApp();
    const int taken = ReceiveLocalMail(nullptr, false);
    const std::vector<CElementData*> received = app ? app->GetReceivedEMails() : std::vector<CElementData*>{};
    // A failed load answers -1 and does not come here; ReceiveLocalMail was called with quiet off
    // and has reported it.
    if (taken == 0 && received.empty())
        SafeMessageBox("You have no messages.", Msg::Ok | Msg::IconInformation);
    if (!app)
        return taken;
    app->NewMail().CheckNewMailAlert();
    if (taken > 0 || !received.empty()) {
        CCollectionData* inBox = GetInBox(nullptr, false);
        CElementData* current = nullptr;
        // With nothing taken from the local file, the last e-mail of the received list is shown.
        // Otherwise it is the InBox's last child, or the InBox itself when it is empty.
        if (taken == 0 && !received.empty())
            current = received.back();
        else if (inBox)
            current = inBox->GetChildCount() > 0 ? inBox->GetChildAt(inBox->GetChildCount() - 1) : inBox;
        if (current)
            AppHost().newMailSigns.Get().MakeCurrent(*current);
    }
    return taken;
}

CLocalMail& LocalMail()
{
    static CLocalMail local;
    return local;
}
