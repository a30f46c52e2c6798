#include "foundation/WaitCursor.h"

#include "foundation/AppUtil.h"
#include "foundation/FoundationHost.h"
#include "foundation/StatusBarHooks.h"

#include <algorithm>
#include <chrono>

// User-interface thread only: the wait cursor, its texts and the main progress bar.
bool StatusProgressActive = false;
uint32_t StatusProgressUnitsPerStep = 0;
uint32_t StatusProgressNextThreshold = 0;
uint32_t StatusProgressUnitsDone = 0;
int32_t StatusProgressSteps = 0;
int32_t WaitCursorDepth = 0;
std::vector<std::string> WaitTextStack;

namespace {

int g_progressPos = 0;  // percent shown by the main progress bar
int g_progressStep = 1; // percent per step

uint32_t TickCount()
{
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void ShowStatusLine(IMainStatusBar& bar, const std::string& text)
{
    bar.SetPaneText(0, text);
    bar.RedrawNow();
}

} // namespace

void SetStatusText(const std::string& text)
{
    ShowStatusLine(FoundationHost().statusBar.Get(), text);
}

void RestoreStatusText()
{
    if (!FoundationHost().statusBar.IsAnswered())
        return;
    ShowStatusLine(FoundationHost().statusBar.Get(), WaitCursorDepth > 0 && !WaitTextStack.empty() ? WaitTextStack.back() : "Ready");
}

void HideStatusPane(int paneId)
{
    if (!FoundationHost().statusBar.IsAnswered()) {
        ASSERT_FAILED();
        return;
    }
    FoundationHost().statusBar.Get().SetPaneVisible(paneId, false);
}

void ShowStatusPane(int paneId)
{
    if (!FoundationHost().statusBar.IsAnswered()) {
        ASSERT_FAILED();
        return;
    }
    FoundationHost().statusBar.Get().SetPaneVisible(paneId, true);
}

void BeginStatusProgress(uint32_t totalUnits)
{
    IMainStatusBar& bar = FoundationHost().statusBar.Get();
    if (!FoundationHost().statusBar.IsAnswered() || bar.HasMainProgress())
        return;
    totalUnits = std::max<uint32_t>(1, totalUnits);
    bar.CreateMainProgress();
    g_progressPos = 0;
    g_progressStep = 1;
    bar.SetMainProgressPos(0);
    StatusProgressUnitsPerStep = totalUnits / 100;
    if (StatusProgressUnitsPerStep == 0) {
        g_progressStep = static_cast<int>(100 / totalUnits);
        StatusProgressUnitsPerStep = 1;
    }
    StatusProgressNextThreshold = StatusProgressUnitsPerStep;
    StatusProgressUnitsDone = 0;
    StatusProgressSteps = 0;
}

void StepStatusProgress(uint32_t units)
{
    if (units == 0) {
        ASSERT_FAILED();
        return;
    }
    if (!StatusProgressActive || StatusProgressSteps >= 99)
        return;
    IMainStatusBar& bar = FoundationHost().statusBar.Get();
    while (StatusProgressNextThreshold <= StatusProgressUnitsDone + units) {
        g_progressPos = std::min(100, g_progressPos + g_progressStep);
        if (bar.HasMainProgress())
            bar.SetMainProgressPos(g_progressPos);
        StatusProgressNextThreshold += StatusProgressUnitsPerStep;
        ++StatusProgressSteps;
    }
    StatusProgressUnitsDone += units;
}

void EndStatusProgress()
{
    IMainStatusBar& bar = FoundationHost().statusBar.Get();
    if (bar.HasMainProgress()) {
        g_progressPos = 100;
        bar.SetMainProgressPos(100);
        bar.DestroyMainProgress();
    }
    StatusProgressActive = false;
}

COurWaitCursor::COurWaitCursor(const std::string& text, uint32_t delayMs, uint32_t progressTotal) : m_text(text)
{
    if (!FoundationHost().statusBar.IsAnswered())
        return;
    if (delayMs) {
        m_delay = delayMs;
        m_startTime = TickCount();
    } else {
        Activate();
    }
    if (progressTotal) {
        StatusProgressActive = true;
        BeginStatusProgress(progressTotal);
    }
}

COurWaitCursor::~COurWaitCursor()
{
    if (StatusProgressActive)
        EndStatusProgress();
    End();
}

void COurWaitCursor::Activate()
{
    IMainStatusBar& bar = FoundationHost().statusBar.Get();
    m_active = true;
    if (WaitCursorDepth > 0)
        bar.RestoreWaitCursor();
    else
        bar.BeginWaitCursor();
    ShowStatusLine(bar, m_text);
    WaitTextStack.push_back(m_text);
    ++WaitCursorDepth;
}

void COurWaitCursor::End()
{
    if (!m_active)
        return;
    m_active = false;
    --WaitCursorDepth;
    if (WaitCursorDepth >= 0 && static_cast<size_t>(WaitCursorDepth) < WaitTextStack.size())
        WaitTextStack.erase(WaitTextStack.begin() + WaitCursorDepth);
    if (!FoundationHost().statusBar.IsAnswered())
        return;
    IMainStatusBar& bar = FoundationHost().statusBar.Get();
    if (WaitCursorDepth <= 0 || WaitTextStack.empty())
        bar.EndWaitCursor();
    RestoreStatusText();
}

void COurWaitCursor::SetText(const std::string& text)
{
    if (!FoundationHost().statusBar.IsAnswered())
        return;
    m_text = text;
    ShowStatusLine(FoundationHost().statusBar.Get(), text);
    if (m_active) {
        if (WaitTextStack.empty())
            ASSERT_FAILED();
        else
            WaitTextStack.back() = text;
    } else if (m_delay == 0) {
        if (WaitCursorDepth > 0)
            ASSERT_FAILED();
        Activate();
    }
}

bool COurWaitCursor::CheckDelay()
{
    if (m_active || m_delay == 0 || TickCount() - m_startTime < m_delay)
        return false;
    if (!FoundationHost().statusBar.IsAnswered())
        return false;
    Activate();
    return true;
}
