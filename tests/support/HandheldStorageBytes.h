#pragma once
// Handheld storage files written byte by byte, as the handheld's conduit writes them, for the
// tests that read them (and compare what the program writes back). Nothing of the program's own
// reading or writing code is used.

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

struct CHandheldRecordBytes {
    std::string caption;
    uint16_t level = 0;
    uint32_t expanded = 0;
    uint32_t templateMark = 0;
    uint32_t ticklerPresent = 0; // version 3 and later
    uint32_t todo = 0;           // version 3 and later
    uint32_t readOnly = 0;       // version 4 and later
    int32_t timeStatus = 0;      // 0 valid, 1 invalid, 2 null
    double days = 0.0;           // since 30 December 1899
    bool sync = false;
    uint32_t syncWords[6] = {};  // word 0 bit 0: the root flag
    std::vector<std::pair<uint32_t, uint32_t>> history; // written for a root block
    uint32_t due = 0;            // the tickler block, when ticklerPresent (version 3 and later)
    uint32_t dueZero = 0;
    std::string text;            // version 1 and later
};

class CHandheldStorageBytes
{
public:
    std::vector<uint8_t> bytes;

    void U8(uint8_t v) { bytes.push_back(v); }
    void U16(uint16_t v) { U8(uint8_t(v)); U8(uint8_t(v >> 8)); }
    void U32(uint32_t v) { U16(uint16_t(v)); U16(uint16_t(v >> 16)); }
    void F64(double v)
    {
        uint64_t raw = 0;
        std::memcpy(&raw, &v, 8);
        U32(uint32_t(raw));
        U32(uint32_t(raw >> 32));
    }
    void Text(const std::string& s)
    {
        if (s.size() < 0xFF) {
            U8(uint8_t(s.size()));
        } else if (s.size() < 0xFFFE) {
            U8(0xFF);
            U16(uint16_t(s.size()));
        } else {
            U8(0xFF);
            U16(0xFFFF);
            U32(uint32_t(s.size()));
        }
        bytes.insert(bytes.end(), s.begin(), s.end());
    }
    void Count(uint32_t n)
    {
        if (n < 0xFFFF) {
            U16(uint16_t(n));
        } else {
            U16(0xFFFF);
            U32(n);
        }
    }

    // One record in the layout of version; wordZeroAsIs false writes only the root flag of the
    // sync block's first word (what the program writes back).
    void Record(int32_t version, const CHandheldRecordBytes& r, bool wordZeroAsIs = true)
    {
        Text(r.caption);
        U16(r.level);
        U32(r.expanded);
        U32(r.templateMark);
        if (version >= 3) {
            U32(r.ticklerPresent);
            U32(r.todo);
        }
        if (version >= 4) U32(r.readOnly);
        U32(uint32_t(r.timeStatus));
        F64(r.days);
        U32(r.sync ? 1 : 0);
        if (r.sync) {
            U32(wordZeroAsIs ? r.syncWords[0] : (r.syncWords[0] & 1));
            for (int i = 1; i < 6; ++i) U32(r.syncWords[i]);
            if (r.syncWords[0] & 1) {
                Count(uint32_t(r.history.size()));
                for (const auto& [base, counter] : r.history) {
                    U32(base);
                    U32(counter);
                }
            }
        }
        if (version >= 3 && r.ticklerPresent) {
            U32(r.due);
            U32(r.dueZero);
        }
        if (version >= 1) Text(r.text);
    }
};

// A whole storage file: version, count, the records, the approval switch.
inline std::vector<uint8_t> HandheldStorageFile(int32_t version, const std::vector<CHandheldRecordBytes>& records,
                                                uint32_t approval = 0, bool wordZeroAsIs = true)
{
    CHandheldStorageBytes out;
    out.U32(uint32_t(version));
    out.U32(uint32_t(records.size()));
    for (const CHandheldRecordBytes& r : records) out.Record(version, r, wordZeroAsIs);
    out.U32(approval);
    return out.bytes;
}
