/*
 * Keeps one e-mail as a form in the tree: its identity, its stored record, its standard fields,
 * and the tests that sort its children into header fields, structure topics and extra items. An
 * e-mail with a server key is entered in a process-wide map, so every change of the key takes the
 * old entry out before the new one goes in. Serialize writes and reads the same fields in one
 * order, with the file version deciding which of them exist. The destructor undoes what other
 * parts may still hold: the newest-unread pointer, the sending queue's link, the deferred list and
 * the map entry. GetInBox stands apart and chooses the topic for new mail, asking the user at most
 * until the first No.
 */
#include "email/EMailData.h"
#include "email/MailJournal.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <unordered_map>

#include "document/DocData.h"
#include "elements/ElementModel.h"
#include "elements/ElementsHost.h"
#include "email/EMailHost.h"
#include "email/EMailSending.h"
#include "forms/FieldData.h"
#include "forms/HtmlField.h"
#include "forms/ListField.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "foundation/Threads.h"
#include "mail_protocols/MailSend.h"
#include "platform/Archive.h"
#include "platform/AsciiText.h"
#include "platform/CompactInt.h"
#include "topics/ElementFactory.h"

KV_IMPLEMENT_SERIAL(CEMailData, CFormData, 0)

CEMailData* CEMailData::NewestUnread = nullptr;

namespace {

// Versions are compared by character code, so digits come before capital letters. A record of
// version 'S' therefore holds the flag byte, identity, time and charset, but neither the raw
// header nor the receipt address.
constexpr int kVersionFlagByteOnly = '7';
constexpr int kVersionIdentity = 'B';
constexpr int kVersionTime = 'Q';
constexpr int kVersionCharset = 'S';
constexpr int kVersionRawHeader = 'W';
constexpr int kVersionFailedBit = 'X';
constexpr int kVersionReceiptAddress = 'Z';

// The flag byte: bit 0 sending failed, bit 1 read, bit 2 sent, bits 3 to 6 the flags 3 to 6.
constexpr uint32_t kByteSameBits = CEMailData::EF_DELIVERY_CONFIRMATION | CEMailData::EF_RECEIVED_ENCRYPTED |
                                   CEMailData::EF_SENT_ENCRYPTED | CEMailData::EF_RECEIVED;
// The flags that every stored byte carries. EF_SENDING_FAILED is left out because only records
// from 'X' on hold it, and Serialize treats it separately.
constexpr uint32_t kByteFlags = CEMailData::EF_READ | CEMailData::EF_SENT | kByteSameBits;

// Read and sent sit one bit higher in the byte than in memory, and the four same-place flags are
// copied. Read plus received is 0x41 in memory and gives 0x40 | 0x02 = 0x42. EF_MOVE_AFTER_SENDING
// is not stored, as its place, bit 2, means sent in the byte.
uint8_t FlagByte(uint32_t flags, bool withFailedBit)
{
    uint32_t byte = (flags & kByteSameBits) | ((flags & (CEMailData::EF_READ | CEMailData::EF_SENT)) << 1);
    if (withFailedBit && (flags & CEMailData::EF_SENDING_FAILED))
        byte |= 0x01;
    return uint8_t(byte);
}

// Reverses FlagByte: 0x42 gives 0x40 | 0x01 = 0x41. The mask 0x03 drops the other bits that the
// shift also moved down. Bit 0, sending failed, falls out here and is left to the caller.
uint32_t FlagsOfByte(uint8_t byte) { return (byte & kByteSameBits) | ((uint32_t(byte) >> 1) & 0x03u); }

// The identity map: server key to the first e-mail that registered it. Both the receiving
// thread and the user-interface thread use it, one operation at a time.
struct CIdentityMap {
    std::mutex mutex;
    std::unordered_map<std::string, CEMailData*> items;
};

// The map is built on first use, which C++ makes thread-safe for a local static. It holds plain
// pointers and owns no e-mail, so each e-mail must take its own entry out before it goes.
CIdentityMap& IdentityMap()
{
    static CIdentityMap map;
    return map;
}

bool g_inBoxDeclined = false;

bool SameCaption(const std::string& a, const char* b) { return EqualsNoCaseAscii(a, b); }

void InsertTextField(CEMailData& mail, const char* caption, int height)
{
    auto* field = new (std::nothrow) CStringField;
    if (!field)
        return;
    // Below INSERT_NO_SELECTOR_ROOM the form has not taken the field, so it is still owned here
    // and must be deleted. From that value on the field belongs to the form.
    if (field->InsertIntoForm(&mail, caption, 70, height, -1) < INSERT_NO_SELECTOR_ROOM) {
        delete field;
        return;
    }
    field->SetStateBits(State::CanPinUp, false);
}

} // namespace

// ---- the item ----------------------------------------------------------------------------------

CEMailData::CEMailData() = default;

// The identity and the queue link are not copied: the source keeps its map entry, and the queue's
// reference still leads to the source alone. Encryption, forwarding and failure flags are dropped,
// and the copy starts edit-protected whatever the source had.
CEMailData::CEMailData(const CEMailData& source)
    : CFormData(source), m_charsetName(source.m_charsetName), m_receiptAddress(source.m_receiptAddress),
      m_remaining(source.m_remaining), m_total(source.m_total), m_rawHeader(source.m_rawHeader),
      m_flags((source.m_flags & (EF_READ | EF_SENT | EF_DELIVERY_CONFIRMATION | EF_RECEIVED)) | EF_EDIT_PROTECTED)
{
}

CEMailData::~CEMailData()
{
    CModificationLocker lock;
    lock.Lock();
    if (NewestUnread == this)
        NewestUnread = nullptr;
    {
        // The send thread reads the entry's link under the queue lock.
        std::lock_guard<std::mutex> hold(g_SendingQueueLock);
        // The link points to the queue's own pointer to this e-mail. Writing null there tells the
        // queue that the e-mail is gone, and it has to happen under the lock the send thread reads
        // with.
        if (m_queueEntry)
            *m_queueEntry = nullptr;
        m_queueEntry = nullptr;
    }
    RemoveFromDeferredSendList(this);
    UnregisterIdentity();
}

CElementData* CEMailData::CreateSameType() const
{
    auto* copy = new CEMailData;
    copy->CopyFrom(*this, false);
    copy->CopyFields(*this);
    return copy;
}

// The first e-mail with a key keeps the entry. If A and then B register the same key, the map
// still names A, and B gets the entry only by registering again after A has left.
void CEMailData::RegisterIdentity()
{
    if (m_messageId.empty())
        return;
    CIdentityMap& map = IdentityMap();
    std::lock_guard<std::mutex> hold(map.mutex);
    // Indexing adds a null entry for a new key, so null here means that nobody holds the key yet.
    CEMailData*& entry = map.items[m_messageId];
    if (!entry)
        entry = this;
}

void CEMailData::UnregisterIdentity()
{
    if (m_messageId.empty())
        return;
    CIdentityMap& map = IdentityMap();
    std::lock_guard<std::mutex> hold(map.mutex);
    const auto found = map.items.find(m_messageId);
    // Only the owner may erase the entry. A duplicate that leaves must not remove the e-mail that
    // registered first.
    if (found != map.items.end() && found->second == this)
        map.items.erase(found);
}

void CEMailData::SetMessageId(const char* id)
{
    // Must run before the member changes, since the old key is needed to find the old entry.
    UnregisterIdentity();
    m_messageId = id ? id : "";
    RegisterIdentity();
    SetModified(true);
}

void CEMailData::SetSendingQueueEntry(CEMailData** entry)
{
    ASSERT(GetParent() != nullptr);
    // The destructor writes through this address, so the pointer it names must stay in place until
    // the link is cleared with UnlinkSendingQueueEntry.
    m_queueEntry = entry;
    ElementsHost().selector.Get().RefreshSelectorLine(this);
}

CEMailData* FindEMailByMessageId(const std::string& id)
{
    CIdentityMap& map = IdentityMap();
    std::lock_guard<std::mutex> hold(map.mutex);
    // Uses find rather than indexing, so that asking for an unknown key leaves no null entry
    // behind.
    const auto found = map.items.find(id);
    return found == map.items.end() ? nullptr : found->second;
}

bool CEMailData::PrepareForDeletion(bool reentering)
{
    // When the base class refuses, nothing has been changed yet and the e-mail stays registered.
    if (!CFormData::PrepareForDeletion(reentering))
        return false;
    if (reentering) {
        // Coming back into the tree, the e-mail takes its key again only if no other e-mail
        // registered it meanwhile. NewestUnread and the deferred sending are not restored here.
        RegisterIdentity();
        TakeBackServerCopy();
    } else {
        if (NewestUnread == this)
            NewestUnread = nullptr;
        UnregisterIdentity();
        ForgetServerCopy();
        RemoveFromDeferredSendList(this);
    }
    return true;
}

int CEMailData::InsertChild(int index, CElementData* element, bool makeCurrent, uint8_t notifyMap, uint8_t markChanged,
                            int* outIndex)
{
    // The flag is set before the base call, so the base class already sees it while placing the
    // child. A null element is passed on untouched.
    if (element && !(element->GetLayoutFlags() & LayoutFlag::RoundUnits))
        element->SetLayoutFlagsRaw(element->GetLayoutFlags() | LayoutFlag::MoveResizes);
    return CFormData::InsertChild(index, element, makeCurrent, notifyMap, markChanged, outIndex);
}

void CEMailData::ResetContents()
{
    CFormData::ResetContents();
    m_remaining = m_total = 0;
    // EF_MOVE_AFTER_SENDING, EF_QUEUE_NOTICE_SHOWN and EF_FORWARD are in neither list and keep
    // their values.
    SetFlag(EF_SENT | EF_DELIVERY_CONFIRMATION | EF_RECEIVED_ENCRYPTED | EF_SENT_ENCRYPTED | EF_RECEIVED |
                EF_REENCRYPT_ON_LEAVE | EF_SENDING_FAILED,
            false);
    SetFlag(EF_READ | EF_EDIT_PROTECTED, true);
}

// Walks the block line by line and stops at the first matching name, even if its value is blank.
// For "subject", the lines "Subject: Hi" and "<tab>there" give "Hi there".
std::string RawHeaderField(const std::string& header, std::string_view name)
{
    size_t at = 0;
    while (at < header.size()) {
        size_t end = header.find('\n', at);
        if (end == std::string::npos)
            end = header.size();
        const std::string_view line(header.data() + at, end - at);
        // The colon must follow the name directly, so asking for "Sub" does not match "Subject:".
        // The length test comes first to keep the index inside the line.
        if (line.size() > name.size() && line[name.size()] == ':' &&
            EqualsNoCaseAscii(line.substr(0, name.size()), name)) {
            std::string value(line.substr(name.size() + 1));
            // A line that starts with a space or tab continues the value. That leading character
            // is appended too, which keeps the words apart once the line ends are removed.
            for (size_t next = end + 1; next < header.size() && (header[next] == ' ' || header[next] == '\t');) {
                size_t stop = header.find('\n', next);
                if (stop == std::string::npos)
                    stop = header.size();
                value.append(header, next, stop - next);
                next = stop + 1;
            }
            std::erase_if(value, [](char c) { return c == '\r' || c == '\n'; });
            std::replace(value.begin(), value.end(), '\t', ' ');
            const size_t first = value.find_first_not_of(' ');
            return first == std::string::npos ? std::string() : value.substr(first, value.find_last_not_of(' ') - first + 1);
        }
        at = end + 1;
    }
    return {};
}

// ---- the record --------------------------------------------------------------------------------

void CEMailData::Serialize(CArchive& ar)
{
    CFormData::Serialize(ar);
    if (ar.IsStoring()) {
        const int version = GetWriteVersion();
        // The fields follow one another without names or lengths of their own record, so this
        // order and these version tests must match the reading half below exactly.
        ar << FlagByte(m_flags, version >= kVersionFailedBit);
        // Every generation the program writes holds it; a reader takes it from 'B' on.
        if (version >= kVersionIdentity)
            ar << m_messageId;
        if (version >= kVersionTime)
            ar << uint32_t(m_time.GetTime());
        if (version >= kVersionCharset)
            ar << m_charsetName;
        if (version >= kVersionRawHeader)
            ar << m_rawHeader;
        if (version >= kVersionReceiptAddress)
            ar << m_receiptAddress;
        return;
    }
    int version = GetReadVersion();
    // A version of zero or less is read as the current one, so that no field is skipped as if the
    // record were old.
    if (version <= 0)
        version = KvbCurrentVersion;
    if (version < kVersionFlagByteOnly)
        SetPrintAsBoxes(false);
    uint8_t byte = 0;
    ar >> byte;
    // Replaces only the flags the byte carries; the others, such as the edit protection, keep
    // their present value.
    m_flags = (m_flags & ~kByteFlags) | FlagsOfByte(byte);
    // In older records bit 0 says nothing about failure, so the flag is left as it was.
    if (version >= kVersionFailedBit)
        SetFlag(EF_SENDING_FAILED, (byte & 0x01) != 0);
    if (version >= kVersionIdentity) {
        std::string id;
        ar >> id;
        // The old key leaves the map before it is overwritten. If another e-mail already holds the
        // key just read, that one stays the registered one.
        UnregisterIdentity();
        m_messageId = std::move(id);
        RegisterIdentity();
    }
    if (version >= kVersionTime) {
        uint32_t seconds = 0;
        ar >> seconds;
        m_time = CTime(seconds);
    }
    if (version >= kVersionCharset)
        ar >> m_charsetName;
    if (version >= kVersionRawHeader)
        ar >> m_rawHeader;
    if (version >= kVersionReceiptAddress)
        ar >> m_receiptAddress;
}

int32_t CEMailData::GetArchiveSize()
{
    CElementLocker lock(this);
    // Zero means the size could not be determined, either because the lock was not obtained or
    // because the form itself gave no size.
    if (!lock.Lock(100))
        return 0;
    const int32_t form = CFormData::GetArchiveSize();
    if (form == 0)
        return 0;
    // The 5 is the flag byte plus the four bytes of the time in Serialize. All strings are counted
    // whatever the write version, so for an older version the result can be larger than the
    // record.
    return form + int32_t(ArchiveStringSize(m_rawHeader) + ArchiveStringSize(m_receiptAddress) +
                          ArchiveStringSize(m_charsetName) + ArchiveStringSize(m_messageId)) + 5;
}

int32_t CEMailData::GetMemorySize(bool countSelf)
{
    int32_t size = CFormData::GetMemorySize(false);
    size += int32_t(m_rawHeader.size() + m_receiptAddress.size() + m_charsetName.size() + m_messageId.size());
    if (countSelf)
        size += 372;
    return size;
}

// ---- attributes and text ---------------------------------------------------------------------

std::string CEMailData::GetInfoText()
{
    std::string text = CFormData::GetInfoText();
    if (!m_rawHeader.empty())
        text += "\r\n\r\nRFC Header Fields:\r\n\r\n" + m_rawHeader;
    return text;
}

void CEMailData::CopyAttributes(CElementData* other)
{
    CFormData::CopyAttributes(other);
    CEMailData* source = other ? other->AsEMail() : nullptr;
    if (!source || source == this)
        return;
    // Unlike the copy constructor, this takes over every defined flag, including encryption,
    // failure and edit protection.
    m_flags = (m_flags & ~EF_ALL) | (source->m_flags & EF_ALL);
    m_remaining = source->m_remaining;
    m_total = source->m_total;
    m_charsetName = source->m_charsetName;
    m_rawHeader = source->m_rawHeader;
    m_receiptAddress = source->m_receiptAddress;
    // Both e-mails then carry the same key, but the map goes on naming whichever registered it
    // first.
    if (m_messageId != source->m_messageId) {
        UnregisterIdentity();
        m_messageId = source->m_messageId;
        RegisterIdentity();
    }
}

// ---- fields ------------------------------------------------------------------------------------

void CEMailData::CreateStandardFields(bool incoming)
{
    DeleteAllChildren();
    CloseView(0);
    if (auto* message = new (std::nothrow) CStringField) {
        message->SetLayoutFlagsRaw(message->GetLayoutFlags() | LayoutFlag::RoundUnits);
        message->SetCaptionPosition(0);
        if (message->InsertIntoForm(this, "Message", 70, 20, -1) < INSERT_NO_SELECTOR_ROOM)
            delete message;
        else
            message->SetStateBits(State::CanPinUp, false);
    }
    InsertTextField(*this, "Time", 2);
    InsertTextField(*this, "Subject", 2);
    InsertTextField(*this, "Reply To", 2);
    if (!incoming) {
        if (auto* from = new (std::nothrow) CComboBoxField) {
            from->SetListValues(CStringList());
            if (from->InsertIntoForm(this, "From", 70, 3, -1) < INSERT_NO_SELECTOR_ROOM) {
                delete from;
            } else {
                from->SetStateBits(State::CanPinUp, false);
                // Comes after the insertion because FillFromAccounts finds its fields by walking
                // the children.
                FillFromAccounts(nullptr);
            }
        }
    }
    InsertTextField(*this, "Bcc", 2);
    InsertTextField(*this, "Cc", 2);
    InsertTextField(*this, "To", 2);
    if (incoming)
        InsertTextField(*this, "From", 2);
    SetCaption("E-mail::<Subject>");
}

void CEMailData::FillFromAccounts(const char* address)
{
    IMailAccountList& list = EMailHost().accounts.Get();
    const std::vector<CMailAccountInfo> accounts = list.GetAccounts();
    const int defaultAccount = list.GetDefaultAccount();
    const bool hasDefault = defaultAccount >= 0 && defaultAccount < int(accounts.size());
    for (int i = GetChildCount() - 1; i >= 0; --i) {
        CComboBoxField* field = GetChildAt(i) ? GetChildAt(i)->AsListField() : nullptr;
        if (!field || !SameCaption(field->GetCaption(), "From"))
            continue;
        // Without an address the field's own text decides, cut at " (" to undo the form the
        // entries are built in: "me (Work)" gives "me". A given address is compared whole.
        std::string wanted = address && *address ? std::string(address) : field->GetText();
        if (!(address && *address))
            if (const size_t cut = wanted.find(" ("); cut != std::string::npos)
                wanted.erase(cut);
        CStringList entries;
        int selected = -1;
        for (size_t a = 0; a < accounts.size(); ++a) {
            entries.push_back(accounts[a].userAddress + " (" + accounts[a].name + ")");
            if (selected < 0 && accounts[a].userAddress == wanted)
                selected = int(a);
        }
        // The default account wins when nothing matched, and also when several accounts share the
        // wanted address. If accounts 0 and 2 both have it and 2 is the default, the loop finds 0
        // and this makes it 2. Without a valid default an unmatched field stays at -1.
        if (hasDefault && !entries.empty() &&
            (selected < 0 || wanted == accounts[size_t(defaultAccount)].userAddress))
            selected = defaultAccount;
        field->SetListValues(entries);
        field->SetListIndex(selected);
    }
}

// The first child captioned "Message" decides, in any letter case; later ones are not looked at.
bool CEMailData::HasHtmlBody()
{
    for (int i = 0; i < GetChildCount(); ++i)
        if (CElementData* child = GetChildAt(i); child && SameCaption(child->GetCaption(), "Message"))
            return dynamic_cast<CHTMLField*>(child) != nullptr;
    return false;
}

// Looks at the kind of the children, not their text. IsEmpty relies on this, so an e-mail whose
// header fields are filled in still counts as empty.
bool CEMailData::HasOnlyStructure()
{
    for (int i = 0; i < GetChildCount(); ++i) {
        CElementData* child = GetChildAt(i);
        // The leading :: is needed because the inherited member of the same name would otherwise
        // hide the free function.
        if (child && !::IsEMailHeaderField(child) && !IsEMailStructureTopic(child))
            return false;
    }
    return true;
}

// Counts everything that is not a header field, so the topics "To", "Errors" and "Done" are
// included, although IsEMailExtraItem leaves them out.
int CEMailData::CountExtraItems()
{
    int count = 0;
    for (int i = 0; i < GetChildCount(); ++i)
        if (CElementData* child = GetChildAt(i); child && !::IsEMailHeaderField(child))
            ++count;
    return count;
}

// ---- the parts of an e-mail ----------------------------------------------------------------------

bool IsEMailHeaderField(const CElementData* element) { return element && element->IsEMailHeaderField(); }

bool IsEMailStructureTopic(const CElementData* element)
{
    // Form fields are ruled out first, because the "To" field has the same caption as the "To"
    // topic. The captions are compared exactly, including case.
    if (!element || !element->IsTopicKind() || element->IsFormFieldKind())
        return false;
    CCollectionData* parent = element->GetParent();
    if (!parent || !parent->AsEMail())
        return false;
    const std::string& caption = element->GetCaption();
    return caption == "To" || caption == "Errors" || caption == "Done";
}

bool IsEMailExtraItem(const CElementData* element)
{
    if (!element || !element->GetParent() || !element->GetParent()->AsEMail())
        return false;
    return !IsEMailHeaderField(element) && !IsEMailStructureTopic(element);
}

bool IsEMailMessageField(const CElementData* element)
{
    return IsEMailHeaderField(element) && SameCaption(element->GetCaption(), "message");
}

// ---- the InBox ---------------------------------------------------------------------------------

void ResetInBoxQuestion() { g_inBoxDeclined = false; }

CCollectionData* GetInBox(int* index, bool mayAsk)
{
    if (CCollectionData* inBox = CCollectionData::g_pInBox) {
        if (index)
            *index = inBox->GetChildCount();
        return inBox;
    }
    CElementData* rootFile = CElementModel::GetRootFile();
    CCollectionData* root = rootFile ? rootFile->AsCollection() : nullptr;
    if (mayAsk && !g_inBoxDeclined) {
        if (SafeMessageBox("InBox was not found. Create InBox?", Msg::YesNo | Msg::IconExclamation) == Msg::IdYes) {
            // A new InBox is filled from the front. If it cannot be created, the root is returned
            // with this same index 0, and the next call may ask again because no refusal was
            // recorded.
            if (index)
                *index = 0;
            if (CCollectionData* inBox = CreateInBox())
                return inBox;
            return root;
        }
        g_inBoxDeclined = true;
    }
    // After a No, or when asking is not allowed, mail goes to the end of the root topic. With no
    // root the index is 0 and the result null, which callers have to expect.
    if (index)
        *index = root ? root->GetChildCount() : 0;
    return root;
}

// ---- registration ------------------------------------------------------------------------------

void RegisterEMail()
{
    // The cast gives the lambda the base pointer as its return type instead of CEMailData*.
    RegisterElementCreator(ET_EMAIL, [] { return static_cast<CElementData*>(new CEMailData); });
}
