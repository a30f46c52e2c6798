#pragma once
// What the search engine asks of the user interface: the key poll that ends a slice of a walk
// and cuts a folder's content search short.
// Installed by the program (InstallProgramHosts); every method is a MAY.

#include "platform/HostSlot.h"
#include "search/Filter.h"

class ISearchKeyPoll
{
public:
    virtual ~ISearchKeyPoll() = default;
    // MAY: a slice of a walk begins; by default nothing is timed.
    virtual void BeginSlice() {}
    // MAY: whether the slice should end now (input is pending, or its time is used up); by
    // default a walk is never paused.
    virtual bool ShouldPause() { return false; }
    // MAY: whether Escape was pressed (a preparation walk stops); by default not.
    virtual bool IsEscapePending() { return false; }
    // MAY: whether a key press waits to be handled (a folder's content search stops for it); by
    // default none does.
    virtual bool IsKeyDownPending() { return false; }
};

class CElementData;

// What showing an applied filter does to the windows.
class ISearchFilterDisplay
{
public:
    virtual ~ISearchFilterDisplay() = default;
    // MAY: the item shown in the display pane leaves edit mode and closes its view unless it is
    // filter-marked; by default there is no such window.
    virtual void LeaveDisplayItemUnlessMarked() {}
    // MAY: the base's view becomes current; by default there is no view.
    virtual void MakeViewCurrent(CElementData* /*base*/) {}
};

struct CSearchHost {
    CHostSlot<ISearchKeyPoll> keyPoll{"search: key poll"};
    CHostSlot<ISearchFilterDisplay> filterDisplay{"search: filter display"};
    CHostSlot<IFilterConditionEditor> filterEditor{"search: filter condition editor"};
};

CSearchHost& SearchHost();
