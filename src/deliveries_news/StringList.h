#pragma once
// The framework's serialisable list of strings (class name "CStringList"): a count, then the strings.

#include <string>
#include <vector>

#include "platform/Archive.h"

class CSerialStringList : public CObject
{
    KV_DECLARE_SERIAL(CSerialStringList)

public:
    void Serialize(CArchive& ar) override;

    std::vector<std::string> m_strings;
};
