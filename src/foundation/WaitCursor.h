#pragma once
// The status line, the status progress bar and the nestable wait cursor. User-interface
// thread only; without a main status bar everything does nothing.

#include <cstdint>
#include <string>
#include <vector>

void SetStatusText(const std::string& text);
// Puts back the text of the innermost wait cursor, or "Ready" without one.
void RestoreStatusText();
void HideStatusPane(int paneId);
void ShowStatusPane(int paneId);

void BeginStatusProgress(uint32_t totalUnits);
void StepStatusProgress(uint32_t units);
void EndStatusProgress();

extern bool StatusProgressActive;
extern uint32_t StatusProgressUnitsPerStep;
extern uint32_t StatusProgressNextThreshold;
extern uint32_t StatusProgressUnitsDone;
extern int32_t StatusProgressSteps;
extern int32_t WaitCursorDepth;
extern std::vector<std::string> WaitTextStack;

class COurWaitCursor
{
public:
    explicit COurWaitCursor(const std::string& text = std::string(), uint32_t delayMs = 0, uint32_t progressTotal = 0);
    ~COurWaitCursor();
    COurWaitCursor(const COurWaitCursor&) = delete;
    COurWaitCursor& operator=(const COurWaitCursor&) = delete;

    bool CheckDelay();
    void SetText(const std::string& text);
    void End();
    bool IsActive() const { return m_active; }

private:
    void Activate();

    bool m_active = false;
    uint32_t m_startTime = 0;
    uint32_t m_delay = 0;
    std::string m_text;
};
