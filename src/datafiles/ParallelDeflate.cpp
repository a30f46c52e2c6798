#include "datafiles/ParallelDeflate.h"

#include <pthread.h>
#include <sched.h>
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "datafiles/JobWorkers.h"

namespace {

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

// One compressor, kept by its thread. A block is deflated on its own as a whole buffer; the
// final-block bit of its last deflate block is then cleared and an empty stored block (what a
// sync flush writes) put after it, so that the next block follows on a byte boundary. The last
// block of the stream keeps its final bit.
class CParallelDeflate::Deflater
{
public:
    explicit Deflater(int level)
        : m_compressor(libdeflate_alloc_compressor(level < 0 ? 6 : std::min(level, 12)))
    {
        m_ready = m_compressor != nullptr && inflateInit2(&m_walk, -15) == Z_OK;
    }
    ~Deflater()
    {
        if (m_compressor != nullptr)
            libdeflate_free_compressor(m_compressor);
        inflateEnd(&m_walk);
    }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    void Deflate(Job& job);

private:
    // The bit where the last deflate block of the bytes starts and the bit after its end.
    bool FindLastBlock(const std::uint8_t* bytes, std::size_t count, std::size_t plain, std::uint64_t& header,
                       std::uint64_t& end);

    libdeflate_compressor* m_compressor;
    z_stream m_walk{};
    std::vector<std::uint8_t> m_scratch;
    bool m_ready = false;
};

bool CParallelDeflate::Deflater::FindLastBlock(const std::uint8_t* bytes, std::size_t count, std::size_t plain,
                                               std::uint64_t& header, std::uint64_t& end)
{
    if (inflateReset(&m_walk) != Z_OK)
        return false;
    m_scratch.resize(plain + 1);
    m_walk.next_in = const_cast<Bytef*>(bytes);
    m_walk.avail_in = uInt(count);
    m_walk.next_out = m_scratch.data();
    m_walk.avail_out = uInt(m_scratch.size());
    header = 0;
    for (;;) {
        // Z_BLOCK stops before every block header; bit 64 tells that the final block has ended.
        const int result = inflate(&m_walk, Z_BLOCK);
        if (result != Z_OK)
            return false;
        const std::uint64_t at = std::uint64_t(m_walk.total_in) * 8 - std::uint64_t(m_walk.data_type & 7);
        if ((m_walk.data_type & 128) != 0) {
            if ((m_walk.data_type & 64) != 0) {
                end = at;
                return m_walk.total_out == plain;
            }
            header = at;
        }
    }
}

void CParallelDeflate::Deflater::Deflate(Job& job)
{
    const std::size_t n = job.input.size();
    job.length = n;
    job.adler = libdeflate_adler32(1, job.input.data(), n);
    job.outputSize = 0;
    job.failed = true;
    if (!m_ready)
        return;
    // Room for the worst case and the empty stored block after it.
    const std::size_t room = libdeflate_deflate_compress_bound(m_compressor, n) + 8;
    if (job.output.size() < room)
        job.output.resize(room);
    std::size_t size = libdeflate_deflate_compress(m_compressor, job.input.data(), n, job.output.data(), room);
    if (size == 0)
        return;
    if (!job.last) {
        std::uint64_t header = 0;
        std::uint64_t end = 0;
        if (!FindLastBlock(job.output.data(), size, n, header, end) || (end + 7) / 8 != size)
            return;
        job.output[header / 8] &= std::uint8_t(~(1u << (header % 8)));
        // The empty stored block: three zero bits, zeros up to the byte, then its length 0 and ~0.
        const unsigned used = unsigned(end % 8);
        if (used != 0)
            job.output[size - 1] &= std::uint8_t((1u << used) - 1);
        if (used == 0 || used > 5)
            job.output[size++] = 0;
        const std::uint8_t stored[4] = {0x00, 0x00, 0xFF, 0xFF};
        std::memcpy(job.output.data() + size, stored, sizeof stored);
        size += sizeof stored;
    }
    job.outputSize = size;
    job.failed = false;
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
    job->last = last;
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
