#include "grid/GridInstall.h"

#include "database/DatabaseData.h"
#include "document/DocData.h"
#include "document/DocumentHost.h"
#include "foundation/Messages.h"
#include "grid/Diagram.h"
#include "grid/EReport.h"
#include "topics/CollData.h"
#include "topics/Undo.h"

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
        for (CElementData* item = CElementData::CurrentElement; item && !database; item = item->GetParentElement())
            database = item->AsDatabase();
        CReportData* report = NewReportElement(database);
        if (!report)
            return 0;
        bool recorded = false;
        {
            CElementAutoLock parentLock(parent);
            CElementAutoLock lock(&note);
            note.EnsureTextLoaded();
            const int index = parent->IndexOf(&note, 1);
            report->CElementData::CopyFrom(note, false, true);
            report->TakeDocument(note);
            report->SetStamp(note.GetStamp());
            if (index < 0 || parent->InsertChildWithClones(index, report, false) < INSERT_NO_SELECTOR_ROOM) {
                if (index >= 0)
                    SafeMessageBox("Out of room in topic.", Msg::IconStop);
                ++UndoSuspendCount;
                delete report;
                --UndoSuspendCount;
                return 0;
            }
            report->SetChanged(true, true);
            recorded = CreateUndoRecord(&note, parent, index, kToReportUndo, false, nullptr) != nullptr;
        }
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

} // namespace

INoteConversions& GetReportNoteConversions() { return Conversions(); }

void InstallGrid()
{
    RegisterReports();
    RegisterGridCharts();
    INoteConversions* previous = DocumentHost().conversions.Install(&Conversions());
    if (previous != &Conversions())
        Conversions().next = previous;
}
