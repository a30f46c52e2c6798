#include "commands/ColumnCommands.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "commands/CommandFrame.h"
#include "commands/CommandsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "foundation/UtilNumbers.h"
#include "selector/SelectorLines.h"
#include "topics/CollData.h"
#include "topics/TopicSort.h"
#include "topics/Undo.h"

namespace {

constexpr int kMaxColumns = 100;
constexpr int kUndoCaption = 112;
constexpr int kUndoSortColumn = 54;

int CurrentColumn(const CCommandScope& scope) { return scope.lines ? scope.lines->GetCurrentColumn() : 0; }

// A new empty column k: missing columns before it are appended first.
bool InsertEmptyColumn(CElementData* child, int k)
{
    std::string caption = child->GetCaption();
    int count = int(std::count(caption.begin(), caption.end(), '\t')) + 1;
    if (count < k) {
        caption.append(size_t(k - count), '\t');
        count = k;
    }
    if (k < count) {
        size_t at = 0;
        for (int tabs = 0; tabs < k; ++tabs)
            at = caption.find('\t', at) + 1;
        caption.insert(at, 1, '\t');
    } else {
        caption += '\t';
    }
    if (caption == child->GetCaption())
        return false;
    child->SetCaption(caption);
    return true;
}

bool ChangeColumn(int command, CElementData* child, int k)
{
    switch (command) {
    case ID_INSERT_COLUMN:
    case ID_ADD_COLUMN: return InsertEmptyColumn(child, k);
    case ID_DELETE_COLUMN: return child->RemoveCaptionColumn(k, true);
    case ID_CLEAR_COLUMN: return child->RemoveCaptionColumn(k, false);
    case ID_MOVE_COLUMN_RIGHT:
    case ID_MOVE_COLUMN_LEFT: return child->SwapCaptionColumns(k);
    case ID_JOIN_COLUMNS: return child->JoinCaptionColumns(k, true);
    }
    return false;
}

int UndoCodeOf(int command)
{
    switch (command) {
    case ID_INSERT_COLUMN:
    case ID_ADD_COLUMN: return 114;
    case ID_DELETE_COLUMN: return 115;
    case ID_CLEAR_COLUMN: return 116;
    case ID_MOVE_COLUMN_RIGHT:
    case ID_MOVE_COLUMN_LEFT: return 117;
    default: return 118;
    }
}

// The column the command works on, from the current column c and the widest count w.
int WorkingColumn(int command, int c, int w)
{
    switch (command) {
    case ID_INSERT_COLUMN: return c < w ? c : w - 1;
    case ID_ADD_COLUMN: return w;
    case ID_MOVE_COLUMN_LEFT: return std::min(c, w - 1) - 1;
    case ID_JOIN_COLUMNS: return c >= w ? w - 2 : c;
    default: return std::min(c, w - 1);
    }
}

int WidestColumnCount(CCollectionData* topic)
{
    int widest = 0;
    for (int i = topic->GetChildCount(1) - 1; i >= 0; --i)
        if (CElementData* child = topic->GetChild(i, 1))
            widest = std::max(widest, child->GetCaptionColumnCount());
    return widest;
}

CElementData* TopChild(CCollectionData* topic)
{
    const int count = topic->GetChildCount(1);
    return count > 0 ? topic->GetChild(count - 1, 1) : nullptr;
}

std::string TraceText(int command, CCollectionData* topic, int named)
{
    const std::string type = " \"" + topic->GetTypeName();
    CElementData* top = TopChild(topic);
    const std::string column = "\"" + (top ? top->GetCaptionColumn(named) : std::string()) + "\"";
    switch (command) {
    case ID_INSERT_COLUMN: return "Insert column into " + type;
    case ID_ADD_COLUMN: return "Add column to " + type;
    case ID_DELETE_COLUMN: return "Delete column " + column + " from " + type;
    case ID_CLEAR_COLUMN: return "Clear column " + column + " of " + type;
    case ID_MOVE_COLUMN_RIGHT: return "Move right column " + column + " of " + type;
    case ID_MOVE_COLUMN_LEFT: return "Move left column " + column + " of " + type;
    default: return "Join column " + column + " of " + type;
    }
}

// Ends the selector's in-place editing for its scope and begins it again afterwards.
class CEditPause
{
public:
    CEditPause() : m_editing(CommandsHost().selector.Get().IsEditingInPlace())
    {
        if (m_editing)
            CommandsHost().selector.Get().EndEdit();
    }
    ~CEditPause()
    {
        if (m_editing)
            CommandsHost().selector.Get().BeginEdit();
    }
    CEditPause(const CEditPause&) = delete;
    CEditPause& operator=(const CEditPause&) = delete;

private:
    bool m_editing;
};

std::string FormatSum(double sum, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, sum);
    std::string out = text;
    const char separator = GetDecimalSeparator();
    if (separator != '.')
        std::replace(out.begin(), out.end(), '.', separator);
    return out;
}

} // namespace

bool SelectorColumnTarget(CColumnTarget& target)
{
    target = {};
    if (IsItemViewActive())
        return false;
    CElementData* item = GetContextOrCurrentTarget();
    CCollectionData* topic = item ? item->GetParent() : nullptr;
    if (!topic || topic->IsReadOnlyQuick() || topic->AsRecycleBin())
        return false;
    target.item = item;
    target.topic = topic;
    target.widest = WidestColumnCount(topic);
    return true;
}

bool OnUpdateColumnCommand(const CCommandScope& scope, int command)
{
    CColumnTarget target;
    if (!SelectorColumnTarget(target))
        return false;
    const int c = CurrentColumn(scope);
    const int w = target.widest;
    switch (command) {
    case ID_INSERT_COLUMN:
    case ID_ADD_COLUMN: return w < kMaxColumns;
    case ID_DELETE_COLUMN:
    case ID_CLEAR_COLUMN: return w > 1;
    case ID_MOVE_COLUMN_LEFT: return w >= 2 && c > 0;
    case ID_MOVE_COLUMN_RIGHT: return w >= 2 && c + 1 < w;
    case ID_JOIN_COLUMNS: return c + 1 < w;
    }
    return false;
}

void OnColumnCommand(const CCommandScope& scope, int command)
{
    CColumnTarget target;
    if (!SelectorColumnTarget(target))
        return;
    CCollectionData* topic = target.topic;
    const int w = target.widest;
    const int c = CurrentColumn(scope);
    const bool inserting = command == ID_INSERT_COLUMN || command == ID_ADD_COLUMN;
    if (inserting) {
        if (w >= kMaxColumns)
            return;
        LogUserAction(TraceText(command, topic, 0).c_str());
    } else if (command != ID_DELETE_COLUMN && command != ID_CLEAR_COLUMN && w <= 1) {
        return;
    }
    if (topic->IsReadOnly(true))
        return;

    const int k = WorkingColumn(command, c, w);
    if (k < 0)
        return;
    bool failed = false;
    bool changed = false;
    {
        CSortSuspender noSorting;
        CEditPause pause;
        CRedrawLock freeze(scope.lines);
        if (!inserting)
            LogUserAction(TraceText(command, topic, std::min(c, w - 1)).c_str());
        BeginUndoStep();
        for (int i = topic->GetChildCount(1) - 1; i >= 0; --i) {
            CElementData* child = topic->GetChild(i, 1);
            if (!child)
                continue;
            if (child->IsReadOnly(true)) {
                failed = true;
                break;
            }
            CUndo* record = RecordUndo(child, UndoCodeOf(command));
            if (ChangeColumn(command, child, k))
                changed = true;
            else if (record)
                RemoveUndoRecord(record, true);
        }
        EndUndoStep();
    }
    if (failed) {
        if (changed)
            DoUndo(); // the topic is left as it was
        return;
    }
    if (scope.lines) {
        int column = k;
        if (command == ID_DELETE_COLUMN || command == ID_CLEAR_COLUMN)
            column = k >= WidestColumnCount(topic) ? k - 1 : k;
        else if (command == ID_MOVE_COLUMN_RIGHT)
            column = k + 1;
        else if (command == ID_JOIN_COLUMNS)
            column = c;
        scope.lines->SetCurrentColumn(column);
    }
    if (changed)
        ApplyAutoSort(topic, true);
}

bool OnUpdateSortColumn(const CCommandScope&)
{
    CColumnTarget target;
    return SelectorColumnTarget(target) && !(target.topic->GetTopicFlags() & CCollectionData::TF_AUTO_SORT) &&
           target.topic->GetChildCount(1) > 2;
}

void OnSortColumn(const CCommandScope& scope)
{
    CColumnTarget target;
    if (!SelectorColumnTarget(target))
        return;
    CCollectionData* topic = target.topic;
    const int k = std::max(0, std::min(CurrentColumn(scope), target.widest - 1));
    LogUserAction(("Sort column of " + topic->GetTypeName()).c_str());
    // The redo list is kept until the sort shows whether the order changed.
    ++KeepRedoCount;
    BeginUndoStep();
    CUndo* record = RecordUndo(topic, kUndoSortColumn);
    EndUndoStep();
    --KeepRedoCount;
    const int changed = topic->SortByColumn(k, true, false, true, topic->FindGridHeader());
    if (!record)
        return;
    if (changed)
        ClearRedoList();
    else
        RemoveUndoRecord(record, true);
}

bool OnUpdateSumColumn(const CCommandScope& scope)
{
    (void)scope;
    CElementData* item = GetCurrentTarget();
    CCollectionData* topic = item ? item->GetParent() : nullptr;
    if (!topic || item->IsReadOnlyQuick() || WidestColumnCount(topic) <= 1)
        return false;
    const int index = topic->IndexOf(item, 2);
    int above = 0;
    for (int i = topic->GetLastVisibleChild(2); i > index && above < 2; i = topic->GetPrevVisibleChild(i, 2))
        ++above;
    return above >= 2;
}

void OnSumColumn(const CCommandScope& scope)
{
    CElementData* item = GetCurrentTarget();
    if (!item)
        return;
    LogUserAction(("Sums column of numbers above the caret. " + item->GetTypeName()).c_str());
    if (item->IsReadOnly(true))
        return;
    CCollectionData* topic = item->GetParent();
    if (!topic || WidestColumnCount(topic) <= 1)
        return;
    const int c = CurrentColumn(scope);
    const int index = topic->IndexOf(item, 2);
    double sum = 0;
    int decimals = 0;
    int cells = 0;
    for (int i = topic->GetLastVisibleChild(2); i > index; i = topic->GetPrevVisibleChild(i, 2)) {
        CElementData* child = topic->GetChild(i, 2);
        const std::string text = child ? child->GetCaptionColumn(c) : std::string();
        if (text.empty() || !IsNumberText(text.c_str(), 5, 2))
            continue;
        int places = 0;
        const double value = ParseNumber(text, places);
        if (value == kNoNumber)
            continue;
        sum += value;
        decimals = std::max(decimals, places);
        ++cells;
    }
    if (cells < 2) {
        SafeMessageBox("There are no cells to sum!", Msg::IconInformation);
        return;
    }
    if (SafeMessageBox(FormatText("Sum %d cells?", cells), Msg::OkCancel | Msg::IconQuestion) != Msg::IdOk)
        return;
    CEditPause pause;
    CRedrawLock freeze(scope.lines);
    // A caption change like any other, so that it can be undone.
    BeginUndoStep();
    CUndo* record = RecordUndo(item, kUndoCaption);
    EndUndoStep();
    const std::string before = item->GetCaption();
    item->SetCaptionColumn(c, FormatSum(sum, decimals));
    if (item->GetCaption() == before && record)
        RemoveUndoRecord(record, true);
}
