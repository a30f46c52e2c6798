#include "datafiles/ParallelDeflate.h"

#include <pthread.h>
#include <sched.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "datafiles/JobWorkers.h"

namespace {

constexpr std::size_t kWindow = 32 * 1024;

// The two header bytes of a zlib stream with a 32 KB window at the level.
void ZlibHeader(int level, std::uint8_t out[2])
{
    if (level == Z_DEFAULT_COMPRESSION)
        level = 6;
    const unsigned flevel = level < 2 ? 0 : level < 6 ? 1 : level == 6 ? 2 : 3;
    const unsigned cmf = 0x78;
    unsigned flg = flevel << 6;
    flg += 31 - (cmf * 256 + flg) % 31;
    out[0] = std::uint8_t(cmf);
    out[1] = std::uint8_t(flg);
}

} // namespace

unsigned CParallelDeflate::AvailableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return unsigned(std::max(1, CPU_COUNT(&set)));
    return std::max(1u, std::thread::hardware_concurrency());
}

// One raw deflate state, reset for every block (as a new one would start), kept by its thread.
class CParallelDeflate::Deflater
{
public:
    explicit Deflater(int level) { m_ready = deflateInit2(&m_z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK; }
    ~Deflater()
    {
        if (m_ready)
            deflateEnd(&m_z);
    }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    void Deflate(Job& job);

private:
    z_stream m_z{};
    bool m_ready = false;
};

void CParallelDeflate::Deflater::Deflate(Job& job)
{
    job.length = job.input.size();
    job.adler = adler32(1L, job.input.data(), uInt(job.input.size()));
    job.outputSize = 0;
    job.failed = true;
    if (!m_ready || deflateReset(&m_z) != Z_OK)
        return;
    if (!job.dictionary.empty() &&
        deflateSetDictionary(&m_z, job.dictionary.data(), uInt(job.dictionary.size())) != Z_OK)
        return;
    // Room for the worst case and the flush's empty stored block; grown should it not do.
    const std::size_t room = deflateBound(&m_z, uLong(job.input.size())) + 16;
    if (job.output.size() < room)
        job.output.resize(room);
    m_z.next_in = job.input.data();
    m_z.avail_in = uInt(job.input.size());
    m_z.next_out = job.output.data();
    m_z.avail_out = uInt(job.output.size());
    const int flush = job.last ? Z_FINISH : Z_SYNC_FLUSH;
    bool ok = false;
    for (;;) {
        const int result = deflate(&m_z, flush);
        if (result == Z_STREAM_ERROR)
            break;
        if (job.last ? result == Z_STREAM_END : m_z.avail_in == 0 && m_z.avail_out != 0) {
            ok = true;
            break;
        }
        if (m_z.avail_out != 0)
            break; // no progress with room left: cannot happen with a sound stream
        const std::size_t used = m_z.total_out;
        job.output.resize(job.output.size() * 2);
        m_z.next_out = job.output.data() + used;
        m_z.avail_out = uInt(job.output.size() - used);
    }
    job.outputSize = m_z.total_out;
    job.failed = !ok;
}

namespace {

// A worker keeps its full share of the processors, as any other compressor would, but as a batch
// thread it never preempts: a waking interactive thread (the user interface) runs before it.
// Failing leaves the thread as it is.
void MakeThisThreadABatchThread()
{
    sched_param param{};
    param.sched_priority = 0;
    (void)pthread_setschedparam(pthread_self(), SCHED_BATCH, &param);
}

} // namespace

CParallelDeflate::CParallelDeflate(int level, unsigned threads, Sink sink, std::size_t blockSize)
    : m_level(level), m_sink(std::move(sink)), m_blockSize(std::max<std::size_t>(blockSize, 1))
{
    m_block.reserve(m_blockSize);
    if (threads > 1)
        for (unsigned i = 0; i < threads; ++i)
            m_workers.emplace_back([this] { WorkerLoop(); });
    else
        m_own = std::make_unique<Deflater>(m_level);
}

CParallelDeflate::~CParallelDeflate()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_stop = true;
    }
    m_work.notify_all();
    for (std::thread& worker : m_workers)
        worker.join();
}

void CParallelDeflate::WorkerLoop()
{
    MakeThisThreadABatchThread();
    Deflater deflater(m_level);
    ServeJobs(m_lock, m_work, m_finished, m_todo, m_stop, [&deflater](Job& job) { deflater.Deflate(job); });
}

void CParallelDeflate::Emit(const std::uint8_t* bytes, std::size_t count)
{
    if (count == 0)
        return;
    m_sink(bytes, count);
    m_totalOut += count;
}

std::shared_ptr<CParallelDeflate::Job> CParallelDeflate::TakeJob()
{
    if (m_spare.empty())
        return std::make_shared<Job>();
    std::shared_ptr<Job> job = std::move(m_spare.back());
    m_spare.pop_back();
    job->done = job->failed = false;
    return job;
}

void CParallelDeflate::SubmitBlock(bool last)
{
    std::shared_ptr<Job> job = TakeJob();
    // A restart block and the blocks after it see nothing before it.
    if (m_blocksSubmitted++ % RestartBlocks == 0)
        m_window.clear();
    job->dictionary.assign(m_window.begin(), m_window.end());
    job->last = last;
    // The next block's dictionary: the last 32 KB of the input so far.
    if (m_block.size() >= kWindow) {
        m_window.assign(m_block.end() - kWindow, m_block.end());
    } else {
        m_window.insert(m_window.end(), m_block.begin(), m_block.end());
        if (m_window.size() > kWindow)
            m_window.erase(m_window.begin(), m_window.end() - kWindow);
    }
    job->input.swap(m_block); // the block takes the spare's buffer in exchange
    m_block.clear();
    m_block.reserve(m_blockSize);
    if (m_workers.empty()) {
        m_own->Deflate(*job);
        job->done = true;
        m_inFlight.push_back(std::move(job));
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_inFlight.push_back(job);
        m_todo.push_back(std::move(job));
    }
    m_work.notify_one();
}

bool CParallelDeflate::Drain(std::size_t keep)
{
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock<std::mutex> lock(m_lock);
            if (m_inFlight.empty())
                return !m_failed;
            if (!m_inFlight.front()->done) {
                if (m_inFlight.size() <= keep)
                    return !m_failed;
                m_finished.wait(lock, [this] { return m_inFlight.front()->done; });
            }
            job = std::move(m_inFlight.front());
            m_inFlight.pop_front();
        }
        if (job->failed || m_failed) {
            m_failed = true;
            continue;
        }
        Emit(job->output.data(), job->outputSize);
        m_adler = adler32_combine(m_adler, job->adler, z_off_t(job->length));
        m_spare.push_back(std::move(job));
    }
}

bool CParallelDeflate::Write(const void* data, std::size_t count)
{
    if (m_failed || m_ended)
        return false;
    if (!m_headerWritten) {
        std::uint8_t header[2];
        ZlibHeader(m_level, header);
        Emit(header, 2);
        m_headerWritten = true;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    while (count != 0) {
        const std::size_t piece = std::min(count, m_blockSize - m_block.size());
        m_block.insert(m_block.end(), bytes, bytes + piece);
        bytes += piece;
        count -= piece;
        m_totalIn += piece;
        if (m_block.size() == m_blockSize) {
            SubmitBlock(false);
            // Finished blocks go out at once; the caller waits only when enough are in flight.
            if (!Drain(2 * std::max<std::size_t>(m_workers.size(), 1)))
                return false;
        }
    }
    return true;
}

bool CParallelDeflate::Finish()
{
    if (m_ended)
        return !m_failed;
    if (!Write(nullptr, 0))
        return false;
    SubmitBlock(true);
    m_ended = true;
    if (!Drain(0))
        return false;
    const std::uint8_t trailer[4] = {std::uint8_t(m_adler >> 24), std::uint8_t(m_adler >> 16),
                                     std::uint8_t(m_adler >> 8), std::uint8_t(m_adler)};
    Emit(trailer, 4);
    return true;
}
