#include "search/SearchFiles.h"

#include "datafiles/AutoClose.h"

void CSearchFileScope::Release(bool applied)
{
    if (m_bReleased) return;
    m_bReleased = true;
    ReleaseMarkedFiles(applied, false, m_pScope);
}
