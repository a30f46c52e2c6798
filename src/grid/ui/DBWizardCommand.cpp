/*
 * Runs the database wizard from the main window: a writable topic is required, the modal sheet is
 * shown, and the database it builds goes into the topic that is current afterwards.
 */
#include "grid/ui/DBWizardCommand.h"

#include "app/ui/MainFRM.h"
#include "commands/CommandFrame.h"
#include "commands/InsertCommands.h"
#include "database/DatabaseData.h"
#include "foundation/AppUtil.h"
#include "foundation/CommandIds.h"
#include "grid/ui/DBWizardSheet.h"
#include "topics/CollData.h"

namespace {

void RunDatabaseWizard(int)
{
    LogUserAction("Call database wizard");
    if (!GetWritableInsertTopic())
        return;
    CDBWizardPS sheet(nullptr);
    if (!sheet.Run())
        return;
    // The wizard may have changed the current item.
    CCollectionData* topic = GetWritableInsertTopic();
    if (!topic)
        return;
    // Built only after the topic is known, so a missing topic never leaves a database without a
    // place. A null result inserts nothing.
    CDatabaseData* database = sheet.BuildDatabase();
    if (database)
        InsertDatabaseHere(database, topic, false);
}

const CMainCommand kDatabaseWizard{ID_DATABASE_WIZARD, &RunDatabaseWizard, &OnUpdateInsert};

} // namespace

void InstallDatabaseWizardCommand(CMainFrame& frame)
{
    frame.SetCommandHandler(
        ID_DATABASE_WIZARD, [] { RunMainCommand(kDatabaseWizard); },
        [](wxUpdateUIEvent& event) { event.Enable(UpdateMainCommand(kDatabaseWizard).enabled); });
}
