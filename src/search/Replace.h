#pragma once
// The Replace command: the option word built from the dialog's choices, the run over the active
// item or the selected items with undo snapshots in one undo step, the final message, and the
// placement of the confirmation clear of the hit.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "elements/ElemReplace.h"
#include "foundation/CommandIds.h"
#include "platform/HostSlot.h"
#include "platform/Types.h"

class CElementData;
class CSearch;
class CSettingsIniFile;

// The permission test's operation of a replace.
constexpr int kReplaceOperation = 29;
// The undo code of a replace snapshot.
constexpr int kReplaceUndoCode = 30;

// What the dialog hands the command after Start or Replace All.
struct CReplaceRequest {
    std::string key;
    std::string replacement;
    bool text = true;
    bool caption = true;
    bool wholeWords = false;
    bool smartCapitalize = false;
    bool caseSensitive = false;
    bool replaceStyles = false;
    int styleMode = 0;      // 0 set new styles, 1 add to existing, 2 clear selected
    uint32_t newStyles = 0; // FRF_STYLE_ bits
    bool replaceAll = false;
};

// The option word of the request; the replacement becomes the key for a style-only replace.
// Answers 0 when neither Text nor Caption is chosen (the command ends).
uint32_t BuildReplaceOptions(const CReplaceRequest& request, std::string& replacement);

// The final message of the command for the total (a complement already undone).
std::string ReplaceResultMessage(int total, uint32_t options);

// Where a dialog of the rectangle goes so that it leaves avoid clear, kept inside the display
// that holds the hit; the size never changes. All in screen coordinates.
POINT PlaceClearOf(const RECT& dialog, const RECT& avoid, const RECT& display);

// The confirmation's remembered top-left point ("ptTopLeft" in section "Replace").
extern POINT theAlterTopLeft;
void ExchangeReplaceSettings(CSettingsIniFile& file);

// What the run works on.
struct CReplaceTarget {
    bool selection = false;            // the Selector's multiple selection
    std::vector<CElementData*> items;  // the selected items that allow a replace
    CElementData* item = nullptr;      // without a selection: the active item
    bool itemRecordsOwnUndo = false;   // the active note with the keyboard focus in the workspace
};

// Runs the item operations over the target with the engine's hit marks; answers the total (a
// Close made it the complement) and extends options. Returns false in cancelled when the root
// question was not answered with OK.
int RunReplace(CSearch& engine, const CReplaceTarget& target, const std::string& replacement, uint32_t& options,
               int occurrences, bool& cancelled);

// The replace dialog as the command sees it: it exists from MakeReplaceDialog until it is
// destroyed after the run, so that its engine's hit marks stay for the item operations.
class IReplaceDialog
{
public:
    virtual ~IReplaceDialog() = default;
    // 1 Start, 10 Replace All, 2 Cancel.
    virtual int DoModal() = 0;
    virtual const CReplaceRequest& GetRequest() const = 0;
    virtual CSearch& GetEngine() = 0;
    virtual int GetOccurrences() const = 0;
};

class IReplaceCommandHost
{
public:
    virtual ~IReplaceCommandHost() = default;
    // MAY: a new replace dialog; by default none (the command ends).
    virtual std::unique_ptr<IReplaceDialog> MakeReplaceDialog() { return nullptr; }
    // MAY: the items of the Selector's multiple selection, top line first (none without one);
    // by default none.
    virtual std::vector<CElementData*> GetSelectedItems() { return {}; }
    // MAY: whether the keyboard focus is in the workspace; by default not.
    virtual bool IsFocusInWorkspace() { return false; }
    // MAY: the active view is redrawn; by default there is none.
    virtual void RedrawActiveView() {}
    // MAY: the main window's layout follows a changed Selector layout; by default nothing.
    virtual void RefreshLayoutIfChanged() {}
};

struct CReplaceCommandHost {
    CHostSlot<IReplaceCommandHost> command{"search: replace command"};
};

CReplaceCommandHost& ReplaceCommandHost();

// The active item, or the topic that stands for it while showing its children as a collapsed grid.
CElementData* GetReplaceTarget();

// Command 57641 and its enabling rule.
void OnEditReplace();
bool OnUpdateEditReplace();
