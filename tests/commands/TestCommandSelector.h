#pragma once
// The selector of the command tests: the selected lines are a vector the test fills, and what
// the commands asked of it is recorded. Its fixtures install it for each test.

#include <vector>

#include "commands/CommandsHost.h"
#include "commands/DeleteCommands.h"
#include "support/ScopedHost.h"

class CTestCommandSelector : public ICommandSelector
{
public:
    std::vector<CElementData*> GetSelectedItems() override { return selected; }
    bool IsEditingInPlace() override { return editing; }
    void EndEdit() override { ++endEdits; }
    void BeginEdit() override { ++beginEdits; }
    void ClearSelection() override { selected.clear(); }
    void RemoveFromSelection(CElementData* item) override { std::erase(selected, item); }
    void DeleteSelection(int mode) override
    {
        deleteModes.push_back(mode);
        DeleteItemsSilently(selected, mode);
        selected.clear();
    }
    bool CopySelection(int) override { return false; }
    bool CutSelection(int) override { return false; }
    void BeginCaptionEdit(CElementData* item) override { captionEdits.push_back(item); }

    std::vector<CElementData*> selected;
    bool editing = false;
    int endEdits = 0;
    int beginEdits = 0;
    std::vector<int> deleteModes;
    std::vector<CElementData*> captionEdits;
};

// A test selector installed for a scope.
struct CInstalledTestSelector {
    CTestCommandSelector selector;
    CScopedHost<ICommandSelector> scope{CommandsHost().selector, &selector};
};
