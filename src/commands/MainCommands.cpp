// The tables of the command groups, in one list for the main window. A group adds its table
// here.
#include "commands/ArchiveCommands.h"
#include "commands/AttachmentStorage.h"
#include "commands/ClipboardCommands.h"
#include "commands/CloneCommands.h"
#include "commands/CommandFrame.h"
#include "commands/DeleteCommands.h"
#include "commands/DatabaseColumnCommands.h"
#include "commands/FieldValueCommands.h"
#include "commands/FileBackup.h"
#include "commands/EditCommands.h"
#include "commands/FileCommands.h"
#include "commands/FilterCommands.h"
#include "commands/FrameAlignment.h"
#include "commands/HotSpotCommands.h"
#include "commands/InsertCommands.h"
#include "commands/ItemViewCommands.h"
#include "commands/MapCommands.h"
#include "commands/MarkCommands.h"
#include "commands/TotalsCommands.h"
#include "commands/NavigationCommands.h"
#include "commands/NoteModeCommands.h"
#include "commands/OutlineCommandTables.h"
#include "commands/PrintCommand.h"
#include "commands/ProtectCommands.h"
#include "commands/RemoteFileCommands.h"
#include "commands/RemoveFormatting.h"
#include "commands/SelectionOps.h"
#include "commands/SelectorSizeCommands.h"
#include "commands/SearchCommand.h"
#include "commands/SendToFile.h"
#include "commands/TemplateCommands.h"
#include "commands/TileCommands.h"

// Returns one list that is built on the first call and lives until the program ends. It is handed
// out const and nothing here alters it afterwards, so a caller may keep the reference or the
// address of an entry. The entries stand in the order of the tables array: those of EditCommands
// come first, those of DatabaseColumnCommands last.
const std::vector<CMainCommand>& GetMainCommands()
{
    // The language runs this initialiser once, even when several threads make the first call
    // together. A group function must not call GetMainCommands while the list is being built,
    // since that would enter the unfinished initialisation again.
    static const std::vector<CMainCommand> all = [] {
        std::vector<CMainCommand> list;
        // One table a line.
        const std::span<const CMainCommand> tables[] = {
            EditCommands(),
            InsertCommands(),
            DeleteCommands(),
            ArrangeCommands(),
            ChangeTypeCommands(),
            AttributeToggleCommands(),
            JoinSplitCommands(),
            SummaryCommands(),
            ViewCommands(),
            FileCommands(),
            BackupCommands(),
            RemoveFormattingCommands(),
            SelectorSizeCommands(),
            ClipboardCommands(),
            SelectorColumnCommands(),
            ItemViewCommands(),
            CloneCommands(),
            SendToFileCommands(),
            ProtectCommands(),
            NoteModeCommands(),
            TemplateCommands(),
            FilterCommands(),
            AttachmentStorageCommands(),
            ArchiveCommands(),
            RemoteFileCommands(),
            MapCommands(),
            TileCommands(),
            DesktopPublishingCommands(),
            HotSpotCommands(),
            SelectionCommands(),
            NavigationCommands(),
            MarkCommands(),
            TotalsCommands(),
            PrintCommands(),
            SearchCommands(),
            FieldValueCommands(),
            DatabaseColumnCommands(),
        };
        // Entries are copied without a test for duplicates, so an id present in two tables ends up
        // in the list twice. An empty table adds nothing. MapCommands, for example, adds one entry
        // and MarkCommands three, each group keeping its own inner order.
        for (std::span<const CMainCommand> table : tables)
            list.insert(list.end(), table.begin(), table.end());
        return list;
    }();
    return all;
}
