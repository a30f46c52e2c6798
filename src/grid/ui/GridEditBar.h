#pragma once
// The grid's edit bar: the current cell's text with its formatting above the grid; a click
// edits it in a temporary field of the cell's kind laid into the bar. Enter stores the text into
// the current cell, Esc drops it; what is typed there shows in the cell's in-place editor too.
// The splitter under it sets its height, shared by every grid while the program runs.

#include <memory>
#include <string>

#include <wx/window.h>

class CElementData;
class CFieldData;
class CSTGridView;

class CGridEditBar : public wxWindow
{
public:
    CGridEditBar(wxWindow* parent, CSTGridView* grid);
    void AttachGrid(CSTGridView* grid) { m_grid = grid; }
    ~CGridEditBar() override;

    // The bar shows a cell's text (with its in-text commands) and kind (FK_; 0 for none).
    void SetCellText(const std::string& text, int kind);
    // The text shown changes (the in-place editor was typed into); the last text stays.
    void SetText(const std::string& text);
    const std::string& GetShownText() const { return m_text; }
    // The bar field's text; false when the bar is not being edited.
    bool GetEditedText(std::string& out) const;
    // Whether the bar field's text differs from the text the bar was last given.
    bool IsTextChanged() const;
    bool IsEditing() const { return m_field != nullptr; }
    // Starts editing in the bar (as a click on it does); false when the cell's kind is not
    // edited there or the database may not be edited.
    bool StartEditing();
    // Ends editing: with commit the text goes into the current cell.
    void EndEditing(bool commit);
    wxWindow* GetFieldWindow() const { return m_fieldWindow; }

    // The height of the bar in every grid (0: closed).
    static int GetSharedHeight();
    static void SetSharedHeight(int height);

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnFieldKey(wxKeyEvent& event);
    void Discard();

    CSTGridView* m_grid;
    std::unique_ptr<CElementData> m_field;
    wxWindow* m_fieldWindow = nullptr;
    std::string m_lastText;
    std::string m_text;
    int m_kind = 0;
};

// The 3-pixel bar between the edit bar and the grid; dragging it moves the edit bar's bottom.
class CGridSplitter : public wxWindow
{
public:
    explicit CGridSplitter(wxWindow* parent);

private:
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    int m_grabY = -1;
};
