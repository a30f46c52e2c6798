#pragma once
// CSyncPrefs: the sync preferences of a database or calendar marked for synchronisation with the
// handheld, carried and stored unchanged inside the owner's element record (36 bytes).

#include <cstdint>

#include "platform/Archive.h"

class CElementData;

class CSyncPrefs : public CObject
{
    KV_DECLARE_SERIAL(CSyncPrefs)

public:
    // Date-time statuses.
    static constexpr uint32_t kValid = 0, kInvalid = 1, kNull = 2;

    CSyncPrefs(); // the first date-time now, the second 0.0 and invalid, the numbers 10 and 0
    void Serialize(CArchive& ar) override;
    static int32_t GetArchiveSize() { return 36; }

    bool flagA = false;
    bool flagB = false;
    uint32_t firstStatus = kValid;
    double first = 0.0; // days since 30 December 1899, the time as the fraction
    uint32_t secondStatus = kInvalid;
    double second = 0.0;
    int32_t firstNumber = 10;
    int32_t secondNumber = 0;
    CElementData* owner = nullptr; // not owned
};
