/*
 * Runs the export the user asks for: it confirms the overwrite, plans the fields, tries out the
 * memo file, builds the whole table in memory and only then writes it to disk. AskMemo is handed
 * to PlanDbfTable as the callback that settles a text column, and its -1 ends the export there.
 * The OEM code page is fetched once and serves the planning, the conversion and the closing
 * message, so that the three agree.
 */
#include "import_export/DbfExport.h"

#include "datafiles/FileError.h"
#include "database/ColumnData.h"
#include "foundation/Messages.h"
#include "foundation/WaitCursor.h"
#include "import_export/DbfTable.h"
#include "import_export/FileExport.h"
#include "platform/File.h"
#include "platform/SafeFile.h"

namespace {

// Asks whether the column's texts go to the memo file; Cancel gives -1.
int AskMemo(const CDbfColumn& entry, const CMemoNeed& need)
{
    // With no reason given there is nothing to ask, and 0 keeps the column an ordinary field.
    if (!need.reason)
        return 0;
    const int answer = SafeMessageBox(entry.column->GetCaption() + "\n\nThis field contains " + need.reason +
                                          " at record number " + std::to_string(need.row) +
                                          ".\nWould you like to export this field as a memo field?",
                                      Msg::YesNoCancel | Msg::IconQuestion);
    if (answer != Msg::IdYes && answer != Msg::IdNo)
        return -1;
    return answer == Msg::IdYes ? 1 : 0;
}

} // namespace

bool ExportDatabaseAsDbf(CDatabaseData& database, const std::string& path)
{
    if (!ConfirmOverwriteTarget(path))
        return false;
    COurWaitCursor wait("Exporting ...");
    const unsigned oem = GetOemCodePage();
    CDbfPlan plan;
    if (!PlanDbfTable(database, ExportedCells(database, false), oem, AskMemo, plan))
        return false;
    const std::string memoPath = DbtPathOf(path);
    bool memos = plan.anyMemo;
    if (memos) {
        // Whether the memo file can be made at all is asked before anything is written.
        CSafeFile probe(memoPath);
        if (!probe.Create()) {
            if (SafeMessageBox("Cannot open the \"" + memoPath + "\" file do you want to continue? (memo fields will "
                               "not be imported)",
                               Msg::YesNo | Msg::IconQuestion) != Msg::IdYes)
                return false;
            // The plan still holds its memo columns; this flag alone tells the two write steps
            // below to do without them.
            memos = false;
        }
    }
    int changed = 0;
    const CDbfWriter writer = WriteDbfRecords(plan, oem, memos, &changed);
    CFileException failure;
    if (!WriteDbfFiles(writer, path, memoPath, memos, failure)) {
        ShowFileError(path, FileErrorFromException(failure, FE_WRITING), "Error: The table could not be written.\n    ");
        return false;
    }
    // Comes after the files are written: values that lost characters are reported but do not make
    // the export fail.
    if (changed > 0)
        SafeMessageBox(path + "\n\n" + DescribeChangedDbfValues(changed, oem), Msg::IconExclamation);
    return true;
}

