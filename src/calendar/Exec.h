// The program or document a task starts when its alarm fires.
#pragma once

#include <string>

#include "platform/Archive.h"

class CExec : public CObject {
    KV_DECLARE_SERIAL(CExec)
public:
    CExec() = default;
    CExec(const CExec& other) = default;
    void Assign(const CExec& other) { *this = other; }
    CExec& operator=(const CExec& other) = default;

    void Serialize(CArchive& ar) override;
    virtual int GetArchiveSize() const;
    bool Equals(const CExec& other) const;

    bool m_runOnAlarm = false;
    std::string m_program;
    std::string m_parameters;
    bool m_useProgramFolder = true;
    std::string m_startFolder;       // only when m_useProgramFolder is clear
};
