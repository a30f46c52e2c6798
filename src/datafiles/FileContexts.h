#pragma once
// Process-wide state of context switching: the capture hold (no context is captured while a
// switch runs or a file closes) and the no-loading mark (restoring a file's context neither loads
// nor closes it).

// Raises the hold for its lifetime.
class CContextCaptureHold
{
public:
    CContextCaptureHold();
    ~CContextCaptureHold();
    CContextCaptureHold(const CContextCaptureHold&) = delete;
    CContextCaptureHold& operator=(const CContextCaptureHold&) = delete;
};
bool IsContextCaptureHeld();

void SetContextNoLoading(bool on);
bool IsContextNoLoading();
