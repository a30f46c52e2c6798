#pragma once
// While it lives, a data file's save fails where it would put the written file in place of the
// one on disk, as for a file the user may not replace: for any user, root as well. The data files'
// other questions get their defaults meanwhile.

#include "datafiles/DataFilesHost.h"

class CFailingSaves final : public IDataFileHost
{
public:
    CFailingSaves() : m_previous(DataFilesHost().application.Install(this)) {}
    ~CFailingSaves() override { DataFilesHost().application.Install(m_previous); }
    CFailingSaves(const CFailingSaves&) = delete;
    CFailingSaves& operator=(const CFailingSaves&) = delete;

    bool FailSaveStep(SaveFaultStep step) override { return step == SF_REPLACE_DATA_FILE; }

private:
    IDataFileHost* m_previous;
};
