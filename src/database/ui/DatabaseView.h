#pragma once
// CDatabaseView: the window of a database shown as records: the windows of its fields like any
// topic view, with the database commands. CDlgSort (dialog 129): the field and direction of the
// sort command.

#include <string>

#include <wx/dialog.h>

#include "views/ui/CollView.h"

class CDatabaseData;
class wxComboBox;
class wxRadioButton;

class CDatabaseView : public CCollectionView
{
public:
    CDatabaseData* GetDatabase() const;

protected:
    wxWindow* CreateClientWindow() override;

private:
    void BindCommands();
};

class CDlgSort : public wxDialog
{
public:
    enum { IDC_FIELD = 196, IDC_ASCENDING = 212, IDC_DESCENDING = 213 };
    static constexpr int kHelpTopic = 188;

    CDlgSort(CDatabaseData& database, const std::string& field, wxWindow* parent);

    bool IsAscending() const { return m_ascending != 0; }
    const std::string& GetFieldName() const { return m_field; }
    wxComboBox* GetFieldBox() const { return m_fieldBox; }

private:
    void OnOk(wxCommandEvent& event);

    int32_t m_ascending = 1;
    std::string m_field;
    CDatabaseData* m_database;
    wxComboBox* m_fieldBox = nullptr;
    wxRadioButton* m_ascendingButton = nullptr;
    wxRadioButton* m_descendingButton = nullptr;
};

// Gives databases their view class and the database commands their dialogs.
void RegisterDatabaseViews();
// The database commands' dialogs in windows (the sort dialog), for the database host.
class IDatabaseDialogs;
IDatabaseDialogs& WxDatabaseDialogs();
