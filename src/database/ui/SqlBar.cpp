/*
 * Shows an ODBC data source as a bar with the connection and the SQL statement above a list of the
 * resulting records. CreateViewWindow fills the bar from the source's manager. Execute copies the
 * controls into the bar's members, passes them to the source's ExecuteQuery and rebuilds the list,
 * which reads its texts from the database when they are drawn. UpdateData moves values between
 * controls and members in either direction, so code that changes one member reads all controls
 * first and writes them back afterwards.
 */
#include "database/ui/SqlBar.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tooltip.h>

#include "database/ColumnData.h"
#include "database/DataSources.h"
#include "database/OdbcDatabase.h"
#include "foundation/Messages.h"
#include "foundation/ui/FileDlg.h"
#include <wx/filedlg.h>
#include "platform/Odbc.h"
#include "platform/ui/WxText.h"

namespace {

// One row of the bar's layout table. CreateBar makes the controls in table order, which is also
// their tab order, so a new row belongs at the place where Tab should reach it.
struct CBarControl {
    enum Kind { Label, List, Edit, Password, Statement, Button } kind;
    int id;
    const char* text;
    int x, y, width, height; // dialog units
};

// Dialog 1261, 410 by 111 dialog units.
const CBarControl kBarControls[] = {
    {CBarControl::Label, wxID_ANY, "&Data Source", 14, 6, 43, 10},
    {CBarControl::List, CSQL_EdditBar::IDC_DATA_SOURCE, "", 63, 4, 205, 101},
    {CBarControl::Label, wxID_ANY, "D&atabase", 14, 21, 41, 8},
    {CBarControl::Edit, CSQL_EdditBar::IDC_DATABASE, "", 63, 20, 280, 12},
    {CBarControl::Button, CSQL_EdditBar::IDC_BROWSE, "...", 347, 21, 12, 10},
    {CBarControl::Label, wxID_ANY, "&User", 37, 37, 18, 8},
    {CBarControl::Edit, CSQL_EdditBar::IDC_USER, "", 63, 36, 64, 12},
    {CBarControl::Label, wxID_ANY, "&Password", 130, 37, 35, 9},
    {CBarControl::Password, CSQL_EdditBar::IDC_PASSWORD, "", 167, 36, 101, 12},
    {CBarControl::Label, wxID_ANY, "&SQL Statement", 14, 54, 54, 8},
    {CBarControl::Statement, CSQL_EdditBar::IDC_STATEMENT, "", 5, 67, 339, 38},
    {CBarControl::Button, CSQL_EdditBar::IDC_EXECUTE, "&Execute", 347, 67, 58, 15},
};
constexpr int kBarWidth = 410, kBarHeightUnits = 111;

std::string FromWx(const wxString& text) { return WxToCodePage(text); }

} // namespace

// ---- the bar ---------------------------------------------------------------------------------

CSQL_EdditBar::~CSQL_EdditBar() { WipeText(m_strPassword); }

bool CSQL_EdditBar::CreateBar(wxWindow* parent, CDatabaseODBCView* owner)
{
    // A width of zero marks the bar as unfinished and makes UpdateScrollBar return until the real
    // size is set below.
    m_createdSize = wxSize();
    if (!Create(parent, BAR_WINDOW_ID, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxTAB_TRAVERSAL))
        return false;
    m_owner = owner;
    // Has to come before the conversions: dialog units are measured by the window's font, and the
    // controls take the font over from the bar.
    SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    for (const CBarControl& c : kBarControls) {
        const wxPoint at = ConvertDialogToPixels(wxPoint(c.x, c.y));
        const wxSize size = ConvertDialogToPixels(wxSize(c.width, c.height));
        const wxString text = CodePageToWx(c.text);
        switch (c.kind) {
        case CBarControl::Label:
            new wxStaticText(this, c.id, text, at, size);
            break;
        case CBarControl::List:
            // A drop-down list is as high as one line; the template's height is its open list.
            m_dataSources = new wxChoice(this, c.id, at, wxSize(size.x, -1), 0, nullptr, wxCB_SORT);
            break;
        case CBarControl::Edit:
            (c.id == IDC_DATABASE ? m_databaseFile : m_user) = new wxTextCtrl(this, c.id, "", at, size);
            break;
        case CBarControl::Password:
            m_password = new wxTextCtrl(this, c.id, "", at, size, wxTE_PASSWORD);
            break;
        case CBarControl::Statement:
            m_statement = new wxTextCtrl(this, c.id, "", at, size, wxTE_MULTILINE | wxHSCROLL);
            break;
        case CBarControl::Button: {
            // GTK cannot draw a button smaller than its frame; the narrow "..." keeps its place.
            const wxSize room(std::max(size.x, 26), std::max(size.y, 24));
            auto* button = new wxButton(this, c.id, text, at, room, wxBU_EXACTFIT);
            if (c.id == IDC_EXECUTE)
                button->SetToolTip("Execute SQL statement");
            break;
        }
        }
    }
    COdbcEnvironment environment;
    if (!environment.IsValid())
        SafeMessageBox("SQLAllocEnv error", Msg::Ok);
    for (const std::string& name : environment.ListDataSources())
        m_dataSources->Append(CodePageToWx(name));

    // The size of the whole template in pixels. GetBarHeight and UpdateScrollBar rely on it later,
    // whatever size the bar has by then.
    m_createdSize = ConvertDialogToPixels(wxSize(kBarWidth, kBarHeightUnits));
    SetVirtualSize(m_createdSize);
    // Scrolls by single pixels sideways and not at all up and down.
    SetScrollRate(1, 0);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        UpdateScrollBar();
        event.Skip();
    });
    // Button events travel up from the controls, so one handler on the bar serves both buttons.
    // Without an owner a press does nothing.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
        if (!m_owner)
            return;
        if (event.GetId() == IDC_EXECUTE)
            m_owner->OnExecute();
        else if (event.GetId() == IDC_BROWSE)
            m_owner->OnBrowseDatabaseFile();
        else
            event.Skip();
    });
    UpdateScrollBar();
    return true;
}

void CSQL_EdditBar::UpdateScrollBar()
{
    if (m_createdSize.x <= 0)
        return;
    // For a bar created 820 pixels wide, a client width of 900 hides the scroll bar and one of 600
    // shows it.
    const bool fits = GetClientSize().x >= m_createdSize.x;
    ShowScrollbars(fits ? wxSHOW_SB_NEVER : wxSHOW_SB_ALWAYS, wxSHOW_SB_NEVER);
    // The virtual height of 1 leaves nothing to scroll vertically.
    SetVirtualSize(m_createdSize.x, 1);
}

// With read set, the controls go into the members; otherwise the members go into the controls.
// Returns false while the controls do not exist yet, which the callers take as a reason to stop.
bool CSQL_EdditBar::UpdateData(bool read)
{
    if (!m_statement)
        return false;
    if (read) {
        // Gives -1 when nothing is selected; the write direction then leaves the drop-down list as
        // it is.
        m_nDataSource = m_dataSources->GetSelection();
        m_strDatabaseFile = FromWx(m_databaseFile->GetValue());
        m_strUser = FromWx(m_user->GetValue());
        // The old password is overwritten before the new one takes its place, since a plain
        // assignment could leave it behind in released memory.
        WipeText(m_strPassword);
        m_strPassword = FromWx(m_password->GetValue());
        m_strStatement = FromWx(m_statement->GetValue());
        return true;
    }
    if (m_nDataSource >= 0 && m_nDataSource < int(m_dataSources->GetCount()))
        m_dataSources->SetSelection(m_nDataSource);
    // ChangeValue, unlike SetValue, sends no text event.
    m_databaseFile->ChangeValue(CodePageToWx(m_strDatabaseFile));
    m_user->ChangeValue(CodePageToWx(m_strUser));
    m_password->ChangeValue(CodePageToWx(m_strPassword));
    m_statement->ChangeValue(CodePageToWx(m_strStatement));
    return true;
}

void CSQL_EdditBar::SetStatementText(const std::string& text)
{
    // Reads all controls first; otherwise the write below would put older member values over what
    // the user has typed in the other fields.
    UpdateData(true);
    m_strStatement = text;
    UpdateData(false);
}

std::string CSQL_EdditBar::GetStatementText()
{
    UpdateData(true);
    return m_strStatement;
}

// Asks the control and not m_nDataSource, so it is up to date without UpdateData. Empty when
// nothing is selected or the bar is not created.
std::string CSQL_EdditBar::GetDataSourceText() const
{
    return m_dataSources ? FromWx(m_dataSources->GetStringSelection()) : std::string();
}

void CSQL_EdditBar::SelectDataSource(const std::string& name)
{
    if (!m_dataSources)
        return;
    // Names are compared without regard to case. Control and member are set together, so that a
    // later UpdateData(false) does not go back to the former source. An unknown name changes
    // nothing.
    const wxString wanted = CodePageToWx(name);
    for (unsigned i = 0; i < m_dataSources->GetCount(); ++i)
        if (m_dataSources->GetString(i).CmpNoCase(wanted) == 0) {
            m_dataSources->SetSelection(int(i));
            m_nDataSource = int(i);
            return;
        }
}

std::vector<std::string> CSQL_EdditBar::GetDataSourceNames() const
{
    std::vector<std::string> names;
    if (m_dataSources)
        for (unsigned i = 0; i < m_dataSources->GetCount(); ++i)
            names.push_back(FromWx(m_dataSources->GetString(i)));
    return names;
}

// ---- the result ------------------------------------------------------------------------------

CDataSourceResultList::CDataSourceResultList(wxWindow* parent, CDatabaseData* database)
    : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_VIRTUAL | wxLC_HRULES |
                                                                         wxLC_VRULES),
      m_database(database)
{
    Rebuild();
}

void CDataSourceResultList::Rebuild()
{
    // Freeze and Thaw keep the list from being drawn while its columns are taken out and added
    // again.
    Freeze();
    ClearAll();
    if (m_database) {
        // Grid columns count from 1, and ColumnIndexFromGridColumn turns them into the database's
        // own index.
        for (int g = 1; g <= m_database->GetColumnCount(); ++g)
            if (CColumnData* column = m_database->GetColumn(m_database->ColumnIndexFromGridColumn(g)))
                AppendColumn(CodePageToWx(column->GetCaption()), wxLIST_FORMAT_LEFT, 110);
        // The list is virtual, so it gets only the number of records. It has to be set again
        // whenever that number changes, which is why an executed query and a view update both end
        // in Rebuild.
        SetItemCount(m_database->GetRecordCount());
    }
    Thaw();
    Refresh();
}

// Called by the list when it needs the text of a cell. List rows and columns count from 0 and
// those of the grid from 1, so item 0 in column 0 asks for grid row 1 and grid column 1.
wxString CDataSourceResultList::OnGetItemText(long item, long column) const
{
    if (!m_database)
        return {};
    CColumnData* shown = m_database->GetColumn(m_database->ColumnIndexFromGridColumn(int(column) + 1));
    const int cell = m_database->GetRecordCellIndex(m_database->RecordIndexFromGridRow(int(item) + 1, true));
    // A missing column or a negative cell index shows as an empty cell.
    if (!shown || cell < 0)
        return {};
    std::string text;
    shown->GetCellDisplayText(cell, text, 8);
    // One line each: a line break shows as a blank.
    for (char& c : text)
        if (c == '\r' || c == '\n')
            c = ' ';
    return CodePageToWx(text);
}

// ---- the view --------------------------------------------------------------------------------

CDatabaseODBC* CDatabaseODBCView::GetDataSource() const { return AsDatabaseODBC(m_element); }

wxWindow* CDatabaseODBCView::CreateClientWindow()
{
    auto* pane = new wxPanel(this, wxID_ANY);
    m_bar = new CSQL_EdditBar;
    if (!m_bar->CreateBar(pane, this)) {
        // The bar's window was not created, so the pane does not own it and it must be deleted by
        // hand. Once created, it is destroyed along with the pane.
        delete m_bar;
        m_bar = nullptr;
        pane->Destroy();
        return nullptr;
    }
    m_result = new CDataSourceResultList(pane, GetDataSource());
    // Bar and list are placed by hand and not by a sizer, so each change of the pane's size has to
    // go through LayoutChildren.
    pane->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        LayoutChildren();
        event.Skip();
    });
    return pane;
}

bool CDatabaseODBCView::CreateViewWindow(CElementView* parentView, bool show)
{
    // The base call comes first because m_bar is set in CreateClientWindow; a bar that could not
    // be made counts as a failure of the whole view.
    if (!CElementView::CreateViewWindow(parentView, show) || !m_bar)
        return false;
    if (CDatabaseODBC* source = GetDataSource()) {
        const CDataSourceManager& manager = source->GetManager();
        m_bar->SetStatementText(manager.GetStatement());
        m_bar->SelectDataSource(manager.GetDataSourceName());
        // Brings the members in line with the statement and source just set, so that the write
        // after the next three assignments does not undo them.
        m_bar->UpdateData(true);
        m_bar->m_strDatabaseFile = manager.GetDatabaseFile();
        m_bar->m_strUser = manager.GetUserName();
        m_bar->m_strPassword = manager.GetPassword();
        m_bar->UpdateData(false);
    }
    LayoutChildren();
    return true;
}

int CDatabaseODBCView::GetBarHeight() const
{
    return m_bar ? std::max(kBarHeight, m_bar->GetCreatedSize().y) : kBarHeight;
}

void CDatabaseODBCView::LayoutChildren()
{
    wxWindow* pane = GetClientWindow();
    if (!pane || !m_bar || !m_result)
        return;
    const wxSize client = pane->GetClientSize();
    // In a pane 300 high, a bar of 200 leaves 100 for the list. In one only 150 high, the bar is
    // cut to 150 and the list gets a height of 0.
    const int barHeight = std::min(GetBarHeight(), client.y);
    m_bar->SetSize(0, 0, client.x, barHeight);
    m_result->SetSize(0, barHeight, client.x, std::max(0, client.y - barHeight));
}

void CDatabaseODBCView::OnUpdateView(int flags)
{
    CElementView::OnUpdateView(flags);
    if (m_result)
        m_result->Rebuild();
}

void CDatabaseODBCView::OnExecute()
{
    CDatabaseODBC* source = GetDataSource();
    if (!source || !m_bar || !m_bar->UpdateData(true))
        return;
    // The data source goes by its name, taken from the control; the other values come from the
    // members that UpdateData has just filled.
    source->ExecuteQuery(m_bar->GetDataSourceText(), m_bar->m_strDatabaseFile, m_bar->m_strUser,
                         m_bar->m_strPassword, m_bar->m_strStatement);
    // Rebuilt whatever the query did, since both the columns and the number of records may be
    // different now.
    if (m_result)
        m_result->Rebuild();
}

void CDatabaseODBCView::OnBrowseDatabaseFile()
{
    // The controls are read before the file dialog opens, so that writing the path back keeps what
    // was typed in the other fields. A cancelled dialog changes nothing.
    if (!m_bar || !m_bar->UpdateData(true))
        return;
    CFileChooser chooser("Select a Database file", false, wxFD_FILE_MUST_EXIST, 2, this);
    chooser.SetFilter("Database files (*.mdb, *.dbf, *.db, *.xls)|*.mdb;*.dbf;*.db;*.xls|All files (*.*)|*.*");
    if (chooser.DoModal() == 0)
        return;
    std::string path;
    if (!chooser.GetNextPathName(path))
        return;
    m_bar->m_strDatabaseFile = path;
    m_bar->UpdateData(false);
}

// Ties the element type ET_DATA_SOURCE to this view class; the maker returns a new view on each
// call.
void RegisterDataSourceViews()
{
    RegisterElementViewMaker(ET_DATA_SOURCE, []() -> CElementView* { return new CDatabaseODBCView; });
}
