#pragma once
// The presentation: the notes, databases and images below the current topic are shown one after
// another, each in its own window, stepped by the user or by the presentation timer.

#include <functional>
#include <vector>

#include "elements/ElemData.h"

struct CAppSettings;

// A note-like item, a database or an image.
bool IsDocDatabaseOrImage(CElementData* item);

// The values of the start dialog.
struct CPresentationOptions {
    bool automatic = false;
    int timeout = 10; // seconds
    bool cycle = false;
};

class CPresentation
{
public:
    explicit CPresentation(CAppSettings& settings);

    bool IsRunning() const { return m_running; }
    bool IsPresentationAutomatic() const;
    int GetPresentationTimeout() const;
    bool IsPresentationPaused() const { return m_paused; }
    void TogglePause() { m_paused = !m_paused; }

    // Clears the pause, asks through ask (filled from the state; false for Cancel) and takes the
    // answers over; answers false after Cancel.
    bool AskPresentationOptions(const std::function<bool(CPresentationOptions&)>& ask);
    // Collects from the active item: a topic open in the selector from its first child, any
    // other item with its siblings after it. True when something was collected.
    bool PreparePresentation(CElementData* active);
    // Appends item when it is presentable, and walks a topic from its child start (-1 for the
    // first), depth first.
    void CollectPresentationItems(CElementData* item, int start);
    // Steps forward or back (around when cycling); answers the item at the new place, null when
    // it is gone or nothing was collected.
    CElementData* NextPresentationItem(bool forward);
    bool CanGoNext() const;
    bool CanGoPrevious() const;
    // Unpins every collected item shown as a pin-up.
    void UnpinPresentationItems();
    // On start the two pin-up options are saved and switched off; on stop they come back and
    // every collected item gets back the frame it had when it was collected.
    void SetPresentationRunning(bool on);

    int GetCurrentIndex() const { return m_current; }
    std::vector<CElementData*> GetItems() const;

private:
    CAppSettings& m_settings;
    bool m_paused = false;
    bool m_running = false;
    std::vector<CElementRef> m_items;
    std::vector<RECT> m_frames;
    int m_current = -1;
    int m_savedTaskbarPinups = 0;
    int m_savedSecondPinupOption = 1;
};

// The program's one presentation, on theAppSettings.
CPresentation& GetPresentation();
