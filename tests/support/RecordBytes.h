#pragma once
// An object's record as a data file of a version holds it: written into bytes, read back from them.

#include <vector>

#include "foundation/Threads.h"
#include "platform/Archive.h"
#include "platform/File.h"

template <class Object>
std::vector<BYTE> WriteRecordBytes(Object& object, int version)
{
    CThreadContextScope scope(GetWriteVersion, SetWriteVersion, version);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        object.Serialize(ar);
        ar.Close();
    }
    return file.Detach();
}

// Throws as the object's reading does; the object keeps what was read.
template <class Object>
void ReadRecordBytes(Object& object, const std::vector<BYTE>& bytes, int version)
{
    CThreadContextScope scope(GetReadVersion, SetReadVersion, version);
    CMemFile file(bytes.data(), bytes.size());
    CArchive ar(&file, CArchive::load);
    object.Serialize(ar);
}
