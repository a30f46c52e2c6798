/*
 * Supplies the installed host and the default answers that need code. The archiving confirmation
 * is kept apart from the host, so installing another host leaves it in place.
 */
#include "datafiles/DataFileHost.h"

#include <atomic>
#include <ctime>

#include "datafiles/Journal.h"
#include "platform/HostSlot.h"

namespace {

CHostSlot<IDataFileHost> g_host("datafiles: application");

} // namespace

void IDataFileHost::ConvertPreviousFormatChar(char* out, const char* in, int32_t& outLength, int32_t& inPos)
{
    out[outLength++] = in[inPos++];
}

int64_t IDataFileHost::GetBackupClock() { return int64_t(::time(nullptr)); }

namespace {
std::atomic<AutoArchiveConfirmation> g_autoArchiveConfirmation{nullptr};
} // namespace

bool IDataFileHost::ConfirmAutoArchive(CFileData* file)
{
    // Loaded once, so the null test and the call use the same pointer even if another is installed
    // meanwhile.
    AutoArchiveConfirmation confirm = g_autoArchiveConfirmation.load();
    return confirm && confirm(file);
}

void SetAutoArchiveConfirmation(AutoArchiveConfirmation confirm) { g_autoArchiveConfirmation = confirm; }

IDataFileHost& GetDataFileHost() { return g_host.Get(); }
IDataFileHost* SetDataFileHost(IDataFileHost* host) { return g_host.Install(host); }
