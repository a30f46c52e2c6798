// GUIDs: random (version 4) from the kernel's random source, compared, formatted as {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}.
#pragma once

#include "platform/Types.h"

#include <string>
#include <string_view>

class CArchive;

struct GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];

    bool operator==(const GUID& o) const;
    bool operator<(const GUID& o) const;  // any fixed order, for maps
};

extern const GUID GUID_NULL;

GUID CreateGuid();
bool IsNullGuid(const GUID& guid);
// Upper-case with braces (the registry form); without braces on request.
std::string GuidToString(const GUID& guid, bool braces = true);
// Takes the form with or without braces, any case; false for anything else.
bool StringToGuid(std::string_view text, GUID& guid);

struct GuidHash {
    size_t operator()(const GUID& g) const;
};

// 16 bytes: Data1, Data2, Data3 little-endian, then Data4.
CArchive& operator<<(CArchive& ar, const GUID& guid);
CArchive& operator>>(CArchive& ar, GUID& guid);
