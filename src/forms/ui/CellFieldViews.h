#pragma once
// The windows of check-box and list fields, and of the list and check-box cells of a database
// column: one check box, or one owner-drawn drop-down list drawn in the cell's font and colour,
// over the whole client area of the item frame.

#include <wx/checkbox.h>
#include <wx/odcombo.h>
#include <wx/panel.h>

#include <memory>

#include "foundation/ui/ToolTipListBox.h"
#include "views/ui/ElemView.h"

class CCellProperty;
class CCheckBoxField;
class CComboBoxField;

// The cell a list or check-box window shows when its element is not a field of that kind: the
// owner of the window supplies it (a database column's current cell).
class ICellWindowSource
{
public:
    virtual ~ICellWindowSource() = default;
    // The cell shown now; null when none resolves.
    virtual CCellProperty* GetCell() = 0;
    // The list starts with an empty entry; the chosen index is then one less than the entry.
    virtual bool HasEmptyFirstEntry() = 0;
    // Whether the user may change the value.
    virtual bool MayChange() = 0;
    // The user's choice: a list index (-1 for none) or a check mark.
    virtual void ChooseListIndex(int index) = 0;
    virtual void ChooseCheck(bool checked) = 0;
};
// The dropped list shows this many entries before it scrolls.
constexpr int kDroppedListLines = 12;

// The format bar's font boxes (1510, 1511) and colour command (1526) on the cell of a field in
// edit mode; the boxes show the cell's font. Bound to the window the field's view offers its
// commands to.
void BindCellFormatBar(wxWindow* target, CElementView* view, CCellProperty* (*cellOf)(CElementView*),
                       void (*repaint)(CElementView*));

// The box: keys go to the form first (Tab moves on, Esc ends editing).
class CKVCheckBox : public wxCheckBox
{
public:
    CKVCheckBox(wxWindow* parent, CCheckBoxField* field, long style);
    CCheckBoxField* GetField() const { return m_field; }

private:
    CCheckBoxField* m_field;
};

class CCheckBoxFieldView : public CElementView
{
public:
    CCheckBoxFieldView() = default;
    explicit CCheckBoxFieldView(std::unique_ptr<ICellWindowSource> source);
    CCheckBoxField* GetField() const;
    ICellWindowSource* GetSource() const { return m_source.get(); }
    // The field's cell, else the source's.
    CCellProperty* GetShownCell() const;
    CKVCheckBox* GetBox() const { return m_box; }
    void OnUpdateView(int flags) override;
    void SetViewFocus() override;
    // The box brought in line with the value.
    void ShowValue();

protected:
    wxWindow* CreateClientWindow() override;

private:
    void PlaceBox();
    void OnBoxClick(wxCommandEvent& event);
    void OnBoxLeftDown(wxMouseEvent& event);
    void OnBoxKey(wxKeyEvent& event);

    wxPanel* m_panel = nullptr;
    CKVCheckBox* m_box = nullptr;
    std::unique_ptr<ICellWindowSource> m_source;
};

class CKVStyleComboBox : public CTooltipComboBox
{
public:
    CKVStyleComboBox(wxWindow* parent, CComboBoxField* field, ICellWindowSource* source = nullptr);
    CComboBoxField* GetField() const { return m_field; }
    // The height of one entry in the field's font.
    wxCoord MeasureEntry() const { return OnMeasureItem(0); }
    // Above and below the entries of the dropped list.
    int GetPopupBorder() const { return 1; }

protected:
    void OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const override;
    wxCoord OnMeasureItem(size_t item) const override;

private:
    wxFont FieldFont() const;
    const CCellProperty* Cell() const;
    CComboBoxField* m_field;
    ICellWindowSource* m_source;
};

class CComboBoxFieldView : public CElementView
{
public:
    CComboBoxFieldView() = default;
    explicit CComboBoxFieldView(std::unique_ptr<ICellWindowSource> source);
    CComboBoxField* GetField() const;
    ICellWindowSource* GetSource() const { return m_source.get(); }
    CCellProperty* GetShownCell() const;
    CKVStyleComboBox* GetCombo() const { return m_combo; }
    void OnUpdateView(int flags) override;
    void SetViewFocus() override;
    // The entries again from the field's values (after the values editor), then ShowValue.
    void FillList();
    // Selects the chosen entry (shifted by the empty first entry).
    void ShowValue();
    // At least two layout units high, the client as high as the box; the dropped list 12 lines
    // of the field's font.
    void FitToCombo();

protected:
    wxWindow* CreateClientWindow() override;

private:
    void OnSelect(wxCommandEvent& event);
    void OnComboLeftDown(wxMouseEvent& event);
    void OnComboKey(wxCommandEvent& offer);

    // The source's cell follows the current record: checked when the program is idle.
    void FollowSource();

    CKVStyleComboBox* m_combo = nullptr;
    std::unique_ptr<ICellWindowSource> m_source;
    const CCellProperty* m_shownCell = nullptr;
};

// Gives check-box and list fields their views.
void RegisterCellFieldViews();
