/*
 * Computes a stopwatch and count-down from times the caller passes in, and the geometry of a
 * seven-segment display. The timer stores no ticking value: it keeps a held value and a start
 * time, and works out the present value on request. For the display, a text is padded, its
 * characters get positions and codes, and CounterLines turns each code into lines. Nothing here
 * draws or reads the clock.
 */
#include "dialogs/Timer.h"

#include <algorithm>
#include <cmath>

// The held value is stored as a point in time measured from here, so m_base equal to this point
// means 0.
CHighResTime TimerZeroPoint()
{
    CHighTimeParts parts;
    parts.year = 2000;
    return CHighResTime::FromParts(parts);
}

// ---- Timer --------------------------------------------------------------------------------------

CHighResTimeSpan CTimerState::GetCurrentValue(const CHighResTime& now) const
{
    const CHighResTimeSpan held = HeldValue();
    if (!m_running)
        return held;
    const CHighResTimeSpan elapsed = now - m_start;
    if (!m_countdown)
        return held + elapsed;
    // Stops a count-down at 0 instead of going negative. With 10 seconds held, 4 seconds after the
    // start give 6, and 10 or more give 0.
    if (elapsed.GetStatus() == HighTimeStatus::valid && elapsed.GetValue() >= held.GetValue())
        return CHighResTimeSpan(0);
    return held - elapsed;
}

std::string CTimerState::GetDisplayText(const CHighResTime& now) const
{
    return GetCurrentValue(now).Format("%H:%M:%S.%s").substr(0, 10);
}

std::string CTimerState::GetCopyText(const CHighResTime& now) const
{
    return GetCurrentValue(now).Format("%H:%M:%S.%s").substr(0, 8);
}

bool CTimerState::IsAlarmDue(const CHighResTime& now) const
{
    // Due already in the last started second, for instance with 0.9 seconds left, and it stays due
    // until the timer is stopped, reset or switched.
    return m_countdown && m_running && GetCurrentValue(now).GetTotalSeconds() == 0;
}

// Leaves the running flag alone, so a running timer goes on at once from the new value.
void CTimerState::Reset(const CHighResTime& now)
{
    m_base = m_countdown ? TimerZeroPoint() + m_countdownLength : TimerZeroPoint();
    m_start = now;
}

void CTimerState::StartStop(const CHighResTime& now)
{
    if (m_running) {
        // Must be read while m_running is still true, since a stopped timer reports just the held
        // value.
        const CHighResTimeSpan value = GetCurrentValue(now);
        CHighResTimeSpan whole;
        // Drops the fraction: stopping at 12.7 seconds holds 12, and a later start goes on from
        // 12.
        whole.SetSpan(value.GetDays(), value.GetHours(), value.GetMinutes(), value.GetSeconds());
        m_base = TimerZeroPoint() + whole;
        m_running = false;
        return;
    }
    m_running = true;
    m_start = now;
    // A count-down with nothing held would be due immediately, so the set length is loaded first.
    // If that length is 0, it is due right after the start.
    if (m_countdown && HeldValue().GetValue() <= 0)
        Reset(now);
}

void CTimerState::SetCountdown(bool countdown, const CHighResTime& now)
{
    const bool wasRunning = m_running;
    // The stop has to come before the mode changes, because the value reached depends on the old
    // direction. A stopwatch at 12.7 seconds goes on as a count-down from 12.
    if (wasRunning)
        StartStop(now);
    m_countdown = countdown;
    if (wasRunning)
        StartStop(now);
}

bool CTimerAlarm::Step(const CHighResTime& now, bool& red)
{
    const std::int64_t second = now.GetValue() / kHighTimeUnitsPerSecond;
    // The test is for a different second, not a later one, so a clock set back also gives a step.
    // On false, red is left unchanged.
    if (second == m_lastSecond)
        return false;
    m_lastSecond = second;
    red = second % 2 != 0;
    return true;
}

// ---- Seven-segment display ----------------------------------------------------------------------

int CounterCharacterCode(char character)
{
    static constexpr int kDigits[] = {0xFC, 0x60, 0xDA, 0xF2, 0x66, 0xB6, 0xBE, 0xE0, 0xFE, 0xF6};
    if (character >= '0' && character <= '9')
        return kDigits[character - '0'];
    switch (character) {
    case '-': return 0x02;
    // The point and colon codes lie above the eight bits of a segment mask, so they can't be
    // mistaken for a digit.
    case '.': return kCounterPoint;
    case ':': return kCounterColon;
    default: return 0;
    }
}

CCounterMetrics ComputeCounterMetrics(int clientHeight, bool showBar, int barHeight)
{
    // With a height of 100 and a bar of 20, 82 remain: thickness 4 and length 28. The lower limit
    // of 1 keeps lines visible in a tiny window.
    const int height = showBar ? clientHeight - (barHeight - 2) : clientHeight;
    CCounterMetrics metrics;
    metrics.thickness = std::max(1, static_cast<int>(0.06 * height));
    metrics.length = std::max(1, static_cast<int>(0.35 * height));
    return metrics;
}

std::vector<int> CounterCharacterPositions(const std::string& text, const CCounterMetrics& metrics)
{
    const int t = metrics.thickness;
    const int l = metrics.length;
    std::vector<int> positions;
    int x = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The step depends on both neighbours, as a colon is narrower than a digit. With thickness
        // 4 and length 28, "1:2" starts at 0, 32 and 61, while two digits are 44 apart.
        if (i > 0) {
            if (text[i] == ':')
                x += t + l;
            else if (text[i - 1] == ':')
                x += l + 1;
            else
                x += l + 4 * t;
        }
        positions.push_back(x);
    }
    return positions;
}

std::vector<CCounterLine> CounterLines(int code, int x, const CCounterMetrics& metrics)
{
    const int t = metrics.thickness;
    const int l = metrics.length;
    if (code == kCounterColon)
        return {{x + 4 * t, l, x + l / 2 + 2 * t, l}, {x + 4 * t, 2 * l + t, x + l / 2 + 2 * t, 2 * l + t}};
    if (code == kCounterPoint)
        return {{x + 2 * t, 2 * l + 4 * t, x + l / 2, 2 * l + 4 * t}};
    const CCounterLine segments[] = {
        {x + 2 * t, t, x + l, t},                         // a
        {x + t + l, 2 * t, x + t + l, l + 2 * t},         // b
        {x + t + l, l + 4 * t, x + t + l, 2 * l + 3 * t}, // c
        {x + 2 * t, 2 * l + 4 * t, x + l, 2 * l + 4 * t}, // d
        {x + t, l + 4 * t, x + t, 2 * l + 3 * t},         // e
        {x + t, 2 * t, x + t, l + 2 * t},                 // f
        {x + 2 * t, l + 3 * t, x + l, l + 3 * t},         // g
    };
    std::vector<CCounterLine> lines;
    // The table order must match the bits: 0x80 picks the first entry, a, and 0x02 the seventh, g.
    for (int segment = 0; segment < 7; ++segment)
        if (code & (0x80 >> segment))
            lines.push_back(segments[segment]);
    return lines;
}

std::string PadCounterText(const std::string& text, int minimumWidth)
{
    // A text that is already wide enough is returned whole, never cut, and the subtraction below
    // can't wrap around. "12" with width 5 gets three blanks.
    if (minimumWidth <= 0 || static_cast<int>(text.size()) >= minimumWidth)
        return text;
    return std::string(static_cast<std::size_t>(minimumWidth) - text.size(), ' ') + text;
}

void CCounterNumber::Drag(int dx, bool rightButton)
{
    // std::clamp requires minimum not to exceed maximum. The right button gives the fine movement
    // here whatever the decimal mode: 5 pixels add 0.05.
    number = std::clamp(number + (rightButton ? 0.01 * dx : double(dx)), double(minimum), double(maximum));
}

void CCounterNumber::Click(bool rightButton)
{
    const double step = decimal ? 0.01 : 1.0;
    // The right button counts up and the left one down.
    number = std::clamp(number + (rightButton ? step : -step), double(minimum), double(maximum));
}
