#include "datafiles/DataFilesHost.h"

#include <ctime>

namespace {

// Answered at start-up before any worker starts; read-only after.
CDataFilesHost g_dataFilesHost;

} // namespace

CDataFilesHost& DataFilesHost() { return g_dataFilesHost; }

void IDataFileHost::ConvertPreviousFormatChar(char* out, const char* in, int32_t& outLength, int32_t& inPos)
{
    out[outLength++] = in[inPos++];
}

int64_t IDataFileHost::GetBackupClock() { return int64_t(::time(nullptr)); }
