/*
 * Connects the grid's services to the database and document hosts: a reader for bound delimited
 * files, reports, charts and the change of a note into a report. The note conversions form a chain
 * in which the report conversion comes first and passes other target types to the one installed
 * before it. The installed objects are function-local statics, so the pointers held by the hosts
 * stay valid while the program runs.
 */
#include "grid/GridInstall.h"

#include "database/DatabaseData.h"
#include "database/DatabaseHost.h"
#include "document/DocData.h"
#include "document/DocumentHost.h"
#include "foundation/Messages.h"
#include "grid/DBWizard.h"
#include "grid/Diagram.h"
#include "grid/EReport.h"
#include "topics/CollData.h"
#include "topics/Undo.h"
#include "platform/File.h"

namespace {

constexpr int kToReportUndo = 24;

// A plain note changes into a report; the other kinds go to the conversions installed before.
class CReportNoteConversions final : public INoteConversions
{
public:
    bool ConvertsNote(CDocData& note, int typeCode) override
    {
        if (typeCode == ET_REPORT)
            return note.GetTypeCode() == ET_NOTE;
        return next && next->ConvertsNote(note, typeCode);
    }
    bool ConvertNote(CDocData& note, int typeCode, int& result) override
    {
        if (typeCode != ET_REPORT)
            return next && next->ConvertNote(note, typeCode, result);
        // The return value says the request was dealt with here, while result says whether the
        // note changed. A read-only note therefore gives true with result 0.
        result = note.GetTypeCode() == ET_NOTE && !note.IsReadOnly(true) ? ConvertToReport(note) : 0;
        return true;
    }

    INoteConversions* next = nullptr;

private:
    static int ConvertToReport(CDocData& note)
    {
        CCollectionData* parent = note.GetParent();
        if (!parent)
            return 0;
        CDatabaseData* database = nullptr;
        // Climbs from the current element through its parents and stops at the nearest database;
        // without one the report is made with null.
        for (CElementData* item = CElementData::CurrentElement; item && !database; item = item->GetParentElement())
            database = item->AsDatabase();
        CReportData* report = NewReportElement(database);
        if (!report)
            return 0;
        bool recorded = false;
        {
            // Both locks end with this block, before the note is removed and possibly deleted
            // below.
            CElementAutoLock parentLock(parent);
            CElementAutoLock lock(&note);
            note.EnsureTextLoaded();
            const int index = parent->IndexOf(&note, 1);
            // The qualified call copies only the element's part and bypasses an override in the
            // report class; the text comes over separately through TakeDocument.
            report->CElementData::CopyFrom(note, false, true);
            report->TakeDocument(note);
            report->SetStamp(note.GetStamp());
            if (index < 0 || parent->InsertChildWithClones(index, report, false) < INSERT_NO_SELECTOR_ROOM) {
                if (index >= 0)
                    SafeMessageBox("Out of room in topic.", Msg::IconStop);
                // The report never got into the topic, so undo is suspended while it is deleted.
                ++UndoSuspendCount;
                delete report;
                --UndoSuspendCount;
                return 0;
            }
            report->SetChanged(true, true);
            recorded = CreateUndoRecord(&note, parent, index, kToReportUndo, false, nullptr) != nullptr;
        }
        // Reached only once the report is in place, so a failed conversion keeps the redo list.
        // The note is handed over for deletion only when no undo record was made to refer to it.
        ClearRedoList();
        parent->RemoveChildWithClones(&note, !recorded);
        return 1;
    }
};

CReportNoteConversions& Conversions()
{
    static CReportNoteConversions conversions;
    return conversions;
}


// Bound delimited files are read by the wizard's reader, once they are known to be text whose
// quotes all close.
class CWizardDelimitedFiles final : public IDelimitedFileReader
{
public:
    CDatabaseData* ReadDelimitedFile(const std::string& path, std::string& why) override
    {
        std::string bytes;
        if (ReadRegularFile(path, bytes, SIZE_MAX, true) != 0) {
            why = "The file cannot be read.";
            return nullptr;
        }
        if (bytes.find('\0') != std::string::npos) {
            why = "The file holds binary data, not delimited text.";
            return nullptr;
        }
        // A quote opens a quoted field only as the field's first character, so the one in 5" pipe
        // is plain text. Inside quotes a doubled quote is skipped as a pair: "b ""c""" closes,
        // while "b stays open to the end and the file is refused.
        bool quoted = false, fieldStarted = false;
        for (size_t i = 0; i < bytes.size(); ++i) {
            const char c = bytes[i];
            if (quoted) {
                if (c == '"' && i + 1 < bytes.size() && bytes[i + 1] == '"')
                    ++i;
                else if (c == '"')
                    quoted = false;
            } else if (c == '"' && !fieldStarted) {
                quoted = fieldStarted = true;
            } else {
                fieldStarted = !(c == ',' || c == '\t' || c == '\r' || c == '\n');
            }
        }
        if (quoted) {
            why = "A quoted field is not closed.";
            return nullptr;
        }
        // The bytes read above serve only the checks; the import opens the path itself. On success
        // the caller takes ownership of the database.
        std::unique_ptr<CDatabaseData> database = ImportDelimitedDatabase(path);
        if (!database)
            why = "The file cannot be read as delimited text.";
        return database.release();
    }
};

} // namespace

INoteConversions& GetReportNoteConversions() { return Conversions(); }

void InstallGrid()
{
    static CWizardDelimitedFiles delimitedFiles;
    DatabaseHost().delimitedFiles.Install(&delimitedFiles);
    RegisterReports();
    RegisterGridCharts();
    INoteConversions* previous = DocumentHost().conversions.Install(&Conversions());
    // On a second call the slot hands back this same object. Linking it to itself would make a
    // request it does not handle recurse without end.
    if (previous != &Conversions())
        Conversions().next = previous;
    InstallTableNoteConversions();
}
