#include "database/CellChunks.h"

#include <algorithm>
#include <utility>

// A cell moved into a slot leaves an empty cell behind (the target held an empty or moved-from
// cell), so the empty slot of an insertion or removal travels with the moves.

namespace {

constexpr std::size_t kLeastSlots = 4;

std::size_t SlotsFor(std::size_t cells)
{
    std::size_t slots = kLeastSlots;
    while (slots < cells && slots < CCellChunks::kChunkCells)
        slots *= 2;
    return slots;
}

} // namespace

CCellChunks::Chunk CCellChunks::MakeChunk(std::size_t slots)
{
    Chunk chunk;
    chunk.cells = std::make_unique<CCellProperty[]>(slots);
    chunk.mask = slots - 1;
    return chunk;
}

std::size_t CCellChunks::capacity() const
{
    std::size_t slots = 0;
    for (const Chunk& chunk : m_chunks)
        slots += chunk.Slots();
    return slots;
}

void CCellChunks::Grow(std::size_t n)
{
    while (m_size < n) {
        const std::size_t wanted = n - m_size;
        if (m_chunks.empty() || LastCount() == kChunkCells) {
            // Only a first chunk starts small: a column of a few records keeps a few slots.
            m_chunks.push_back(MakeChunk(m_chunks.empty() ? SlotsFor(wanted) : kChunkCells));
        } else if (LastCount() == m_chunks.back().Slots()) {
            Chunk& last = m_chunks.back();
            const std::size_t count = LastCount();
            Chunk grown = MakeChunk(SlotsFor(count + std::max(wanted, count)));
            for (std::size_t k = 0; k < count; ++k)
                grown.cells[k] = std::move(last.At(k));
            last = std::move(grown);
        }
        m_size += std::min(wanted, m_chunks.back().Slots() - LastCount());
    }
}

void CCellChunks::push_back(const CCellProperty& cell)
{
    Grow(m_size + 1);
    (*this)[m_size - 1] = cell;
}

void CCellChunks::resize(std::size_t n)
{
    if (n >= m_size) {
        Grow(n);
        return;
    }
    for (std::size_t i = n; i < m_size; ++i)
        (*this)[i].Reset();
    m_chunks.resize((n + kChunkCells - 1) >> kChunkShift);
    m_size = n;
}

void CCellChunks::insert(std::size_t i, const CCellProperty& cell)
{
    if (i >= m_size) {
        push_back(cell);
        return;
    }
    Grow(m_size + 1);
    const std::size_t first = i >> kChunkShift;
    // The empty cell at the end moves to the front of each later chunk by turning its ring, and
    // there takes the last cell of the chunk before.
    for (std::size_t k = m_chunks.size() - 1; k > first; --k) {
        Chunk& chunk = m_chunks[k];
        chunk.start = (chunk.start - 1) & chunk.mask;
        chunk.At(0) = std::move(m_chunks[k - 1].At(kChunkCells - 1));
    }
    Chunk& chunk = m_chunks[first];
    const std::size_t count = first + 1 == m_chunks.size() ? LastCount() : kChunkCells;
    const std::size_t offset = i & (kChunkCells - 1);
    for (std::size_t j = count - 1; j > offset; --j)
        chunk.At(j) = std::move(chunk.At(j - 1));
    chunk.At(offset) = cell;
}

void CCellChunks::erase(std::size_t i)
{
    if (i >= m_size)
        return;
    const std::size_t first = i >> kChunkShift;
    Chunk& chunk = m_chunks[first];
    const std::size_t count = first + 1 == m_chunks.size() ? LastCount() : kChunkCells;
    const std::size_t offset = i & (kChunkCells - 1);
    chunk.At(offset).Reset();
    for (std::size_t j = offset; j + 1 < count; ++j)
        chunk.At(j) = std::move(chunk.At(j + 1));
    // The empty cell at the end of a chunk takes the first cell of the next, whose ring then
    // turns so that the emptied slot becomes its end.
    for (std::size_t k = first + 1; k < m_chunks.size(); ++k) {
        Chunk& next = m_chunks[k];
        m_chunks[k - 1].At(kChunkCells - 1) = std::move(next.At(0));
        next.start = (next.start + 1) & next.mask;
    }
    --m_size;
    if (m_size == (m_chunks.size() - 1) << kChunkShift)
        m_chunks.pop_back();
}

void CCellChunks::erase(const std::vector<int>& indexes)
{
    std::size_t kept = 0;
    std::size_t next = 0;
    for (std::size_t i = 0; i < m_size; ++i) {
        if (next < indexes.size() && std::size_t(indexes[next]) == i) {
            ++next;
            (*this)[i].Reset();
            continue;
        }
        if (kept != i)
            (*this)[kept] = std::move((*this)[i]);
        ++kept;
    }
    resize(kept);
}

void CCellChunks::clear()
{
    m_chunks.clear();
    m_chunks.shrink_to_fit();
    m_size = 0;
}
