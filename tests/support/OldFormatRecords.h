#pragma once
// Item records of the oldest layout, as the salvage of damaged data files reads them.

#include <cstdint>
#include <string>

#include "platform/Archive.h"
#include "platform/Time.h"

// The head word (low byte 0x80: a byte and a caption follow), fields nobody reads, then the body
// and its end byte 0x17; a note's record goes on with its flags word.
inline void WriteOldFormatRecord(CArchive& ar, const char* caption, const std::string& body, bool flagsWord)
{
    ar << uint16_t(caption ? 0x0080 : 0);
    if (caption)
        ar << uint8_t(0) << std::string(caption);
    const BYTE unused[40] = {};
    ar.Write(unused, sizeof unused);
    ar << uint16_t(0) << CTime() << uint8_t(0);
    ar.Write(body.data(), body.size());
    ar << uint8_t(0x17);
    if (flagsWord)
        ar << uint16_t(0);
}
