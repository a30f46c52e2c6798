/*
 * Offers the view filters as check boxes and hands back the command ids of those checked.
 * FilterBoxes is the one table behind it: the constructor makes a box per row and appends it to
 * m_boxes, and both transfer methods walk table and boxes with the same index.
 * ShowViewByTypeDialog runs the dialog and passes m_chosen on after OK.
 */
#include "dialogs/ui/ViewByTypeDlg.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

#include "foundation/HelpTopic.h"
#include "platform/ui/WxDialogButtons.h"

// Built once, at the first call. The row order fixes the order of the boxes within a group and of
// the commands in the result, while the last value picks the group. A doubled ampersand in a label
// shows as one; a single one marks the access key.
const std::vector<CViewByTypeDlg::CFilterBox>& CViewByTypeDlg::FilterBoxes()
{
    static const std::vector<CFilterBox> boxes = {
        {1644, "&ToDo items", 1294, 0},
        {1678, "Ch&eckmarks", 1422, 0},
        {1679, "Tic&klers", 1379, 0},
        {1680, "&Read-only", 1298, 0},
        {1681, "Pi&nups", 1213, 0},
        {1682, "&Search Barriers", 1423, 0},
        {1683, "&Form Replies", 1296, 0},
        {1684, "Ima&ges", 1299, 0},
        {1704, "Calen&dars", 1214, 0},
        {1705, "Rec&ycle Bins", 1217, 0},
        {1709, "&Web Page Items", 1461, 0},
        {1712, "Fi&les", 1211, 1},
        {1695, "Open Files", 1212, 1},
        {1696, "Attach&ments", 1218, 1},
        {1697, "File Links && Managers", 1300, 1},
        {1698, "Local Ma&il", 1416, 1},
        {1706, "Tem&plates", 1291, 0},
        {1707, "Defa&ult Templates", 1420, 0},
        {1708, "Ob&jects", 1216, 0},
        {1649, "&Bookmarks", 61551, 0},
        {1713, "Locked from deletion", 61703, 0},
        {1686, "E-mail Filters", 1261, 2},
        {1687, "SPAM Filters", 61535, 2},
        {1688, "Deli&veries", 1200, 2},
        {1689, "Newsgroups", 1327, 2},
        {1685, "&All E-mails", 61541, 2},
        {1690, "Received E-mails", 61521, 2},
        {1691, "Sent E-mails", 61522, 2},
        {1692, "Ready to send E-mails", 61523, 2},
        {1694, "Unsuccessfully Sent", 61538, 2},
        {1699, "Databases", 1215, 3},
        {1700, "Data Sources", 1297, 3},
        {1701, "Reports", 1220, 3},
        {1702, "Grids in Workspace", 1219, 3},
        {1703, "Grids in Selector", 61495, 3},
        {1710, "Syncbases", 1237, 4},
        {1711, "Ambiguous", 1235, 4},
        {23157, "Not Ambiguous", 1241, 4},
    };
    return boxes;
}

CViewByTypeDlg::CViewByTypeDlg(wxWindow* parent) : CFixPosDialog(parent, IDD, "View by type", "CViewByTypeDlg")
{
    SetHelpTopic(kHelpTopic);
    // The index is the group number of the table. The null entry leaves the general group without
    // a heading.
    const char* const groupNames[] = {nullptr, "Files:", "E-mails / News:", "Databases / Grids:", "Sync:"};
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    // A row's group is used as an index here unchecked, so a new group needs a larger array, a
    // name and a place in one of the columns.
    wxBoxSizer* groupSizers[5] = {};
    for (int group = 0; group < 5; ++group) {
        groupSizers[group] = new wxBoxSizer(wxVERTICAL);
        if (groupNames[group])
            groupSizers[group]->Add(new wxStaticText(this, wxID_ANY, groupNames[group]), 0, wxBOTTOM, 4);
    }
    // The groups stand in three columns: the general kinds, files and e-mails, databases and sync.
    auto* middle = new wxBoxSizer(wxVERTICAL);
    auto* right = new wxBoxSizer(wxVERTICAL);
    columns->Add(groupSizers[0], 0, wxALL, 8);
    middle->Add(groupSizers[1], 0, wxBOTTOM, 10);
    middle->Add(groupSizers[2]);
    right->Add(groupSizers[3], 0, wxBOTTOM, 10);
    right->Add(groupSizers[4]);
    columns->Add(middle, 0, wxALL, 8);
    columns->Add(right, 0, wxALL, 8);
    // A box goes to the sizer of its group, wherever its row stands: "Templates" follows the file
    // rows in the table but lands in the first column. The push_back must happen for each row, or
    // the later indexes would no longer match.
    for (const CFilterBox& entry : FilterBoxes()) {
        auto* box = new wxCheckBox(this, entry.box, wxString::FromUTF8(entry.label));
        groupSizers[entry.group]->Add(box, 0, wxTOP, 2);
        m_boxes.push_back(box);
    }
    auto* buttons = NewOkCancelRow(this, {.helpId = IDC_HELP, .okText = "&Ok", .cancelText = "&Cancel"});
    // FindWindow finds the Help button by its id, so the row of buttons has to be made first.
    FindWindow(IDC_HELP)->Bind(wxEVT_BUTTON, [](wxCommandEvent&) { ShowHelpTopic(); });
    auto* all = new wxBoxSizer(wxVERTICAL);
    all->Add(columns);
    all->Add(buttons, 0, wxALL | wxALIGN_RIGHT, 4);
    SetSizerAndFit(all);
    CentreOnParent();
}

// wxWidgets calls this when the dialog is initialised. A box is checked if its command is in
// m_chosen, so a caller could preset it before opening.
bool CViewByTypeDlg::TransferDataToWindow()
{
    const std::vector<CFilterBox>& entries = FilterBoxes();
    for (size_t i = 0; i < entries.size(); ++i)
        m_boxes[i]->SetValue(std::find(m_chosen.begin(), m_chosen.end(), entries[i].command) != m_chosen.end());
    return true;
}

bool CViewByTypeDlg::TransferDataFromWindow()
{
    // Cleared first, so that a repeated transfer does not add to the earlier choice.
    m_chosen.clear();
    const std::vector<CFilterBox>& entries = FilterBoxes();
    // A command goes in once, even if two rows of the table were to share it.
    for (size_t i = 0; i < entries.size(); ++i)
        if (m_boxes[i]->GetValue() &&
            std::find(m_chosen.begin(), m_chosen.end(), entries[i].command) == m_chosen.end())
            m_chosen.push_back(entries[i].command);
    return true;
}

// Without OK, commands keeps its old contents. OK with nothing checked answers true and an empty
// vector.
bool ShowViewByTypeDialog(std::vector<int>& commands)
{
    CViewByTypeDlg dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
    if (dialog.DoModal() != wxID_OK)
        return false;
    commands = dialog.m_chosen;
    return true;
}
