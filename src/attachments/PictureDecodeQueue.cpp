#include "attachments/PictureDecodeQueue.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "attachments/AttachmentsHost.h"
#include "foundation/Threads.h"

class CPictureDecodeJob
{
public:
    enum class State { Queued, Decoding, Done, Cancelled };

    IAttachmentPictureHost* host = nullptr;
    std::shared_ptr<const std::string> bytes;
    std::string kind;
    int boxWidth = 0, boxHeight = 0;
    // Under the queue's lock.
    State state = State::Queued;
    std::shared_ptr<CDecodedPicture> result;
};

namespace {

// A worker out of pictures waits this long for the next note's before it ends, looking for a
// request to stop at every slice.
constexpr auto kWorkerLinger = std::chrono::milliseconds(1000);
constexpr auto kStopSlice = std::chrono::milliseconds(20);

struct CDecodeQueue
{
    std::mutex lock;
    std::condition_variable decoded, queued;
    std::deque<std::shared_ptr<CPictureDecodeJob>> waiting;
    int workers = 0; // those waiting for pictures too
};

// Never destroyed: a worker may still be finishing its last picture when the process ends.
CDecodeQueue& Queue()
{
    static CDecodeQueue* queue = new CDecodeQueue;
    return *queue;
}

std::shared_ptr<CDecodedPicture> Decode(CPictureDecodeJob& job)
{
    try {
        return job.bytes ? job.host->DecodePictureData(*job.bytes, job.kind, job.boxWidth, job.boxHeight) : nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
}

void Finish(CDecodeQueue& queue, CPictureDecodeJob& job, std::shared_ptr<CDecodedPicture> result)
{
    std::lock_guard<std::mutex> hold(queue.lock);
    if (job.state == CPictureDecodeJob::State::Decoding) {
        job.result = std::move(result);
        job.state = CPictureDecodeJob::State::Done;
    }
    // The bytes are no longer needed: only the result is taken.
    job.bytes.reset();
    queue.decoded.notify_all();
}

bool RemoveWaiting(CDecodeQueue& queue, const CPictureDecodeJob& job)
{
    auto found = std::find_if(queue.waiting.begin(), queue.waiting.end(),
                              [&job](const std::shared_ptr<CPictureDecodeJob>& one) { return one.get() == &job; });
    if (found == queue.waiting.end())
        return false;
    queue.waiting.erase(found);
    return true;
}

class ThPictureDecoder final : public ThKvw
{
public:
    ~ThPictureDecoder() override
    {
        RequestStop();
        {
            std::lock_guard<std::mutex> hold(Queue().lock);
        }
        Queue().queued.notify_all();
        Join();
    }
    std::string GetThreadClassName() const override { return "ThPictureDecoder"; }

protected:
    int Run() override
    {
        CDecodeQueue& queue = Queue();
        for (;;) {
            std::shared_ptr<CPictureDecodeJob> job;
            {
                std::unique_lock<std::mutex> hold(queue.lock);
                const auto until = std::chrono::steady_clock::now() + kWorkerLinger;
                while (queue.waiting.empty() && !IsStopRequested() && std::chrono::steady_clock::now() < until)
                    queue.queued.wait_for(hold, kStopSlice);
                if (queue.waiting.empty() || IsStopRequested()) {
                    --queue.workers;
                    return 0;
                }
                job = std::move(queue.waiting.front());
                queue.waiting.pop_front();
                job->state = CPictureDecodeJob::State::Decoding;
            }
            Finish(queue, *job, Decode(*job));
        }
    }
};

} // namespace

int PictureDecodeWorkerLimit()
{
    const unsigned cores = std::thread::hardware_concurrency();
    return int(std::clamp(cores, 1u, 4u));
}

std::shared_ptr<CPictureDecodeJob> MakePictureDecode(IAttachmentPictureHost& host,
                                                     std::shared_ptr<const std::string> bytes, std::string kind,
                                                     int boxWidth, int boxHeight)
{
    auto job = std::make_shared<CPictureDecodeJob>();
    job->host = &host;
    job->bytes = std::move(bytes);
    job->kind = std::move(kind);
    job->boxWidth = boxWidth;
    job->boxHeight = boxHeight;
    return job;
}

void QueuePictureDecodes(const std::vector<std::shared_ptr<CPictureDecodeJob>>& jobs)
{
    if (jobs.empty())
        return;
    CDecodeQueue& queue = Queue();
    int start = 0;
    {
        std::lock_guard<std::mutex> hold(queue.lock);
        queue.waiting.insert(queue.waiting.end(), jobs.begin(), jobs.end());
        const std::size_t wanted = std::min(std::size_t(PictureDecodeWorkerLimit()), queue.waiting.size());
        if (std::size_t(queue.workers) < wanted) {
            start = int(wanted) - queue.workers;
            queue.workers += start;
        }
    }
    queue.queued.notify_all();
    for (; start > 0; --start)
        if (!AdoptWorker(std::make_unique<ThPictureDecoder>())) {
            // Without a worker the jobs are decoded when they are taken.
            std::lock_guard<std::mutex> hold(queue.lock);
            queue.workers -= start;
            break;
        }
}

std::shared_ptr<CDecodedPicture> TakeDecodedPicture(CPictureDecodeJob& job)
{
    CDecodeQueue& queue = Queue();
    std::unique_lock<std::mutex> hold(queue.lock);
    if (job.state == CPictureDecodeJob::State::Queued && RemoveWaiting(queue, job)) {
        job.state = CPictureDecodeJob::State::Decoding;
        hold.unlock();
        std::shared_ptr<CDecodedPicture> result = Decode(job);
        Finish(queue, job, result);
        return result;
    }
    // A worker decodes it: meanwhile this thread decodes the last of those still waiting, the
    // ones it will ask for last.
    while (job.state == CPictureDecodeJob::State::Decoding) {
        if (queue.waiting.empty()) {
            queue.decoded.wait(hold);
            continue;
        }
        std::shared_ptr<CPictureDecodeJob> other = std::move(queue.waiting.back());
        queue.waiting.pop_back();
        other->state = CPictureDecodeJob::State::Decoding;
        hold.unlock();
        Finish(queue, *other, Decode(*other));
        hold.lock();
    }
    return job.state == CPictureDecodeJob::State::Done ? job.result : nullptr;
}

void CancelPictureDecode(CPictureDecodeJob& job)
{
    CDecodeQueue& queue = Queue();
    std::lock_guard<std::mutex> hold(queue.lock);
    if (job.state == CPictureDecodeJob::State::Queued)
        RemoveWaiting(queue, job);
    job.state = CPictureDecodeJob::State::Cancelled;
    job.result.reset();
}

bool IsPictureDecodeFor(const CPictureDecodeJob& job, int boxWidth, int boxHeight)
{
    return job.boxWidth == boxWidth && job.boxHeight == boxHeight;
}
