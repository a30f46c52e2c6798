#include "datafiles/ParallelInflate.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <utility>

#include "datafiles/JobWorkers.h"

namespace {

constexpr std::size_t kWindow = 32 * 1024;
constexpr std::size_t kReadPiece = 1 << 20;
constexpr std::size_t kMinRoom = 256 * 1024;
// A trial inflate of this much output from a candidate start; a match before the start shows
// within it or never.
constexpr std::size_t kProbeOutput = 16 * 1024;
constexpr std::size_t kProbeInput = 64 * 1024;
constexpr std::size_t kQueuedChunks = 4;
constexpr std::size_t kKeptFree = 4;
const std::uint8_t kSyncMarker[4] = {0x00, 0x00, 0xFF, 0xFF};

// A raw inflate stream.
struct CRawInflate
{
    z_stream z{};
    CRawInflate()
    {
        if (inflateInit2(&z, -15) != Z_OK)
            throw std::bad_alloc();
    }
    ~CRawInflate() { inflateEnd(&z); }
    CRawInflate(const CRawInflate&) = delete;
    CRawInflate& operator=(const CRawInflate&) = delete;
};

// A decompressor of whole buffers, faster than zlib's inflate, for the chunks that start alone.
struct CWholeInflate
{
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    CWholeInflate()
    {
        if (d == nullptr)
            throw std::bad_alloc();
    }
    ~CWholeInflate() { libdeflate_free_decompressor(d); }
    CWholeInflate(const CWholeInflate&) = delete;
    CWholeInflate& operator=(const CWholeInflate&) = delete;
};

// An empty final stored block: put after a chunk that ends on a byte-aligned block boundary, it
// ends the chunk as a whole deflate stream of its own.
const std::uint8_t kFinalEmptyBlock[5] = {0x01, 0x00, 0x00, 0xFF, 0xFF};
constexpr std::size_t kMaxRatio = 1032;

// The two bytes before the deflate data, checked as zlib's inflate checks them.
bool IsZlibHeader(std::uint8_t cmf, std::uint8_t flg)
{
    return (cmf & 0x0F) == Z_DEFLATED && (cmf >> 4) <= 7 && (unsigned(cmf) * 256 + flg) % 31 == 0 && (flg & 0x20) == 0;
}

// Trial inflate from a candidate start with no dictionary.
bool StartsAlone(z_stream& probe, const std::uint8_t* in, std::size_t count, std::uint8_t* scratch)
{
    inflateReset(&probe);
    probe.next_in = const_cast<Bytef*>(in);
    probe.avail_in = uInt(std::min(count, kProbeInput));
    probe.next_out = scratch;
    probe.avail_out = uInt(kProbeOutput);
    const int result = inflate(&probe, Z_NO_FLUSH);
    return result == Z_OK || result == Z_STREAM_END || result == Z_BUF_ERROR;
}

void KeepWindow(std::vector<std::uint8_t>& window, const std::vector<std::uint8_t>& bytes)
{
    if (bytes.size() >= kWindow) {
        window.assign(bytes.end() - kWindow, bytes.end());
        return;
    }
    window.insert(window.end(), bytes.begin(), bytes.end());
    if (window.size() > kWindow)
        window.erase(window.begin(), window.end() - kWindow);
}

} // namespace

enum class CParallelInflate::End
{
    Clean,     // all bytes used, on a block boundary
    Short,     // all bytes used inside a block
    StreamEnd, // the last block ended
    Error,
};

struct CParallelInflate::Job
{
    std::vector<std::uint8_t> input;
    std::vector<std::uint8_t> output;
    std::size_t streamEndAt = 0; // in input, with End::StreamEnd
    unsigned long adler = 1;
    End end = End::Error;
    bool alone = false; // starts where a trial inflate needed nothing before it
    bool last = false;  // the stream's bytes end with it
    bool done = false;
};

namespace {

// Inflates the bytes block by block with z, appending the plain bytes to out.
template <class End>
End InflateBlocks(z_stream& z, const std::vector<std::uint8_t>& in, std::vector<std::uint8_t>& out,
                  std::size_t& streamEndAt)
{
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = uInt(in.size());
    std::size_t used = out.size();
    for (;;) {
        if (out.size() - used < kMinRoom)
            out.resize(std::max(2 * out.size(), used + 2 * in.size() + kMinRoom));
        z.next_out = out.data() + used;
        z.avail_out = uInt(out.size() - used);
        const int result = inflate(&z, Z_BLOCK);
        used = out.size() - z.avail_out;
        if (result == Z_STREAM_END) {
            out.resize(used);
            streamEndAt = in.size() - z.avail_in;
            return End::StreamEnd;
        }
        if (result != Z_OK && result != Z_BUF_ERROR) {
            out.resize(used);
            return End::Error;
        }
        if (z.avail_in == 0 && z.avail_out != 0) {
            out.resize(used);
            // data_type: 128 at a block boundary, 64 inside the last block, low bits unused bits.
            const bool boundary = (z.data_type & 128) != 0 && (z.data_type & 64) == 0 && (z.data_type & 7) == 0;
            return boundary ? End::Clean : End::Short;
        }
    }
}

} // namespace

CParallelInflate::CParallelInflate(Source source, unsigned threads, std::size_t minChunk, std::size_t maxChunk)
    : m_source(std::move(source)), m_minChunk(std::max<std::size_t>(minChunk, 8)),
      m_maxChunk(std::max(maxChunk, m_minChunk)), m_maxJobs(std::max(threads, 1u) + 2)
{
    for (unsigned i = 0; i < std::max(threads, 1u); ++i)
        m_workers.emplace_back([this] { WorkerLoop(); });
    m_reader = std::thread([this] { Run(); });
}

CParallelInflate::~CParallelInflate()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_space.notify_all();
    m_jobDone.notify_all();
    m_work.notify_all();
    m_reader.join();
    for (std::thread& worker : m_workers)
        worker.join();
}

bool CParallelInflate::Next(std::vector<std::uint8_t>& chunk)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_ready.wait(lock, [this] { return !m_chunks.empty() || m_done; });
    if (chunk.capacity() != 0 && m_free.size() < kKeptFree)
        m_free.push_back(std::move(chunk));
    chunk.clear();
    if (m_chunks.empty()) {
        if (m_error)
            std::rethrow_exception(std::exchange(m_error, nullptr));
        return false;
    }
    chunk = std::move(m_chunks.front());
    m_chunks.pop_front();
    m_space.notify_one();
    return true;
}

bool CParallelInflate::Failed() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_failed;
}

std::uint64_t CParallelInflate::ChunksInflatedApart() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_apart;
}

std::vector<std::uint8_t> CParallelInflate::TakeFree()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_free.empty())
        return {};
    std::vector<std::uint8_t> bytes = std::move(m_free.back());
    m_free.pop_back();
    bytes.clear();
    return bytes;
}

bool CParallelInflate::Hand(std::vector<std::uint8_t>&& bytes)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_space.wait(lock, [this] { return m_chunks.size() < kQueuedChunks || m_stop; });
    if (m_stop)
        return false;
    if (!bytes.empty()) {
        m_chunks.push_back(std::move(bytes));
        m_ready.notify_one();
    }
    return true;
}

bool CParallelInflate::WaitFrontDone()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_jobDone.wait(lock, [this] { return m_jobs.front()->done || m_stop; });
    return !m_stop;
}

void CParallelInflate::WorkerLoop()
{
    CRawInflate stream;
    CWholeInflate whole;
    ServeJobs(m_mutex, m_work, m_jobDone, m_todo, m_stop, [this, &stream, &whole](Job& job) {
        try {
            job.output = TakeFree();
            if (!InflateWhole(whole.d, job)) {
                job.output.clear();
                inflateReset(&stream.z);
                job.end = InflateBlocks<End>(stream.z, job.input, job.output, job.streamEndAt);
            }
            job.adler = libdeflate_adler32(1, job.output.data(), job.output.size());
        } catch (const std::bad_alloc&) {
            job.end = End::Error; // the reading thread inflates it again
        }
    });
}

// Inflates the chunk as one buffer. True with the chunk's end found (a block boundary at its end,
// or the stream's end inside it); false leaves the chunk to zlib's inflate, which tells the rest.
bool CParallelInflate::InflateWhole(libdeflate_decompressor* d, Job& job)
{
    const std::size_t n = job.input.size();
    job.input.insert(job.input.end(), std::begin(kFinalEmptyBlock), std::end(kFinalEmptyBlock));
    struct CutBack
    {
        std::vector<std::uint8_t>& input;
        std::size_t n;
        ~CutBack() { input.resize(n); }
    } cutBack{job.input, n};
    // Room for the plain bytes as the chunks so far expanded, and a margin.
    std::size_t room = n * m_expansion.load(std::memory_order_relaxed) / 64 + kMinRoom;
    std::size_t usedIn = 0;
    std::size_t usedOut = 0;
    libdeflate_result result = LIBDEFLATE_BAD_DATA;
    for (;;) {
        job.output.resize(room);
        result = libdeflate_deflate_decompress_ex(d, job.input.data(), job.input.size(), job.output.data(), room,
                                                  &usedIn, &usedOut);
        if (result != LIBDEFLATE_INSUFFICIENT_SPACE || room > n * kMaxRatio)
            break;
        room *= 2;
    }
    if (result != LIBDEFLATE_SUCCESS)
        return false;
    if (usedIn == n + sizeof kFinalEmptyBlock) {
        job.end = End::Clean;
    } else if (usedIn <= n) {
        job.end = End::StreamEnd;
        job.streamEndAt = usedIn;
    } else {
        return false; // the stream went on into the added block: the chunk ends inside a block
    }
    job.output.resize(usedOut);
    if (n != 0)
        m_expansion.store(std::max<std::size_t>(64, usedOut * 64 / n * 5 / 4), std::memory_order_relaxed);
    return true;
}

void CParallelInflate::Run()
{
    try {
        Order();
    } catch (...) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_error = std::current_exception();
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_done = true;
    m_ready.notify_all();
}

// The reading thread's state while it cuts the stream into chunks and takes their bytes back in
// stream order.
struct CParallelInflate::COrderRun
{
    explicit COrderRun(CParallelInflate& owner) : self(owner) {}

    void ReadMore();
    // Reads and checks the two bytes before the deflate data; false when there is nothing to do.
    bool TakeStreamHeader();
    void Submit(std::size_t cut, bool followingAlone);
    void CutChunks();
    bool DeliverFront();
    void CheckStreamEnd(const Job& job, std::size_t streamEndAt);

    CParallelInflate& self;
    std::vector<std::uint8_t> pending; // stream bytes not yet cut into a chunk
    std::exception_ptr readError;
    bool bodyEnded = false;

    CRawInflate probe;
    std::vector<std::uint8_t> scratch = std::vector<std::uint8_t>(kProbeOutput);
    std::size_t scanFrom = 0;
    bool nextAlone = true; // the first chunk starts the stream

    CRawInflate ordered; // inflates, in order, the chunks that workers could not
    bool orderedActive = false;
    bool synced = true; // the chunk before ended on a block boundary at the front chunk's start
    std::vector<std::uint8_t> window;
    unsigned long adler = 1;
    bool streamEnded = false;
    bool failed = false;
};

inline void CParallelInflate::COrderRun::ReadMore()
{
    const std::size_t old = pending.size();
    try {
        pending.resize(old + kReadPiece);
        const std::size_t got = self.m_source(pending.data() + old, kReadPiece);
        pending.resize(old + std::min(got, kReadPiece));
        bodyEnded = got == 0;
    } catch (...) {
        pending.resize(old);
        readError = std::current_exception();
        bodyEnded = true;
    }
}

bool CParallelInflate::COrderRun::TakeStreamHeader()
{
    while (pending.size() < 2 && !bodyEnded)
        ReadMore();
    if (pending.size() < 2) {
        if (readError)
            std::rethrow_exception(readError);
        return false; // cut short before any data
    }
    if (!IsZlibHeader(pending[0], pending[1])) {
        std::lock_guard<std::mutex> lock(self.m_mutex);
        self.m_failed = true;
        return false;
    }
    pending.erase(pending.begin(), pending.begin() + 2);
    return true;
}

inline void CParallelInflate::COrderRun::Submit(std::size_t cut, bool followingAlone)
{
    auto job = std::make_shared<Job>();
    job->input.reserve(cut + sizeof kFinalEmptyBlock);
    job->input.assign(pending.begin(), pending.begin() + std::ptrdiff_t(cut));
    pending.erase(pending.begin(), pending.begin() + std::ptrdiff_t(cut));
    job->alone = nextAlone;
    job->last = bodyEnded && pending.empty();
    nextAlone = followingAlone;
    scanFrom = 0;
    std::lock_guard<std::mutex> lock(self.m_mutex);
    self.m_jobs.push_back(job);
    if (job->alone) {
        self.m_todo.push_back(std::move(job));
        self.m_work.notify_one();
    } else {
        job->done = true; // inflated in order by this thread
    }
}

// Cuts what can be cut of the pending bytes: at the first candidate start past the smallest
// chunk that passes the trial, else at the largest chunk once every candidate before it failed.
void CParallelInflate::COrderRun::CutChunks()
{
    const std::size_t maxChunk = self.m_maxChunk;
    for (;;) {
        const std::size_t limit = std::min(pending.size(), maxChunk);
        std::size_t from = std::max(scanFrom, self.m_minChunk - 4);
        std::size_t cut = 0;
        bool waiting = false;
        while (from + 4 <= limit) {
            const void* found = memmem(pending.data() + from, limit - from, kSyncMarker, sizeof kSyncMarker);
            if (found == nullptr)
                break;
            const std::size_t marker = std::size_t(static_cast<const std::uint8_t*>(found) - pending.data());
            const std::size_t candidate = marker + 4;
            if (!bodyEnded && pending.size() - candidate < kProbeInput) {
                waiting = true;
                from = marker;
                break;
            }
            if (candidate < pending.size() &&
                StartsAlone(probe.z, pending.data() + candidate, pending.size() - candidate, scratch.data())) {
                cut = candidate;
                break;
            }
            from = marker + 1;
        }
        if (cut != 0) {
            Submit(cut, true);
            continue;
        }
        scanFrom = waiting ? from : std::max(from, limit - std::min<std::size_t>(limit, 3));
        if (waiting)
            return;
        // A forced cut leaves enough bytes behind it that a check value is never split.
        if (pending.size() >= maxChunk + kProbeInput || (bodyEnded && pending.size() >= maxChunk + 16)) {
            Submit(maxChunk, false);
            continue;
        }
        if (bodyEnded && !pending.empty())
            Submit(pending.size(), false);
        return;
    }
}

// Takes the front chunk's bytes; false once the stream is over.
bool CParallelInflate::COrderRun::DeliverFront()
{
    std::shared_ptr<Job> job;
    {
        std::lock_guard<std::mutex> lock(self.m_mutex);
        job = self.m_jobs.front();
    }
    std::vector<std::uint8_t> bytes;
    End end = End::Error;
    std::size_t streamEndAt = 0;
    unsigned long partAdler = 1;
    const bool workerEnd = job->end == End::Clean || job->end == End::StreamEnd || (job->end == End::Short && job->last);
    if (!orderedActive && synced && job->alone && workerEnd) {
        bytes = std::move(job->output);
        end = job->end;
        streamEndAt = job->streamEndAt;
        partAdler = job->adler;
        std::lock_guard<std::mutex> lock(self.m_mutex);
        ++self.m_apart;
    } else {
        if (!orderedActive) {
            inflateReset(&ordered.z);
            if (!window.empty())
                inflateSetDictionary(&ordered.z, window.data(), uInt(window.size()));
            orderedActive = true;
        }
        bytes = self.TakeFree();
        end = InflateBlocks<End>(ordered.z, job->input, bytes, streamEndAt);
        partAdler = adler32(1L, bytes.data(), uInt(bytes.size()));
        if (end == End::Clean)
            orderedActive = false;
    }
    synced = end == End::Clean;
    adler = adler32_combine(adler, partAdler, z_off_t(bytes.size()));
    KeepWindow(window, bytes);
    bool over = job->last;
    if (end == End::Error) {
        failed = true;
        over = true;
    } else if (end == End::StreamEnd) {
        over = true;
        CheckStreamEnd(*job, streamEndAt);
    }
    {
        std::lock_guard<std::mutex> lock(self.m_mutex);
        self.m_jobs.pop_front();
        if (job->output.capacity() != 0 && self.m_free.size() < kKeptFree)
            self.m_free.push_back(std::move(job->output));
    }
    if (!self.Hand(std::move(bytes)))
        return false;
    return !over;
}

// The check value follows the last block, as far as the bytes go.
void CParallelInflate::COrderRun::CheckStreamEnd(const Job& job, std::size_t streamEndAt)
{
    std::uint8_t check[4];
    std::size_t have = 0;
    auto take = [&](const std::vector<std::uint8_t>& from, std::size_t at) {
        for (; have < 4 && at < from.size(); ++at)
            check[have++] = from[at];
    };
    take(job.input, streamEndAt);
    {
        std::lock_guard<std::mutex> lock(self.m_mutex);
        for (std::size_t i = 1; i < self.m_jobs.size(); ++i)
            take(self.m_jobs[i]->input, 0);
    }
    take(pending, 0);
    if (have == 4) {
        streamEnded = true;
        const unsigned long stored = (unsigned long)check[0] << 24 | (unsigned long)check[1] << 16 |
                                     (unsigned long)check[2] << 8 | check[3];
        failed = stored != adler;
    }
}

void CParallelInflate::Order()
{
    COrderRun run(*this);
    if (!run.TakeStreamHeader())
        return;

    for (;;) {
        bool front = false;
        bool haveJobs = false;
        bool jobsFull = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stop)
                return;
            haveJobs = !m_jobs.empty();
            front = haveJobs && m_jobs.front()->done;
            jobsFull = m_jobs.size() >= m_maxJobs;
        }
        if (front) {
            if (!run.DeliverFront())
                break;
            continue;
        }
        if (jobsFull || (run.bodyEnded && run.pending.empty())) {
            if (!haveJobs)
                break; // every byte was taken without the stream's end
            if (!WaitFrontDone())
                return;
            continue;
        }
        if (!run.bodyEnded)
            run.ReadMore();
        run.CutChunks();
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stop)
            return;
        m_failed = run.failed;
    }
    if (run.readError && !run.streamEnded && !run.failed)
        std::rethrow_exception(run.readError);
}
