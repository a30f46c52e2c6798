#pragma once
// The stopwatch and count-down timer without its window: the running state and its value, the
// alarm's once-a-second steps, and the seven-segment display's geometry and mouse-set number.

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "dialogs/HighTime.h"

// The timer's zero point, 1 January 2000 00:00:00.
CHighResTime TimerZeroPoint();

class CTimerState
{
public:
    // The count-down length, hours, minutes and seconds of the time picker.
    void SetCountdownLength(const CHighResTimeSpan& length) { m_countdownLength = length; }
    const CHighResTimeSpan& GetCountdownLength() const { return m_countdownLength; }
    bool IsCountdown() const { return m_countdown; }
    bool IsRunning() const { return m_running; }

    // The held value plus (stopwatch) or less (count-down, not below 0) the time since the start.
    CHighResTimeSpan GetCurrentValue(const CHighResTime& now) const;
    // Hours, minutes, seconds and tenths ("00:01:02.3").
    std::string GetDisplayText(const CHighResTime& now) const;
    // Hours, minutes and seconds ("00:01:02").
    std::string GetCopyText(const CHighResTime& now) const;
    // Counting down and running with no whole second left.
    bool IsAlarmDue(const CHighResTime& now) const;

    // The held value becomes the picker's length when counting down, else 0; the start is now.
    void Reset(const CHighResTime& now);
    // Stopping holds the value reached to the second; starting a finished count-down reloads it.
    void StartStop(const CHighResTime& now);
    // A running timer is stopped, switched and started again, so it goes on from the second reached.
    void SetCountdown(bool countdown, const CHighResTime& now);

private:
    CHighResTimeSpan HeldValue() const { return m_base - TimerZeroPoint(); }

    CHighResTime m_base = TimerZeroPoint();
    CHighResTime m_start;
    CHighResTimeSpan m_countdownLength;
    bool m_running = false;
    bool m_countdown = false;
};

// The alarm's steps, at most one per calendar second; odd seconds show red and sound.
class CTimerAlarm
{
public:
    // False when a step was already taken in this second; else red tells the odd second.
    bool Step(const CHighResTime& now, bool& red);

private:
    std::int64_t m_lastSecond = std::numeric_limits<std::int64_t>::min();
};

// ---- Seven-segment display ----------------------------------------------------------------------

// Segment bits: a (top) 0x80, b 0x40, c 0x20, d 0x10, e 0x08, f 0x04, g (middle) 0x02.
constexpr int kCounterPoint = 0x100;
constexpr int kCounterColon = 0x101;
constexpr int kCounterAllSegments = 0xFE;

// The segments of a character: digits and "-", the point and the colon; 0 for anything else.
int CounterCharacterCode(char character);

struct CCounterMetrics
{
    int thickness = 1;
    int length = 1;
};

// From the client height at the first painting, less the bar (bar height - 2) when it is shown.
CCounterMetrics ComputeCounterMetrics(int clientHeight, bool showBar, int barHeight);

struct CCounterLine
{
    int x1, y1, x2, y2;
    bool operator==(const CCounterLine&) const = default;
};

// Where each character of the text starts.
std::vector<int> CounterCharacterPositions(const std::string& text, const CCounterMetrics& metrics);
// The lines of a character code (segments, point or colon) starting at x.
std::vector<CCounterLine> CounterLines(int code, int x, const CCounterMetrics& metrics);
// The text padded with blanks on the left to the minimum width.
std::string PadCounterText(const std::string& text, int minimumWidth);

// The number the mouse changes: drags by their horizontal movement (a hundredth of it with the
// right button), clicks without movement by one step (0.01 in decimal mode), kept in the limits.
struct CCounterNumber
{
    float minimum = 0.0f;
    float maximum = 100.0f;
    double number = 0.0;
    bool decimal = false;

    void Drag(int dx, bool rightButton);
    void Click(bool rightButton);
};
