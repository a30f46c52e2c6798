#pragma once
// CCellChunks: the cells of a column in fixed-size chunks, each a ring. Cell i lives in chunk
// i / kChunkCells at its offset from the chunk's start, so reading a cell costs two steps, and
// inserting or removing a cell shifts at most one chunk and moves one cell across each later
// chunk instead of moving every cell above it. Chunks are full but the last; slots outside the
// live cells hold empty cells.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "cells/CellProperty.h"

class CCellChunks
{
public:
    static constexpr unsigned kChunkShift = 9;
    static constexpr std::size_t kChunkCells = std::size_t(1) << kChunkShift;

    CCellChunks() = default;
    CCellChunks(const CCellChunks&) = delete;
    CCellChunks& operator=(const CCellChunks&) = delete;

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    // The slots held, live or not.
    std::size_t capacity() const;

    CCellProperty& operator[](std::size_t i)
    {
        Chunk& chunk = m_chunks[i >> kChunkShift];
        return chunk.cells[(chunk.start + (i & (kChunkCells - 1))) & chunk.mask];
    }
    const CCellProperty& operator[](std::size_t i) const { return const_cast<CCellChunks&>(*this)[i]; }

    void push_back(const CCellProperty& cell);
    // Growing adds empty cells; shrinking drops the cells from n on.
    void resize(std::size_t n);
    void insert(std::size_t i, const CCellProperty& cell);
    void erase(std::size_t i);
    // Erases the ascending indexes in one pass, the cells kept moving down to close the gaps.
    void erase(const std::vector<int>& indexes);
    void clear();
    // Trades the cells with the other list's.
    void swap(CCellChunks& other) noexcept
    {
        m_chunks.swap(other.m_chunks);
        std::swap(m_size, other.m_size);
    }

private:
    struct Chunk {
        std::unique_ptr<CCellProperty[]> cells;
        std::size_t start = 0;
        std::size_t mask = 0; // slots - 1; the slots are a power of two
        std::size_t Slots() const { return mask + 1; }
        CCellProperty& At(std::size_t offset) { return cells[(start + offset) & mask]; }
    };
    std::size_t LastCount() const { return m_size - ((m_chunks.size() - 1) << kChunkShift); }
    // Grows to n cells, the new ones empty.
    void Grow(std::size_t n);
    static Chunk MakeChunk(std::size_t slots);

    std::vector<Chunk> m_chunks;
    std::size_t m_size = 0;
};
