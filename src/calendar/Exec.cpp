/*
 * Stores, reads back, measures and compares a task's start command; Serialize and GetArchiveSize
 * must agree on the same fields.
 */
#include "calendar/Exec.h"

#include "foundation/AppUtil.h"
#include "platform/CompactInt.h"

KV_IMPLEMENT_SERIAL(CExec, CObject, 0)

void CExec::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<BYTE>(m_runOnAlarm) << m_program << m_parameters << static_cast<BYTE>(m_useProgramFolder);
        // The folder follows only a zero flag byte, which tells the reader whether to expect it.
        if (!m_useProgramFolder)
            ar << m_startFolder;
        else if (!m_startFolder.empty())
            ASSERT_FAILED();
        return;
    }
    BYTE run = 0, useFolder = 0;
    ar >> run >> m_program >> m_parameters >> useFolder;
    m_runOnAlarm = run != 0;
    m_useProgramFolder = useFolder != 0;
    // A record without a folder must not leave the object's old one, which Equals would still
    // compare.
    m_startFolder.clear();
    if (!m_useProgramFolder) ar >> m_startFolder;
}

int CExec::GetArchiveSize() const
{
    // The 2 is the two flag bytes, one each.
    size_t size = ArchiveStringSize(m_program) + ArchiveStringSize(m_parameters) + 2;
    if (!m_useProgramFolder) size += ArchiveStringSize(m_startFolder);
    return static_cast<int>(size);
}

bool CExec::Equals(const CExec& other) const
{
    return m_runOnAlarm == other.m_runOnAlarm && m_program == other.m_program &&
           m_parameters == other.m_parameters && m_useProgramFolder == other.m_useProgramFolder &&
           m_startFolder == other.m_startFolder;
}
