#pragma once
// News requests and the one process-wide queue the news thread empties. A request and its target
// item point at each other so that whichever goes first cuts the tie; the queue, its state and
// every such link are guarded by NewsQueueLock.
//
// Lock order on the news side: the LiveNewsgroups lock, then NewsQueueLock, then an item's
// element lock.
//
// A newsgroup or news article that a request works on keeps the address of the request's target
// field (CElementData** m_requestLink, set by the request's constructor under NewsQueueLock) and
// offers DetachRequest(bool takeLock), which clears *m_requestLink and the link.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "foundation/Threads.h"

class CElementData;
class CInternetMessage;
class CNewsAccount;
class CNewsgroupsArray;
class CNewsThread;

enum NewsRequestKind : uint8_t {
    NRQ_GET_HEADERS = 0,   // newsgroup
    NRQ_GET_ARTICLES = 1,  // newsgroup: headers, then bodies
    NRQ_GET_BODIES = 2,    // newsgroup: the bodies of its header-only articles
    NRQ_GET_BODY = 3,      // news article
    NRQ_DOWNLOAD_LIST = 4, // CNewsgroupsArray
    NRQ_POST = 5,          // news article
};

class CNewsRequest
{
public:
    // Kinds 0 to 3 and 5: target is the newsgroup or article; links it under NewsQueueLock and
    // counts one news activity. A post owns its message.
    CNewsRequest(uint8_t kind, CNewsAccount* account, CElementData* target, std::string groupName,
                 int32_t number, std::unique_ptr<CInternetMessage> message, bool automatic);
    // Kind 4: the list the download fills.
    CNewsRequest(CNewsAccount* account, CNewsgroupsArray* list, bool automatic);
    virtual ~CNewsRequest();
    CNewsRequest(const CNewsRequest&) = delete;
    CNewsRequest& operator=(const CNewsRequest&) = delete;

    uint8_t GetKind() const { return m_kind; }
    CNewsAccount* GetAccount() const { return m_account; }
    // Read only under NewsQueueLock: null once the item went away.
    CElementData* GetTarget() const { return *m_target; }
    // The target pointer itself, kept alive for work that outlives the request (articles handed
    // to the user-interface thread); read only under NewsQueueLock.
    std::shared_ptr<CElementData* const> ShareTarget() const { return m_target; }
    CNewsgroupsArray* GetList() const { return m_list; }
    const std::string& GetGroupName() const { return m_groupName; }
    int32_t GetNumber() const { return m_number; }
    CInternetMessage* GetMessage() const { return m_message.get(); }
    bool IsAutomatic() const { return m_automatic; }

    // A post of an account that waits for its dial-up connection, which is not up.
    bool WaitsForDialUp() const;

private:
    uint8_t m_kind;
    CNewsAccount* m_account;
    // The item links to this pointer; it lives on while work shares it.
    std::shared_ptr<CElementData*> m_target;
    CNewsgroupsArray* m_list = nullptr;
    std::string m_groupName;
    int32_t m_number;
    std::unique_ptr<CInternetMessage> m_message;
    bool m_automatic;
    bool m_activityCounted = false;
};

// Guards the queue, NewsQueueAccepting, g_pNewsThread and the request links.
extern CKVMutex NewsQueueLock;

// The running news thread, null when none; under NewsQueueLock.
extern CNewsThread* g_pNewsThread;

// With NewsQueueLock held. Kinds 3 and 4 go to the head, 0, 1, 2 and 5 to the tail (a kind-4
// list's download state becomes 0 first); another kind is deleted and false answered.
bool EnqueueNewsRequest(std::unique_ptr<CNewsRequest> request);
// With NewsQueueLock held: the head of the queue, null when it is empty.
std::unique_ptr<CNewsRequest> TakeNextNewsRequest();
// With NewsQueueLock held.
bool IsNewsQueueAccepting();
void SetNewsQueueAccepting(bool accepting);
size_t GetNewsQueueLength();

// Each takes NewsQueueLock itself.
bool HasQueuedNewsPosts();
void ClearNewsQueue();
