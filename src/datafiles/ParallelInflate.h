#pragma once
// Inflate of a zlib stream spread over several threads, ahead of its reader. A thread of its own
// reads the stream and cuts it into chunks where a block starts after a sync flush (00 00 FF FF)
// and a trial inflate from there needs nothing before it; workers inflate such chunks with no
// dictionary, each as one buffer (zlib's inflate takes over one that does not end on a block
// boundary). A chunk's bytes are taken only where the chunk before ended exactly at its start on a
// block boundary, and where it inflated without an error (a match reaching back before the chunk is
// one), so they are the bytes one inflate would give; any other chunk is inflated in order with the
// 32 KB before it. The adler32 of the whole is checked at the end. Streams without such points
// (one deflate call) are read in order at one thread's speed.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct libdeflate_decompressor;

class CParallelInflate
{
public:
    // Fills bytes with up to count bytes of the stream (count a multiple of 8) and answers how many,
    // 0 at its end. Called on the reading thread only; may throw.
    using Source = std::function<std::size_t(std::uint8_t* bytes, std::size_t count)>;

    static constexpr std::size_t DefaultMinChunk = 256 * 1024;
    static constexpr std::size_t DefaultMaxChunk = 4 * 1024 * 1024;

    // Chunks hold at least minChunk stream bytes (the last one excepted) and at most maxChunk.
    CParallelInflate(Source source, unsigned threads, std::size_t minChunk = DefaultMinChunk,
                     std::size_t maxChunk = DefaultMaxChunk);
    ~CParallelInflate();
    CParallelInflate(const CParallelInflate&) = delete;
    CParallelInflate& operator=(const CParallelInflate&) = delete;

    // Replaces chunk by the next plain bytes; false at the end. An exception of the source is
    // thrown here, after every byte inflated from what was read before it.
    bool Next(std::vector<std::uint8_t>& chunk);
    // Once Next answered false: true when the stream was damaged (header, data or check value);
    // the bytes before the damage were all delivered.
    bool Failed() const;
    // Chunks whose bytes were taken from a worker's inflate.
    std::uint64_t ChunksInflatedApart() const;

private:
    struct Job;
    enum class End;
    struct COrderRun;

    void Run();
    void Order();
    void WorkerLoop();
    std::vector<std::uint8_t> TakeFree();
    // Hands plain bytes to the reader; false once stopped.
    bool Hand(std::vector<std::uint8_t>&& bytes);
    bool WaitFrontDone();
    bool InflateWhole(libdeflate_decompressor* d, Job& job);

    Source m_source;
    std::size_t m_minChunk;
    std::size_t m_maxChunk;
    std::size_t m_maxJobs;

    mutable std::mutex m_mutex;
    std::condition_variable m_ready;   // the reader: a chunk or the end
    std::condition_variable m_space;   // the reading thread: room for another chunk
    std::condition_variable m_work;    // workers
    std::condition_variable m_jobDone; // the reading thread
    std::deque<std::shared_ptr<Job>> m_todo;
    std::deque<std::shared_ptr<Job>> m_jobs; // in stream order; the reading thread's
    std::deque<std::vector<std::uint8_t>> m_chunks;
    std::vector<std::vector<std::uint8_t>> m_free;
    std::exception_ptr m_error;
    std::uint64_t m_apart = 0;
    std::atomic<std::size_t> m_expansion{4 * 64}; // plain bytes per 64 stream bytes, with a margin
    bool m_done = false;
    bool m_stop = false;
    bool m_failed = false;

    std::vector<std::thread> m_workers;
    std::thread m_reader; // last: it starts once everything above is made
};
