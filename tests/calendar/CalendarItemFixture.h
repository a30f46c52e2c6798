/*
 * Gives calendar tests a live element tree with builders and printers for it. SetUp installs the
 * host, resets the settings and creates the root, and TearDown takes all this down again, so a
 * derived fixture that overrides either must call it. A test attaches calendars with NewCalendar,
 * fills them with Task, then compares the tree through Outline or the flat task list through
 * Texts. The main and handheld pointers and the settings are shared by the whole process, hence
 * the reset on both sides of a test.
 */
#pragma once
// Calendar items in a small tree: a root topic, the calendar kinds registered, tasks made on a
// day and time, and the Selector outline as indented title lines.

#include <memory>
#include <string>

#include "CalendarFixture.h"
#include "calendar/CalAlarmState.h"
#include "calendar/CalData.h"
#include "calendar/CalTaskData.h"
#include "elements/ElementsHost.h"
#include "platform/UiBridge.h"
#include "support/ElementHosts.h"
#include "topics/CollData.h"

class CCalendarTestHost : public IElementHost
{
public:
    bool IsFilterModeOn() override { return filterMode; }
    CTestRootFile root;
    bool filterMode = false;
};

class CalendarItemTest : public CalendarTest
{
protected:
    void SetUp() override
    {
        CalendarTest::SetUp();
        InstallElementHosts(&m_host);
        RegisterCalendars();
        CalendarSettings() = CCalendarSettings();
        ApplyShowTasksInSelector();
        g_pMainCalendar = g_pHandheldCalendar = nullptr;
        root = new CCollectionData;
        m_host.root = root;
    }
    void TearDown() override
    {
        // The current element may point into the tree, so it is cleared before the delete below
        // frees the attached calendars.
        CElementData::CurrentElement = nullptr;
        delete root;
        m_host.root = nullptr;
        g_pMainCalendar = g_pHandheldCalendar = nullptr;
        CalendarSettings() = CCalendarSettings();
        ApplyShowTasksInSelector();
        RestoreElementHosts();
        CalendarTest::TearDown();
    }

    CCalendarData* NewCalendar(const char* caption = "Cal")
    {
        auto* calendar = new CCalendarData;
        calendar->SetCaption(caption);
        EXPECT_GE(root->AppendChild(calendar), 0);
        return calendar;
    }
    // The caller owns the task until AddTask takes it. The day comes before the month here, while
    // CTime wants the year first.
    static CTask* Task(const char* text, int day, int month, int year, int hour = 10, int minutes = 60)
    {
        const CTime start(year, month, day, hour, 0, 0);
        auto* task = new CTask(start, start + minutes * 60);
        task->SetText(text);
        return task;
    }
    // Each line: the title the Selector shows, indented by depth, in child order (index 0, the
    // Selector's bottom line, first).
    static std::string Outline(CElementData* element, int depth = 0)
    {
        std::string out;
        CCollectionData* topic = element->AsCollection();
        for (int i = 0; topic && i < topic->GetChildCount(1); ++i) {
            CElementData* child = topic->GetChild(i, 1);
            std::string line;
            if (CCalTaskData* item = child->AsCalTask())
                line = item->GetCaption();
            else
                child->GetCaptionText(line, -1, false);
            out += std::string(size_t(depth), ' ') + line + "\n" + Outline(child, depth + 1);
        }
        return out;
    }
    static std::string Texts(CCalendarData* calendar)
    {
        std::string out;
        for (const CTask* task : calendar->GetTaskList().Tasks())
            out += task->GetText() + "@" + task->GetStartDate().Format("%D.%m") + " ";
        return out;
    }
    // Follows child indexes downwards. Once a step meets something that is no collection, the
    // result stays null for the rest of the path.
    static CElementData* Child(CElementData* topic, std::initializer_list<int> path)
    {
        CElementData* at = topic;
        for (int index : path) at = at && at->AsCollection() ? at->AsCollection()->GetChild(index, 1) : nullptr;
        return at;
    }

    CCalendarTestHost m_host;
    CTestUiLoop m_loop; // runs the calendars' posted clean-ups when asked
    CCollectionData* root = nullptr;
};
