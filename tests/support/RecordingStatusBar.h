#pragma once
// A main status bar for tests: keeps the status line, every text shown in it, the hourglass depth
// and the main progress bar.

#include <memory>
#include <string>
#include <vector>

#include "foundation/FoundationHost.h"
#include "foundation/StatusBarHooks.h"

class RecordingBar : public IMainStatusBar
{
public:
    void SetPaneText(int pane, const std::string& text) override
    {
        if (pane != 0)
            return;
        statusLine = text;
        shown.push_back(text);
    }
    void BeginWaitCursor() override { ++hourglass; }
    void EndWaitCursor() override { --hourglass; }
    bool HasMainProgress() override { return progress >= 0; }
    void CreateMainProgress() override { progress = 0; }
    void SetMainProgressPos(int percent) override { progress = percent; }
    void DestroyMainProgress() override
    {
        lastProgress = progress;
        progress = -1;
    }

    bool Showed(const std::string& text) const
    {
        for (const std::string& s : shown)
            if (s == text)
                return true;
        return false;
    }

    std::string statusLine;
    std::vector<std::string> shown;
    int hourglass = 0;
    int progress = -1;
    int lastProgress = -1;
};

// Installs a recording bar for a scope.
class CRecordingBarScope
{
public:
    CRecordingBarScope() { FoundationHost().statusBar.Install(&bar); }
    ~CRecordingBarScope() { FoundationHost().statusBar.Uninstall(); }
    CRecordingBarScope(const CRecordingBarScope&) = delete;
    CRecordingBarScope& operator=(const CRecordingBarScope&) = delete;
    RecordingBar bar;
};
