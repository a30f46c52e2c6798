#pragma once
// The main window's two commands that make a report with the report wizard: 1358 from the
// current database, 1380 from the current form. The wizard itself is installed by the windows.

#include <functional>

#include "foundation/CommandIds.h"

struct CItemCommandState;
class CReportWizardModel;

constexpr int kUndoInsertReport = 74;

// Runs the wizard modally on the model; true when it ended with Finish. Without one the wizard
// counts as cancelled.
using ReportWizardRunner = std::function<bool(CReportWizardModel&)>;
void SetReportWizardRunner(ReportWizardRunner runner);

void OnMakeReport(int command);
// 1252: a new report in the insertion topic, its pattern from the current database.
void OnInsertReport();
void OnUpdateInsertReport(CItemCommandState& state);
void OnUpdateReportCommands(int command, CItemCommandState& state);
