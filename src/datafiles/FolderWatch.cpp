#include "datafiles/FolderWatch.h"

#include "platform/File.h"

bool IsFileWritable(const std::string& path)
{
    CFile probe;
    CFileException error;
    if (!probe.Open(path.c_str(), CFile::modeReadWrite | CFile::shareDenyWrite, &error))
        return false;
    probe.Close();
    return true;
}
