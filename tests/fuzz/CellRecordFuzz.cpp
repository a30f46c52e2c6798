// Random bytes as a cell property's record of a data-file format (the first byte chooses 'T',
// 'U', 'W', 'X' or ']'). What reads must write a record that reads and writes back the same, and
// its texts must build at any width.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzCheck.h"
#include "cells/CellProperty.h"
#include "foundation/AppServices.h"
#include "foundation/AppUtil.h"
#include "foundation/CalDate.h"
#include "foundation/FoundationHost.h"
#include "foundation/Threads.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "support/NoColumnLookups.h"

namespace {

// A calendar that stays on one day: dates without a year take this one's, so an input reads the
// same on any day it runs (and a run across midnight compares like with like).
struct CStillToday : IAppServicesHost
{
    CCalDate GetToday() override { return CCalDate(1, 1, 2026); }
};

struct CCellFuzzProcess
{
    CCellFuzzProcess()
    {
        AssertEnabled = false; // damaged input reaches the reporting branches on purpose
        SetThreadContext(&context);
        CellsHost().lookups.Install(&lookups);
        FoundationHost().appServices.Install(&today);
    }
    CGlobalData context;
    CNoColumnLookups lookups;
    CStillToday today;
};

std::vector<BYTE> Write(CCellProperty& cell, int version)
{
    CThreadContextScope scope(GetWriteVersion, SetWriteVersion, version);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        cell.Serialize(ar);
        ar.Close();
    }
    return file.Detach();
}

// False when the bytes are no record.
bool Read(CCellProperty& cell, const BYTE* data, size_t size, int version)
{
    CThreadContextScope scope(GetReadVersion, SetReadVersion, version);
    CMemFile file(data, size);
    try {
        CArchive ar(&file, CArchive::load);
        cell.Serialize(ar);
    } catch (const CArchiveException&) {
        return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CCellFuzzProcess process;
    fuzz::Begin(data, size);
    if (size < 1)
        return 0;
    static const int kVersions[] = {'T', 'U', 'W', 'X', ']'};
    const int version = kVersions[data[0] % 5];
    CCellProperty cell;
    if (!Read(cell, data + 1, size - 1, version))
        return 0;
    const std::vector<BYTE> first = Write(cell, version);
    CCellProperty again;
    fuzz::Check(Read(again, first.data(), first.size(), version));
    fuzz::Check(Write(again, version) == first);
    std::string text;
    for (int width : {-1, 0, 7, 80})
        again.GetRichText(text, width);
    again.GetText(0);
    again.GetText(1);
    again.GetEditText(0);
    // In the current format the estimate is the record's size.
    if (version == ']')
        fuzz::Check(again.GetArchiveSize() == first.size());
    return 0;
}
