/*
 * Applies a time-step command by moving copies of the task's start, end or both and writing them
 * back once at the end, so a refused step leaves the task untouched.
 */
#include "calendar_views/TaskSteps.h"

#include "calendar/CalDataTask.h"

const char* TaskStepTraceText(int step)
{
    switch (step) {
    case kStepIncreaseTime: return "Increase calendar's task time";
    case kStepDecreaseTime: return "Decrease calendar's task time";
    case kStepIncreaseDuration: return "Increase calendar's task duration";
    case kStepDecreaseDuration: return "Decrease calendar's task duration";
    default: return "";
    }
}

bool ApplyTaskStep(CTask& task, int step)
{
    if (task.IsTickler() || task.IsEmpty())
        return false;
    CTime start = task.GetStart();
    CTime end = task.GetEnd();
    const long length = long(end - start);
    switch (step) {
    case kStepIncreaseTime:
        start = start + kTaskTimeStep;
        end = end + kTaskTimeStep;
        break;
    case kStepDecreaseTime:
        start = start + -kTaskTimeStep;
        end = end + -kTaskTimeStep;
        break;
    case kStepIncreaseDuration: end = end + kTaskTimeStep; break;
    case kStepDecreaseDuration:
        // A task of exactly 300 seconds is refused as well, since the step would leave it with no
        // length. One of 600 seconds passes and comes out at 300.
        if (length <= kTaskTimeStep)
            return false;
        end = end + -kTaskTimeStep;
        break;
    case kStepShortenFromStart:
        if (length <= kTaskTimeStep)
            return false;
        start = start + kTaskTimeStep;
        break;
    case kStepExtendStart: start = start + -kTaskTimeStep; break;
    default: return false;
    }
    // Both times go in together, even when the step moved just one of them.
    task.SetTimes(start, end);
    return true;
}
