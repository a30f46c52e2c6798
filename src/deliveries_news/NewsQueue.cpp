/*
 * Keeps the pending news requests in one deque and ties each request to the item it works on for
 * as long as the request lives. Construction links the item and tries to count a news activity;
 * EnqueueNewsRequest picks an end of the deque by kind; TakeNextNewsRequest hands ownership to the
 * caller. The destructor undoes link, list state and count, so dropping a request cancels it
 * cleanly at any stage. Functions here lock even when their caller already holds NewsQueueLock, so
 * that mutex has to be re-entrant.
 */
#include "deliveries_news/NewsQueue.h"

#include <new>

#include "deliveries_news/NewsAccount.h"
#include "deliveries_news/NewsArticleData.h"
#include "deliveries_news/NewsOptions.h"
#include "deliveries_news/NewsgroupData.h"
#include "deliveries_news/NewsgroupsArray.h"
#include "mail_protocols/DialUp.h"
#include "mail_protocols/InternetMessage.h"

CKVMutex NewsQueueLock;
CNewsThread* g_pNewsThread = nullptr;

namespace {

std::deque<std::unique_ptr<CNewsRequest>> NewsRequestQueue;
bool NewsQueueAccepting = true;

// Leans on the enum order: kinds 0, 1 and 2 work on a newsgroup. A new kind numbered below 3 would
// be treated as one too.
bool TargetsNewsgroup(uint8_t kind) { return kind <= NRQ_GET_BODIES; }

} // namespace

CNewsRequest::CNewsRequest(uint8_t kind, CNewsAccount* account, CElementData* target, std::string groupName,
                           int32_t number, std::unique_ptr<CInternetMessage> message, bool automatic)
    : m_kind(kind), m_account(account), m_target(std::make_shared<CElementData*>(target)),
      m_groupName(std::move(groupName)), m_number(number), m_message(std::move(message)), m_automatic(automatic)
{
    if (target) {
        CKVLock lock(NewsQueueLock);
        if (TargetsNewsgroup(kind)) {
            if (CNewsgroupData* group = target->AsNewsgroup())
                group->LinkRequest(m_target.get());
            else
                *m_target = nullptr;
        } else if (kind == NRQ_GET_BODY || kind == NRQ_POST) {
            if (CNewsArticleData* article = target->AsNewsArticle())
                article->LinkRequest(m_target.get());
            else
                *m_target = nullptr;
        } else {
            *m_target = nullptr;
        }
    }
    // The answer is kept so that the destructor ends only an activity that really began.
    m_activityCounted = TryBeginNewsActivity();
}

// The target cell exists but holds null, so GetTarget, which dereferences it unchecked, still
// works for a list request.
CNewsRequest::CNewsRequest(CNewsAccount* account, CNewsgroupsArray* list, bool automatic)
    : m_kind(NRQ_DOWNLOAD_LIST), m_account(account), m_target(std::make_shared<CElementData*>(nullptr)),
      m_list(list), m_number(0), m_automatic(automatic)
{
    m_activityCounted = TryBeginNewsActivity();
}

CNewsRequest::~CNewsRequest()
{
    // Only a list still marked running goes back to prepared; one that Run has already marked done
    // keeps that state.
    if (m_kind == NRQ_DOWNLOAD_LIST) {
        // A list whose request goes unfinished (dropped from the queue, failed) is not downloaded.
        if (m_list && m_list->GetDownloadState() == CNewsgroupsArray::DownloadRunning)
            m_list->SetDownloadState(CNewsgroupsArray::DownloadPrepared);
    } else {
        CKVLock lock(NewsQueueLock);
        if (CElementData* target = *m_target) {
            if (TargetsNewsgroup(m_kind)) {
                if (CNewsgroupData* group = target->AsNewsgroup())
                    group->DetachRequest(false);
            } else if (CNewsArticleData* article = target->AsNewsArticle()) {
                // False because NewsQueueLock is already held here.
                article->DetachRequest(false);
            }
            *m_target = nullptr;
        }
    }
    m_message.reset();
    if (m_activityCounted)
        EndNewsActivity();
}

bool CNewsRequest::WaitsForDialUp() const
{
    if (m_kind != NRQ_POST || !m_account)
        return false;
    return m_account->m_nRASConnection && m_account->m_nWait4DialUpConnection &&
           !IsConnectionActive(m_account->m_strConnection);
}

bool EnqueueNewsRequest(std::unique_ptr<CNewsRequest> request)
{
    if (!request)
        return false;
    CKVLock lock(NewsQueueLock);
    try {
        switch (request->GetKind()) {
        case NRQ_DOWNLOAD_LIST:
            if (request->GetList())
                request->GetList()->SetDownloadState(CNewsgroupsArray::DownloadRunning);
            [[fallthrough]];
        case NRQ_GET_BODY:
            // Head insertion serves the latest first: with a post P waiting, adding headers H and
            // then bodies A and B gives B, A, P, H.
            NewsRequestQueue.push_front(std::move(request));
            return true;
        case NRQ_GET_HEADERS:
        case NRQ_GET_ARTICLES:
        case NRQ_GET_BODIES:
        case NRQ_POST:
            NewsRequestQueue.push_back(std::move(request));
            return true;
        default:
            return false;
        }
    } catch (const std::bad_alloc&) {
        // The failed push left the request with this function's parameter, so its destructor runs
        // and returns a list just marked running to prepared.
        return false;
    }
}

std::unique_ptr<CNewsRequest> TakeNextNewsRequest()
{
    CKVLock lock(NewsQueueLock);
    if (NewsRequestQueue.empty())
        return nullptr;
    std::unique_ptr<CNewsRequest> head = std::move(NewsRequestQueue.front());
    NewsRequestQueue.pop_front();
    return head;
}

bool IsNewsQueueAccepting()
{
    CKVLock lock(NewsQueueLock);
    return NewsQueueAccepting;
}

void SetNewsQueueAccepting(bool accepting)
{
    CKVLock lock(NewsQueueLock);
    NewsQueueAccepting = accepting;
}

size_t GetNewsQueueLength()
{
    CKVLock lock(NewsQueueLock);
    return NewsRequestQueue.size();
}

bool HasQueuedNewsPosts()
{
    // Sees waiting posts only; one the thread has taken is no longer in the deque.
    CKVLock lock(NewsQueueLock);
    for (const auto& request : NewsRequestQueue)
        if (request->GetKind() == NRQ_POST)
            return true;
    return false;
}

void ClearNewsQueue()
{
    CKVLock lock(NewsQueueLock);
    // Each request unlinks its item as it goes, under the lock held here.
    while (!NewsRequestQueue.empty()) {
        // Moved out before the pop, so the destructor runs on a request the deque no longer holds.
        std::unique_ptr<CNewsRequest> request = std::move(NewsRequestQueue.front());
        NewsRequestQueue.pop_front();
    }
}
