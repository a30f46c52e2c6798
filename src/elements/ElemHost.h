#pragma once
// What the element model asks of the application, the selector, the views and the data files.
// Those subsystems register their implementation at start-up; until then the defaults give the
// least behaviour (nothing to refresh, no root, no Recycle Bin, no journal).

#include <cstdint>
#include <string>

#include "elements/ElemData.h"

class IElementHost
{
public:
    virtual ~IElementHost() = default;

    // Application.
    virtual CElementData* GetRootFile() { return nullptr; }
    virtual CElementData* GetRecycleBin() { return nullptr; }
    virtual bool IsUserInterfaceThread();
    virtual void RequestFolderPaneRebuild() {}
    virtual bool IsFolderPaneRebuildDue() { return false; }
    virtual void ForgetElement(CElementData*) {} // item pointer and pending-items list
    virtual bool IsFilterModeOn() { return false; }
    virtual void SetFilterModeFlag(bool) {}
    virtual bool IsBackupConfigured() { return false; }
    virtual void ClearBackedUpFlag(CElementData* /*file*/) {}
    virtual void JournalChange(CElementData*) {}
    virtual uint32_t GetPaletteColor(int /*index*/) { return 0x00FFFFFF; }
    virtual void RecordUndo(int /*kind*/, CElementData*) {}
    virtual void DetachUndoRecords(CElementData*) {}
    // Clone follow-up: brings the other members of the element's group in line.
    virtual void MirrorClonesOf(CElementData*) {}
    virtual void Beep() {}
    virtual void ShowReadOnlyMessage(CElementData*) {}

    // Data files: the current context number of a data-file element and its context-id list.
    virtual int GetFileContextNumber(CElementData* /*file*/) { return -1; }
    virtual CElementData::CContextIDs* GetFileContextIDs(CElementData* /*file*/) { return nullptr; }
    virtual void SetFileContextIDs(CElementData* /*file*/, CElementData::CContextIDs* ids) { delete ids; }

    // Selector.
    virtual void RefreshSelectorLine(CElementData*) {}
    virtual void ForgetSelectorLine(CElementData*) {}
    virtual void LockSelectorRedraw(bool /*lock*/) {}
    virtual void RedrawSelector() {}
    virtual int FindFolderByName(const std::string&) { return -1; }

    // Views.
    virtual bool IsKnownView(CElementView*) { return false; }
    virtual void RefreshViewState(CElementView*) {}
    virtual void RedrawView(CElementView*) {}
    virtual void DestroyView(CElementData*) {}
};

// The registered host (never null). Passing null restores the defaults.
IElementHost& GetElementHost();
void SetElementHost(IElementHost* host);
