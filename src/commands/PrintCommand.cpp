/*
 * Runs the Print command from the choice of the item to the end of the print job, and writes a
 * trace of the steps as it goes. OnFilePrint picks a reference item, makes a print context from
 * that item's environment, and lets StartJob show the dialog; PrintCopies then prints the items
 * into the same context. The range and copy count travel in the current print environment, which
 * is reset before the dialog and read again after it. Once the job has started, one place must
 * finish it: PrintCopies on failure, OnFilePrint otherwise.
 */
#include "commands/PrintCommand.h"

#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

#include "commands/CommandFrame.h"
#include "commands/CommandsHost.h"
#include "document/DocData.h"
#include "elements/ElementsHost.h"
#include "elements/PrintContext.h"
#include "foundation/AppUtil.h"
#include "foundation/CommandIds.h"
#include "foundation/Messages.h"
#include "platform/File.h"

namespace {

// The C library's text of the local time: 24 characters and a line feed.
std::string TimeStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // asctime_r needs 26 bytes: 24 characters, the line feed and the closing zero. The text stays
    // empty when the local time can't be had.
    char text[32] = "";
    if (localtime_r(&now, &local))
        asctime_r(&local, text);
    return text;
}

// The trace of one run, appended to the log; lines go nowhere when the file could not be opened.
class CPrinterTrace
{
public:
    // Create together with no-truncate opens an existing log with its contents kept, or makes a
    // new one; the seek then puts new lines after the old. The file name is appended directly, so
    // the folder must end in its separator.
    CPrinterTrace()
    {
        const std::string path = GetDataFolder() + kPrinterLogName;
        if (m_log.Open(path.c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite | CFile::shareDenyNone))
            m_log.SeekToEnd();
        else
            TraceOut("Failed to create/open printer log file\n");
    }
    // Writes the text as it is, without adding a line feed.
    void Line(const std::string& text)
    {
        if (!m_log.IsOpen())
            return;
        try {
            m_log.Write(text.data(), static_cast<UINT>(text.size()));
        } catch (const CFileException&) {
            m_log.Abort();  // a full disk ends the trace, not the print
        }
    }
    // The line feed comes from TimeStamp, so callers must not add one.
    void Stamped(const std::string& text) { Line(text + " @ " + TimeStamp()); }

private:
    CFile m_log;
};

// With a range value of 1 and 2 copies the text is "(rangeWindows: 1; nCopies: 2)".
std::string RangeAndCopies(const CPrintEnvironment& environment)
{
    return "(rangeWindows: " + std::to_string(environment.printRange) +
           "; nCopies: " + std::to_string(environment.copies) + ")";
}

// A view-sync lock and hidden window undone on every way out of the run.
class CPrintRunWindows
{
public:
    // The item is remembered just when its window was really hidden, so the destructor does not
    // show a window that this run left alone. The lock is taken in either case and therefore has a
    // flag of its own.
    void Hide(CElementData* item)
    {
        if (CommandsHost().printing.Get().HideWindowForPrint(item))
            m_hidden = item;
        CommandsHost().printing.Get().LockViewSync(true);
        m_locked = true;
    }
    // Undoes the two steps in reverse: the view-sync lock goes first, then the window comes back.
    ~CPrintRunWindows()
    {
        if (m_locked)
            CommandsHost().printing.Get().LockViewSync(false);
        if (m_hidden)
            CommandsHost().printing.Get().ShowWindowAfterPrint(m_hidden);
    }

private:
    CElementData* m_hidden = nullptr;
    bool m_locked = false;
};

void RunPrint(int) { OnFilePrint(); }
void UpdatePrint(int, CItemCommandState& state) { OnUpdateFilePrint(state); }

const CMainCommand kPrintCommands[] = {
    {ID_FILE_PRINT, &RunPrint, &UpdatePrint, false, true},
};

// A web page prints through its open browser view, or not at all.
bool PrintWebPage(CElementData* target, CPrinterTrace& trace)
{
    ICommandPrinting& printing = CommandsHost().printing.Get();
    const bool open = printing.HasBrowserView(target);
    if (open) {
        trace.Stamped("HTML data printing started");
        printing.PrintThroughBrowser(target);
    }
    // Traced whether or not a view was open. The result tells that a browser view existed, not
    // that its output succeeded.
    trace.Stamped("HTML data printing finished");
    return open;
}

// Each copy of the selected items (else the target), with the window of hidden put away
// meanwhile; false when an item could not be printed (the job is ended or aborted then).
bool PrintCopies(CPrintContext& context, CPrintEnvironment& environment, bool several, CElementData* hidden,
                 CPrinterTrace& trace)
{
    bool failed = false;
    {
        // The inner block ends the life of this object before the function returns, so the window
        // is back and the lock released by the time the caller ends the job.
        CPrintRunWindows windows;
        windows.Hide(hidden);
        // A count of 0 or less still prints one copy.
        const int copies = std::max(1, environment.copies);
        for (int copy = 1; copy <= copies && !failed; ++copy) {
            const std::string copyText = "Printing copy #" + std::to_string(copy);
            trace.Stamped(copyText + " " + RangeAndCopies(environment));
            // Collected anew for every copy; without a multi-selection the list holds the one
            // target, which may be null.
            const std::vector<CElementData*> items =
                several ? GetSelectedItems() : std::vector<CElementData*>{GetContextOrCurrentTarget()};
            for (CElementData* item : items) {
                if (!item) {
                    // A missing item ends the job in the ordinary way, whereas a failed Print
                    // below aborts it. Both set failed, which also stops the loop over the copies.
                    context.EndJob();
                    failed = true;
                    break;
                }
                trace.Stamped(copyText + " item type: " + item->GetTypeName() + " " + RangeAndCopies(environment));
                if (!item->Print(context)) {
                    context.Abort();
                    TraceOut("Printing was stopped due to error on %s item\n", item->GetTypeName().c_str());
                    item->CloseView(0);
                    failed = true;
                    break;
                }
            }
        }
    }
    return !failed;
}

} // namespace

bool OnFilePrint()
{
    // Created ahead of the checks, so that a run refused below still leaves its start in the log.
    CPrinterTrace trace;
    trace.Stamped("Print handler started");
    trace.Line("\n");
    if (CommandsHost().selector.Get().IsEditingInPlace())
        return false;

    CElementData* target = GetCurrentTarget();
    if (target)
        LogUserAction(("Print \"" + target->GetTypeName()).c_str());
    // A web page prints through its open browser view, or not at all.
    if (target && target->GetTypeCode() == ET_WEB_PAGE)
        return PrintWebPage(target, trace);
    if (!ElementsHost().printing.Get().HasDefaultPrinter()) {
        SafeMessageBox("No default printer was found.", Msg::Ok);
        return false;
    }

    const bool several = HasMultiSelection();
    const std::vector<CElementData*> selected = several ? GetSelectedItems() : std::vector<CElementData*>();
    // The reference supplies the print environment and the job label. It is the first selected
    // item, or the grid when the target is a cell or row directly inside one, or else the target
    // itself.
    CElementData* reference = target;
    if (several && !selected.empty())
        reference = selected.front();
    else if (target && target->GetParentElement() && target->GetParentElement()->AsGrid())
        reference = target->GetParentElement();
    if (!reference)
        return false;

    std::unique_ptr<CPrintContext> context =
        ElementsHost().printing.Get().NewPrintContext(GetPrintEnvironment(reference->GetPrintEnvironmentIndex()));
    CPrintEnvironment* environment = GetCurrentEnvironment();
    if (!context || !environment)
        return false;
    CDocData* note = reference->AsDocument();
    // The hint is passed on each run that gets this far, with the wrap text just for a note that
    // wraps to the screen.
    ElementsHost().printing.Get().SetPrintDialogHint(note && note->GetWrapMode() == DOC_WRAP_SCREEN ? kWrapToScreenHint
                                                                                                   : "");
    environment->EnsurePrinter();
    // Range and copies are reset before the dialog, so a choice made for an earlier print does not
    // carry over.
    environment->printRange = PRINT_RANGE_ITEMS;
    environment->copies = 1;
    const std::string label = several ? std::string() : reference->GetPrintLabel(30, true);

    trace.Stamped("Calling dialog " + RangeAndCopies(*environment));
    // False means the user cancelled; no job is open then, and nothing is left to end.
    if (!context->StartJob(label.c_str(), true)) {
        trace.Stamped("Printing cancelled");
        return false;
    }
    trace.Stamped("Printing confirmed " + RangeAndCopies(*environment));
    CElementData* environmentItem = several && !selected.empty() ? selected.front() : reference;

    // Stores text still being typed, so that it is part of the output. This waits for the
    // confirmation, and a cancelled print leaves the edit alone.
    if (CElementData::CurrentElement)
        CElementData::CurrentElement->CommitPendingEdit();
    // The index is read after the dialog, so the item keeps the environment that was current when
    // the user confirmed.
    environmentItem->SetPrintEnvironmentIndex(GetCurrentEnvironmentIndex());
    environmentItem->RedrawView();

    // Normally the parent's window is put away. An item without a parent stands in for it, and the
    // range then becomes that of a single item, whatever was set before.
    CElementData* hidden = environmentItem->GetParentElement();
    if (!hidden) {
        hidden = environmentItem;
        environment->printRange = PRINT_RANGE_ITEM;
    }
    // The job is already ended or aborted on failure, so EndJob must not follow.
    if (!PrintCopies(*context, *environment, several, hidden, trace))
        return false;
    // A job whose output failed is no normal termination (the user was told why).
    if (!context->EndJob()) {
        trace.Stamped("Printing failed");
        return false;
    }
    trace.Stamped("Normal termination");
    return true;
}

// A multi-selection enables the command without asking its items; a single target must exist and
// allow printing. A missing printer does not disable the command, as OnFilePrint reports it.
void OnUpdateFilePrint(CItemCommandState& state)
{
    if (CommandsHost().selector.Get().IsEditingInPlace()) {
        state.enabled = false;
        return;
    }
    if (HasMultiSelection()) {
        state.enabled = true;
        return;
    }
    CElementData* target = GetCurrentTarget();
    state.enabled = target && target->CanDo(Op::Print);
}

std::span<const CMainCommand> PrintCommands() { return kPrintCommands; }
