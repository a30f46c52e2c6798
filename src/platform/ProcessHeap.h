#pragma once
// The heap of the program's process.

#include <cstddef>

// Keeps freed blocks of the size of a composed message, an attachment or a picture with the
// process for the next one, instead of giving them back to the system and faulting them in anew
// each time: up to 16 MB stays free at the top of the heap, and blocks below 8 MB come from it.
void ConfigureProcessHeap();

// While one lives, the heap grows in steps of 32 MB and a thread of its own faults the pages in
// just ahead of the heap's allocations (in a process of one core the reader does so itself at each
// NoteHeapGrowth, many pages in one call): a read that builds hundreds of megabytes of items (a
// large data file's load) then finds its memory there instead of waiting on the kernel for each
// page. The reader calls NoteHeapGrowth as it goes.
class CLargeReadHeap
{
public:
    CLargeReadHeap();
    ~CLargeReadHeap();
    CLargeReadHeap(const CLargeReadHeap&) = delete;
    CLargeReadHeap& operator=(const CLargeReadHeap&) = delete;
};

// The pages just ahead of the heap's next allocation are faulted in, while a CLargeReadHeap
// lives; nothing otherwise. Cheap enough to call at every refill of a read buffer.
void NoteHeapGrowth();

// Reads of at least this many bytes take a CLargeReadHeap.
constexpr std::size_t kLargeReadBytes = std::size_t(32) << 20;
