/*
 * Counts the e-mails exchanged with a delivery per day and lays the counts out as month grids.
 * CountDelivery walks the topic tree; each e-mail whose address field names the delivery goes
 * through CountMessage to CountDate, which widens the day window before adding one. Both count
 * arrays are indexed by days before today, so entry 0 is today and the last entry is the start
 * day. ClassifyActivityCell then joins a CActivityMonth grid with the finished counts, and the
 * scroll functions at the end work on plain numbers alone.
 */
#include "deliveries_news/DeliveryActivity.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "deliveries_news/Delivery.h"
#include "email/EMailData.h"
#include "email/Recipients.h"
#include "foundation/AppUtil.h"
#include "foundation/DateUtil.h"
#include "foundation/UtilText.h"
#include "mail_protocols/MailDates.h"

// The window starts as today alone with both arrays still empty, so GetDayCount answers -1 even
// for today until a first date has been counted.
CDeliveryActivityCounts::CDeliveryActivityCounts(CCalDate today)
    : m_today(today), m_todayDay(CalDateToDays(today)), m_startDay(m_todayDay)
{
}

CCalDate CDeliveryActivityCounts::GetStart() const { return m_today - int(m_todayDay - m_startDay); }

// Counts calendar month boundaries, not full months: a start in November and a today in the
// following February give 2 - 11 + 12 = 3.
int CDeliveryActivityCounts::GetMonthsAvailable() const
{
    const CCalDate start = GetStart();
    int months = m_today.Month() - start.Month();
    if (start.Year() < m_today.Year())
        months += 12 * (m_today.Year() - start.Year());
    return months;
}

// Keeps the array size equal to m_todayDay - m_startDay + 1, with at most kDays entries. If kDays
// were 10, 5 entries and a date 20 days before the start would give grown 11 and dropped 14; the
// last loop then pops one entry, leaving 10 and a start 9 days before today.
void CDeliveryActivityCounts::ExtendDays(CCalDate date)
{
    const long days = m_todayDay - m_startDay;
    while (long(m_received.size()) - 1 < days) {
        m_received.push_back(0);
        m_sent.push_back(0);
    }
    const long dateDay = CalDateToDays(date);
    if (dateDay < m_startDay) {
        const long n = m_startDay - dateDay;
        m_startDay = dateDay;
        // Beyond the kept days only the newest stay; no need to grow past them.
        const size_t grown = std::min<size_t>(m_received.size() + size_t(n), size_t(kDays) + 1);
        const size_t dropped = m_received.size() + size_t(n) - grown;
        m_received.resize(grown, 0);
        m_sent.resize(grown, 0);
        m_startDay += long(dropped);
    }
    while (m_received.size() > size_t(kDays)) {
        m_received.pop_back();
        m_sent.pop_back();
        ++m_startDay;
    }
    ASSERT(m_received.size() == m_sent.size());
}

void CDeliveryActivityCounts::CountDate(bool received, CCalDate date)
{
    ExtendDays(date);
    const long index = m_todayDay - CalDateToDays(date);
    // Future dates give a negative index, and dates older than the kept days lie past the end;
    // neither is counted, though an old date has already stretched the window.
    if (index < 0 || index >= long(m_received.size()))
        return;
    std::vector<uint32_t>& counts = received ? m_received : m_sent;
    // A full counter stays at its maximum instead of wrapping to 0.
    if (counts[size_t(index)] < UINT32_MAX)
        ++counts[size_t(index)];
}

// Returns -1 for a day outside the window, which differs from 0, a covered day without mail; the
// signed 64-bit result holds both -1 and every counter value.
int64_t CDeliveryActivityCounts::GetDayCount(bool received, CCalDate date) const
{
    if (!date.IsValid())
        return -1;
    const long index = m_todayDay - CalDateToDays(date);
    if (index < 0 || index >= long(m_received.size()))
        return -1;
    return (received ? m_received : m_sent)[size_t(index)];
}

namespace {

bool FieldNamesDelivery(CElementData* field, CDeliveryData& delivery)
{
    // The views below point into this string, so it has to outlive the loop.
    const std::string list = FormatRecipientList(GetFieldText(field));
    std::optional<std::string_view> rest = std::string_view(list);
    while (rest && !rest->empty()) {
        std::optional<std::string_view> next;
        const std::string address = ParseAddress(*rest, nullptr, &next, true);
        if (!address.empty() && delivery.HasAddress(address))
            return true;
        // The remainder must get strictly shorter each round, otherwise the loop might never end.
        if (next && next->size() >= rest->size())
            break;
        rest = next;
    }
    return false;
}

} // namespace

void CDeliveryActivityCounts::CountMessage(bool received, CEMailData& email, CDeliveryData& delivery)
{
    // The e-mail's header fields stand in a fixed order, the address fields last and the date
    // near the top: each is looked for from its own end, so that few children are touched.
    const char* addressCaption = received ? "From" : "To";
    const char* dateCaption = received ? "Time" : "Sent";
    const CElementArray& children = email.GetChildArray();
    CElementData* addresses = nullptr;
    for (auto it = children.rbegin(); it != children.rend() && !addresses; ++it)
        if (*it && EqualsByUpperChar((*it)->GetCaption(), addressCaption))
            addresses = *it;
    // The address is checked before the date, so mail with other people never widens the window.
    if (!addresses || !addresses->AsDocument() || !FieldNamesDelivery(addresses, delivery))
        return;
    CElementData* when = nullptr;
    for (auto it = children.begin(); it != children.end() && !when; ++it)
        if (*it && EqualsByUpperChar((*it)->GetCaption(), dateCaption))
            when = *it;
    if (!when) {
        TraceOut("activity: e-mail without a %s field\n", dateCaption);
        return;
    }
    const std::string text = GetFieldText(when);
    const char* cursor = text.c_str();
    const CCalDate date = ParseDate(cursor);
    if (date.IsEmpty() || !date.IsValid())
        return;
    CountDate(received, date);
}

void CDeliveryActivityCounts::CountTopic(CCollectionData& topic, CDeliveryData& delivery)
{
    const CElementArray& children = topic.GetChildArray();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        CElementData* child = *it;
        if (!child)
            continue;
        // E-mails are tested first, so they are counted and not descended into. Subtopics at any
        // depth are still matched against the delivery the walk began with.
        if (child->GetTypeCode() == ET_EMAIL) {
            auto& email = static_cast<CEMailData&>(*child);
            CountMessage(email.IsReceived(), email, delivery);
        } else if (CCollectionData* sub = child->AsCollection()) {
            CountTopic(*sub, delivery);
        }
    }
}

void CDeliveryActivityCounts::CountDelivery(CDeliveryData& delivery) { CountTopic(delivery, delivery); }

// Corrects the month by one year at most, so it must lie between -11 and 24; month 0 becomes
// December of the year before.
CActivityMonth CActivityMonth::Make(int month, int year)
{
    if (month < 1) {
        month += 12;
        --year;
    } else if (month > 12) {
        month -= 12;
        ++year;
    }
    CActivityMonth grid;
    grid.month = month;
    grid.year = year;
    const int days = CCalDate::DaysInMonth(month, year);
    const int firstWeekday = CCalDate(1, month, year).DayOfWeek() - 1; // Sunday 0
    const int lastWeekday = (firstWeekday + days - 1) % 7;
    // Each day takes three columns: number, received, sent. A 31-day month starting on a Friday
    // has firstWeekday 5, so firstColumn is 15, endColumn 3 and rows (5 + 31 + 6) / 7 = 6.
    grid.firstColumn = 3 * firstWeekday;
    grid.endColumn = 3 * (lastWeekday + 1);
    grid.rows = (firstWeekday + days + 6) / 7;
    return grid;
}

int CActivityMonth::DayAt(int row, int column) const
{
    // In that same month, row 0 column 15 gives 5 + 0 - 5 + 1 = 1, and row 5 column 0 gives 0 + 35
    // - 5 + 1 = 31.
    const int day = column / 3 + 7 * row - firstColumn / 3 + 1;
    return day >= 1 && day <= CCalDate::DaysInMonth(month, year) ? day : 0;
}

bool CActivityMonth::IsOutside(int row, int column) const
{
    return (column < firstColumn && row == 0) || (column >= endColumn && row == rows - 1) || row >= rows;
}

ActivityCell ClassifyActivityCell(const CActivityMonth& grid, const CDeliveryActivityCounts& counts, int row,
                                  int column, int64_t& count)
{
    count = 0;
    if (grid.IsOutside(row, column))
        return ActivityCell::Outside;
    // Decided before the date is compared with today, so future days keep their number.
    if (column % 3 == 0)
        return ActivityCell::DayNumber;
    const int day = grid.DayAt(row, column);
    if (day == 0)
        return ActivityCell::Outside;
    const CCalDate date(day, grid.month, grid.year);
    if (date > counts.GetToday())
        return ActivityCell::Future;
    const bool received = column % 3 == 1;
    // The count is left at -1 when the result is NoInformation.
    count = counts.GetDayCount(received, date);
    if (count < 0)
        return ActivityCell::NoInformation;
    if (count == 0)
        return ActivityCell::NoActivity;
    return received ? ActivityCell::Received : ActivityCell::Sent;
}

const char* EnglishMonthName(int month)
{
    static const char* const names[] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
    return month >= 1 && month <= 12 ? names[month - 1] : "";
}

// Returns the new position and the signed distance moved. Downward moves stop at a - 2: with a =
// 12 and p = 8, PageDown gives position 10 and distance 2. Thumb reports distance 0 although the
// position may jump.
CActivityScrollStep ScrollActivity(ActivityScroll code, int p, int a, int thumb)
{
    switch (code) {
    case ActivityScroll::LineUp: return p > 0 ? CActivityScrollStep{p - 1, -1} : CActivityScrollStep{p, 0};
    case ActivityScroll::LineDown: return p + 2 < a ? CActivityScrollStep{p + 1, 1} : CActivityScrollStep{p, 0};
    case ActivityScroll::PageUp: return {std::max(p - 3, 0), -std::min(3, p)};
    case ActivityScroll::PageDown:
        if (p + 5 <= a)
            return {p + 3, 3};
        return {a - 2, a - p - 2};
    case ActivityScroll::Thumb: return {thumb, 0};
    case ActivityScroll::Other: break;
    }
    return {p, 0};
}

void ActivityThumbMonth(int currentMonth, int currentYear, int a, int thumb, int grid, int& month, int& year)
{
    // Normalised fully, so that a year and more back lands on its own year.
    const int index = currentYear * 12 + (currentMonth - 1) - a + thumb + 2 - grid;
    year = index / 12;
    month = index % 12 + 1;
}
