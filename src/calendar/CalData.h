// The "Calendar" item: a topic that owns one calendar's tasks and diary and shows its tasks as
// Selector items; the application's list of open calendars, the main and handheld calendars, the
// template of new tasks and the "Calendar" settings.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "calendar/CalDataTaskList.h"
#include "calendar/CalTopic.h"
#include "calendar/DiaryData.h"
#include "topics/CollData.h"

class CCalTaskData;
class CPrintContext;
class CSearchKey;
class CSearchQuery;
class CSettingsIniFile;

class CCalendarData : public CCollectionData, public CCalTopic, public ITaskListOwner
{
    KV_DECLARE_SERIAL(CCalendarData)

public:
    // The record's flag byte.
    enum : std::uint8_t {
        CF_WEEK_MODE = 1u << 0,
        CF_HANDHELD = 1u << 1,
        CF_SECOND_SPLIT = 1u << 2,
        CF_DATE_OPTION = 1u << 3,
        CF_DATEBOOK_TABLE = 1u << 4,
        CF_MAIN = 1u << 5,
    };

    CCalendarData();
    CCalendarData(const CCalendarData& source);
    ~CCalendarData() override;

    void Serialize(CArchive& ar) override;
    CElementData* Clone() const override { return new CCalendarData(*this); }
    CElementData* CreateSameType() const override { return new CCalendarData; }
    CCalendarData* AsCalendar() override { return this; }
    std::string GetTypeName() const override;
    int GetTypeCode() const override { return ET_CALENDAR; }
    int GetTypeGroup() const override { return EG_CONTAINER; }
    // The calendar's own window is edited (not a child's, as in a topic): a pane taking the
    // focus enters edit mode.
    bool HasEditMode() const override { return true; }
    bool EnterEditMode() override { return CElementData::EnterEditMode(); }
    int GetSettingsType() const override { return ET_CALENDAR; }
    int GetDefaultTemplateIndex() const override { return DEFTPL_CALENDAR; }
    bool IsHandheldSyncTarget() const override;
    CPalmGate* GetPalmGate() override;
    virtual std::string GetKindTag() const { return "C"; }
    virtual std::string GetCalendarKindName() const { return "Calendar"; }
    void AppendKindStatusIcons(std::string& line) override;
    bool IsSameAs(CElementData* other) override;
    bool MergeFrom(CElementData* other) override;
    void CopyAttributes(CElementData* other) override;
    int32_t GetArchiveSize() override;
    // The calendar stores no children: its own record is all of it.
    int32_t GetOwnArchiveSize() override { return GetArchiveSize(); }
    int32_t GetMemorySize(bool countSelf) override;
    int GetTextLength() override { return GetArchiveSize(); }
    bool IsOperationAllowed(const COperationQuery& query, bool* answered) override;
    bool PrepareForDeletion(bool reentering = false) override;
    // Whether a worker made the calendar and the user-interface thread has not yet placed it in
    // the tree: it stays out of the list of open calendars until then (see JoinPlacedCalendars).
    bool AwaitsPlacement() const { return m_awaitsPlacement; }
    // The open view's pane offers its entries first; without them the item's own menu.
    bool BuildContextMenu(CKorvaneMenu* menu) override;

    // Tasks.
    CTaskList& GetTaskList() { return m_tasks; }
    CDiaryArray& GetDiary() { return m_diary; }
    // The one way the tasks change: old null adds the new task (the list takes it), new null
    // deletes the old one, both: the old task takes the new one's contents (the new one stays the
    // caller's). True when the list changed.
    bool ReplaceTask(CTask* oldTask, CTask* newTask, bool undo, bool notify);
    bool AddTask(CTask* task, bool undo) { return ReplaceTask(nullptr, task, undo, true); }
    void BeginBulkChange(bool removeItems);
    void EndBulkChange(bool readdItems);
    virtual void RemoveTaskItems();
    virtual void AddTaskItems();
    CCalTaskData* GetTaskItem(const CTask* task);
    // Deletes empty and undated tasks and restores the order; true when anything changed.
    bool RemoveJunk();
    // Edits the program the task starts on alarm (exec null: the task's own) over the calendar;
    // a task outside this calendar's list (the default task) takes the result itself.
    void EditTaskProgram(CTask* task, const std::string& title, const CExec* exec);
    static constexpr int kRemoveTaskProgram = 1133;

    // View state.
    CCalDate GetCurrentDate() const { return m_currentDate; }
    void SetCurrentDate(const CCalDate& date) { m_currentDate = date; }
    int GetFirstSplit() const { return m_firstSplit; }
    int GetSecondSplit() const { return m_secondSplit; }
    bool IsWeekMode() const { return m_weekMode != 0; }
    bool IsSplitMode() const { return m_dateOption != 0; }
    // The open view's split positions, weekly grid and split mode read back; a split outside
    // 0..998 becomes 500. Marks the calendar modified when anything changed.
    void TakeViewState(int firstSplit, int secondSplit, bool weekMode, bool splitMode);

    // The tree.
    CCalendarData* GetCalendar() override { return this; }
    int CompareDate(const CTask&) const override { return 0; }
    int CompareDay(const CCalDate&) const override { return 0; }
    int GetLevel() const override { return CL_CALENDAR; }
    bool RemoveItemAt(int index) override;
    bool InsertItemAt(int index, CElementData* element) override;
    CCollectionData* GetTopic() override { return this; }
    bool InsertItemMarked(int index, CElementData* element) override { return InsertItemAt(index, element); }

    // Task items and date topics in and out.
    bool CanAcceptChild(CElementData* element) override;
    int InsertChild(int index, CElementData* element, bool makeCurrent = false, uint8_t notifyMap = 1,
                    uint8_t markChanged = 1, int* outIndex = nullptr) override;
    void RemoveChildAt(int index, bool deleteIt, uint8_t notifyMap = 1) override;
    std::string GetDropRefusal(CElementData* dropped, int dropCode) override;
    CElementData* AcceptDrop(CElementData* dropped, int dropCode, int effect) override;
    CElementData* AcceptElement(CElementData* anchor, CElementData* dropped, int effect) override;

    // Searching and links (tasks and diary entries are no items of their own).
    int MatchSearch(CSearchQuery* search) override;
    bool MatchCaptionDate(CSearchQuery* search, CCalDate from, CCalDate to) override;
    void ReplaceLinkId(uint32_t oldId, uint32_t newId) override;
    // Replace: the caption, then the text of every task and of every diary day, each without a
    // confirmation; the texts keep no formatting commands.
    int FindReplace(CSearchQuery* search, std::string& replacement, uint32_t& flags) override;
    // Find Next over the tasks and the diary: the current date moves to the next day after it
    // (from 1 January 1971 with fromStart) that holds a hit; false (a beep) when none.
    bool FindNextHit(CSearchKey& key, bool fromStart);
    // Makes the task's day current (and the calendar current when activating); false, with an
    // assertion, for a task outside the list.
    bool GoToTask(CTask* task, bool activate);
    // Find: "Find Task" with the last search text; OK clears the tasks' find marks and sets the
    // search key. Find Next: the next day with a hit, the calendar current.
    bool ShowFindDialog() override;
    bool FindNextInText(CSearchKey& key) override;
    // The filter notes the earliest day of a hit; the next view opens there.
    bool ApplyFilter(bool apply, CSearchQuery* search) override;
    CCalDate GetFilterGoToDate() const { return m_filterGoToDate; }
    CElementView* CreateView() override;
    // Links held by tasks: the next task with the id after the link cursor becomes the cursor.
    CElementData* FindNextByLinkId(uint32_t linkId, CElementData* start, bool* passedStart) override;
    // Item paths: the calendar matches its own component and leaves what follows (a task's
    // start date number and the first 20 characters of its text) as the rest; with the
    // selection, the task selected in the open view's daily list is named after the calendar
    // while the calendar is current. GoToPathRemainder selects the first task of that date
    // whose text begins with the named characters; false when none does.
    bool MatchPathComponent(std::string_view& rest, CElementData*& item) override;
    bool GetPathWithSelection(std::string& path);
    bool GoToPathRemainder(const std::string& rest);
    static std::string TaskPathComponents(const CTask& task);
    CTask* GetLinkCursor() const { return m_linkCursor; }
    bool GoToLinkedTask() { return GoToTask(m_linkCursor, true); }

    // Synchronisation inside a Syncbase (CalDataSync.cpp): each task's stamp, the two-way merge
    // of two copies of a calendar, and the plain topics of a Syncbase's linear tree.
    void StampTask(CTask* task, bool newIdentity);
    // A task added to a calendar of a Syncbase: a stamp with a new identity that reads as new
    // to the other side; tasks of other calendars, and copies a run places, stay as they are.
    void StampNewTask(CTask* task);
    void AssignSyncIds(CTask* task);
    bool HasTaskStamps(const CTask* task) const;
    // Whether the task changed after the Syncbase last synchronised with this calendar (true
    // when nothing is known).
    bool IsTaskChangedSince(const CTask* task, CElementData* syncbase) const;
    CTask* FindTaskWithSameIds(const CTask* task);
    // Merges the two calendars' tasks; true when any task was added, changed or dropped.
    virtual bool SyncTasksWith(CCalendarData& other);
    CObject* CreateSyncItem() override;
    // The day topics put in the calendar take no sync record.
    void SyncOnChildInserted(CElementData*) override {}
    void DeleteSyncItem() override;
    void SyncItemTouch() override;
    void AssignNewSyncId() override;
    int CompareForSync(CElementData* other) override;
    // Stamps above the generation come down to it.
    void LowerTaskGenerations(std::uint32_t generation);
    CElementData* CreateSyncTopicCopy() override { return ConvertToSyncTopic(); }
    CCollectionData* ConvertToSyncTopic();
    // The handheld side: the first task the datebook cannot hold says why (empty when all
    // fit); the handheld ids forgotten; the handheld calendar switched on or off after the
    // questions (false when the user cancelled).
    std::string GetHandheldCompatibilityText() const;
    void ForgetHandheldIds();
    bool SetHandheldSyncTarget(bool on) override;

    // Printing, conversion and splitting (CalDataPrint.cpp).
    int PrintItem(CPrintContext& context) override;
    int CountPrintItems(bool) override { return 1; }
    void InitPrintScope(CPrintScope& scope) override;
    void GetPrintRange(CCalDate& from, CCalDate& to, int kind, bool useSelection);
    bool PrintRange(CPrintContext& context, const CCalDate& from, const CCalDate& to);
    // The tasks shown on a day in the daily order, and the ticklers for the summary.
    void CollectDayTasks(const CCalDate& date, std::vector<CTask*>& day, std::vector<CTask*>& ticklers);
    // A new note of the print range's tasks (a topic of numbered notes for a long text); null on
    // failure.
    CElementData* ConvertToNote();
    int ConvertInto(int typeCode, int arg) override;
    bool ExportAsText(std::string& out, uint32_t flags) override;
    bool ExportHtmlTable(std::string& out) override;
    // Moves the tasks before the date into a new calendar placed after this one.
    void SplitBefore(const CCalDate& date);
    CCalDate GetSelectionFirst() const { return m_selectionFirst; }
    CCalDate GetSelectionLast() const { return m_selectionLast; }
    void SetSelection(const CCalDate& first, const CCalDate& last)
    {
        m_selectionFirst = first;
        m_selectionLast = last;
    }

    // The task list's owner.
    void OnTasksModified() override;
    bool ReplaceTaskOfList(CTask* oldTask, CTask* newTask) override { return ReplaceTask(oldTask, newTask, true, true); }

    // Plain topic operations, past the overrides.
    void RemoveChildPlain(int index, bool deleteIt);
    int InsertChildPlain(int index, CElementData* element);

private:
    void ReadRecord(CArchive& ar);
    void WriteRecord(CArchive& ar);
    void CopyTasksFrom(const CCalendarData& other);
    void Register();
    void Unregister();
    void TakePendingMarks();
    // The go-to date of the mode a new view opens in becomes the current date.
    void TakeGoToDate(bool filterMode);
    // A clone read from its record joins its children to those of another member of its group.
    void RelinkCloneChildren();

    CTaskList m_tasks;
    CDiaryArray m_diary;
    CTime m_storedTime;
    CCalDate m_currentDate;
    CCalDate m_selectionFirst;
    CCalDate m_selectionLast;
    CCalDate m_filterGoToDate;
    CCalDate m_goToDate;
    CTask* m_linkCursor = nullptr;
    std::int32_t m_firstSplit = 500;
    std::int32_t m_secondSplit = 500;
    std::uint8_t m_weekMode = 0;
    std::uint8_t m_dateOption = 1;
    std::int32_t m_printRange = 5;
    std::int32_t m_activePane = 1;
    bool m_awaitsPlacement = false;
    std::uint8_t m_pendingMarks = 0; // CF_MAIN, CF_HANDHELD read while awaiting placement
    friend void JoinPlacedCalendars(CElementData& item);
};

// Every calendar item of the user-interface thread, in the order they joined: those it makes join
// at once; those the receive and news threads make (the calendars of received data) join only
// when the user-interface thread places them in the tree, and one deleted before was never in it.
// The list is kept under a lock and read as a copy.
std::vector<CCalendarData*> GetOpenCalendars();
// User-interface thread, once item is in the tree: the calendars a worker made in item (or item
// itself) join the list of open calendars.
void JoinPlacedCalendars(CElementData& item);
// Whether calendar is still in the list (a pass over a copy may delete some).
bool IsOpenCalendar(const CCalendarData* calendar);
// Repaints the Selector line of element (calendar, an item in it, or the item that holds it)
// from the user-interface thread only: there at once; from a worker, nothing while calendar
// awaits its place (it has no lines yet), else the repaint is posted to that thread.
void RefreshCalendarLine(const CCalendarData* calendar, CElementData* element);
// The main and the handheld calendar: set on the user-interface thread (and by the read of a file),
// read by the saving threads as they write each calendar's marks, hence atomic.
extern std::atomic<CCalendarData*> g_pMainCalendar;
extern std::atomic<CCalendarData*> g_pHandheldCalendar;
// A new handheld calendar captioned "Palm Datebook" at the current place of the root topic; it
// becomes g_pHandheldCalendar. Null when the root topic is missing, being saved or read-only, or
// the insertion was refused. The gate's form shows the read-only message.
CCalendarData* CreatePalmDatebook(bool fromGate);
// "When converting a Calendar into a Note use all data." (on at start, not stored).
extern bool g_CalendarConvertUsesAllData;
// The synchronisation bookkeeping switch (stamps follow edits while it is on); off until the
// synchronisation runs exist.
extern bool g_SyncBookkeepingOn;
// The text ticklers of a note of the previous format (the marker written twice, a date) as
// tickler tasks of the first open calendar, else of a new "Old Ticklers" calendar; true when
// at least one was converted.
bool ConvertOldTicklers(const std::string& text, const std::string& caption);
// The template of new tasks; its flag words carry the defaults of the settings.
CTask& GetDefaultTask();
// A new task takes the template's colour, recurrence, warning and alarm.
void ApplyNewTaskDefaults(CTask& task);

// The main calendar; without one the first open calendar becomes it.
CCalendarData* GetMainCalendar();
bool IsTaskShownInSelector(const CTask* task);
// Sets the shown levels from ShowTasksInSelector.
void ApplyShowTasksInSelector();
// The task's date and times as the Selector and captions show them.
std::string FormatTaskWhen(const CTask& task);

// The settings of section "Calendar".
struct CCalendarSettings {
    bool printDoneItems = false;
    bool printTicklerSummary = false;
    bool printDiary = false;
    bool printGraphicLayout = true;
    std::int64_t dayBegin = 32400;
    std::int64_t daySpan = 28799;
    unsigned defTaskATOA = 1;
    unsigned defTaskWarnType = 2;
    unsigned defTaskWarnTime = 1;
    std::int64_t defTaskCustomWarning = 0;
    unsigned defTaskInMonthlyView = 1;
    bool defTaskEMailByAlarm = false;
    bool defShowTaskInSelector = false;
    std::string alarmBeeps = "3";
    bool alarmTaskBarBlink = true;
    bool repeatAlarm = true;
    bool execTask = false;
    bool showUnfinishedTaskOnStartup = false;
    int printWhat = 1;
    bool eMailTask = false;
    std::string eMailTaskAddress;
    std::string eMailTaskSubject = "Korvane Calendar Notification";
    std::string eMailTaskMessageBody = "@Task\r\n@Time";
    int showTasksInSelector = 1;
};
CCalendarSettings& CalendarSettings();
// Reads or writes the keys inside the selected section, then sets the default task's flags and
// the shown levels from them.
void ExchangeCalendarSettings(CSettingsIniFile& file);
// Sets the template of new tasks and the shown levels from the settings.
void ApplyNewTaskSettings();

// The factory's calendar kinds (type codes 3, 54, 55).
void RegisterCalendars();
