// The Selector items of a calendar: one task item per shown task, inside date topics for years,
// months (weeks) and days.
#pragma once

#include <string>

#include "calendar/CalTopic.h"
#include "topics/CollData.h"

class CTask;

class CCalTaskData : public CElementData
{
    KV_DECLARE_SERIAL(CCalTaskData)

public:
    CCalTaskData();
    // The element part copied, with a deep copy of the task that the copy owns.
    CCalTaskData(const CCalTaskData& source);
    CCalTaskData& operator=(const CCalTaskData&) = delete;
    ~CCalTaskData() override;

    // The item deletes an owned task with itself or when it receives another.
    void SetTask(CTask* task, bool owns);
    CTask* GetTask() const { return m_task; }
    // The stored caption follows the task's text (its commands removed).
    void UpdateCaptionFromTask();
    bool OwnsTask() const { return m_ownsTask; }
    // The task, given up by the item (which keeps none); null when it owned none.
    CTask* ReleaseTask();
    // The calendar the item's task belongs to: its parent, or the one above its date topic.
    CCalendarData* GetItemCalendar() const;

    void Serialize(CArchive& ar) override;
    CElementData* Clone() const override;
    CElementData* CreateSameType() const override { return new CCalTaskData; }
    CCalTaskData* AsCalTask() override { return this; }
    std::string GetTypeName() const override { return "Calendar Task"; }
    int GetTypeCode() const override { return ET_CALENDAR_TASK; }
    int GetTypeGroup() const override { return EG_ITEM; }
    int GetSettingsType() const override { return ET_CALENDAR_TASK; }

    void GetCaption(std::string& out) const override;
    using CElementData::GetCaption;
    void GetCaptionText(std::string& out, int maxLength, bool decorated) override;
    void SetCaption(const std::string& text) override;
    std::string GetIndentedText(const CSelectorLineContext& context) override;
    int GetTextLength() override;
    int32_t GetArchiveSize() override;
    bool GetPath(std::string& path) override;
    int GetKindIcon() override { return 100; }
    void AppendKindStatusIcons(std::string& line) override;
    std::string GetIconTip(int icon) override;
    // The task's icons open its properties dialog.
    bool OnSelectorKey(int key) override;
    // The properties dialog on a copy of the task; on OK the calendar replaces the task by it.
    bool EditTaskTimes();
    int MatchSearch(CSearchQuery* search) override;
    bool MatchCaptionDate(CSearchQuery* search, CCalDate from, CCalDate to) override;
    bool IsOperationAllowed(const COperationQuery& query, bool* answered) override;

    void AddToFolder(const std::string& name) override;
    void RemoveFromFolder(const std::string& name) override;
    void RemoveFromFolders(const std::string& list) override;
    void ToggleFolder(const std::string& name, int mode) override;
    void RenameFolder(const std::string& oldName, const std::string& newName) override;
    void SetFilterMark(bool on) override;
    void SetFilterMarkRaw(bool on) override;

    void SetTemplate(bool) override {}
    int MeasureSelectorColumns(std::vector<int>* widths) override;
    int GetSelectorColumnWidth(int) override { return 0; }
    int CheckSpelling() override { return 0; }
    bool IsInSearchScope(CSearchQuery*) override { return true; }
    bool GetExportRecord(std::string& out) override
    {
        out.clear();
        return false;
    }
    bool MoveUpLevel() override { return false; }

private:
    // The task's folder text and filter marks follow the item's.
    void MirrorFoldersToTask();
    void MirrorMarksToTask();

    CTask* m_task = nullptr;
    bool m_ownsTask = false;
};

class CCalTopicData : public CCollectionData, public CCalTopic
{
    KV_DECLARE_SERIAL(CCalTopicData)

public:
    CCalTopicData();
    CCalTopicData(int kind, const CCalDate& date);
    CCalTopicData(const CCalTopicData& source);
    ~CCalTopicData() override = default;

    void Serialize(CArchive& ar) override;
    CElementData* Clone() const override { return new CCalTopicData(*this); }
    CElementData* CreateSameType() const override { return new CCalTopicData; }
    std::string GetTypeName() const override;
    int GetTypeCode() const override { return ET_CALENDAR_TOPIC; }
    bool HasDefaultTemplate() const override { return false; }
    void SyncOnChildInserted(CElementData*) override {}

    int GetKind() const { return m_kind; }

    // The tree.
    int CompareStartDate(const CCalDate& start) const override;
    int GetLevel() const override { return m_kind; }
    CCalDate GetBeginDate() const override { return m_first; }
    CCalDate GetEndDate() const override { return m_last; }
    bool RemoveItemAt(int index) override;
    bool InsertItemAt(int index, CElementData* element) override;
    CCollectionData* GetTopic() override { return this; }
    bool InsertItemMarked(int index, CElementData* element) override;

    // The title by kind and the level shown above.
    void GetCaption(std::string& out) const override;
    using CElementData::GetCaption;
    void GetCaptionText(std::string& out, int maxLength, bool decorated) override;
    std::string GetIndentedText(const CSelectorLineContext& context) override;
    int GetKindIcon() override;
    void AppendKindStatusIcons(std::string&) override {}
    std::string GetIconTip(int icon) override;
    bool IsOperationAllowed(const COperationQuery& query, bool* answered) override;

    // Tasks in and out.
    bool CanAcceptChild(CElementData* element) override;
    int InsertChild(int index, CElementData* element, bool makeCurrent = false, uint8_t notifyMap = 1,
                    uint8_t markChanged = 1, int* outIndex = nullptr) override;
    void RemoveChildAt(int index, bool deleteIt, uint8_t notifyMap = 1) override;
    std::string GetDropRefusal(CElementData* dropped, int dropCode) override;
    CElementData* AcceptDrop(CElementData* dropped, int dropCode, int effect) override;
    CElementData* AcceptElement(CElementData* anchor, CElementData* dropped, int effect) override;

private:
    int m_kind = 0;
    CCalDate m_first;
    CCalDate m_last;
};

// Shared by the calendar and the date topics: a task item or date topic whose items all own
// their tasks may go in.
bool CarriesOwnedTasks(CElementData* element);
// Puts the owned tasks of an inserted task item or date topic into the calendar (moved to the
// receiver's first day, or shifted by the topic's days, when placed at an index); the inserted
// element is deleted. 0, or -3 when refused.
int TakeTasksFrom(CCalTopic& receiver, int index, CElementData* element, bool makeCurrent);
// Before a child of a calendar or date topic leaves: its items take owned copies of their tasks
// (deleteIt clear) or give them up, and the calendar removes the tasks.
void ReleaseTasksOf(CCalendarData* calendar, CElementData* child, bool deleteIt);
// Whether a drop at the code goes into the calendar or date topic itself (not above or out).
bool IsDropIntoCalendarTopic(int dropCode);
// Why a calendar or date topic refuses a drop into it; empty when it takes it.
std::string GetCalendarDropRefusal(CCalTopic& receiver, CElementData* dropped);
// A drop or paste of task items and date topics onto a calendar or date topic.
CElementData* AcceptCalendarElement(CCalTopic& receiver, CElementData* dropped, int effect);
