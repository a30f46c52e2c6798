#pragma once
// The selector's keys: what each key does to the current line, the current caption column, the
// multi-selection and the tree, and which main-window command it sends. Keys the table leaves
// to the list engine (plain line moves) are answered as not handled. The window side supplies
// the commands, the caption edit and the engine's moves through ISelectorKeyHost.

#include <cstdint>

#include "foundation/CommandIds.h"

class CCollectionData;
class CElementData;
class CSelectorLines;

struct CSelectorKey {
    unsigned vk = 0;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

class ISelectorKeyHost
{
public:
    virtual ~ISelectorKeyHost() = default;
    // A main-window command, run at once.
    virtual void SendCommand(int command) = 0;
    // Begins caption editing of the active item.
    virtual void BeginCaptionEdit() = 0;
    // Opens the main window's Insert menu.
    virtual void OpenInsertMenu() {}
    // The selector's width mode is off: Enter goes to the item's view.
    virtual bool IsSelectorOff() { return false; }
    virtual bool IsDragging() { return false; }
    virtual void CancelDrag() {}
    // The current line's rectangle needs painting again.
    virtual void RefreshCurrentLine() {}
};

// Commands the selector's keys send.
namespace SelectorKeyCommand {
constexpr int Promote = 104;
constexpr int Demote = 105;
constexpr int FilterOffKeepSelected = 724;
constexpr int FilterOffKeepCurrent = 725;
constexpr int FilterOn = 726;
constexpr int PlaceToTop = 728;
constexpr int PlaceToBottom = 729;
constexpr int Hoist = 730;
constexpr int Lower = 731;
constexpr int FilterForward = 732;
constexpr int FilterBack = 733;
constexpr int DeleteSelection = ID_DELETE_SELECTION;
constexpr int FieldRecordView = 827;
constexpr int InsertRecord = 810;
constexpr int InsertColumn = 1347;
constexpr int MoveIntoNextTopic = 1193;
constexpr int MoveIntoPriorTopic = 1194;
} // namespace SelectorKeyCommand

// The main-window command of an Alt combination the selector translates (0 for none).
int SelectorAltKeyCommand(unsigned vk);

class CSelectorKeys
{
public:
    CSelectorKeys(CSelectorLines& lines, ISelectorKeyHost& host) : m_lines(lines), m_host(host) {}

    // True when the key was handled; false leaves it to the list engine.
    bool OnKeyDown(const CSelectorKey& key);
    // Set while a Shift move is handed to the engine: its line change extends the selection.
    bool IsShiftExtending() const { return m_shiftExtend; }
    void EndShiftExtend() { m_shiftExtend = false; }

    // The active item as the selector shows it, null when none.
    static CElementData* ActiveItem();
    // Moves the current line to the active item (the lines give it one when needed).
    void SyncToCurrent();

private:
    bool OnTab(const CSelectorKey& key, CElementData* active);
    bool OnEnter(const CSelectorKey& key, CElementData* active);
    bool OnSpace(const CSelectorKey& key, CElementData* active);
    bool OnHome(const CSelectorKey& key, CElementData* active);
    bool OnEnd(const CSelectorKey& key, CElementData* active);
    bool OnLeft(const CSelectorKey& key, CElementData* active);
    bool OnRight(const CSelectorKey& key, CElementData* active);
    bool OnLineMove(const CSelectorKey& key, CElementData* active);
    void ExtendToEnd(CElementData* active, bool towardsBottom);
    void ToggleSubtree(CCollectionData* topic);
    void MakeCurrent(CElementData* element);
    void SetColumn(int column);
    int ColumnCount(CElementData* active);

    CSelectorLines& m_lines;
    ISelectorKeyHost& m_host;
    bool m_shiftExtend = false;
};
