#include "deliveries_news/NewsArticleData.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "deliveries_news/MailSorterParts.h"
#include "deliveries_news/NewsOptions.h"
#include "deliveries_news/NewsQueue.h"
#include "document/DocData.h"
#include "elements/ContextMenu.h"
#include "elements/ElementsHost.h"
#include "email/ReceivedMessage.h"
#include "email/Recipients.h"
#include "forms/FieldData.h"
#include "foundation/AppUtil.h"
#include "foundation/DisplayLine.h"
#include "foundation/Threads.h"
#include "mail_protocols/InternetMessage.h"
#include "platform/Archive.h"
#include "platform/CodePage.h"
#include "platform/CompactInt.h"

KV_IMPLEMENT_SERIAL(CNewsArticleData, CEMailData, 0)

namespace {

constexpr int kIconBeingPosted = 44;
constexpr int kIconReceivedEncrypted = 64;

constexpr int kReply = 1321;
constexpr int kPost = 1319;
constexpr int kPostAndStay = 1320;
constexpr int kGetBody = 1313;
constexpr int kEditNewsgroups = 1326;
constexpr int kAbort = 1318;
constexpr int kEncrypt = 1160;
constexpr int kDecrypt = 1203;
constexpr uint32_t kEncryptImage = 1217;
constexpr uint32_t kDecryptImage = 1220;

const CItemToolbarButton kArticleButtons[] = {
    {860, 71, "Send", 0, 3},
    {61668, 59, "Resend", 0, 3},
    {1321, 69, "Reply", 0, 3},
    {867, 70, "Forward E-Mail", 0, 5},
    {0, -1, "---- Separator", 0, 0},
    {919, 65, "View Address Book", 0, 5},
    {859, 106, "Filter Unread E-Mail", 0, 5},
    {1160, 53, "Encrypt News Article", 0, 5},
    {1203, 54, "Decrypt Unread News Article", 0, 5},
};

// Found by a view of the text as well as by a string.
struct CIdHash {
    using is_transparent = void;
    size_t operator()(std::string_view id) const { return std::hash<std::string_view>{}(id); }
};

// Looked up by Message-ID: a newsgroup's headers come by the ten thousand. Each listed article
// keeps the Message-ID it was listed under, so that it leaves the list by that one.

struct CMessageIds {
    CKVMutex lock;
    std::unordered_map<std::string, CNewsArticleData*, CIdHash, std::equal_to<>> byId;
    std::unordered_map<const CNewsArticleData*, std::string> idOf;

    // Both under the lock.
    bool Register(CNewsArticleData* article)
    {
        const std::string& id = article->GetMessageId();
        if (id.empty())
            return true;
        const auto listed = idOf.find(article);
        if (listed != idOf.end())
            return false;
        if (!byId.try_emplace(id, article).second)
            return false;
        idOf.emplace_hint(listed, article, id);
        return true;
    }
    void Unregister(CNewsArticleData* article)
    {
        const auto listed = idOf.find(article);
        if (listed == idOf.end())
            return;
        byId.erase(listed->second);
        idOf.erase(listed);
    }
};

CMessageIds& Ids()
{
    static CMessageIds* ids = new CMessageIds; // outlives every static item
    return *ids;
}

// One zero-ended text of a key; cursor moves past its zero.
std::string KeyPart(const char*& cursor)
{
    std::string part = cursor;
    cursor += part.size() + 1;
    return part;
}

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

bool SameCaption(const CElementData* child, const char* caption)
{
    return child && CompareNoCase(child->GetCaption(), caption) == 0;
}

// The text field of that caption, or null (a field of another kind does not count).
CElementData* FindTextField(CNewsArticleData& article, const char* caption)
{
    for (int i = article.GetChildCount() - 1; i >= 0; --i) {
        CElementData* child = article.GetChildAt(i);
        CFieldData* field = child ? child->AsField() : nullptr;
        if (field && field->GetKind() == FK_TEXT && SameCaption(child, caption))
            return child;
    }
    return nullptr;
}

int IndexOfCaption(CNewsArticleData& article, const char* caption)
{
    for (int i = 0; i < article.GetChildCount(); ++i)
        if (SameCaption(article.GetChildAt(i), caption))
            return i;
    return -1;
}

void SetFieldText(CElementData* field, const std::string& text)
{
    if (CDocData* document = field ? field->AsDocument() : nullptr)
        document->SetText(text, false);
}

// A text field (70 wide) placed at index (-1: at the end); null when the form refuses it.
CElementData* InsertTextField(CNewsArticleData& article, const char* caption, int height, int index)
{
    auto* field = new (std::nothrow) CStringField;
    if (!field)
        return nullptr;
    if (field->InsertIntoForm(&article, caption, 70, height, index) < INSERT_NO_SELECTOR_ROOM) {
        delete field;
        return nullptr;
    }
    field->SetStateBits(State::CanPinUp, false);
    return field;
}

CElementData* InsertMessageField(CNewsArticleData& article, int index)
{
    auto* message = new (std::nothrow) CStringField;
    if (!message)
        return nullptr;
    message->SetLayoutFlagsRaw(message->GetLayoutFlags() | LayoutFlag::RoundUnits);
    message->SetCaptionPosition(0);
    if (message->InsertIntoForm(&article, "Message", 70, 20, index) < INSERT_NO_SELECTOR_ROOM) {
        delete message;
        return nullptr;
    }
    message->SetStateBits(State::CanPinUp, false);
    return message;
}

// Writes the header field, inserting it at the index of anchor (or at 0) when it is missing.
void SetHeaderField(CNewsArticleData& article, const char* caption, const std::string& text, const char* anchor,
                    bool after)
{
    CElementData* field = FindTextField(article, caption);
    if (!field) {
        int index = IndexOfCaption(article, anchor);
        index = index < 0 ? 0 : index + (after ? 1 : 0);
        field = InsertTextField(article, caption, 2, index);
        if (!field)
            return;
        article.Retile();
    }
    SetFieldText(field, text);
}

bool AccountExists(const std::string& name) { return TheNewsOptions().FindAccountByName(name) != nullptr; }

bool HasRequestLocked(const CNewsArticleData& article)
{
    CKVLock hold(NewsQueueLock);
    return article.HasRequest();
}

} // namespace

// ---- The list of Message-IDs -------------------------------------------------------------------

CKVMutex& NewsMessageIdsLock() { return Ids().lock; }

bool RegisterMessageId(CNewsArticleData* article)
{
    if (!article || article->GetMessageId().empty())
        return true;
    CKVLock hold(Ids().lock);
    return Ids().Register(article);
}

void UnregisterMessageId(CNewsArticleData* article)
{
    CKVLock hold(Ids().lock);
    Ids().Unregister(article);
}

bool IsMessageIdKnown(std::string_view id)
{
    CKVLock hold(Ids().lock);
    return Ids().byId.find(id) != Ids().byId.end();
}

bool IsMessageIdListed(const CNewsArticleData* article)
{
    CKVLock hold(Ids().lock);
    return Ids().idOf.count(article) != 0;
}

// ---- The item ---------------------------------------------------------------------------------------

CNewsArticleData::CNewsArticleData() = default;

CNewsArticleData::CNewsArticleData(const CNewsArticleData& source)
    : CEMailData(source), m_newsFlags(source.m_newsFlags & NF_BODY), m_groupName(source.m_groupName),
      m_accountName(source.m_accountName), m_number(source.m_number)
{
}

CNewsArticleData::~CNewsArticleData()
{
    CModificationLocker unchanged;
    DetachRequest(true);
    UnregisterMessageId(this);
}

CElementData* CNewsArticleData::CreateSameType() const
{
    auto* copy = new CNewsArticleData;
    copy->CopyFrom(*this, false);
    copy->CopyFields(*this);
    return copy;
}

void CNewsArticleData::SetMessageId(const std::string& id)
{
    CKVLock hold(Ids().lock);
    Ids().Unregister(this);
    m_newsMessageId = id;
    Ids().Register(this);
}

// ---- The record -------------------------------------------------------------------------------

void CNewsArticleData::Serialize(CArchive& ar)
{
    CEMailData::Serialize(ar);
    if (ar.IsStoring()) {
        WriteInt32(ar, m_number);
        ar << uint8_t(m_newsFlags & NF_BODY);
        ar << m_groupName << m_accountName << m_newsMessageId;
        return;
    }
    UnregisterMessageId(this);
    m_number = ReadInt32(ar);
    uint8_t flags = 0;
    ar >> flags;
    m_newsFlags = flags & NF_BODY;
    ar >> m_groupName >> m_accountName >> m_newsMessageId;
    RegisterMessageId(this);
}

int32_t CNewsArticleData::GetArchiveSize()
{
    CElementLocker lock(this);
    if (!lock.Lock(100))
        return 0;
    const int32_t email = CEMailData::GetArchiveSize();
    if (email == 0)
        return 0;
    size_t size = size_t(email) + 5;
    for (const std::string* text : {&m_groupName, &m_accountName, &m_newsMessageId})
        size += ArchiveStringSize(*text);
    return int32_t(size);
}

int32_t CNewsArticleData::GetMemorySize(bool countSelf)
{
    size_t size = m_groupName.size() + m_accountName.size() + m_newsMessageId.size();
    size += size_t(CEMailData::GetMemorySize(false)) + (countSelf ? sizeof(CNewsArticleData) : 0);
    return int32_t(size);
}

// ---- Display ------------------------------------------------------------------------------------

int CNewsArticleData::GetKindIcon()
{
    if (!IsReceived() && HasRequestLocked(*this))
        return kIconBeingPosted;
    return CEMailData::GetKindIcon();
}

int CNewsArticleData::GetIconCount()
{
    return CFormData::GetIconCount() + (HasFlag(EF_RECEIVED) && HasFlag(EF_RECEIVED_ENCRYPTED) ? 1 : 0);
}

void CNewsArticleData::AppendKindStatusIcons(std::string& line)
{
    if (HasFlag(EF_RECEIVED) && HasFlag(EF_RECEIVED_ENCRYPTED))
        DisplayLine::AppendIcon(line, kIconReceivedEncrypted);
    CFormData::AppendKindStatusIcons(line);
}

int CNewsArticleData::GetItemToolbarButtonCount() { return int(std::size(kArticleButtons)); }

const CItemToolbarButton* CNewsArticleData::GetItemToolbarButton(int index)
{
    return index >= 0 && index < int(std::size(kArticleButtons)) ? &kArticleButtons[index] : nullptr;
}

bool CNewsArticleData::BuildContextMenu(CKorvaneMenu* menu)
{
    if (!menu)
        return false;
    const bool fresh = menu->IsEmpty();
    IContextMenuHost& host = ElementsHost().contextMenu.Get();
    const bool custom = IsBuildingCustomContextMenu();
    auto listed = [&](int command) { return !custom || host.IsContextCommandShown(GetSettingsType(), command); };
    auto inNewsMenu = [&](int command) { return !host.GetMainMenuText(command).empty() && listed(command); };

    // The news entries, in menu order.
    std::vector<std::pair<std::string, int>> entries;
    if (HasRequestLocked(*this)) {
        if (listed(kAbort))
            entries.emplace_back("Ab&ort", kAbort);
    } else {
        const std::pair<const char*, int> news[] = {{"&Reply\tAlt+Ctrl+F2", kReply},
                                                    {"&Post\tAlt+Shift+F12", kPost},
                                                    {"Post && &Stay", kPostAndStay},
                                                    {"Get &Body\tAlt+B", kGetBody},
                                                    {"&Edit Newsgroups to Post to...", kEditNewsgroups}};
        for (const auto& [text, command] : news)
            if (inNewsMenu(command) && (command != kPostAndStay || !TheNewsOptions().m_nAlwaysPostAndStay))
                entries.emplace_back(text, command);
    }
    size_t at = 0;
    if (fresh) {
        // The form's entries first, the news entries above them.
        CFormData::BuildContextMenu(menu);
        for (const auto& [text, command] : entries)
            menu->InsertItem(at++, text, command);
        if (at > 0)
            menu->InsertSeparator(at);
    } else if (!entries.empty()) {
        menu->AppendSeparator();
        for (const auto& [text, command] : entries)
            menu->AppendItem(text, command);
        menu->AppendSeparator();
    }
    const std::string encrypt = host.GetMainMenuText(kEncrypt);
    const std::string decrypt = host.GetMainMenuText(kDecrypt);
    if (!encrypt.empty() || !decrypt.empty()) {
        menu->AppendSeparator();
        if (!encrypt.empty() && listed(kEncrypt))
            menu->AppendItem(encrypt, kEncrypt, kEncryptImage);
        if (!decrypt.empty() && listed(kDecrypt))
            menu->AppendItem(decrypt, kDecrypt, kDecryptImage);
    }
    if (!fresh) {
        menu->AppendSeparator();
        CFormData::BuildContextMenu(menu);
    }
    menu->TrimSeparators();
    return !menu->IsEmpty();
}

// ---- Life in the tree ---------------------------------------------------------------------------

bool CNewsArticleData::PrepareForDeletion(bool reentering)
{
    if (!CEMailData::PrepareForDeletion(reentering))
        return false;
    if (reentering) {
        RegisterMessageId(this);
    } else {
        DetachRequest(true);
        UnregisterMessageId(this);
    }
    return true;
}

void CNewsArticleData::ResetContents()
{
    CEMailData::ResetContents();
    UnregisterMessageId(this);
    m_groupName.clear();
    m_accountName.clear();
    m_newsMessageId.clear();
    m_number = -1;
    m_newsFlags &= ~NF_BODY;
    DetachRequest(true);
}

void CNewsArticleData::DetachRequest(bool takeLock)
{
    bool had = false;
    if (takeLock)
        NewsQueueLock.Lock();
    if (m_requestLink) {
        *m_requestLink = nullptr;
        had = true;
    }
    m_requestLink = nullptr;
    if (takeLock)
        NewsQueueLock.Unlock();
    if (had)
        ElementsHost().selector.Get().RefreshSelectorLine(this);
}

// ---- Keys ---------------------------------------------------------------------------------------

std::string MakeMessageIdKey(const std::string& account, const std::string& messageId)
{
    std::string key = account;
    key += '\0';
    key += messageId;
    key += '\0';
    return key;
}

std::string MakeArticleNumberKey(const std::string& account, int32_t number)
{
    return MakeMessageIdKey(account, std::to_string(number));
}

int CNewsArticleData::MatchMessageIdKey(const char* key) const
{
    ASSERT(key != nullptr);
    if (!key)
        return 1;
    const char* cursor = key;
    const std::string account = KeyPart(cursor);
    const std::string id = KeyPart(cursor);
    if (!account.empty() && CompareNoCase(account, m_accountName) != 0)
        return 1;
    return CompareNoCase(id, m_newsMessageId) == 0 ? 0 : 1;
}

int CNewsArticleData::MatchNumberKey(const char* key) const
{
    ASSERT(key != nullptr);
    if (!key)
        return 1;
    const char* cursor = key;
    const std::string account = KeyPart(cursor);
    const std::string number = Trimmed(KeyPart(cursor));
    if (!account.empty() && CompareNoCase(account, m_accountName) != 0)
        return 1;
    return CompareNoCase(number, std::to_string(m_number)) == 0 ? 0 : 1;
}

int MatchMessageIdKeyCallback(CElementData* element, void* key, int)
{
    CNewsArticleData* article = element ? element->AsNewsArticle() : nullptr;
    return article ? article->MatchMessageIdKey(static_cast<const char*>(key)) : 1;
}

int MatchNumberKeyCallback(CElementData* element, void* key, int)
{
    CNewsArticleData* article = element ? element->AsNewsArticle() : nullptr;
    return article ? article->MatchNumberKey(static_cast<const char*>(key)) : 1;
}

// ---- Header fields ----------------------------------------------------------------------------

void CNewsArticleData::SetAccount(const std::string& name)
{
    m_accountName = name;
    SetHeaderField(*this, "Account", name, "Subject", false);
}

void CNewsArticleData::SetNewsgroups(const std::string& text) { SetHeaderField(*this, "Newsgroups", text, "Account", false); }

void CNewsArticleData::SetSubject(const std::string& text) { SetHeaderField(*this, "Subject", text, "Account", true); }

std::string CNewsArticleData::GetNewsgroups()
{
    CElementData* field = FindTextField(*this, "Newsgroups");
    return field ? GetFieldText(field) : std::string();
}

bool CNewsArticleData::CanGetBody()
{
    return IsReceived() && !(m_newsFlags & NF_BODY) && m_number != -1 && !HasRequestLocked(*this) &&
           !m_groupName.empty() && AccountExists(m_accountName) && !IsReadOnlyQuick();
}

bool CNewsArticleData::CanReply()
{
    return IsReceived() && AccountExists(m_accountName) && !Trimmed(GetNewsgroups()).empty();
}

bool CNewsArticleData::CanPost()
{
    return !IsReceived() && !HasRequestLocked(*this) && AccountExists(m_accountName) && !GetNewsgroups().empty();
}

// ---- Filling and making -------------------------------------------------------------------------

bool FillNewsArticleFromMessage(CNewsArticleData* article, CInternetMessage& message)
{
    if (!article)
        return false;
    if (const std::string number = Trimmed(message.GetHeader("Number")); !number.empty())
        article->m_number = int32_t(std::strtol(number.c_str(), nullptr, 10));
    article->SetMessageId(Trimmed(message.GetHeader("Message-ID")));
    article->m_newsFlags &= ~CNewsArticleData::NF_BODY;

    const bool hasBody = message.HasBody() || !message.Parts().empty();
    CElementData* body = FindTextField(*article, "Message");
    if (!hasBody && body) {
        article->RemoveChildWithClones(body, true);
        body = nullptr;
    }
    if (hasBody && !body)
        body = InsertMessageField(*article, 0);
    // From, Reply To, Time, Subject and the body as a received e-mail takes them; headers alone
    // read no body and cannot fail.
    if (!FillEMailFromMessage(*article, message, GetReceivedSettings()) && hasBody)
        return false;
    if (hasBody && body)
        article->m_newsFlags |= CNewsArticleData::NF_BODY;
    for (int i = article->GetChildCount() - 1; i >= 0; --i) {
        CElementData* child = article->GetChildAt(i);
        CFieldData* field = child ? child->AsField() : nullptr;
        if (!field || field->GetKind() != FK_TEXT)
            continue;
        if (SameCaption(child, "Newsgroups")) {
            const std::string groups = Trimmed(message.GetHeader("Newsgroups"));
            SetFieldText(child, groups.empty() ? article->m_groupName : groups);
        } else if (SameCaption(child, "Account")) {
            SetFieldText(child, article->m_accountName);
        }
    }
    article->SetFlag(CEMailData::EF_READ, false);
    return true;
}

void CreateNewsArticleFields(CNewsArticleData* article, int mode)
{
    if (!article)
        return;
    article->DeleteAllChildren();
    article->CloseView(0);
    if (mode != 0)
        InsertMessageField(*article, -1);
    if (mode != 2)
        InsertTextField(*article, "Time", 2, -1);
    InsertTextField(*article, "Newsgroups", 2, -1);
    InsertTextField(*article, "Account", 2, -1);
    InsertTextField(*article, "Subject", 2, -1);
    if (mode != 2 || TheNewsOptions().m_nShowReplyToField)
        InsertTextField(*article, "Reply To", 2, -1);
    if (mode != 2)
        InsertTextField(*article, "From", 2, -1);
    article->SetCaption("NewsArticle::<Subject>");
}

CNewsArticleData* NewArticleFromHeaders(const std::string& account, const std::string& group, CInternetMessage& message)
{
    std::unique_ptr<CNewsArticleData> article(new (std::nothrow) CNewsArticleData);
    if (!article)
        return nullptr;
    // The received article's fields, less the Reply To field that the fill removes again when
    // the headers have no Reply-To; the Newsgroups and Account texts are written by the fill.
    const bool replyTo = !message.GetHeader("Reply-To").empty();
    for (const char* caption : {"Time", "Newsgroups", "Account", "Subject", "Reply To", "From"})
        if (replyTo || std::strcmp(caption, "Reply To") != 0)
            InsertTextField(*article, caption, 2, -1);
    article->SetCaption("NewsArticle::<Subject>");
    article->m_accountName = account;
    article->SetFlag(CEMailData::EF_RECEIVED, true);
    article->m_groupName = group;
    if (!FillNewsArticleFromMessage(article.get(), message))
        return nullptr;
    return article.release();
}

CNewsArticleData* NewNewsArticle(const std::string& account, const std::string& newsgroups, int mode)
{
    CNewsArticleData* article = nullptr;
    if (mode == 2)
        if (CElementData* copy = CopyOfDefaultTemplate(DEFTPL_NEWS_ARTICLE)) {
            article = copy->AsNewsArticle();
            if (!article)
                delete copy;
        }
    if (!article) {
        article = new (std::nothrow) CNewsArticleData;
        if (!article)
            return nullptr;
        CreateNewsArticleFields(article, mode);
    }
    if (!account.empty())
        article->SetAccount(account);
    if (!newsgroups.empty())
        article->SetNewsgroups(newsgroups);
    return article;
}
