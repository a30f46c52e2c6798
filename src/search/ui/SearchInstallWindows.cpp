#include "search/SearchInstall.h"

#include "app/ui/AppWindowUtil.h"
#include "commands/SearchCommand.h"
#include "search/ui/FindHostsWx.h"
#include "search/ui/SearchDialogs.h"
#include "search/ui/SearchKeyPollWx.h"

namespace {

// The Search command's dialog.
class CWxSearchCommandDialog final : public ISearchCommandDialog
{
public:
    bool RunSearchDialog() override { return ::RunSearchDialog(DialogParentWindow()); }
};

} // namespace

void InstallSearchWindows()
{
    static CWxSearchCommandDialog searchCommandDialog;
    InstallSearchKeyPoll(true);
    InstallFindHosts(true);
    SearchCommandHost().dialog.Install(&searchCommandDialog);
    InstallFilterConditionEditor(true);
}
