#pragma once
// CEMailData: one Internet message kept in the tree, a form whose header lines and body are its
// child fields, with the message attributes (flag word, server identity, charset, raw header
// block, receipt address, time of receipt, one-by-one counters, sending-queue link); the
// identity map, the InBox lookup and the header-field predicates.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "forms/FormData.h"
#include "platform/Time.h"

struct AutoEncryptionSettings;
struct CDocKeyState;
class CInternetMessagePart;
class CMailAccount;

class CEMailData : public CFormData
{
    KV_DECLARE_SERIAL(CEMailData)

public:
    // The flag word's bits.
    enum : uint32_t {
        EF_READ = 1u << 0,
        EF_SENT = 1u << 1,
        EF_MOVE_AFTER_SENDING = 1u << 2,
        EF_DELIVERY_CONFIRMATION = 1u << 3,
        EF_RECEIVED_ENCRYPTED = 1u << 4,
        EF_SENT_ENCRYPTED = 1u << 5,
        EF_RECEIVED = 1u << 6,
        EF_QUEUE_NOTICE_SHOWN = 1u << 7,
        EF_FORWARD = 1u << 8,
        EF_EDIT_PROTECTED = 1u << 9,
        EF_REENCRYPT_ON_LEAVE = 1u << 10,
        EF_SENDING_FAILED = 1u << 11,
        EF_ALL = (1u << 12) - 1,
    };

    CEMailData();
    CEMailData(const CEMailData& source);
    ~CEMailData() override;

    void Serialize(CArchive& ar) override;
    CElementData* Clone() const override { return new CEMailData(*this); }
    CElementData* CreateSameType() const override;
    CEMailData* AsEMail() override { return this; }
    // Joins the other e-mail into this one: bodies appended, subjects after "+", recipients
    // joined, "Time" and "Sent" removed (EMailJoin.cpp).
    bool MergeFrom(CElementData* other) override;
    std::string GetTypeName() const override { return "E-mail"; }
    int GetTypeCode() const override { return ET_EMAIL; }
    int GetTypeGroup() const override { return EG_MESSAGE; }
    int GetDefaultTemplateIndex() const override { return DEFTPL_EMAIL; }
    int GetSettingsType() const override { return ET_EMAIL; }
    int32_t GetArchiveSize() override;
    int32_t GetMemorySize(bool countSelf) override;
    void ResetContents() override;
    bool IsEmpty() override { return HasOnlyStructure(); }
    bool PrepareForDeletion(bool reentering = false) override;
    // A child without layout flag 2 takes flag 5, as reading an e-mail's children gives it.
    int InsertChild(int index, CElementData* element, bool makeCurrent = false, uint8_t notifyMap = 1,
                    uint8_t markChanged = 1, int* outIndex = nullptr) override;
    std::string GetInfoText() override;
    void CopyAttributes(CElementData* other) override;

    // In the selector and the views (EMailSelector.cpp).
    int GetKindIcon() override;
    void AppendKindStatusIcons(std::string& line) override;
    int GetIconCount() override;
    int GetTextStyleMask() override;
    void GetCaptionText(std::string& out, int maxLength, bool decorated) override;
    std::string GetSelectorCaption() override;
    std::string GetCaptionCopy() override;
    std::string GetIconTip(int icon) override;
    int GetSearchType() const override;
    CElementView* CreateView() override;
    bool EnterEditMode() override;
    void UpdateCollapse() override;
    bool ActivateTopic() override;
    bool ApplyOwnViewFilter(int command, bool onlyMarked, bool invert, bool keepMarked, bool& result) override;
    CElementData* ResolveGridChild(CElementData* child) override;
    int GetItemToolbarButtonCount() override;
    const CItemToolbarButton* GetItemToolbarButton(int index) override;
    // The e-mail's entries before the form's: the message commands, or the queue's.
    bool BuildContextMenu(CKorvaneMenu* menu) override;
    // The HTML body's window edits only while the e-mail is not read-only.
    void SetReadOnly(bool on) override;
    // Switches the open window of an HTML "Message" into editing or reading.
    void SetHtmlEditable(bool on);
    // Leaving an e-mail whose body is shown decrypted offers to encrypt it again.
    void OnSelected() override;
    bool HasAttachmentItem();
    // A click on the extra-items mark shows the last of them.
    bool OnSelectorKey(int key) override;
    // The plain or HTML icon of a message being written, sent or received.
    int GetItemIcon();
    // The row of the parent's e-mail grid header: cells joined by tabs (row form) or "column: "
    // lines; false when the parent has none.
    bool GetGridCaption(std::string& out, int maxLength, bool rowForm);
    // Sets the read flag, takes the parent's to-do mark state anew and redraws the line.
    void MarkRead();

    // Editing rules (EMailEditing.cpp).
    // Whether element (or the e-mail) may change now; prepare runs the gate first.
    bool CanEdit(CElementData* element, bool prepare);
    // The gate before an edit: may tell or ask; clears the edit protection when editing starts.
    bool PrepareForEdit();
    bool CanEditInEMail() override { return CanEdit(nullptr, false); }
    bool OnChildKey(int key, const CDocKeyState& keys, CElementData* child) override;
    bool IsOperationAllowed(const COperationQuery& query, bool* answered) override;
    std::string CheckStructureChange(CElementData* element, int position);
    std::string GetDropRefusal(CElementData* dropped, int dropCode) override;
    bool CanAcceptChild(CElementData* element) override;
    bool RenderClipboardData(COleDataSource& source, UINT format) override;
    // A File Link dropped on the e-mail, or files dropped from outside, attach their files; the
    // answer is then the e-mail itself (nothing was placed), null when nothing was attached.
    CElementData* AcceptDrop(CElementData* dropped, int dropCode, int effect) override;
    CElementData* AcceptElement(CElementData* anchor, CElementData* dropped, int effect) override;
    CElementData* CreateItemsFromData(const COleDataSource& data, int index, UINT format = 0, int mode = 0,
                                      bool exactFormat = false) override;
    CElementData* FindPasteTarget(const COleDataSource& data, int dropCode, UINT format, int mode) override;
    // An e-mail in the sending queue also asks whether its sending is aborted.
    bool DeleteItem(const char* prompt = nullptr, bool noByDefault = false) override;
    // Tells the accounts whose mailbox the identity names that the message was deleted here;
    // TakeBackServerCopy undoes it.
    void ForgetServerCopy();
    void TakeBackServerCopy();

    // Sending (EMailSending.cpp). The checks before sending; skipQuestions only asks for an account.
    bool ConfirmSend(bool skipQuestions);
    // Composes the message and hands it to the account's queue; false when nothing was queued.
    bool Send(bool stay);
    // The mail account named by the "From" field, or null.
    std::shared_ptr<CMailAccount> GetAccount();
    // The queue reported the message (failed: a one-by-one copy that did not go, with its error).
    void OnSent(bool failed, const std::string& error = std::string());
    // A new choice in the "From" list refreshes the "Reply To" field from the account.
    void OnListFieldChanged(CElementData* field, int entry) override;
    // Writes the sending time into the field of the caption (a "Time" field is renamed; the time
    // format comes from the default template's "Time") and marks it sent; offerAttachmentNames
    // asks whether sent attachments become their file names.
    void StampSent(const char* caption = "Sent", int templateIndex = DEFTPL_EMAIL, bool offerAttachmentNames = true);
    // False while the e-mail is marked sending failed.
    bool IsNotUnsent() const { return !HasFlag(EF_SENDING_FAILED); }

    // One-by-one sending (EMailOneByOne.cpp).
    bool ChooseRecipients();
    // True when a group was among the recipients and the tree "To" was built (the texts emptied).
    bool BuildRecipientTree(std::string& to, std::string& cc, std::string& bcc);
    bool MoveRecipientToDone();
    bool MoveRecipientToErrors(const std::string& error);
    void CleanUpRecipientTopics();

    // The e-mail made a topic for the synchronisation (it needs a parent and a sync record):
    // the new topic, or null. An HTML e-mail stays and a plain copy of it is converted.
    CCollectionData* ConvertToTopic();

    // Fills the incoming standard fields, body and attachments from a received message, marks the
    // item unread and to do and lists it as newly received mail; false when the body cannot be read.
    bool FillFromMessage(const CInternetMessagePart& message);
    // Rebuilds the children as the standard fields of an outgoing or an incoming message.
    void CreateStandardFields(bool incoming);
    // Refills every "From" list field from the mail accounts; address null or empty keeps each
    // field's own choice.
    void FillFromAccounts(const char* address);
    bool HasHtmlBody();
    // Encrypt and Decrypt in place (MailEncryption.cpp): the "Message" child, and the extra items
    // packed into (or loaded back from) the attachment item "Korvane Data.kvb". Encrypt answers
    // false, with nothing changed, when there is no "Message" child or its encryption failed;
    // Decrypt false only without a "Message" child.
    bool Encrypt();
    bool Decrypt();
    // The extra items as one data file image (password of method 0, PGP-encrypted with method 1);
    // false when there are none or it cannot be made.
    bool PackDataForEncryption(const AutoEncryptionSettings& options, std::string& bytes);
    CEMailData* GetFieldsTopic(bool unused) { (void)unused; return this; }
    bool HasOnlyStructure();
    int CountExtraItems();

    uint32_t GetFlags() const { return m_flags; }
    bool HasFlag(uint32_t bits) const { return (m_flags & bits) != 0; }
    void SetFlag(uint32_t bits, bool on) { m_flags = on ? (m_flags | bits) : (m_flags & ~bits); }
    bool IsRead() const { return HasFlag(EF_READ); }
    bool IsSent() const { return HasFlag(EF_SENT); }
    bool IsReceived() const { return HasFlag(EF_RECEIVED); }

    const std::string& GetMessageId() const { return m_messageId; }
    // Replaces the identity in the map (the old one only when this item owns it); null clears it.
    void SetMessageId(const char* id);
    const std::string& GetCharsetName() const { return m_charsetName; }
    void SetCharsetName(const std::string& name) { m_charsetName = name; }
    // The charset the text is in: what an HTML message's window shows, else the stored name;
    // an empty one becomes the system code page's name first.
    std::string GetCharset();
    // The e-mail converted to the character set of the "Encoding" row (its message, then its
    // subject; an HTML message's window switches itself), the row's name stored.
    void SetCharset(int row);
    // Whether the "Encoding" row shows checked: its code page is that of GetCharset (several
    // rows may share it).
    bool IsEncodingRowChecked(int row);
    const std::string& GetReceiptRequestAddress() const { return m_receiptAddress; }
    void SetReceiptRequestAddress(const std::string& address) { m_receiptAddress = address; }
    const std::string& GetRawHeader() const { return m_rawHeader; }
    void SetRawHeader(const std::string& header) { m_rawHeader = header; }
    CTime GetTime() const { return m_time; }
    void SetTime(CTime time) { m_time = time; }
    int32_t GetRemainingCount() const { return m_remaining; }
    int32_t GetTotalCount() const { return m_total; }
    void SetCounts(int32_t remaining, int32_t total) { m_remaining = remaining, m_total = total; }
    // The queue entry's reference to this e-mail; written null when the e-mail goes.
    CEMailData** GetSendingQueueEntry() const { return m_queueEntry; }
    // Set while the e-mail waits in the sending queue; the e-mail has a parent.
    void SetSendingQueueEntry(CEMailData** entry);
    // The entry left the queue (the queue lock is held).
    void UnlinkSendingQueueEntry() { m_queueEntry = nullptr; }

    // The newest unread received e-mail, which the new-mail indicator opens; not owned.
    static CEMailData* NewestUnread;

private:
    // The file at the end of the "Message" text, else as an attachment item in front.
    bool AttachFileToMessage(const std::string& path);
    bool IsDropIntoEMail(int dropCode);
    void ShowEncryptedNotice();
    void RegisterIdentity();
    void UnregisterIdentity();

    std::string m_messageId;
    std::string m_charsetName;
    std::string m_receiptAddress;
    int32_t m_remaining = 0;
    int32_t m_total = 0;
    CEMailData** m_queueEntry = nullptr;
    std::string m_rawHeader;
    CTime m_time;
    uint32_t m_flags = EF_READ | EF_EDIT_PROTECTED;
};

// The e-mail that holds the server key, or null.
CEMailData* FindEMailByMessageId(const std::string& id);

// The value of the first header of the name in a raw header block (continuation lines joined,
// trimmed); empty when there is none.
std::string RawHeaderField(const std::string& header, std::string_view name);

// The topic incoming mail is filed into: the InBox, created on a Yes when missing and asking is
// allowed (a No is kept until the program ends), else the root topic. index, when given,
// receives where to insert.
CCollectionData* GetInBox(int* index, bool mayAsk);
// Forgets a declined InBox question (tests).
void ResetInBoxQuestion();

// The parts of an e-mail: its header fields, the structure topics "To", "Errors" and "Done",
// the extra items, the "Message" field.
bool IsEMailHeaderField(const CElementData* element);
bool IsEMailStructureTopic(const CElementData* element);
bool IsEMailExtraItem(const CElementData* element);
bool IsEMailMessageField(const CElementData* element);

class CKorvaneMenu;
// The "Encoding" submenu of the mail charsets (commands 4010 on) with a separator on each side:
// at the end, or at *position (moved past what went in).
// With an e-mail, the rows of its character set show checked.
void AppendEncodingMenu(CKorvaneMenu& menu, size_t* position, CEMailData* mail = nullptr);

class CBuiltMenu;
// What the top block of the main window's E-mail menu shows.
struct CEMailMenuState {
    bool transferRunning = false;   // "Ab&ort"
    bool currentQueued = false;     // "Remove from Sending &List": the current item or its topic
    bool progressAvailable = false; // "Show &Progress"
    bool noDefaultAccount = false;  // "Setu&p..."
};
CEMailMenuState CurrentEMailMenuState();
// Adds and removes the block's entries at the top of the built E-mail menu, with the separator
// below them; true when the menu changed.
bool UpdateEMailMenu(CBuiltMenu& menu, const CEMailMenuState& state);

// Whether the "Message" text of the item holds the program's encrypted armour or a PGP message.
bool IsEMailEncrypted(CElementData* item);
// Whether a mail transfer runs now.
bool IsMailTransferRunning();

// Registers the e-mail kinds with the element factory.
void RegisterEMail();
