#pragma once
// CColView: the rich-text window of a database column, editing the column's current cell, with
// the column's own answers to the sort and conversion commands.

#include "platform/HostSlot.h"
#include "views/ui/ElemView.h"

class CColumnData;
class wxEvtHandler;

class CColView : public CDocElementView
{
public:
    ~CColView() override;
    CColumnData* GetColumn() const;
    // Whether the command is enabled in this window (the column's sort and conversion commands).
    bool IsColumnCommandEnabled(int command) const;

protected:
    wxWindow* CreateClientWindow() override;

private:
    // Sits in front of the editor, which would otherwise answer the sort command itself.
    wxEvtHandler* m_commands = nullptr;
};

// The window of a column whose current cell holds a picture, made by the images' window code.
class IColumnImageViews
{
public:
    virtual ~IColumnImageViews() = default;
    // MUST: a new view of the column's current image cell (its window not yet made).
    virtual CElementView* NewImageCellView(CColumnData& column) = 0;
};

CHostSlot<IColumnImageViews>& ColumnImageViews();

// Gives columns their window class by the kind of their current cell.
void RegisterColumnViews();
