/*
 * Connects the wx identification-name dialog to the data-file code through the host's slot.
 * Install gets only an address, so the asker is static and outlives the call.
 */
#include "datafiles/DataFilesInstall.h"

#include "datafiles/DataFilesHost.h"
#include "datafiles/ui/RemoteTransferDlg.h"

namespace {

// The identification name's dialog.
class CWxIdentificationNameAsker : public IIdentificationNameAsker
{
public:
    bool AskIdentificationName(std::string& name) override { return ::AskIdentificationName(name); }
};

} // namespace

void InstallDataFilesWindows()
{
    static CWxIdentificationNameAsker identification;
    DataFilesHost().identification.Install(&identification);
}
