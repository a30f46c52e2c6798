#pragma once
// The time-step commands of a calendar's window: a task's start and end moved by 300 seconds.

class CTask;

constexpr long kTaskTimeStep = 300;

enum TaskStep : int {
    kStepIncreaseTime = 131,     // start and end later
    kStepDecreaseTime = 135,     // start and end earlier
    kStepIncreaseDuration = 138, // end later
    kStepDecreaseDuration = 139, // end earlier, while longer than a step
    kStepShortenFromStart = -1,  // start later, while longer than a step
    kStepExtendStart = -2,       // start earlier
};

// The trace text of a step command; empty for the two without one.
const char* TaskStepTraceText(int step);
// Changes the task's stored times by the step; false when the step leaves it alone (ticklers,
// placeholders, a step that would make it a step long or shorter).
bool ApplyTaskStep(CTask& task, int step);
