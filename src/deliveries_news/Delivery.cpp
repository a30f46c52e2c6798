/*
 * Keeps a correspondent's names, addresses, encryption and mail-handling choices, registers the
 * item among the mail rules, and reads and writes its record in older and newer forms. The
 * addresses are one list with an index to the default, -1 for none; methods such as
 * SetDefaultAddress hold a guard that steps a global counter once they are done. Construction and
 * reset register the item, while deletion and the destructor take it out. Reading goes by two
 * numbers, the class schema for the older fields and the file version for the tail, and must
 * follow the order of writing exactly. The group delivery appends its recipients to the same
 * record.
 */
#include "deliveries_news/Delivery.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "deliveries_news/AddressBookAnswers.h"
#include "deliveries_news/StringList.h"
#include "email/MailRules.h"
#include "email/Recipients.h"
#include "forms/FormData.h"
#include "foundation/AppUtil.h"
#include "foundation/Threads.h"
#include "foundation/UtilNumbers.h"
#include "mail_protocols/MailAccount.h"
#include "mail_protocols/MailCharsets.h"
#include "mail_protocols/MailDates.h"
#include "platform/Archive.h"
#include "platform/CodePage.h"
#include "platform/CompactInt.h"
#include "platform/Odbc.h"
#include "topics/Undo.h"

KV_IMPLEMENT_SERIAL(CDeliveryData, CCollectionData, VERSIONABLE_SCHEMA | kDeliverySchema)

namespace {

// These positions are stored in files, so a bit must keep its place. Bits 3 to 6 together hold the
// priority as a number from 0 to 15.
enum OptionBit : uint32_t {
    OptionAddressBook = 1u << 0,
    OptionShowTodo = 1u << 1,
    OptionAlways = 1u << 2,
    OptionPriorityShift = 3,
    OptionPriority = 0xFu << OptionPriorityShift,
    OptionConfirmDelivery = 1u << 7,
    OptionSendAsHtml = 1u << 8,
    OptionRemoveOpeningLines = 1u << 9,
    OptionDelete = 1u << 10,
    OptionTimeBlock = 1u << 11,
    OptionJoinEMails = 1u << 12,
    OptionHtmlAsAttachments = 1u << 13,
};

// Option-word bits and the flag bits they carry, both ways.
const struct {
    uint32_t option;
    uint32_t flag;
} kOptionFlags[] = {
    {OptionAddressBook, CDeliveryData::FlagAddressBook},
    {OptionConfirmDelivery, CDeliveryData::FlagConfirmDelivery},
    {OptionSendAsHtml, CDeliveryData::FlagSendAsHtml},
    {OptionRemoveOpeningLines, CDeliveryData::FlagRemoveOpeningLines},
    {OptionJoinEMails, CDeliveryData::FlagJoinEMails},
    {OptionHtmlAsAttachments, CDeliveryData::FlagHtmlAsAttachments},
};

// File versions are single characters compared by their codes, so '[' (91) comes right after 'Z'
// (90). A field marked "above it" starts with the next character: the action, with 'P' here, is
// stored from 'Q' on.
constexpr int kVersionReservedStrings = 'G'; // above it
// Writer and reader both leave the wait fields out at 'P'; a change to one side alone would shift
// whatever follows them.
constexpr int kVersionWait = 'M';            // above it, except 'P'
constexpr int kVersionEncryption = 'O';      // above it
constexpr int kVersionAction = 'P';          // above it
constexpr int kVersionConfirm = 'Q';         // above it
constexpr int kVersionAccount = 'V';         // above it
constexpr int kVersionHeaderByte = '[';      // from it

const char* const kTitles[] = {"Dr.", "Miss", "Mr.", "Mrs.", "Ms.", "Prof."};

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

void CapitaliseName(std::string& name)
{
    // Text with an '@' is an address rather than a name and keeps its case.
    if (!name.empty() && name.find('@') == std::string::npos)
        name[0] = UpperCaseByte(name[0]);
}

void SetFlag(uint32_t& flags, uint32_t bit, bool on) { flags = on ? (flags | bit) : (flags & ~bit); }

} // namespace

uint32_t EncodeDeliveryOptionWord(const CDeliveryData& delivery)
{
    // The mask keeps a priority outside 0 to 15 from spilling into the neighbouring bits. Priority
    // 5 gives 5 << 3 = 40, and with the constant bit 4 that is 44; action 0 adds 2, and the
    // confirm-delivery flag 128, which makes 174.
    uint32_t word = OptionAlways | ((uint32_t(delivery.m_priority) & 0xF) << OptionPriorityShift);
    for (const auto& entry : kOptionFlags)
        if (delivery.m_flags & entry.flag)
            word |= entry.option;
    // The two bits tell only three cases apart: 0, 3 and the rest. An action of 1 therefore reads
    // back from the word as 2, but versions above 'P' also store the number itself.
    if (delivery.m_newMessageAction == 0)
        word |= OptionShowTodo;
    if (delivery.m_newMessageAction == 3)
        word |= OptionDelete;
    return word;
}

CDeliveryData::CDeliveryData()
{
    // The defaults come first because registration places the delivery by its priority.
    SetDefaults();
    EnterMailRules();
}

namespace {

// Counts up with changes to addresses. A reader can keep the number it saw and compare it later to
// learn whether its own data may be out of date.
std::atomic<uint64_t> g_addressGeneration{0};

} // namespace

uint64_t GetDeliveryAddressGeneration() { return g_addressGeneration.load(); }

// Stepping in the destructor puts the count after the change instead of before it. Nested guards,
// as when SetDefaultAddress calls EnsureAddressList, step it more than once, which does no harm
// where only a difference matters.
CDeliveryAddressChange::~CDeliveryAddressChange() { ++g_addressGeneration; }

CDeliveryData::CDeliveryData(const char* name, const char* address, bool addressBook) : CDeliveryData()
{
    // The list exists even without an address; the default index then stays -1.
    EnsureAddressList();
    if (address && *address) {
        m_addresses->m_strings.push_back(address);
        m_defaultAddress = 0;
    }
    if (name)
        ParseName(name);
    SetFlag(m_flags, FlagAddressBook, addressBook);
}

CDeliveryData::CDeliveryData(const CDeliveryData& source)
    : CCollectionData(source), CAutoConfirmDelivery(source), CSoundConfirmation(source)
{
    // Sets the members that CopyDeliveryFields leaves out, such as the wait countdown, which
    // starts at 0 in the copy.
    SetDefaults();
    m_strSoundFile = source.m_strSoundFile;
    CopyDeliveryFields(source);
    EnterMailRules();
}

CDeliveryData::~CDeliveryData()
{
    // Taken out before the members go, so that the rules do not keep a pointer to a destroyed
    // delivery.
    LeaveMailRules();
    WipeText(m_legacyPassword);
}

// A Delivery that comes or goes makes the address-book database be rebuilt at the next check.
void CDeliveryData::EnterMailRules()
{
    // Each entry draws a new random key, also for a delivery that is already registered, as after
    // ResetContents.
    m_key = RandomNumber();
    ClearAddressBookLinkFlag();
    RegisterMailRule(this);
}

void CDeliveryData::LeaveMailRules()
{
    UnregisterMailRule(this);
    ClearAddressBookLinkFlag();
}

bool CDeliveryData::PrepareForDeletion(bool reentering)
{
    const bool answer = CCollectionData::PrepareForDeletion(reentering);
    // With reentering the item is coming back, so it is registered again; otherwise it leaves the
    // rules while the object may live on. The base class's answer is passed on and has no say in
    // this.
    if (reentering)
        EnterMailRules();
    else
        LeaveMailRules();
    return answer;
}

void CDeliveryData::SetDefaults()
{
    const CDeliveryAddressChange noted;
    // List and index are reset together, since an index without its list would point nowhere.
    m_addresses.reset();
    m_defaultAddress = -1;
    m_priority = 5;
    // This assignment clears the other flags, so the one taken from the program's options has to
    // be set after it.
    m_flags = FlagReserved0;
    SetFlag(m_flags, FlagHtmlAsAttachments, DeliveriesNewsHost().options.Get().ProcessHtmlAsAttachments());
    m_waitHours = 0;
    m_waitCountdown = 0;
    m_newMessageAction = DefaultNewMessageAction();
    m_confirmRequests = DeliveriesNewsHost().options.Get().ConfirmRequestsAnswer();
}

void CDeliveryData::ResetContents()
{
    CCollectionData::ResetContents();
    SetDefaults();
    EnterMailRules();
}

void CDeliveryData::EnsureAddressList()
{
    const CDeliveryAddressChange noted;
    if (!m_addresses)
        m_addresses = std::make_unique<CSerialStringList>();
}

const std::vector<std::string>* CDeliveryData::GetAddresses() const
{
    // Null means that no list was ever made; callers must allow for that as well as for an empty
    // list.
    return m_addresses ? &m_addresses->m_strings : nullptr;
}

CElementData* CDeliveryData::CreateSameType() const
{
    auto* delivery = new CDeliveryData;
    delivery->CopyStateFrom(*this, false, false);
    delivery->CopyDeliveryFields(*this);
    return delivery;
}

void CDeliveryData::CopyAttributes(CElementData* other)
{
    CCollectionData::CopyAttributes(other);
    CDeliveryData* delivery = other ? other->AsDelivery() : nullptr;
    ASSERT(delivery != nullptr);
    if (delivery)
        CopyDeliveryFields(*delivery);
}

void CDeliveryData::CopyDeliveryFields(const CDeliveryData& source)
{
    const CDeliveryAddressChange noted;
    // The strings are copied into a list of this delivery's own, so later changes to one do not
    // show in the other.
    if (source.m_addresses) {
        EnsureAddressList();
        m_addresses->m_strings = source.m_addresses->m_strings;
    } else {
        m_addresses.reset();
    }
    m_defaultAddress = source.m_defaultAddress;
    // FlagReserved7 is the one flag not taken from the source: the delivery keeps its own.
    const uint32_t copied = ~uint32_t(FlagReserved7);
    m_flags = (m_flags & ~copied) | (source.m_flags & copied);
    m_priority = source.m_priority;
    m_title = source.m_title;
    m_firstName = source.m_firstName;
    m_lastName = source.m_lastName;
    m_reserved = source.m_reserved;
    m_legacyPassword = source.m_legacyPassword;
    m_notes = source.m_notes;
    m_encryption.CopyFrom(source.m_encryption);
    m_greetingBefore = source.m_greetingBefore;
    m_greetingAfter = source.m_greetingAfter;
    m_newMessageAction = source.m_newMessageAction;
    m_waitHours = source.m_waitHours;
    m_confirmRequests = source.m_confirmRequests;
    m_accountName = source.m_accountName;
    m_nAutoConfirm = source.m_nAutoConfirm;
}

std::string CDeliveryData::GetFullName() const
{
    if (!m_firstName.empty() && !m_lastName.empty())
        return m_firstName + " " + m_lastName;
    return m_firstName + m_lastName;
}

// Splits a typed name into title, first and last name. "Dr. Red Fox" gives "Dr.", "Red" and "Fox";
// "Fox, Red" gives the same names because of the comma before the blank. Of three or more words
// the middle ones are dropped, and null changes nothing.
void CDeliveryData::ParseName(const char* text)
{
    if (!text)
        return;
    std::string s = text;
    size_t blank = s.find(' ');
    if (blank != std::string::npos && blank >= 2) {
        const std::string word = s.substr(0, blank);
        // The title must match exactly, capitals and dot included; "dr." would be taken as the
        // first name.
        if (std::find(std::begin(kTitles), std::end(kTitles), word) != std::end(kTitles)) {
            m_title = word;
            s = s.substr(blank + 1);
            blank = s.find(' ');
        }
    }
    if (blank != std::string::npos && blank >= 1 && (s[blank - 1] == ';' || s[blank - 1] == ',')) {
        m_firstName = s.substr(blank + 1);
        m_lastName = s.substr(0, blank - 1);
    } else if (blank == std::string::npos) {
        // A single word gives only a first name, cut at an '@' if there is one, and the last name
        // stays as it was.
        m_firstName = s.substr(0, s.find('@'));
    } else {
        m_firstName = s.substr(0, blank);
        m_lastName = s.substr(s.rfind(' ') + 1);
    }
    CapitaliseName(m_firstName);
    CapitaliseName(m_lastName);
}

bool CDeliveryData::GuessNamesFromAddress()
{
    const std::string address = GetDefaultAddress();
    const size_t at = address.find('@');
    // Names already present are not overwritten, and without an '@' there is nothing to guess
    // from.
    if (!m_firstName.empty() || !m_lastName.empty() || at == std::string::npos)
        return false;
    static const char kSeparators[] = "_-.";
    std::string local = address.substr(0, at);
    // When only separators stand before the '@' the search answers npos; the minimum turns that
    // into the whole length, so the text becomes empty.
    local.erase(0, std::min(local.find_first_not_of(kSeparators), local.size()));
    const size_t firstEnd = local.find_first_of(kSeparators);
    m_firstName = local.substr(0, firstEnd);
    if (firstEnd != std::string::npos) {
        // The last name is the piece behind the last separator that still has text after it. For
        // "red.old-fox" lastEnd is 10 and lastStart 7, so three characters from 8 give "fox",
        // later "Fox". For "red_" no separator precedes the last letter, and there is no last
        // name.
        const size_t lastEnd = local.find_last_not_of(kSeparators);
        const size_t lastStart = local.find_last_of(kSeparators, lastEnd);
        if (lastEnd != std::string::npos && lastStart != std::string::npos && lastStart + 1 <= lastEnd &&
            lastEnd >= firstEnd)
            m_lastName = local.substr(lastStart + 1, lastEnd - lastStart);
    }
    CapitaliseName(m_firstName);
    CapitaliseName(m_lastName);
    return true;
}

std::string CDeliveryData::GetDefaultAddress() const
{
    const std::string* address = GetStoredDefaultAddress();
    return address ? *address : std::string();
}

const std::string* CDeliveryData::GetStoredDefaultAddress() const
{
    // An index outside the list counts as no default. The pointer answered otherwise points into
    // the list and is good only until the list changes.
    if (!m_addresses || m_defaultAddress < 0 || size_t(m_defaultAddress) >= m_addresses->m_strings.size())
        return nullptr;
    return &m_addresses->m_strings[size_t(m_defaultAddress)];
}

void CDeliveryData::SetDefaultAddress(const std::string& text)
{
    const CDeliveryAddressChange noted;
    const std::string address = Trimmed(text);
    // An existing default is replaced in place, even by an empty text, so the other entries keep
    // their indexes.
    if (m_addresses && m_defaultAddress >= 0 && size_t(m_defaultAddress) < m_addresses->m_strings.size()) {
        m_addresses->m_strings[size_t(m_defaultAddress)] = address;
        return;
    }
    if (address.empty())
        return;
    EnsureAddressList();
    m_addresses->m_strings.push_back(address);
    // The new address was appended, so its index is the last one.
    m_defaultAddress = int(m_addresses->m_strings.size()) - 1;
}

int CDeliveryData::GetOtherAddresses(std::vector<std::string>& out) const
{
    out.clear();
    if (m_addresses)
        for (size_t i = 0; i < m_addresses->m_strings.size(); ++i)
            if (int(i) != m_defaultAddress)
                out.push_back(m_addresses->m_strings[i]);
    return int(out.size());
}

// Replaces the addresses other than the default, which moves to the front: with A, B, C and the
// default C, setting D leaves C, D and the index 0. The argument must not be this delivery's own
// list, because that is cleared before the argument is read.
void CDeliveryData::SetOtherAddresses(const std::vector<std::string>& addresses)
{
    const CDeliveryAddressChange noted;
    EnsureAddressList();
    // Copied as text before the list is cleared, since the index means nothing afterwards.
    const std::string defaultAddress = GetDefaultAddress();
    const bool hasDefault = m_defaultAddress >= 0;
    m_addresses->m_strings.clear();
    m_defaultAddress = -1;
    if (hasDefault) {
        m_addresses->m_strings.push_back(defaultAddress);
        m_defaultAddress = 0;
    }
    for (const std::string& address : addresses)
        m_addresses->m_strings.push_back(Trimmed(address));
}

bool CDeliveryData::HasAddress(const std::string& text) const
{
    if (!m_addresses)
        return false;
    // Compares without regard to case but does not trim, so the caller's text must come without
    // blanks around it.
    for (const std::string& address : m_addresses->m_strings)
        if (CompareNoCase(address, text) == 0)
            return true;
    return false;
}

int32_t CDeliveryData::GetArchiveSize()
{
    CElementLocker lock(this);
    // A size of 0 means that none could be worked out, because the lock was not had or the base
    // class answered 0. The group delivery passes the 0 on.
    if (!lock.Lock(100))
        return 0;
    const int32_t topic = CCollectionData::GetArchiveSize();
    if (topic == 0)
        return 0;
    size_t size = size_t(topic) + 23 + 4;
    for (const std::string* text : {&m_strSoundFile, &m_accountName, &m_greetingBefore, &m_greetingAfter, &m_notes,
                                    &m_title, &m_lastName, &m_firstName})
        size += ArchiveStringSize(*text);
    // Three strings are written empty by WriteRecord: the reserved one and the pair after the
    // option word.
    size += 3 * ArchiveStringSize(std::string());
    // The default address counts twice, here and in the list below, because the record holds it in
    // both places. The password is measured as stored, after encryption.
    size += ArchiveStringSize(EncryptStoredPassword(m_legacyPassword)) + ArchiveStringSize(GetDefaultAddress());
    const std::vector<std::string>* addresses = GetAddresses();
    size += size_t(ArchiveCountSize(DWORD(addresses ? addresses->size() : 0)));
    size += size_t(m_encryption.GetArchiveSize());
    if (addresses)
        for (const std::string& address : *addresses)
            size += ArchiveStringSize(address);
    return int32_t(size);
}

int32_t CDeliveryData::GetMemorySize(bool countSelf)
{
    // With countSelf false the object's own size is left out, so that a derived class can add its
    // own figure instead.
    size_t size = 28 + (countSelf ? 468 : 0);
    for (const std::string* text : {&m_title, &m_firstName, &m_lastName, &m_reserved, &m_legacyPassword, &m_notes,
                                    &m_greetingBefore, &m_greetingAfter, &m_accountName, &m_strSoundFile})
        size += text->size();
    size += size_t(m_encryption.GetMemorySize(false)) + size_t(CCollectionData::GetMemorySize(false));
    if (const std::vector<std::string>* addresses = GetAddresses())
        for (const std::string& address : *addresses)
            size += address.size();
    return int32_t(size);
}

// ---- The record -----------------------------------------------------------------------------

void CDeliveryData::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // Only storing calls the base class here. In reading, ReadRecord does it, because the
        // oldest form does not begin with a collection's record.
        CCollectionData::Serialize(ar);
        WriteRecord(ar);
        return;
    }
    const int version = RecordReadVersion();
    // The class record's schema, taken before the children's records replace it.
    const UINT stored = ar.GetObjectSchema();
    // Newer files and archives that name no schema are read in the current form; for the others
    // the stored schema decides which fields are present.
    const unsigned schema = (version >= KvbFirstTypeCodeVersion || stored == UINT(-1)) ? kDeliverySchema : stored;
    // A higher schema may hold fields this code cannot place, so reading stops before anything is
    // taken from the archive.
    if (schema > kDeliverySchema)
        ar.ThrowArchive(CArchiveException::badSchema);
    ReadRecord(ar, version, schema);
    // The priority read places the Delivery anew.
    if (IsMailRuleRegistered(this)) {
        // Registers directly instead of through EnterMailRules, which would also draw a new key. A
        // delivery that is not among the rules stays out of them.
        ClearAddressBookLinkFlag();
        RegisterMailRule(this);
    }
}

void CDeliveryData::WriteRecord(CArchive& ar)
{
    const int version = GetWriteVersion();
    ar << m_firstName << m_lastName;
    ar.WriteObject(m_addresses.get());
    // The default is stored as text, not as an index; ReadRecord finds its place in the list
    // again.
    ar << GetDefaultAddress();
    // Outside the saving of a data file an empty password takes this place, so the order of the
    // fields stays the same.
    ar << EncryptStoredPassword(WritesStoredPasswords() ? m_legacyPassword : std::string());
    ar << std::string(); // m_reserved
    ar << m_notes;
    ar << EncodeDeliveryOptionWord(*this);
    if (version > kVersionReservedStrings)
        ar << std::string() << std::string();
    if (version > kVersionWait && version != kVersionAction) {
        WriteInt32(ar, (m_flags & FlagReserved7) ? 1 : 0);
        WriteInt32(ar, m_waitHours);
    }
    if (version > kVersionEncryption) {
        m_encryption.Serialize(ar);
        ar << m_title;
        // Newer versions store the eight bits in one byte, older ones as eight numbers with bit 0
        // first: a value of 5 is written as 1, 0, 1 and five zeros.
        if (version >= kVersionHeaderByte) {
            ar << m_headerFields;
        } else {
            for (int bit = 0; bit < 8; ++bit)
                WriteInt32(ar, (m_headerFields >> bit) & 1);
        }
        ar << m_greetingBefore << m_greetingAfter;
    }
    if (version > kVersionAction)
        WriteInt32(ar, m_newMessageAction);
    if (version > kVersionConfirm)
        WriteInt32(ar, m_confirmRequests);
    if (version > kVersionAccount)
        ar << m_accountName;
    SerializeAutoConfirm(ar, version);
    SerializeSound(ar, version);
}

void CDeliveryData::ReadRecord(CArchive& ar, int version, unsigned schema)
{
    const CDeliveryAddressChange noted;
    bool timeBlock = false;
    if (schema == 0) {
        ReadOldForm(ar);
    } else {
        CCollectionData::Serialize(ar);
        ar >> m_firstName >> m_lastName;
        m_addresses.reset(static_cast<CSerialStringList*>(ar.ReadNewObject(KV_RUNTIME_CLASS(CSerialStringList))));
        // Makes sure there is a list, because the search for the default uses it unchecked.
        EnsureAddressList();
        std::string defaultAddress;
        ar >> defaultAddress;
        const auto& list = m_addresses->m_strings;
        const auto found = std::find(list.begin(), list.end(), defaultAddress);
        // Among equal entries the first becomes the default; a text that is not in the list leaves
        // the delivery without one.
        m_defaultAddress = found == list.end() ? -1 : int(found - list.begin());
        // The schema tests follow the order of the fields in the record. Schema 4, for example,
        // has the password, the reserved number, the reserved string and the address-book number,
        // but neither notes nor option word.
        if (schema >= 2) {
            std::string enciphered;
            ar >> enciphered;
            m_legacyPassword = DecryptStoredPassword(enciphered, nullptr, true);
        }
        if (schema >= 2 && schema <= 5)
            SetFlag(m_flags, FlagReserved0, ReadInt32(ar) & 1);
        if (schema >= 3)
            ar >> m_reserved;
        if (schema == 4)
            SetFlag(m_flags, FlagAddressBook, ReadInt32(ar) & 1);
        if (schema >= 6)
            ar >> m_notes;
        if (schema >= 5) {
            uint32_t word = 0;
            ar >> word;
            for (const auto& entry : kOptionFlags)
                SetFlag(m_flags, entry.flag, (word & entry.option) != 0);
            // A first value from the two bits; for versions above 'P' ReadVersionedTail replaces
            // it with the exact number.
            m_newMessageAction = (word & OptionShowTodo) ? 0 : 2;
            if (word & OptionDelete)
                m_newMessageAction = 3;
            // For schemas 5 and 6 the word's priority bits are not used, and the delivery keeps
            // the priority it has.
            if (schema >= 7)
                m_priority = int32_t((word & OptionPriority) >> OptionPriorityShift);
            // Only remembered here: the block itself comes later, behind the encryption settings.
            timeBlock = (word & OptionTimeBlock) != 0;
        }
        if (version > kVersionReservedStrings && schema >= 2) {
            std::string unused;
            ar >> unused >> unused;
        }
    }
    ReadVersionedTail(ar, version, timeBlock);
    // The encryption record exists only from 'P' on. For earlier files the old password becomes
    // password encryption, in upper case, and the old copy is wiped so that it is kept in one
    // place only.
    if (version < 'P' && !m_legacyPassword.empty()) {
        m_encryption.m_kind = CAutoEncryptionSettings::KindPassword;
        m_encryption.m_password = UpperCaseText(m_legacyPassword);
        WipeText(m_legacyPassword);
    }
}

void CDeliveryData::ReadVersionedTail(CArchive& ar, int version, bool timeBlock)
{
    if (version > kVersionWait && version != kVersionAction) {
        SetFlag(m_flags, FlagReserved7, ReadInt32(ar) & 1);
        m_waitHours = ReadInt32(ar);
        // The countdown is not stored, so it starts again from the full number of hours.
        m_waitCountdown = m_waitHours;
    }
    if (version > kVersionEncryption) {
        m_encryption.Serialize(ar);
        // Three numbers that are read and dropped; left in the archive, they would be taken for
        // the title.
        if (timeBlock) {
            uint32_t unused = 0;
            ar >> unused >> unused >> unused;
        }
        ar >> m_title;
        if (version >= kVersionHeaderByte) {
            ar >> m_headerFields;
        } else {
            // Cleared first because the loop only sets bits.
            m_headerFields = 0;
            for (int bit = 0; bit < 8; ++bit)
                if (ReadInt32(ar) != 0)
                    m_headerFields |= uint8_t(1u << bit);
        }
        ar >> m_greetingBefore >> m_greetingAfter;
    }
    if (version > kVersionAction)
        m_newMessageAction = ReadInt32(ar);
    if (version > kVersionConfirm)
        m_confirmRequests = ReadInt32(ar);
    if (version > kVersionAccount)
        ar >> m_accountName;
    SerializeAutoConfirm(ar, version);
    SerializeSound(ar, version);
}

// The earliest files kept a delivery as a form: its "To" field gives the address, and whatever
// is not a field is the delivery's content.
void CDeliveryData::ReadOldForm(CArchive& ar)
{
    const CDeliveryAddressChange noted;
    CUndoSuspender suspend(true);
    std::unique_ptr<CFormData> form(new CFormData);
    form->Serialize(ar);
    EnsureAddressList();
    // Going backwards and inserting each child at the front keeps the order: of X, Y, Z, first Z
    // goes in, then Y before it, then X. It also keeps the remaining indexes right while children
    // leave the form.
    for (int i = form->GetChildCount() - 1; i >= 0; --i) {
        CElementData* child = form->GetChildAt(i);
        if (!child)
            continue;
        if (child->GetTypeCode() == ET_TEXT_FIELD && CompareNoCase(child->GetCaption(), "To") == 0) {
            const std::string list = FormatRecipientList(GetFieldText(child));
            std::string displayName;
            const std::string address = ParseAddress(list, &displayName, nullptr, true);
            // With several "To" fields each address is added, and the last one handled, which is
            // the first in the form, becomes the default.
            m_addresses->m_strings.push_back(address);
            m_defaultAddress = int(m_addresses->m_strings.size()) - 1;
            DecodeEncodedWords(displayName, 0);
            m_lastName = displayName;
        } else if (!child->IsFormFieldKind()) {
            // The child is detached and must stay alive, as it is inserted into the delivery next.
            // What remains in the form is freed with it.
            form->RemoveChild(child, false);
            InsertChild(0, child, false, 0, 0);
        }
    }
    SetCaption(form->GetCaption());
}

// ---- The group delivery ---------------------------------------------------------------------

KV_IMPLEMENT_SERIAL(CGroupDeliveryData, CDeliveryData, VERSIONABLE_SCHEMA | kDeliverySchema)

namespace {
constexpr int kVersionGroupExtraStrings = 'L'; // up to it
}

// The base constructor leaves the list null, so a group makes an empty one at once.
CGroupDeliveryData::CGroupDeliveryData() { EnsureGroupList(); }

CGroupDeliveryData::CGroupDeliveryData(const char* name) : CDeliveryData(name, nullptr, true) {}

CGroupDeliveryData::CGroupDeliveryData(const CGroupDeliveryData& source) : CDeliveryData(source)
{
    CopyGroupFields(source);
    m_recipients = source.m_recipients;
}

void CGroupDeliveryData::EnsureGroupList()
{
    if (!m_addresses)
        m_addresses = std::make_unique<CSerialStringList>();
}

// Does not carry m_recipients; each caller copies that itself.
void CGroupDeliveryData::CopyGroupFields(const CGroupDeliveryData& source)
{
    m_flags = (m_flags & ~uint32_t(FlagAddressBook)) | (source.m_flags & FlagAddressBook);
    m_notes = source.m_notes;
    m_newMessageAction = source.m_newMessageAction;
    m_sendToAll = source.m_sendToAll;
}

CElementData* CGroupDeliveryData::CreateSameType() const
{
    auto* group = new CGroupDeliveryData;
    group->CopyStateFrom(*this, false, false);
    group->CopyDeliveryFields(*this);
    group->CopyGroupFields(*this);
    group->m_recipients = m_recipients;
    return group;
}

void CGroupDeliveryData::CopyAttributes(CElementData* other)
{
    CDeliveryData::CopyAttributes(other);
    // A plain delivery as the source gives only the fields both kinds share, and the group keeps
    // its recipients.
    if (auto* group = dynamic_cast<CGroupDeliveryData*>(other)) {
        CopyGroupFields(*group);
        m_recipients = group->m_recipients;
    }
}

int32_t CGroupDeliveryData::GetArchiveSize()
{
    const int32_t delivery = CDeliveryData::GetArchiveSize();
    if (delivery == 0)
        return 0;
    // The 4 is the number for m_sendToAll that Serialize writes after the recipients.
    return delivery + int32_t(ArchiveStringSize(m_recipients)) + 4;
}

int32_t CGroupDeliveryData::GetMemorySize(bool countSelf)
{
    // The base is asked without its own size, because the figure added here stands for the whole
    // group object.
    return CDeliveryData::GetMemorySize(false) + int32_t(m_recipients.size()) + (countSelf ? 476 : 0);
}

void CGroupDeliveryData::Serialize(CArchive& ar)
{
    CDeliveryData::Serialize(ar);
    const int version = ar.IsStoring() ? GetWriteVersion() : RecordReadVersion();
    if (ar.IsStoring()) {
        ar << m_recipients;
        // Versions up to 'L' expect two more strings, so empty ones hold their places.
        if (version <= kVersionGroupExtraStrings)
            ar << std::string() << std::string();
        WriteInt32(ar, m_sendToAll & 1);
        return;
    }
    ar >> m_recipients;
    if (version <= kVersionGroupExtraStrings)
        for (int i = 0; i < 2; ++i) {
            std::string extra;
            ar >> extra;
            // The older extra strings are joined to the recipients: "a", an empty one and "c"
            // become "a; c".
            if (!extra.empty())
                m_recipients += "; " + extra;
        }
    m_sendToAll = ReadInt32(ar) & 1;
}
