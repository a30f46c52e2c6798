#pragma once
// The news article item (type code 29): an e-mail item of the news side with its newsgroup,
// account, article number and Message-ID; the list of known Message-IDs; filling an article from
// a received message and making its fields.

#include <cstdint>
#include <string>
#include <string_view>

#include "email/EMailData.h"

class CInternetMessage;
class CKVMutex;
class CKorvaneMenu;

class CNewsArticleData : public CEMailData
{
    KV_DECLARE_SERIAL(CNewsArticleData)

public:
    enum : uint32_t {
        NF_BODY = 1u << 0, // the body was downloaded, or the article was written here
    };

    CNewsArticleData();
    CNewsArticleData(const CNewsArticleData& source);
    ~CNewsArticleData() override;

    void Serialize(CArchive& ar) override;
    CElementData* Clone() const override { return new CNewsArticleData(*this); }
    CElementData* CreateSameType() const override;
    CNewsArticleData* AsNewsArticle() override { return this; }
    std::string GetTypeName() const override { return "NewsArticle"; }
    int GetTypeCode() const override { return ET_NEWS_ARTICLE; }
    int GetTypeGroup() const override { return EG_MESSAGE; }
    int GetDefaultTemplateIndex() const override { return DEFTPL_NEWS_ARTICLE; }
    int GetSettingsType() const override { return ET_NEWS_ARTICLE; }
    int GetSearchType() const override { return 0x10000; }
    int32_t GetArchiveSize() override;
    int32_t GetMemorySize(bool countSelf) override;
    int GetKindIcon() override;
    int GetIconCount() override;
    void AppendKindStatusIcons(std::string& line) override;
    int GetItemToolbarButtonCount() override;
    const CItemToolbarButton* GetItemToolbarButton(int index) override;
    bool BuildContextMenu(CKorvaneMenu* menu) override;
    // Leaves the Message-ID list when it leaves the tree (its request loses it), enters it
    // again when it comes back.
    bool PrepareForDeletion(bool reentering = false) override;
    void ResetContents() override;

    // 0 when the key (account, NUL, Message-ID, NUL) names this article, ignoring case; an
    // empty account matches any account. 1 otherwise.
    int MatchMessageIdKey(const char* key) const;
    // 0 when the key (account, NUL, decimal article number, NUL) names this article.
    int MatchNumberKey(const char* key) const;

    // The header fields by caption (text fields only).
    void SetAccount(const std::string& name);
    void SetNewsgroups(const std::string& text);
    void SetSubject(const std::string& text);
    std::string GetNewsgroups();
    bool CanGetBody();
    bool CanReply();
    bool CanPost();

    // Replaces the Message-ID: out of the list, the new one in (when no other article has it).
    void SetMessageId(const std::string& id);
    const std::string& GetMessageId() const { return m_newsMessageId; }

    // The link to the request queued or running for this article (a post or a get-body): the
    // address of the request's pointer to this item. Read and changed only under NewsQueueLock.
    bool HasRequest() const { return m_requestLink != nullptr; }
    void LinkRequest(CElementData** requestTarget) { m_requestLink = requestTarget; }
    // Clears the request's pointer and the link (takeLock takes NewsQueueLock), then redraws the
    // article's selector line.
    void DetachRequest(bool takeLock);

    uint32_t m_newsFlags = 0;
    std::string m_groupName;
    std::string m_accountName;
    int32_t m_number = -1;

private:
    CElementData** m_requestLink = nullptr;
    std::string m_newsMessageId; // with its angle brackets; empty for articles written here
};

// The lock of the known Message-IDs.
CKVMutex& NewsMessageIdsLock();
// Lists the article's Message-ID; false when another article (or this one) holds it already.
// An empty Message-ID answers true and lists nothing.
bool RegisterMessageId(CNewsArticleData* article);
// Takes the article out of the list (nothing when it is not listed).
void UnregisterMessageId(CNewsArticleData* article);
// Whether a listed article has exactly this Message-ID.
bool IsMessageIdKnown(std::string_view id);
// Whether the article is listed (under the lock).
bool IsMessageIdListed(const CNewsArticleData* article);

// Fills the article's fields from an overview line's headers or a whole article; false when the
// body could not be read.
bool FillNewsArticleFromMessage(CNewsArticleData* article, CInternetMessage& message);
// Deletes the children and makes the fields: mode 0 received, 1 received with its body field,
// 2 a new outgoing article.
void CreateNewsArticleFields(CNewsArticleData* article, int mode);
// A new article (mode 2: from the default template when there is one) for the account and
// newsgroups (each empty for none).
CNewsArticleData* NewNewsArticle(const std::string& account, const std::string& newsgroups, int mode);
// A received article of the group from an overview line's headers: the article NewNewsArticle
// (mode 0) makes and FillNewsArticleFromMessage fills, made without the detours; null when it
// cannot be made or filled.
CNewsArticleData* NewArticleFromHeaders(const std::string& account, const std::string& group, CInternetMessage& message);

// Keys of the two matches and their ForEachChild callbacks (0 for a match, 1 otherwise).
std::string MakeMessageIdKey(const std::string& account, const std::string& messageId);
std::string MakeArticleNumberKey(const std::string& account, int32_t number);
int MatchMessageIdKeyCallback(CElementData* element, void* key, int depth);
int MatchNumberKeyCallback(CElementData* element, void* key, int depth);
