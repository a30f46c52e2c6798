#pragma once
// The program's archive: a framework archive that owns the temporary elements made only for
// writing (converted copies of children), destroyed together with the archive.

#include <vector>

#include "platform/Archive.h"

class CElementData;

// Elements owned by an archive; each keeps its place in the table as its index in parent.
class CTempElementArray : public std::vector<CElementData*>
{
public:
    CTempElementArray() = default;
    CTempElementArray(const CTempElementArray&) = delete;
    CTempElementArray& operator=(const CTempElementArray&) = delete;
    ~CTempElementArray();

    void DestroyAll();
};

class CKorvaneArchive : public CArchive
{
public:
    CKorvaneArchive(CFile* file, UINT mode, int bufferSize = 4096, void* buffer = nullptr);
    ~CKorvaneArchive() override;

    // Hands an element made only for writing to the CKorvaneArchive whose framework archive is ar;
    // without one the element is destroyed at once. Answers 0.
    static int AdoptTemporary(CArchive& ar, CElementData* element);

    // The live CKorvaneArchive behind a framework archive, null when ar is not one.
    static CKorvaneArchive* FindLive(const CArchive& ar);
    static size_t GetLiveCount();

    int GetTemporaryCount() const { return int(m_temporaries.size()); }

private:
    CTempElementArray m_temporaries;
};
