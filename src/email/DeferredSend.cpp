#include <algorithm>
#include <deque>
#include <memory>
#include <mutex>

#include "elements/ElemData.h"
#include "email/EMailData.h"
#include "email/EMailSending.h"
#include "foundation/AppUtil.h"
#include "foundation/WaitCursor.h"
#include "mail_protocols/InternetMessage.h"
#include "mail_protocols/MailAccount.h"
#include "mail_protocols/MailConnection.h"
#include "mail_protocols/MailSend.h"
#include "platform/UiBridge.h"

namespace {

std::mutex& DeferredLock()
{
    static std::mutex* lock = new std::mutex;
    return *lock;
}

std::deque<CEMailData*>& DeferredList()
{
    static auto* list = new std::deque<CEMailData*>;
    return *list;
}

} // namespace

void AddToDeferredSendList(CEMailData* email)
{
    ASSERT(email != nullptr);
    if (!email)
        return;
    std::lock_guard<std::mutex> hold(DeferredLock());
    DeferredList().push_back(email);
}

CEMailData* TakeNextDeferredSend()
{
    std::lock_guard<std::mutex> hold(DeferredLock());
    std::deque<CEMailData*>& list = DeferredList();
    if (list.empty())
        return nullptr;
    CEMailData* head = list.front();
    // A head that is locked or queued holds back the rest.
    if (head->HasState(State::HoldsLockSlot) || head->GetSendingQueueEntry())
        return nullptr;
    list.pop_front();
    return head;
}

void RemoveFromDeferredSendList(CEMailData* email)
{
    ASSERT(email != nullptr);
    if (!email)
        return;
    std::lock_guard<std::mutex> hold(DeferredLock());
    std::deque<CEMailData*>& list = DeferredList();
    if (auto found = std::find(list.begin(), list.end(), email); found != list.end())
        list.erase(found);
}

size_t DeferredSendCount()
{
    std::lock_guard<std::mutex> hold(DeferredLock());
    return DeferredList().size();
}

bool IsInDeferredSendList(const CEMailData* email)
{
    std::lock_guard<std::mutex> hold(DeferredLock());
    const std::deque<CEMailData*>& list = DeferredList();
    return std::find(list.begin(), list.end(), email) != list.end();
}

void SendDeferredEMails()
{
    while (CEMailData* email = TakeNextDeferredSend()) {
        CElementLocker locker(email);
        if (!locker.Lock(-1))
            continue;
        if (email->ConfirmSend(false) && !MailAbortRequested) {
            COurWaitCursor wait("Sending e-mail ...");
            email->Send(false);
        }
        locker.Unlock();
    }
}

void OnSendEMailMessage(CInternetMessage* message, CEMailData* email)
{
    std::unique_ptr<CInternetMessage> owned(message);
    if (!email || !IsLiveElement(email))
        return;
    MailAccountPtr account = email->GetAccount();
    if (!account)
        account = g_pDefaultMailAccount();
    if (!account)
        return;
    if (owned)
        account->StartSendMessage(owned.release(), MakeSendingQueueItem(*email), false, true);
    else
        email->Send(false);
}

void PostSendEMailRequest(std::unique_ptr<CInternetMessage> message, CEMailData* email)
{
    CInternetMessage* raw = message.release();
    const uint64_t serial = email ? email->GetSerial() : 0;
    PostToUiThread([raw, email, serial] {
        // The e-mail may have gone and its place been taken by another item.
        if (email && !IsLiveElement(email, serial)) {
            delete raw;
            return;
        }
        OnSendEMailMessage(raw, email);
    });
}
