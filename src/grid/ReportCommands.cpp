/*
 * Turns the report commands into a new report element in a topic. Making a report from a database
 * or form finds the receiving topic and the source, lets the installed wizard fill a model, and
 * builds the report from that model. Inserting a report skips the wizard and takes only a
 * database, if one encloses the current element. Both end alike: the report is inserted, and an
 * undo record is made only if that worked.
 */
#include "grid/ReportCommands.h"

#include "commands/CommandFrame.h"
#include "commands/InsertCommands.h"
#include "database/DatabaseData.h"
#include "elements/ElementsHost.h"
#include "forms/FormData.h"
#include "foundation/AppUtil.h"
#include "grid/EReport.h"
#include "grid/ReportWizard.h"
#include "topics/CollData.h"
#include "topics/Undo.h"

namespace {

// Empty until SetReportWizardRunner is called; being a local static, it is ready whenever the
// first caller comes.
ReportWizardRunner& Runner()
{
    static ReportWizardRunner runner;
    return runner;
}

// The topic that receives the report: a topic whose context menu issued the command, else the
// insertion target.
CCollectionData* ReportPlace()
{
    CElementData* context = GetContextMenuElement();
    if (context && context->AsCollection())
        return context->AsCollection();
    return GetInsertionTarget();
}

// The database (1358) or plain form (1380) the report is made from.
CFormData* ReportSource(int command)
{
    CElementData* current = GetCurrentTarget();
    if (!current)
        return nullptr;
    if (command == ID_REPORT_FROM_DATABASE)
        return current->AsDatabase();
    // Reports answer AsForm as well, so the type code decides that only a plain form passes.
    CFormData* form = current->AsForm();
    return form && form->GetTypeCode() == ET_FORM ? form : nullptr;
}

} // namespace

void SetReportWizardRunner(ReportWizardRunner runner) { Runner() = std::move(runner); }

void OnMakeReport(int command)
{
    CCollectionData* place = ReportPlace();
    if (place && ElementsHost().dataFiles.Get().RaiseSavingPriority(place)) {
        ElementsHost().application.Get().Beep();
        return;
    }
    if (!place || place->IsReadOnly(true))
        return;
    CFormData* source = ReportSource(command);
    if (!source)
        return;
    LogUserAction(("Make report from " + source->GetTypeName()).c_str());
    CReportWizardModel wizard;
    if (command == ID_REPORT_FROM_DATABASE) {
        wizard.database = source->AsDatabase();
        wizard.sourceKind = CReportWizardModel::kDatabaseSource;
    } else {
        wizard.form = source;
        wizard.sourceKind = CReportWizardModel::kFormSource;
    }
    // The runner is tested first because calling an empty std::function throws; having none ends
    // the command like a cancelled wizard.
    if (!Runner() || !Runner()(wizard))
        return;
    CReportData* report = CreateReportFromWizard(wizard);
    if (!report)
        return;
    // RunReport uses the marker as the separator between merged records, so a new report starts
    // with an empty one.
    report->SetMarker(std::string());
    // INSERT_NO_SELECTOR_ROOM still means the report went in, hence the comparison includes it.
    if (InsertElementHere(report, place, true) >= INSERT_NO_SELECTOR_ROOM)
        CreateUndoRecord(report, nullptr, -1, kUndoInsertReport, false, nullptr);
}

void OnUpdateReportCommands(int command, CItemCommandState& state)
{
    (void)command;
    CElementData* current = GetCurrentTarget();
    state.enabled = current && current->AsForm() && !current->AsReport() && ReportPlace() != nullptr;
}

void OnInsertReport()
{
    CCollectionData* topic = GetWritableInsertTopic();
    if (!topic)
        return;
    TraceCommand("Create Report inside ", topic);
    // The report's pattern lists the columns of the database the user is in.
    CElementData* current = GetCurrentTarget();
    CDatabaseData* database = nullptr;
    // The search begins with the current element itself and climbs to the nearest database: from a
    // record inside one it finds that database. With none above, the report is still made, from a
    // null database.
    for (CElementData* item = current; item && !database; item = item->GetParentElement())
        database = item->AsDatabase();
    CReportData* report = NewReportElement(database);
    if (!report)
        return;
    if (InsertElementHere(report, topic, true) >= INSERT_NO_SELECTOR_ROOM)
        CreateUndoRecord(report, nullptr, -1, kUndoInsertReport, false, nullptr);
}

void OnUpdateInsertReport(CItemCommandState& state) { OnUpdateInsert(ID_INSERT_REPORT, state); }
