#pragma once
// Writes ".dbx" files: the 9404-byte header, index tree nodes of 636 bytes, indexed records and
// chains of message data blocks, all little-endian at absolute offsets, appended in the order
// they are added. The fields the reader skips are filled as the stores fill them.

#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

class CDbxBuilder
{
public:
    static constexpr uint32_t kFolders = 0x6F74FDC6;
    static constexpr uint32_t kMessages = 0x6F74FDC5;

    struct Value {
        int index = 0;
        bool direct = false;
        uint32_t number = 0;  // the direct value, or with no bytes a 32-bit word in the data area
        std::string bytes;    // data-area contents (a string ends with its zero byte)
        bool useBytes = false;
    };
    static Value Direct(int index, uint32_t number) { return {index, true, number, {}, false}; }
    static Value Number(int index, uint32_t number) { return {index, false, number, {}, false}; }
    static Value String(int index, const std::string& text)
    {
        return {index, false, 0, text + std::string(1, '\0'), true};
    }

    explicit CDbxBuilder(uint32_t signature) : bytes(0x24BC, '\0') { Put(4, signature); }

    void Put(uint32_t at, uint32_t value)
    {
        if (bytes.size() < at + 4)
            bytes.resize(at + 4, '\0');
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = char((value >> (8 * i)) & 0xFF);
    }
    uint32_t End() const { return uint32_t(bytes.size()); }

    uint32_t AddRecord(const std::vector<Value>& values)
    {
        std::string data;
        std::vector<uint32_t> entries;
        for (const Value& value : values) {
            if (value.direct) {
                entries.push_back(uint32_t(value.index) | 0x80 | value.number << 8);
                continue;
            }
            entries.push_back(uint32_t(value.index) | uint32_t(data.size()) << 8);
            if (value.useBytes) {
                data += value.bytes;
            } else {
                for (int i = 0; i < 4; ++i)
                    data += char((value.number >> (8 * i)) & 0xFF);
            }
        }
        const uint32_t at = End();
        const uint32_t length = uint32_t(4 * entries.size() + data.size());
        Put(at, at);
        Put(at + 4, length);
        bytes += std::string(4, '\0');
        bytes[at + 8] = char(data.size() & 0xFF);
        bytes[at + 9] = char((data.size() >> 8) & 0xFF);
        bytes[at + 10] = char(entries.size());
        for (size_t i = 0; i < entries.size(); ++i)
            Put(at + 12 + 4 * uint32_t(i), entries[i]);
        bytes += data;
        return at;
    }

    // The text in blocks of at most blockSize bytes; the offset of the first.
    uint32_t AddMessage(const std::string& text, size_t blockSize = 0x200)
    {
        std::vector<uint32_t> starts;
        for (size_t from = 0; from < text.size() || starts.empty(); from += blockSize) {
            const std::string piece = text.substr(from, blockSize);
            const uint32_t at = End();
            starts.push_back(at);
            Put(at, at);
            Put(at + 4, uint32_t(blockSize));
            Put(at + 8, uint32_t(piece.size()));
            Put(at + 12, 0);
            bytes += piece;
            if (text.empty())
                break;
        }
        for (size_t i = 0; i + 1 < starts.size(); ++i)
            Put(starts[i] + 12, starts[i + 1]);
        return starts.front();
    }

    // entries: (record offset, child node offset); claimed overrides the entry count byte.
    uint32_t AddNode(uint32_t left, const std::vector<std::pair<uint32_t, uint32_t>>& entries, int claimed = -1)
    {
        const uint32_t at = End();
        bytes.resize(at + 0x27C, '\0');
        Put(at, at);
        Put(at + 8, left);
        bytes[at + 0x11] = char(claimed >= 0 ? claimed : int(entries.size()));
        Put(at + 0x14, uint32_t(entries.size()));
        for (size_t i = 0; i < entries.size() && i < 51; ++i) {
            Put(at + 0x18 + 12 * uint32_t(i), entries[i].first);
            Put(at + 0x18 + 12 * uint32_t(i) + 4, entries[i].second);
        }
        return at;
    }

    // One node holding records as its entries, made the tree of header word at (0xE4 or 0xEC).
    uint32_t AddFlatTree(size_t at, const std::vector<uint32_t>& records)
    {
        std::vector<std::pair<uint32_t, uint32_t>> entries;
        for (uint32_t record : records)
            entries.emplace_back(record, 0);
        const uint32_t node = AddNode(0, entries);
        Put(uint32_t(at), node);
        Put(0xC4, uint32_t(records.size()));
        return node;
    }

    uint32_t AddFolder(uint32_t id, uint32_t parent, const std::string& name, const std::string& file, uint32_t kind = 3)
    {
        return AddRecord({Number(0, id), Number(1, parent), String(2, name), String(3, file), Number(10, kind)});
    }

    void Write(const std::string& path) const { std::ofstream(path, std::ios::binary) << bytes; }

    std::string bytes;
};
