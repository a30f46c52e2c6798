#pragma once
// "Edit Combo values" (dialog 1324): the values of a list field or list column in the program's
// list engine, edited in place, with the sort switch, the default line and the caption; and
// "Select lookup field" (dialog 1562), which picks the database column of a lookup list.

#include <functional>
#include <memory>

#include <wx/dialog.h>

#include "database/ComboValues.h"
#include "selector/ui/XListBox.h"

class wxButton;
class wxCheckBox;
class wxListBox;
class wxListCtrl;
class wxListEvent;
class wxStaticBox;
class wxTextCtrl;

class CComboList : public XListBox
{
public:
    explicit CComboList(CComboValuesEditor& editor) : m_editor(editor) {}
    // The lines hold no data of their own: the engine frees none of them.
    ~CComboList() override { ForgetLinesUnfreed(); }
    // The lines again from the editor, its selection current.
    void Rebuild();
    std::string GetDisplayLine(int line) override;
    std::string GetLineText(int line) override;
    bool SetLineText(int line, const std::string& text) override;
    void FreeLineData(void*) override {}
    bool CanSelectLine(int line) override;
    void OnLineOpened(int line) override;
    bool OnEditKeyDown(int key, bool shift, bool ctrl) override;
    bool IsMultiLine() const override { return false; }
    // Told after the current line or the lines changed.
    std::function<void()> onChange;

private:
    CComboValuesEditor& m_editor;
};

class CEditComboValuesDlg : public wxDialog
{
public:
    enum {
        IDC_CAPTION_GROUP = 1706, IDC_CAPTION = 1710, IDC_VALUES = 84, IDC_ADD = 1130, IDC_DELETE = 1133,
        IDC_DEFAULT = 491, IDC_SORT = 1343, IDC_INSERT = 1129, IDC_UP = 485, IDC_DOWN = 490,
        IDC_LOOKUP = 1585,
    };
    static constexpr int kHelpTopic = 157;

    CEditComboValuesDlg(CElementData* element, wxWindow* parent);
    ~CEditComboValuesDlg() override;

    CComboValuesEditor& GetEditor() { return *m_editor; }
    CComboList* GetList() const { return m_list; }
    // The buttons brought in line with the editor.
    void UpdateButtons();

private:
    // The steps of the constructor, top to bottom.
    void AddCaptionBox(wxSizer* top);
    void AddValuesBox(wxSizer* top);
    void AddButtonRow(wxSizer* top);
    void BindCloseKeys();
    void OnAdd();
    void OnInsert();
    void OnLookup();
    void OnOk();
    void OnCancel();

    std::unique_ptr<CComboValuesEditor> m_editor;
    wxStaticBox* m_captionGroup = nullptr;
    wxTextCtrl* m_caption = nullptr;
    CComboList* m_list = nullptr;
    wxButton* m_delete = nullptr;
    wxButton* m_default = nullptr;
    wxCheckBox* m_sort = nullptr;
    wxButton* m_insert = nullptr;
    wxButton* m_up = nullptr;
    wxButton* m_down = nullptr;
};

class CSelectLookupField : public wxDialog
{
public:
    enum { IDC_DATABASES = 1315, IDC_COLUMNS = 1580, IDC_PREVIEW = 1581 };

    explicit CSelectLookupField(wxWindow* parent);
    // The column chosen with OK; null before.
    CColumnData* GetResult() const { return m_result; }

private:
    void ShowColumns();
    void ShowColumnValues();
    void OnOk();

    wxListCtrl* m_databases = nullptr;
    wxListBox* m_columnList = nullptr;
    wxTextCtrl* m_preview = nullptr;
    std::vector<CDatabaseData*> m_databaseRows;
    std::vector<CColumnData*> m_columns;
    int m_shownRow = -2;
    CColumnData* m_result = nullptr;
};
