/*
 * Files received messages and answers their requests for a delivery confirmation. A message
 * becomes an e-mail item, is appended to a backup journal, and is then sorted into a topic or put
 * into the InBox on the user-interface thread while the receiving thread waits. The store keeps
 * the journal's path and the earlier newest-unread mark for one account, so a receive must be
 * opened with BeginAccountReceive and closed with EndAccountReceive. Confirmations are decided
 * after the placement, from the target's rule, the general setting or the user's answer.
 */
#include "email/ReceivedFiling.h"

#include <cstdio>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

#include "app/App.h"
#include "app/AppLogs.h"
#include "app/AppSettings.h"
#include "calendar/CalData.h"
#include "datafiles/FileData.h"
#include "datafiles/FileList.h"
#include "datafiles/FileSaving.h"
#include "elements/ElementsHost.h"
#include "email/AutoConfirm.h"
#include "email/EMailData.h"
#include "email/EMailHost.h"
#include "email/HeaderVisibility.h"
#include "email/MailRules.h"
#include "email/Recipients.h"
#include "foundation/AppUtil.h"
#include "foundation/LockTrace.h"
#include "foundation/Messages.h"
#include "foundation/Threads.h"
#include "foundation/UtilText.h"
#include "foundation/UtilFiles.h"
#include "mail_protocols/InternetMessage.h"
#include "mail_protocols/MailDates.h"
#include "mail_protocols/MailIncoming.h"
#include "mail_protocols/MailReceive.h"
#include "mail_protocols/MailSend.h"
#include "platform/AsciiText.h"
#include "platform/UiBridge.h"
#include "topics/CollData.h"
#include "topics/Undo.h"

namespace {

// How long the receive thread waits for the user-interface thread to place a message.
constexpr int kPlacementWaitMs = 300000;
// The wait for the open-file list when the journal is opened.
constexpr uint32_t kJournalListWaitMs = 1000;

// The confirmation on its way to the sending queue of the account that sender names.
bool QueueConfirmation(const std::string& recipient, const std::string& subject, const std::string& text,
                       const std::string& sender)
{
    return BuildPlainMessage(recipient, subject, text, sender.empty() ? nullptr : sender.c_str());
}

// An address field as header text: its recipient references become names and addresses.
std::string RecipientText(CElementData* mail, const char* caption)
{
    return FormatRecipientList(GetFieldTextByCaption(mail, caption, false));
}

std::string AddressOf(const std::string& header)
{
    return ParseAddress(header, nullptr, nullptr, true);
}

// List, bulk and automatic mail ("Auto-Submitted" other than "no") never gets a confirmation.
bool IsAutomaticOrListMail(const CInternetMessagePart& message)
{
    // A missing header and the value "no" both pass on to the next test; "auto-replied", for
    // example, ends it here with true.
    std::string autoSubmitted = message.GetHeader("Auto-Submitted");
    TrimBlanks(autoSubmitted);
    if (!autoSubmitted.empty() && !EqualsNoCaseAscii(autoSubmitted, "no"))
        return true;
    std::string precedence = message.GetHeader("Precedence");
    TrimBlanks(precedence);
    for (const char* kind : {"bulk", "junk", "list"})
        if (EqualsNoCaseAscii(precedence, kind))
            return true;
    return !message.GetHeader("List-Id").empty();
}

// A confirmation goes without asking only to the message's own sender.
bool GoesToTheSender(const CReceiptRequest& request)
{
    const std::string to = AddressOf(request.receiptTo);
    if (to.empty())
        return false;
    // Either the From or the Reply-To address is enough, in any letter case. When this answers
    // false, AskDeliveryConfirmation turns "always" into a question.
    for (const std::string* own : {&request.fromAddress, &request.replyToAddress})
        if (!own->empty() && EqualsNoCaseAscii(to, *own))
            return true;
    return false;
}

// The decision runs on the user-interface thread; a worker waits for it without the save lock.
void AnswerReceiptRequest(const CReceiptRequest& request)
{
    if (IsUiThread()) {
        AskDeliveryConfirmation(request, false);
        return;
    }
    // Must live until the call below returns, since its scope is the time without the lock.
    CSaveLockGiveBack giveBack;
    AskOnUiThread("Confirm Delivery", [&request] { return AskDeliveryConfirmation(request, false) ? 1 : 2; });
}

// Deletes an item that never reached the tree.
void Discard(CElementData* item)
{
    CUndoSuspender suspend(true);
    delete item;
}

// Every file attachment item below item follows StoreAttachmentsOnDisk.
void ApplyAttachmentStorage(CElementData* item)
{
    // The item itself comes first, then its children depth first, so attachments inside embedded
    // topics are reached too.
    if (item->GetSelectorFile())
        item->UpdateAttachmentSavingMode();
    if (CCollectionData* topic = item->AsCollection())
        for (int i = 0; i < topic->GetChildCount(); ++i)
            if (CElementData* child = topic->GetChildAt(i))
                ApplyAttachmentStorage(child);
}

// One instance serves all accounts. Its members carry state from one message to the next, and the
// work on the tree is posted to the user-interface thread.
class CReceivedMailStore final : public IReceivedMailStore
{
public:
    bool FindReceivedMessage(const std::string& key, CTime& receivedAt) override
    {
        // The key is the one FileReceivedMessage stored with SetMessageId, and the time is the one
        // it set there, so a message filed earlier is recognised by the same key.
        CEMailData* mail = FindEMailByMessageId(key);
        if (!mail)
            return false;
        receivedAt = mail->GetTime();
        return true;
    }

    void BeginAccountReceive(CMailAccount& /*account*/) override
    {
        // Lets the first message of this account open the journal anew, even when that failed for
        // the account before.
        m_backupTried = false;
        m_backupPath.clear();
        CSaveLockGiveBack giveBack;
        PostToUiThreadAndWait(
            [this] {
                // The mark is put aside for the length of the receive, so that a value found in it
                // later comes from this run.
                m_savedNewest = CEMailData::NewestUnread;
                CEMailData::NewestUnread = nullptr;
            },
            kPlacementWaitMs);
    }

    void EndAccountReceive(CMailAccount& /*account*/, bool anyIntoInBox) override
    {
        m_backupTried = false;
        m_backupPath.clear();
        CSaveLockGiveBack giveBack;
        PostToUiThreadAndWait(
            [this, anyIntoInBox] {
                // With nothing new in the InBox the earlier mark comes back, provided its item
                // still exists. Otherwise the mark stays as the filing left it.
                if (!anyIntoInBox)
                    if (CElementData* saved = m_savedNewest.Get())
                        CEMailData::NewestUnread = saved->AsEMail();
                m_savedNewest = nullptr;
                // Comes after the mark is settled, so the alert check sees its final value.
                if (CApp* app = GetApp())
                    app->NewMail().CheckNewMailAlert();
            },
            kPlacementWaitMs);
    }

    CReceivedMailFiling FileReceivedMessage(CMailAccount& account, const std::string& key, CTime receivedAt,
                                            CInternetMessage& message) override;
    void AllowInBoxQuestion() override { ResetInBoxQuestion(); }

private:
    void BackUp(CEMailData& mail);
    // Takes the last record back out of the journal: the message went straight into a file on
    // disk or was deleted, so a restart must not bring it back.
    void TakeBackLastRecord();
    // On the user-interface thread: sorts the item or puts it into the InBox.
    void Place(CEMailData*& mail, CInternetMessage& message, CReceivedMailFiling& filing, CElementRef& target);

    // Set before the opening is tried, so a journal that cannot be opened costs one attempt per
    // account and not one per message.
    bool m_backupTried = false;
    // Empty means that messages are filed without a journal.
    std::string m_backupPath;
    off_t m_sizeBefore = -1; // the journal's size before the last record, -1 for none
    off_t m_sizeAfter = -1;
    // A reference and not a plain pointer, because the item may be deleted while the account is
    // being received.
    CElementRef m_savedNewest;
};

// Appends the item to the journal before it is placed, so that it is on disk before the tree holds
// it. A failure is only traced; the filing goes on without a backup.
void CReceivedMailStore::BackUp(CEMailData& mail)
{
    // Forgets the sizes of the previous message first. If this one is not journalled,
    // TakeBackLastRecord must not cut off a record that belongs to another.
    m_sizeBefore = m_sizeAfter = -1;
    if (!m_backupTried) {
        m_backupTried = true;
        m_backupPath = OpenReceivedMailBackup();
    }
    if (m_backupPath.empty())
        return;
    struct stat before {};
    const bool sized = ::stat(m_backupPath.c_str(), &before) == 0;
    const int32_t code = AppendElementToFile(m_backupPath, &mail);
    if (code != 0) {
        TraceOut("Received mail not backed up (%08X)\n", unsigned(code));
        // Since m_backupTried stays true, the rest of this account's messages are not journalled
        // either.
        m_backupPath.clear();
        return;
    }
    struct stat after {};
    // Both sizes are needed to take the record back. If one of the two stat calls fails, they stay
    // at -1 and the record remains for good.
    if (sized && ::stat(m_backupPath.c_str(), &after) == 0) {
        m_sizeBefore = before.st_size;
        m_sizeAfter = after.st_size;
    }
}

void CReceivedMailStore::TakeBackLastRecord()
{
    // Only while nothing was appended after it.
    struct stat now {};
    // Example: a journal of 1000 bytes that grew to 1200 is cut back to 1000 only while it still
    // has 1200. Any other size means that someone wrote to it since, and cutting would lose that
    // record.
    if (m_sizeBefore < 0 || ::stat(m_backupPath.c_str(), &now) != 0 || now.st_size != m_sizeAfter)
        return;
    if (::truncate(m_backupPath.c_str(), m_sizeBefore) != 0)
        TraceOut("The received-mail backup keeps a message not placed in the tree\n");
    // A second call then does nothing.
    m_sizeBefore = m_sizeAfter = -1;
}

// Ends in one of three ways: a rule asks for deletion, a topic takes the item, or it goes to the
// InBox. On failure filing.received stays false and filing.failure says why. The pointer is passed
// by reference because the item can be gone afterwards, and the caller must see the null.
void CReceivedMailStore::Place(CEMailData*& mail, CInternetMessage& message, CReceivedMailFiling& filing,
                               CElementRef& target)
{
    WriteLogText("\nSort ->");
    bool keepMessage = true;
    bool deleted = false;
    CCollectionData* taker = SortIncomingEMail(mail, nullptr, &message, keepMessage, deleted);
    WriteLogText("\nDone.");
    filing.messageTaken = !keepMessage;
    // The item is not deleted here; FileReceivedMessage does that when it sees deleteRequested. It
    // counts as received because it has been dealt with.
    if (deleted) {
        filing.received = filing.deleteRequested = true;
        target = taker;
        return;
    }
    if (taker) {
        target = taker;
        if (theAppSettings.storeAttachmentsOnDisk)
            ApplyAttachmentStorage(mail);
        if (mail->HasAttr(Attr::Todo))
            CEMailData::NewestUnread = mail;
        EMailHost().targetRules.Get().OnMailTaken(*taker, *mail);
        SendConfirmation(*taker, mail, &message);
        filing.received = true;
        return;
    }
    CCollectionData* inBox = GetInBox(nullptr, true);
    if (!inBox) {
        filing.failure = "no InBox";
        return;
    }
    // Subject and sender are read now because the log line below needs them after AppendToFile may
    // have consumed the item.
    const std::string subject = GetFieldTextByCaption(mail, "Subject", true);
    const std::string from = RecipientText(mail, "From");
    IElementSelectorHost& selector = ElementsHost().selector.Get();
    // Every way out from here on must release this lock, the two failures included.
    selector.LockSelectorRedraw(true);
    CFileData* file = inBox->AsFile();
    if (file && !file->IsLoaded()) {
        // Stored into the file on disk; the item itself is gone then.
        if (file->AppendToFile(mail, false) != 0) {
            selector.LockSelectorRedraw(false);
            filing.failure = "the InBox file did not take the message";
            return;
        }
        // The caller must not touch the item any more; intoUnloadedFile tells it why there is
        // none.
        mail = nullptr;
        filing.intoUnloadedFile = true;
    } else {
        // Without room in the Selector the item is in the InBox all the same.
        int index = inBox->AppendChildWithClones(mail);
        // The parent decides whether the item was taken, not the index, which may be negative for
        // an item that is in the InBox.
        if (mail->GetParent() != inBox) {
            selector.LockSelectorRedraw(false);
            filing.failure = "the InBox did not take the message";
            return;
        }
        if (index < 0)
            index = inBox->IndexOfChild(mail);
        // The fixed text takes 14 characters and a 32-bit index at most 11, so 26 bytes with the
        // closing zero fit into the 40.
        char line[40];
        std::snprintf(line, sizeof line, "\nE-mail added %d", index);
        WriteLogText(line);
    }
    LogMailPlacement(subject, from, inBox, std::string());
    inBox->SetContainsMarked(true);
    g_bNewMailArrived = true;
    selector.LockSelectorRedraw(false);
    filing.received = filing.intoInBox = true;
}

// Builds the item, journals it, places it and answers the receipt request, in that order. Until
// the placement gives the item a parent or consumes it, this method owns it and has to discard it
// on failure.
CReceivedMailFiling CReceivedMailStore::FileReceivedMessage(CMailAccount& /*account*/, const std::string& key,
                                                            CTime receivedAt, CInternetMessage& message)
{
    CReceivedMailFiling filing;
    auto* mail = new (std::nothrow) CEMailData;
    if (!mail) {
        filing.failure = "out of memory";
        return filing;
    }
    mail->CreateStandardFields(true);
    mail->SetFlag(CEMailData::EF_RECEIVED, true);
    WriteLogText("\nFillWith ->");
    const bool filled = mail->FillFromMessage(message);
    WriteLogText("\nDone.");
    if (!filled) {
        Discard(mail);
        filing.failure = "the message could not be read";
        return filing;
    }
    // Key and time are set before BackUp, so the journal's record carries them as well.
    mail->SetMessageId(key.c_str());
    mail->SetTime(receivedAt);
    BackUp(*mail);

    CReceiptRequest request;
    // Read before the placement: sorting may take the message over, and the item that gives the To
    // field may be deleted or written away.
    const bool wantsReceipt = ReadReceiptRequest(message, request);
    if (wantsReceipt)
        request.toField = RecipientText(mail, "To");

    CElementRef target;
    bool ran = false;
    {
        CSaveLockGiveBack giveBack;
        // Posted as one piece, so listing, placing and the clean-up after a deletion follow each
        // other on the user-interface thread.
        ran = PostToUiThreadAndWait(
            [&] {
                // The new-message list takes it as it is filed, on this thread: listed while it was
                // still being made, it would be a message without a topic to the idle check.
                if (CApp* app = GetApp())
                    app->AddReceivedEMail(mail);
                Place(mail, message, filing, target);
                if (!filing.received)
                    return;
                // Placed: the calendars of its embedded data join the open ones.
                if (mail && mail->GetParent() && !filing.deleteRequested)
                    JoinPlacedCalendars(*mail);
                // A rule may have asked for deletion after the item got a parent. Then it is
                // removed there together with its clones, else it is simply discarded.
                if (filing.deleteRequested) {
                    if (mail && mail->GetParent())
                        mail->GetParent()->RemoveChildWithClones(mail, true);
                    else
                        Discard(mail);
                    mail = nullptr;
                    return;
                }
                // A new message in the InBox clears the mark, even one that an earlier message of
                // this receive had set.
                if (filing.intoInBox)
                    CEMailData::NewestUnread = nullptr;
                // A message written straight into a file on disk is already stored, so it does not
                // count as unsaved.
                if (!filing.intoUnloadedFile)
                    ++UnsavedReceivedCount();
            },
            kPlacementWaitMs);
    }
    if (!ran) {
        filing = CReceivedMailFiling();
        filing.failure = "the message could not be placed in time";
    }
    // An item that could not be placed sets neither flag, so its record stays in the journal.
    if (ran && (filing.deleteRequested || filing.intoUnloadedFile))
        TakeBackLastRecord();
    if (!filing.received || !ran) {
        if (mail && !mail->GetParent())
            Discard(mail);
        return filing;
    }
    // For the InBox the target is null, which leaves the decision to the general setting. The item
    // is null too when it went into an unloaded file; the request is answered all the same.
    if (wantsReceipt && !filing.deleteRequested) {
        request.item = mail;
        request.target = target.Get();
        AnswerReceiptRequest(request);
    }
    return filing;
}

} // namespace

// Gives the journal's path and creates the file when it does not exist yet. An empty result stands
// for any failure, and BackUp then works without a journal.
std::string OpenReceivedMailBackup()
{
    const std::string path = GetLocalMailFilePath();
    if (path.empty())
        return std::string();
    // Under the open-file list's lock, so that making the file does not race the saving threads.
    CKVMutex& listLock = theFileList.GetLock();
    // The wait is limited to one second, so a busy list costs the backup and does not hold up the
    // receive.
    if (!LockWithDiagnostics(listLock, kJournalListWaitMs)) {
        TraceOut("FileList mutex is locked!\n");
        TraceLockHolder(listLock);
        return std::string();
    }
    std::string opened = path;
    if (!FileExists(path)) {
        // A new backup file is an empty data file; the received items are appended to it.
        CFileData file;
        file.SetCaption(GetFileTitlePart(path));
        if (file.CreateNew(true, path) != 0) {
            opened.clear();
        } else {
            file.SetFileFlag(FDF_CONTENT_CHANGED, true);
            const int32_t saved = file.Save(true);
            file.Close(false);
            // The result of Save alone is not trusted; the file must also be there, since BackUp
            // appends to it by path.
            if (saved < 0 || !FileExists(path))
                opened.clear();
        }
    }
    // There is no return between taking the lock and this line, so a failed creation releases it
    // too.
    listLock.Unlock();
    return opened;
}

IReceivedMailStore& GetReceivedMailStore()
{
    // Made on the first call and kept until the program ends, so the callers share the state of
    // the running receive.
    static CReceivedMailStore store;
    return store;
}

// Fills in what the headers tell; toField, item and target are left to the caller. Without a
// Return-Receipt-To header it answers false and the other fields keep their values.
bool ReadReceiptRequest(const CInternetMessagePart& message, CReceiptRequest& request)
{
    request.receiptTo = message.GetHeader("Return-Receipt-To");
    TrimBlanks(request.receiptTo);
    if (request.receiptTo.empty())
        return false;
    request.sender = message.GetHeader("From");
    request.subject = message.GetHeader("Subject");
    request.fromAddress = AddressOf(request.sender);
    request.replyToAddress = AddressOf(message.GetHeader("Reply-To"));
    request.automaticOrList = IsAutomaticOrListMail(message);
    return true;
}

// Answers the request of a message whose item and target the caller already knows. Without an item
// the To field is empty, and the confirmation is built with a null sender.
void HandleReceiptRequest(const CInternetMessagePart& message, CEMailData* item, CElementData* target)
{
    CReceiptRequest request;
    if (!ReadReceiptRequest(message, request))
        return;
    request.toField = item ? RecipientText(item, "To") : std::string();
    request.item = item;
    request.target = target;
    AnswerReceiptRequest(request);
}

// Answers true only when a confirmation was queued; a refusal, a rule against it and a failed
// queueing all give false.
bool AskDeliveryConfirmation(const CReceiptRequest& request, bool reading)
{
    if (request.receiptTo.empty() || request.automaticOrList)
        return false;
    CElementData* target = request.target.Get();
    // The target's own rule wins. A negative value means it has none, and the general setting
    // applies, as it does without a target.
    int rule = target ? EMailHost().targetRules.Get().GetConfirmRequests(*target) : -1;
    if (rule < 0)
        rule = theAppSettings.sendDeliveryConfirmation;
    if (rule == ConfirmNever)
        return false;
    // An address other than the sender's own is answered only when the user says so.
    if (rule == ConfirmAlways && !GoesToTheSender(request))
        rule = ConfirmAsk;
    ConfirmationAnswer answer = ConfirmationAnswer::Send;
    if (rule != ConfirmAlways) {
        CDeliveryConfirmationQuestion question;
        question.text = "Sender " + request.sender + " of message " + request.subject + "\n" + "asks about " +
                        (reading ? "reading" : "delivery") + " confirmation\n" + "Do you want to send it?";
        question.noTarget = target == nullptr;
        answer = EMailHost().confirmationPrompt.Get().AskDeliveryConfirmation(question);
        target = request.target.Get(); // the dialog may have outlived it
        // Only the two lasting answers are stored as the target's rule. A plain Send holds for
        // this message alone, and the next one asks again.
        if (target && (answer == ConfirmationAnswer::AlwaysSend || answer == ConfirmationAnswer::NeverSend))
            EMailHost().targetRules.Get().SetConfirmRequests(
                *target, answer == ConfirmationAnswer::AlwaysSend ? ConfirmAlways : ConfirmNever);
    }
    if (answer != ConfirmationAnswer::Send && answer != ConfirmationAnswer::AlwaysSend)
        return false;
    const std::string subject = reading ? "Korvane Reading Confirmation" : "Korvane Delivery Confirmation";
    const std::string text = "With reference to your message with the subject:\r\"" + request.subject + "\"" +
                             (reading ? "\r\rYour message was read." : "\r\rYour message was successfully delivered.");
    // The original To field serves as the sender, so the confirmation comes from the address the
    // message was sent to.
    if (!QueueConfirmation(request.receiptTo, subject, text, request.toField))
        return false;
    g_bConfirmationQueued = true;
    // The item is marked only after the queueing succeeded, and only for a delivery. It may have
    // been deleted during the question, so it is fetched through its reference again.
    if (!reading)
        if (CElementData* item = request.item.Get())
            if (CEMailData* mail = item->AsEMail())
                mail->SetFlag(CEMailData::EF_DELIVERY_CONFIRMATION, true);
    return true;
}
