#pragma once
// Window tests of item views: the root answer of the application, the view of an item, and a
// mouse drag made of real X input with the events handled between its steps.

#include <string>

#include <wx/window.h>

#include "elements/ElementsHost.h"
#include "topics/CollData.h"
#include "support/WxTestLoop.h"
#include "views/ui/ElemView.h"
#include "support/ElementHosts.h"

class RootHost : public IElementHost
{
public:
    CTestRootFile root;
};

// Saves a picture of the whole display as PNG; false when it could not.
bool SaveScreenPng(const std::string& path);

// An expanded topic with a window of its own at the rectangle (when nested windows are on), its
// caption on top.
inline CCollectionData* FramedTopic(const std::string& caption, RECT rect)
{
    auto* topic = new CCollectionData;
    topic->SetLayoutFlagsRaw(LayoutFlag::RectPlaced);
    topic->SetCaption(caption);
    topic->SetCaptionPosition(1);
    topic->SetRectRaw(rect);
    topic->SetExpanded(true);
    return topic;
}

inline CElementView* ViewOf(CElementData* e) { return static_cast<CElementView*>(e->GetView()); }

// Presses the left button at a point of the window, moves the pointer by steps and releases
// it, letting the window handle its events between the steps as it would while a person drags.
inline bool Drag(wxWindow* window, wxPoint from, wxPoint by)
{
    const wxPoint start = window->ClientToScreen(from);
    const auto at = [](wxPoint p) { return std::to_string(p.x) + " " + std::to_string(p.y); };
    if (!XDoTool("mousemove " + at(start)))
        return false;
    RunEventsFor(100);
    if (!XDoTool("mousedown 1"))
        return false;
    RunEventsFor(100);
    for (int i = 1; i <= 4; ++i) {
        if (!XDoTool("mousemove " + at(start + wxPoint(by.x * i / 4, by.y * i / 4))))
            return false;
        RunEventsFor(60);
    }
    const bool released = XDoTool("mouseup 1");
    RunEventsFor(100);
    return released;
}
