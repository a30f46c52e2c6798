#include "datafiles/DataFileHost.h"

#include <ctime>

#include "datafiles/Journal.h"
#include "platform/HostSlot.h"

namespace {

CHostSlot<IDataFileHost> g_host("data files");

} // namespace

bool IDataFileHost::AskSaveLargeJournal(const std::string& /*text*/, bool& /*dontAskAgain*/)
{
    return GetJournalOptions().saveIfQueueTooLarge;
}

int64_t IDataFileHost::GetBackupClock() { return int64_t(::time(nullptr)); }

IDataFileHost& GetDataFileHost() { return g_host.Get(); }
IDataFileHost* SetDataFileHost(IDataFileHost* host) { return g_host.Install(host); }
