#pragma once
// The order in which a command and its enabling update are offered to the windows and items
// that may handle it. The same order serves both, so a view that handles a command also decides
// whether it is enabled.

class CElementData;

// One place a command can be offered to; answers whether it handled the command (for an update:
// whether it decided the enabled state).
class ICommandTarget
{
public:
    virtual ~ICommandTarget() = default;
    virtual bool RouteCommand(int command, bool execute) = 0;
};

// What the routing finds at the moment of one command. A null target is a step with nobody
// to ask.
struct CCommandRoute
{
    ICommandTarget* contextView = nullptr;  // the view of the item whose context menu was opened
    ICommandTarget* focus = nullptr;        // the focused window unless it is the main window or a dialog
    bool acceptingCommands = true;          // the start-up has finished and closing has not begun
    bool hasCurrentItem = true;
    ICommandTarget* currentView = nullptr;  // the current item's view, or its parent's
    ICommandTarget* frame = nullptr;        // the main window's own handlers, then the application's
};

enum class RouteOutcome {
    NotHandled,
    Handled,
    Swallowed,       // taken as handled before the start-up ended or after closing began
    NoCurrentItem,   // not handled; the root is to become the current item
};

struct CRouteResult
{
    RouteOutcome outcome = RouteOutcome::NotHandled;
    ICommandTarget* handledBy = nullptr;
    bool clearContextElement = false;
};

CRouteResult RouteCommand(const CCommandRoute& route, int command, bool execute);

// The item whose context menu was opened last; commands go to its view first while it is set.
void SetContextElement(CElementData* element);
CElementData* GetContextElement();
