#pragma once
// Running a report over an item: every record of the item's merge source fills the report's
// pattern; the documents go to the printer, into a new "Report ..." topic in the tree, or to the
// clipboard, one per record or joined into one.

class CElementData;
class CPrintContext;

// The message shown when a report's destination is "E-Mail" and no e-mails answer the reports.
extern const char kReportEMailWaits[];

// Runs report reportIndex of the report list for item. With join the records make one document;
// with plain the values lose their formatting. print is the running job for the printer (it is
// ended or aborted here); null for the other destinations. True when something was produced.
bool RunReport(CElementData* item, int reportIndex, bool join, bool plain, CPrintContext* print);

// The topic views stop following the Selector while a report prints (true) and follow it again
// (false); the windows install it.
using ReportViewSyncLock = void (*)(bool lock);
void SetReportViewSyncLock(ReportViewSyncLock lock);

// Before a report prints, the open view of the item's parent closes the windows of its children;
// the windows install it.
using ReportChildWindowsCloser = void (*)(CElementData* parent);
void SetReportChildWindowsCloser(ReportChildWindowsCloser closer);

// Whether item can feed reports (a database or record, a topic or form, a note).
bool CanFeedReports(CElementData* item);
