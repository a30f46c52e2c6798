#pragma once
// Deflate spread over several threads, with output in zlib's own format: the input is cut into
// blocks, each deflated raw on a worker on its own and ended as a sync flush ends it (the last one
// finishes the stream); the blocks follow one another behind the zlib header, and the adler32 of
// the whole input, combined from the blocks' own, ends it. zlib's inflate reads the result like
// any other zlib stream, and a reader may inflate it from any block on.
// Each worker keeps one compressor and blocks keep their buffers for the next blocks; workers
// run as batch threads at the feeder's priority, so that a waking user-interface thread comes first.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CParallelDeflate
{
public:
    // Receives the compressed bytes in order; may throw, which ends the stream.
    using Sink = std::function<void(const std::uint8_t* bytes, std::size_t count)>;

    static constexpr std::size_t DefaultBlockSize = 512 * 1024;

    // threads 0 or 1: every block is deflated on the calling thread.
    CParallelDeflate(int level, unsigned threads, Sink sink, std::size_t blockSize = DefaultBlockSize);
    ~CParallelDeflate();
    CParallelDeflate(const CParallelDeflate&) = delete;
    CParallelDeflate& operator=(const CParallelDeflate&) = delete;

    // False once a block failed to deflate; nothing more is written then.
    bool Write(const void* data, std::size_t count);
    bool Finish();

    std::uint64_t TotalIn() const { return m_totalIn; }
    std::uint64_t TotalOut() const { return m_totalOut; }

    // The processors this process may run on.
    static unsigned AvailableCores();

private:
    struct Job
    {
        std::vector<std::uint8_t> input;
        std::vector<std::uint8_t> output;
        std::size_t outputSize = 0; // bytes of output in use
        std::size_t length = 0; // of the input
        unsigned long adler = 1;
        bool last = false;
        bool done = false;
        bool failed = false;
    };
    class Deflater;

    void SubmitBlock(bool last);
    std::shared_ptr<Job> TakeJob();
    void Emit(const std::uint8_t* bytes, std::size_t count);
    // Hands finished blocks to the sink in order; with wait, until at most `keep` are in flight.
    bool Drain(std::size_t keep);
    void WorkerLoop();

    int m_level;
    Sink m_sink;
    std::size_t m_blockSize;
    std::vector<std::uint8_t> m_block;
    std::deque<std::shared_ptr<Job>> m_inFlight; // in stream order
    std::deque<std::shared_ptr<Job>> m_todo;
    std::vector<std::shared_ptr<Job>> m_spare; // emitted blocks, their buffers kept
    std::unique_ptr<Deflater> m_own; // the calling thread's, without workers
    std::mutex m_lock;
    std::condition_variable m_work;
    std::condition_variable m_finished;
    std::vector<std::thread> m_workers;
    bool m_stop = false;
    bool m_failed = false;
    bool m_headerWritten = false;
    bool m_ended = false;
    unsigned long m_adler = 1;
    std::uint64_t m_totalIn = 0;
    std::uint64_t m_totalOut = 0;
};
