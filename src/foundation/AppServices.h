#pragma once
// What the foundation asks of the application: posting a queued action to the user-interface
// thread, the e-mail progress windows, today's date, the active item's text for keywords and the
// toolbar pictures that follow a state, and the answers the user asked not to be asked again.
// The application installs the real one at start-up (FoundationHost().appServices); the defaults
// work without a main window.

#include <cstdint>
#include <string>

class CCalDate;
class CQueuedAction;
struct KeywordSource;

class IAppServicesHost
{
public:
    virtual ~IAppServicesHost() = default;

    // MAY: runs the action on the user-interface thread and deletes it; the host owns it from
    // here on. False when it cannot be posted (the caller then deletes it). By default it posts
    // through the user-interface poster (at once without one).
    virtual bool PostAction(CQueuedAction* action);
    // MAY: a click on a worker's progress pane shows the e-mail progress windows; by default nothing.
    virtual void ShowMailProgress() {}
    // MAY: the calendar's today; by default the local date now.
    virtual CCalDate GetToday();
    // MAY: the palette index (0-15) of a row of the program's colour set, 16 and above for the
    // row's system colour; by default 16.
    virtual int GetColorSlotIndex(int /*row*/) { return 16; }
    // MAY: the active item's caption and plain text; false when there is none (the default).
    virtual bool GetKeywordSource(KeywordSource& /*out*/) { return false; }
    // MAY: the command's picture in the main toolbar's button table and on its toolbars; by
    // default nothing.
    virtual void SetToolbarButtonImage(std::uint32_t /*command*/, int /*image*/) {}
    // MAY: the answer kept in the settings under a question's "don't ask again" key; false when
    // none is kept (the default).
    virtual bool GetKeptAnswer(const std::string& /*key*/, int& /*answer*/) { return false; }
    // MAY: keeps the answer under the key in the settings; by default nothing.
    virtual void KeepAnswer(const std::string& /*key*/, int /*answer*/) {}
};
