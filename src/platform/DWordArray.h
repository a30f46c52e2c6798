// The framework's serialisable array of 32-bit words: a count, then the words.
#pragma once

#include <vector>

#include "platform/Archive.h"

class CDWordArray : public CObject {
    KV_DECLARE_SERIAL(CDWordArray)
public:
    void Serialize(CArchive& ar) override;

    std::vector<DWORD> m_values;
};
