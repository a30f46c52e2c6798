#pragma once
// The heap of the program's process.

#include <cstddef>
#include <string_view>

// Keeps freed blocks of the size of a composed message, an attachment or a picture with the
// process for the next one, instead of giving them back to the system and faulting them in anew
// each time: up to 16 MB stays free at the top of the heap, and blocks below 8 MB come from it.
void ConfigureProcessHeap();

// While one lives, the heap grows in steps of 32 MB and each step asks the system for huge pages:
// a read that builds hundreds of megabytes of items (a large data file's load) then faults its
// memory in 2 MB at a time instead of 4 KB. The reader calls NoteHeapGrowth as it goes.
class CLargeReadHeap
{
public:
    CLargeReadHeap();
    ~CLargeReadHeap();
    CLargeReadHeap(const CLargeReadHeap&) = delete;
    CLargeReadHeap& operator=(const CLargeReadHeap&) = delete;
};

// The heap's growth since the last call asks for huge pages, while a CLargeReadHeap lives;
// nothing otherwise. Cheap enough to call at every refill of a read buffer.
void NoteHeapGrowth();

// Reads of at least this many bytes take a CLargeReadHeap.
constexpr std::size_t kLargeReadBytes = std::size_t(32) << 20;

// The free memory in blocks of a huge page (2 MB) or more that a text like /proc/buddyinfo
// gives (each zone's line counts its free blocks of 4 KB << order, order 0 first), in huge pages.
long FreeHugePagesIn(std::string_view buddyinfo);
