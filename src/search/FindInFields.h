#pragma once
// Find Next inside the fields that a topic kind shows in its own window (deliveries, group
// deliveries, e-mail filters): the kind lists its searchable texts with the controls that show
// them, and the find goes through them from the control that has the focus.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/HostSlot.h"

class CCollectionData;
class CSearchKey;

// One searchable text of a topic's window.
struct CFindNextItem {
    std::string text;
    uint32_t control = 0; // the control that shows it
    bool caret = false;   // an edit or combo box whose caret can be placed
};
using CFindNextInfo = std::vector<CFindNextItem>;
// Fills the list with the topic's texts; false when the topic lists none.
using FindNextFieldsGetter = std::function<bool(CFindNextInfo& fields)>;

// The open window of a topic as the find uses it, answered by the item views.
class IFindFieldsWindow
{
public:
    virtual ~IFindFieldsWindow() = default;
    // MAY: the values typed into the controls go into the item first. Default: nothing.
    virtual void TakeTypedValues() {}
    // MAY: the control with the keyboard focus, 0 for none. Default: none.
    virtual uint32_t GetFocusedControl() { return 0; }
    // MAY: where the selection of a caret control starts (a combo box: its edit part). Default: 0.
    virtual int32_t GetSelectionStart(uint32_t /*control*/) { return 0; }
    // MAY: the control takes the keyboard focus. Default: nothing.
    virtual void FocusControl(uint32_t /*control*/) {}
    // MAY: a caret control gets an empty selection at position, scrolled into view. Default: nothing.
    virtual void SetCaret(uint32_t /*control*/, int32_t /*position*/) {}
    // MAY: another control shows the hit at position of its text; false when it cannot (then the
    // control gets a click at its centre). Default: false.
    virtual bool ShowHit(uint32_t /*control*/, int32_t /*position*/) { return false; }
    // MAY: a click at the centre of the control. Default: nothing.
    virtual void ClickControlCentre(uint32_t /*control*/) {}
};

class IFindFieldsWindows
{
public:
    virtual ~IFindFieldsWindows() = default;
    // MAY: whether the active pane of the main window is the item's view (not the Selector).
    // Default: the Selector is (false).
    virtual bool IsElementViewActive() { return false; }
    // MAY: the open window of the topic, null when none is open. Default: none.
    virtual IFindFieldsWindow* GetFieldsWindow(CCollectionData& /*topic*/) { return nullptr; }
};

struct CFindFieldsHost {
    CHostSlot<IFindFieldsWindows> windows{"search: find in fields windows"};
};
CFindFieldsHost& FindFieldsHost();

// The topic's find-next over its fields with the current find key: true when the find was
// handled here (a hit shown, or the end passed once, which raises theFindPassedEnd); false when
// it goes on to the following items (also when no window of the topic can show the hit).
bool FindNextInFields(CCollectionData& topic, const FindNextFieldsGetter& getFields, CSearchKey& key);
// Forgets the last attempt without a hit (a new find starts afresh).
void ResetFindInFields();
