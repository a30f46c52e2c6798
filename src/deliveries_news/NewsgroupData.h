#pragma once
// The newsgroup item (type code 28): a topic that stands for one subscribed newsgroup of one news
// account and holds the articles received from it; the list of live newsgroups and the look-ups
// of the news commands.

#include <cstdint>
#include <string>
#include <vector>

#include "deliveries_news/MailSorterParts.h"
#include "search/FindInFields.h"
#include "topics/CollData.h"

class CKVMutex;
class CKorvaneMenu;

class CNewsgroupData : public CCollectionData, public CSoundConfirmation
{
    KV_DECLARE_SERIAL(CNewsgroupData)

public:
    CNewsgroupData();
    CNewsgroupData(const std::string& account, const std::string& group, const std::string& description);
    CNewsgroupData(const CNewsgroupData& source);
    ~CNewsgroupData() override;

    void Serialize(CArchive& ar) override;
    CElementData* Clone() const override { return new CNewsgroupData(*this); }
    CElementData* CreateSameType() const override;
    void CopyAttributes(CElementData* other) override;
    CNewsgroupData* AsNewsgroup() override { return this; }
    std::string GetTypeName() const override { return "Newsgroup"; }
    int GetTypeCode() const override { return ET_NEWSGROUP; }
    int GetTypeGroup() const override { return EG_CONTAINER; }
    int GetDefaultTemplateIndex() const override { return DEFTPL_NEWSGROUP; }
    int GetSearchType() const override { return int(0x80800000u); }
    int32_t GetArchiveSize() override;
    int32_t GetMemorySize(bool countSelf) override;
    void GetSearchText(std::string& out) override;
    int GetIconCount() override;
    void AppendKindStatusIcons(std::string& line) override;
    std::string GetIconTip(int icon) override;
    bool IsSameAs(CElementData* other) override;
    bool BuildContextMenu(CKorvaneMenu* menu) override;
    // Edits its own fields, as an item does, not a child's as a topic does.
    bool EnterEditMode() override { return CElementData::EnterEditMode(); }
    void UpdateCollapse() override;
    bool ActivateTopic() override;
    // Leaves the live list when it leaves the tree (its request loses it), enters it again when
    // it comes back.
    bool PrepareForDeletion(bool reentering = false) override;
    void ResetContents() override;
    int ConvertInto(int typeCode, int arg) override;
    // Find Next in its own window: the group name, account name, description and wave file by
    // the controls of its header, and the find over them.
    bool GetFindNextFields(CFindNextInfo& fields);
    bool FindNextInText(CSearchKey& key) override;
    // A plain topic with the newsgroup's children takes its place; 0 when it could not be placed.
    int ConvertToTopic();

    // Whether news may be fetched for the group now: 1 yes, 0 refused (or skip), -1 stop (the
    // user cancelled a refusal asked as a question). Not interactive it only tests read-only.
    int CanGetNews(bool interactive, bool ask);
    // 0 when the key (account name, NUL, group name, NUL) names this group, ignoring case; an
    // empty account matches any account. 1 otherwise.
    int MatchKey(const char* key) const;

    // The link to the request queued or running for this group: the address of the request's
    // pointer to this item. Read and changed only under NewsQueueLock.
    bool HasRequest() const { return m_requestLink != nullptr; }
    void LinkRequest(CElementData** requestTarget) { m_requestLink = requestTarget; }
    // Clears the request's pointer to this item and the link; takeLock takes NewsQueueLock.
    void DetachRequest(bool takeLock);

    std::string m_accountName;
    std::string m_groupName;
    std::string m_description;
    int32_t m_getBodies = 0;
    int32_t m_highestNumber = -1;

private:
    void CopyNewsgroupFields(const CNewsgroupData& source);
    void EnterLiveList();
    void LeaveLiveList();

    CElementData** m_requestLink = nullptr;
};

// The lock of the live newsgroups; taken before NewsQueueLock and before any element lock.
CKVMutex& LiveNewsgroupsLock();
// A copy of the live newsgroups, taken under their lock.
std::vector<CNewsgroupData*> LiveNewsgroupsSnapshot();
// Whether the item is a live newsgroup (under the lock).
bool IsLiveNewsgroup(const CNewsgroupData* item);

// The first live newsgroup of exactly this account and group name, or null.
CNewsgroupData* FindNewsgroup(const std::string& account, const std::string& group);
// Gives every live newsgroup of the old account the new name.
void RenameNewsAccountInNewsgroups(const std::string& oldName, const std::string& newName);
// The item or its nearest ancestor that is a newsgroup, or null.
CNewsgroupData* FindNewsgroupAncestor(CElementData* item);
// The child topic "Posted Items", made when missing; null when it cannot be made.
CCollectionData* GetPostedItemsTopic(CNewsgroupData* newsgroup);
// The key of MatchKey: account, NUL, group, NUL.
std::string MakeNewsgroupKey(const std::string& account, const std::string& group);
// A ForEachChild callback: 0 for a newsgroup the key (the context, a MakeNewsgroupKey block)
// names, 1 for any other item.
int MatchNewsgroupKeyCallback(CElementData* element, void* key, int depth);
