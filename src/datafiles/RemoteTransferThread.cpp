#include <algorithm>
#include <list>

#include "datafiles/RemoteTransfer.h"
#include "datafiles/RemoteTransferSite.h"
#include "foundation/Threads.h"
#include "platform/UiBridge.h"

namespace {

std::atomic<int> g_running{0};
std::mutex g_requestsLock;
// The answers of the host the calling transfer worker started with (its own thread only).
thread_local const CRemoteHostAnswers* t_answers = nullptr;

} // namespace

class ThFileTransferring : public ThKvw
{
public:
    ThFileTransferring(CRemoteFileRequest& batch, std::function<void(bool)> onDone)
        : m_pBatch(&batch), m_onDone(std::move(onDone)), m_answers(AskRemoteHostAnswers())
    {
    }
    ~ThFileTransferring() override { Join(); }

    std::string GetThreadClassName() const override { return "ThFileTransferring"; }

protected:
    int Run() override
    {
        t_answers = &m_answers;
        AddStatusPane(true);
        CProgressCloser closer(this);
        bool last = true;
        for (;;) {
            if (m_pBatch->IsBatchEmpty() || IsCancellingAllTransfers() || m_pBatch->m_bCancel) break;
            CRemoteFileRequest* request = m_pBatch->TakeFirstFromBatch();
            if (!request) break;
            last = request->Execute();
            if (!request->m_bDownload && !request->m_bShared) request->DeleteLocalFiles(true);
        }
        if (IsCancellingAllTransfers() || m_pBatch->m_bCancel) last = false;
        RemoveStatusPane();
        --g_running;
        if (std::shared_ptr<CKVEvent> event = m_pBatch->GetCancelEvent())
            event->Set();
        else if (m_onDone)
            m_onDone(last);
        std::unique_lock<std::mutex> lock(g_requestsLock);
        m_pBatch->m_bWorkerRunning = false;
        if (m_pBatch->m_bOrphaned) {
            lock.unlock();
            delete m_pBatch;
        }
        t_answers = nullptr;
        return 0;
    }

private:
    CRemoteFileRequest* m_pBatch;
    std::function<void(bool)> m_onDone;
    const CRemoteHostAnswers m_answers;
};

const CRemoteHostAnswers* RemoteHostAnswersInForce() { return t_answers; }


int GetRunningTransferCount() { return g_running.load(); }
bool IsTransferRunning() { return g_running.load() > 0; }

bool StartTransferWorker(CRemoteFileRequest& request, std::function<void(bool)> onDone)
{
    ClearCancelAllTransfers();
    ++g_running;
    {
        std::lock_guard<std::mutex> lock(g_requestsLock);
        request.m_bWorkerRunning = true;
    }
    if (AdoptWorker(std::make_unique<ThFileTransferring>(request, std::move(onDone)))) return true;
    std::lock_guard<std::mutex> lock(g_requestsLock);
    request.m_bWorkerRunning = false;
    --g_running;
    return false;
}

void DeleteRemoteRequest(CRemoteFileRequest* request)
{
    if (!request) return;
    {
        std::lock_guard<std::mutex> lock(g_requestsLock);
        if (request->m_bWorkerRunning) {
            request->m_bOrphaned = true;
            return;
        }
    }
    delete request;
}

void CRemoteFileRequest::SetCancelEvent(std::shared_ptr<CKVEvent> event)
{
    std::lock_guard<std::mutex> lock(m_batchLock);
    m_hCancelDone = std::move(event);
}

std::shared_ptr<CKVEvent> CRemoteFileRequest::GetCancelEvent() const
{
    std::lock_guard<std::mutex> lock(m_batchLock);
    return m_hCancelDone;
}

bool CRemoteFileRequest::StartDownload(bool background)
{
    m_bDownload = 1;
    AppendToBatch(this);
    IRemoteTransferHost& host = DataFilesHost().remoteTransfers.Get();
    // A failed download leaves the old local copy as it was: nothing to delete.
    return background ? host.StartBackgroundTransfer(*this) : host.RunModalTransfer(*this);
}

bool CRemoteFileRequest::StartUpload(bool background, bool tempName, bool lockRequired)
{
    m_bDownload = 0;
    m_bTempName = tempName;
    m_bLockRequired = lockRequired;
    AppendToBatch(this);
    IRemoteTransferHost& host = DataFilesHost().remoteTransfers.Get();
    return background ? host.StartBackgroundTransfer(*this) : host.RunModalTransfer(*this);
}

bool IRemoteTransferHost::RunModalTransfer(CRemoteFileRequest& request)
{
    auto done = std::make_shared<CKVEvent>(true, false);
    auto result = std::make_shared<std::atomic<bool>>(false);
    if (!StartTransferWorker(request, [done, result](bool ok) {
            *result = ok;
            done->Set();
        }))
        return false;
    // Without a dialog nothing else runs here meanwhile: the worker's questions need a message
    // host that answers on its own thread.
    done->Wait(INFINITE_WAIT);
    return result->load();
}

bool IRemoteTransferHost::StartBackgroundTransfer(CRemoteFileRequest& request)
{
    CRemoteFileRequest* raw = &request;
    return StartTransferWorker(request, [raw](bool ok) {
        if (raw->GetFileCount() == 1)
            PostToUiThread([raw, ok] { DataFilesHost().remoteTransfers.Get().OnTransferFinished(raw, !ok); });
    });
}
