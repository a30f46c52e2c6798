// View Calendar (F6): the calendars in the order of the Selector with the main one first, each
// pinned up in turn until the cycle runs through; with Shift they are stepped without pinning.
#include "CalendarItemFixture.h"

#include "calendar/CalendarCycle.h"

namespace {

class CalendarCycleTest : public CalendarItemTest
{
protected:
    void SetUp() override
    {
        CalendarItemTest::SetUp();
        // Appended children sit at the end of the child array: the top line of the Selector.
        m_bottom = NewCalendar("Bottom");
        m_middle = NewCalendar("Middle");
        m_top = NewCalendar("Top");
        CElementData::CurrentElement = root;
    }
    std::vector<std::string> Order() const
    {
        std::vector<std::string> names;
        for (CCalendarData* calendar : SortCalendars()) names.push_back(calendar->GetCaption());
        return names;
    }
    CCalendarData* m_bottom = nullptr;
    CCalendarData* m_middle = nullptr;
    CCalendarData* m_top = nullptr;
};

TEST_F(CalendarCycleTest, TheMainCalendarComesFirstThenTheSelectorFromTheTop)
{
    EXPECT_EQ(Order(), (std::vector<std::string>{"Top", "Middle", "Bottom"}));
    g_pMainCalendar = m_bottom;
    EXPECT_EQ(Order(), (std::vector<std::string>{"Bottom", "Top", "Middle"}));
    // A calendar inside a topic follows the topic's place.
    auto* topic = new CCollectionData;
    ASSERT_GE(root->AppendChild(topic), 0);
    auto* inner = new CCalendarData;
    inner->SetCaption("Inner");
    ASSERT_GE(topic->AppendChild(inner), 0);
    EXPECT_EQ(Order(), (std::vector<std::string>{"Bottom", "Inner", "Top", "Middle"}));
}

TEST_F(CalendarCycleTest, EachStepPinsUpTheNextCalendarUntilTheCycleRunsThrough)
{
    std::vector<std::string> steps;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(ViewNextCalendar(false, CTime::GetCurrentTime()), CCalendarCycle::Done);
        std::string pinned;
        for (CCalendarData* calendar : {m_top, m_middle, m_bottom})
            if (calendar->IsPinnedUp()) pinned += calendar->GetCaption();
        steps.push_back(pinned);
    }
    EXPECT_EQ(steps, (std::vector<std::string>{"Top", "Middle", "Bottom", ""}));
    EXPECT_FALSE(IsAnyCalendarPinnedUp());
    EXPECT_EQ(g_pMainCalendar, m_top) << "the first calendar taken became the main one";
}

TEST_F(CalendarCycleTest, ShiftStepsWithoutPinningAndComesRound)
{
    g_pMainCalendar = m_top;
    CElementData::CurrentElement = m_top;
    std::vector<CElementData*> current;
    for (int i = 0; i < 3; ++i) {
        ViewNextCalendar(true, CTime::GetCurrentTime());
        current.push_back(CElementData::CurrentElement);
    }
    EXPECT_EQ(current, (std::vector<CElementData*>{m_middle, m_bottom, m_top}));
    EXPECT_FALSE(IsAnyCalendarPinnedUp());
}

TEST_F(CalendarCycleTest, WithoutCalendarsTheCallerOffersOne)
{
    root->RemoveChildAt(0, true);
    root->RemoveChildAt(0, true);
    root->RemoveChildAt(0, true);
    EXPECT_EQ(ViewNextCalendar(false, CTime::GetCurrentTime()), CCalendarCycle::NoCalendar);
}

} // namespace
