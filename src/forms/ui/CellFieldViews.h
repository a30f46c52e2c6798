#pragma once
// The windows of check-box and list fields: one check box, or one owner-drawn drop-down list
// drawn in the field's font and colour, over the whole client area of the item frame.

#include <wx/checkbox.h>
#include <wx/odcombo.h>
#include <wx/panel.h>

#include "views/ui/ElemView.h"

class CCellProperty;
class CCheckBoxField;
class CComboBoxField;

constexpr int kCellFieldControlId = 7070;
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
    CCheckBoxField* GetField() const;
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
};

class CKVStyleComboBox : public wxOwnerDrawnComboBox
{
public:
    CKVStyleComboBox(wxWindow* parent, CComboBoxField* field);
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
    CComboBoxField* m_field;
};

class CComboBoxFieldView : public CElementView
{
public:
    CComboBoxField* GetField() const;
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
    void OnComboKey(wxKeyEvent& event);

    CKVStyleComboBox* m_combo = nullptr;
};

// Gives check-box and list fields their views.
void RegisterCellFieldViews();
