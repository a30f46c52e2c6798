/*
 * Writes summaries of items into new notes and keeps the options for them in the application
 * settings. OnSummary runs in a fixed order: check the item, ask for the options, store them,
 * insert an empty note, let WriteSummary fill it and any further notes, then record them in one
 * undo step. The outline helpers turn the settings into COutlineSummaryOptions; the note-making
 * object reads these afresh whenever it needs them, so changed settings take effect at the next
 * call.
 */
#include "commands/SummaryCommands.h"

#include <algorithm>

#include "app/AppSettings.h"
#include "commands/ClipboardCommands.h"
#include "commands/CommandFrame.h"
#include "commands/CommandsHost.h"
#include "document/DocCmd.h"
#include "document/DocData.h"
#include "document/DocViewIface.h"
#include "foundation/AppUtil.h"
#include "foundation/WaitCursor.h"
#include "selector/SelectorLines.h"
#include "topics/CollData.h"
#include "topics/ElementKinds.h"
#include "topics/Undo.h"
#include "topics/TopicsHost.h"
#include "views/ItemSummary.h"

namespace {

constexpr int kUndoSummary = 84;

bool IsCalendarKind(CElementData* e) { return e->AsCalendar() || e->GetTypeCode() == ET_CALENDAR_TOPIC; }

} // namespace

// Flags are kept as numbers in the settings: any non-zero value reads as on, and
// StoreSummaryOptions writes back 1 or 0. A new option has to be added to both functions.
CSummarySettings SummaryOptionsFromSettings()
{
    const CAppSettings& s = theAppSettings;
    CSummarySettings options;
    options.lineFrom = s.summaryLineFrom;
    options.lineThru = s.summaryLineThru;
    options.doCaptions = s.summaryDoCaptions != 0;
    options.doBodyText = s.summaryDoBodyText != 0;
    options.byMarker = s.summarySummaryByMarker != 0;
    options.marker = s.summaryMarker;
    options.includeMarker = s.summaryIncludeMarker != 0;
    options.maxIndentLevel = s.summaryMaxIndentLevel;
    return options;
}

void StoreSummaryOptions(const CSummarySettings& options)
{
    CAppSettings& s = theAppSettings;
    s.summaryLineFrom = options.lineFrom;
    s.summaryLineThru = options.lineThru;
    s.summaryDoCaptions = options.doCaptions ? 1 : 0;
    s.summaryDoBodyText = options.doBodyText ? 1 : 0;
    s.summarySummaryByMarker = options.byMarker ? 1 : 0;
    s.summaryMarker = options.marker;
    s.summaryIncludeMarker = options.includeMarker ? 1 : 0;
    s.summaryMaxIndentLevel = options.maxIndentLevel;
}

std::string GetCaptionLevelFont(int level)
{
    const CAppSettings& s = theAppSettings;
    // Out-of-range levels take the nearest end: with eight fonts, -1 uses level 0 and 9 uses level
    // 7.
    level = std::clamp(level, 0, kSummaryFontCount - 1);
    std::string font;
    FontCmdFromLogFont(font, s.summaryFonts[level]);
    const char letter = ColorLetterFromColor(s.summaryColors[level]);
    FontCmdSetColorLetter(font, letter, letter == '-');
    return font;
}

COutlineSummaryOptions OutlineSummaryOptionsFromSettings()
{
    const CAppSettings& s = theAppSettings;
    COutlineSummaryOptions options;
    options.byPointSize = s.summaryByPointSize;
    options.captionsOnly = s.summaryCaptionsOnly != 0;
    options.pageBreakLevel = s.summaryPageBreakIncr;
    options.tabCharacters = s.summaryDefaultTabs != 0;
    options.indentInches = s.summaryTabInches;
    options.basicTabInches = theDocEditSettings.basicTabInches;
    options.tabType = theDocEditSettings.tabType;
    for (int level = 0; level < kSummaryFontCount; ++level)
        options.captionFonts[level] = GetCaptionLevelFont(level);
    return options;
}

namespace {

class CCommandsNoteMaking : public ITopicNoteMaking
{
public:
    CElementData* MakePastedNote(const std::string& text, UINT format) override
    {
        // The :: is essential: without it the name finds this member, which would call itself
        // without end.
        return ::MakePastedNote(text, format);
    }
    int ConvertTopicToNote(CCollectionData& topic) override
    {
        return ::ConvertTopicToNote(&topic, OutlineSummaryOptionsFromSettings());
    }
    CCollectionData* BuildTopicSummary(CCollectionData& topic) override
    {
        return BuildSummary(&topic, true, OutlineSummaryOptionsFromSettings());
    }
    // Below the printed heading: no line of the topic's own, no page breaks, one indented
    // outline rather than headings by level.
    CCollectionData* BuildPrintSummary(CCollectionData& topic) override
    {
        // This is a local copy, so the changes for printing never reach the settings.
        COutlineSummaryOptions options = OutlineSummaryOptionsFromSettings();
        options.byPointSize = false;
        options.pageBreakLevel = 0;
        return BuildSummary(&topic, false, options);
    }
};

} // namespace

ITopicNoteMaking& CommandsNoteMaking()
{
    // Built at the first call and kept until the program ends; callers must not delete it.
    static CCommandsNoteMaking making;
    return making;
}

bool OnUpdateSummary(const CCommandScope& scope)
{
    if (scope.lines && scope.lines->MultiSelection().HasMultiSelection())
        return false;
    CElementData* item = GetCurrentTarget();
    if (!item)
        return false;
    CCollectionData* parent = item->GetParent();
    if (!parent)
        return true; // the root
    return !item->AsOleData() && !parent->IsReadOnlyQuick() && !item->IsInForeignRecycleBin(true) &&
           !IsCalendarKind(parent) && !parent->AsDatabase();
}

void OnSummary(const CCommandScope& scope)
{
    (void)scope;
    CElementData* item = GetCurrentTarget();
    if (!item)
        return;
    TraceCommand("Create summary for ", item);
    CCollectionData* parent = item->GetParent();
    if ((parent && parent->IsReadOnly(true)) || item->AsOleData() || (parent && parent->AsDatabase()))
        return;
    item->ExitEditMode();

    CSummarySettings options = SummaryOptionsFromSettings();
    if (!CommandsHost().dialogs.Get().EditSummaryOptions(options))
        return;
    // Reached only after OK, so cancelling leaves the stored options as they were.
    StoreSummaryOptions(options);

    CCollectionData* topic = item->AsCollection();
    // The count for a topic is its shown lines plus the topic itself, so 12 lines below give 13; a
    // single item passes 0.
    COurWaitCursor wait(topic ? "creating summary ..." : "Creating summary ...", 0,
                        topic ? uint32_t(CountShownLinesBelow(topic) + 1) : 0);
    auto* note = new CDocData;
    note->SetCaption("Summary");
    // An item without a parent takes the note as its own child; if it is no topic either, there is
    // no place for the note.
    CCollectionData* into = parent ? parent : topic;
    if (!into) {
        delete note;
        return;
    }
    // Child indexes grow upwards, so inserting at the item's own index puts the note on the line
    // below it; in the root, appending puts it on the top line.
    const int result = parent ? parent->InsertChildWithClones(parent->IndexOf(item, 1), note, false, 1, 1)
                              : into->AppendChildWithClones(note);
    // The result alone does not settle ownership: a note that already has a parent belongs to it,
    // and only one without may be deleted here.
    if (result < INSERT_NO_SELECTOR_ROOM && !note->GetParentElement()) {
        delete note;
        return;
    }
    CDocData* last = note;
    int count = 1;
    // WriteSummary moves last and count on when it starts further notes, so afterwards last is the
    // newest note and count includes the first.
    WriteSummary(item, last, options, 0, count);
    last->MakeCurrent(false, false, 0);
    wait.End();

    // The notes stand from the last one upwards, each at the next higher index.
    CCollectionData* notesTopic = last->GetParent();
    if (!notesTopic)
        return;
    BeginUndoStep();
    // With three notes and the last at index 5, the loop visits 5, 6 and 7, ending at the first
    // note; it breaks off at a gap or at anything that is no document.
    for (int i = 0, index = notesTopic->IndexOf(last, 1); i < count; ++i, ++index) {
        CElementData* child = notesTopic->GetChild(index, 1);
        CDocData* summary = child ? child->AsDocument() : nullptr;
        if (!summary)
            break;
        summary->CompactCommands();
        RecordUndo(summary, kUndoSummary);
    }
    EndUndoStep();
}
