#pragma once
// The SQL bar (dialog bar 1261) and the window of an ODBC database: the bar across the top, where
// the user picks a data source, names a database file, user and password, edits the statement
// and presses Execute; below it the element's result as a read-only table.

#include <string>
#include <vector>

#include <wx/listctrl.h>
#include <wx/scrolwin.h>

#include "views/ui/ElemView.h"

class CDatabaseData;
class CDatabaseODBC;
class CDatabaseODBCView;
class wxChoice;
class wxTextCtrl;

class CSQL_EdditBar : public wxScrolledWindow
{
public:
    enum : int {
        IDD = 1261,
        BAR_WINDOW_ID = 1241,
        IDC_DATA_SOURCE = 1586,
        IDC_DATABASE = 1587,
        IDC_BROWSE = 1129,
        IDC_USER = 1588,
        IDC_PASSWORD = 1022,
        IDC_STATEMENT = 1590,
        IDC_EXECUTE = 1577,
    };

    CSQL_EdditBar() = default;
    ~CSQL_EdditBar() override;

    // Makes the bar's controls in the parent and fills the list with the system's data sources;
    // true once the bar window exists (also with an empty list).
    bool CreateBar(wxWindow* parent, CDatabaseODBCView* owner);

    // The data exchange: the controls into the texts (read) or the texts into the controls.
    bool UpdateData(bool read);
    void SetStatementText(const std::string& text);
    std::string GetStatementText();
    std::string GetDataSourceText() const;
    // Selects the first entry equal to the name without regard to case; no entry, no change.
    void SelectDataSource(const std::string& name);
    // The horizontal scroll bar shows while the bar is narrower than it was made.
    void UpdateScrollBar();
    // The template's size in pixels in the bar's font.
    wxSize GetCreatedSize() const { return m_createdSize; }
    // The data-source names listed, in the list's order.
    std::vector<std::string> GetDataSourceNames() const;

    std::string m_strDatabaseFile;
    std::string m_strUser;
    std::string m_strPassword;
    std::string m_strStatement;
    int m_nDataSource = -1;

private:
    wxChoice* m_dataSources = nullptr;
    wxTextCtrl* m_databaseFile = nullptr;
    wxTextCtrl* m_user = nullptr;
    wxTextCtrl* m_password = nullptr;
    wxTextCtrl* m_statement = nullptr;
    CDatabaseODBCView* m_owner = nullptr;
    wxSize m_createdSize;
};

// The element's columns and records in grid order, read-only.
class CDataSourceResultList : public wxListCtrl
{
public:
    CDataSourceResultList(wxWindow* parent, CDatabaseData* database);
    // Columns and row count anew from the database.
    void Rebuild();
    wxString OnGetItemText(long item, long column) const override;

private:
    CDatabaseData* m_database;
};

class CDatabaseODBCView : public CElementView
{
public:
    // The bar's area at the top of the view, in pixels: 180, or the template's height where the
    // font makes it taller, so that no control is cut off.
    static constexpr int kBarHeight = 180;
    int GetBarHeight() const;

    CDatabaseODBCView() = default;
    bool CreateViewWindow(CElementView* parentView, bool show) override;
    void OnUpdateView(int flags) override;

    void OnExecute();
    void OnBrowseDatabaseFile();
    void LayoutChildren();

    CSQL_EdditBar* GetBar() const { return m_bar; }
    CDataSourceResultList* GetResultList() const { return m_result; }
    CDatabaseODBC* GetDataSource() const;

protected:
    wxWindow* CreateClientWindow() override;

private:
    CSQL_EdditBar* m_bar = nullptr;
    CDataSourceResultList* m_result = nullptr;
};

// Gives ODBC databases their window.
void RegisterDataSourceViews();
