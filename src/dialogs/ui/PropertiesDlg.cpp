/*
 * Builds a modeless palette from a single table of controls and keeps no item state of its own.
 * The constructor makes one control per table row; UpdateControls asks the command window for each
 * row's state through an update event, at idle time and after a click, and OnControl sends the
 * row's command to the same window as a menu event. Open creates the palette or reuses the one in
 * s_open, which the destructor clears. A new switch therefore needs a row here and a handler for
 * its command in the main window.
 */
#include "dialogs/ui/PropertiesDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include "commands/CommandFrame.h"
#include "elements/ElemData.h"
#include "platform/ui/WxCommandId.h"
#include "platform/ui/WxText.h"

// Points to the palette while it exists and is null otherwise. It owns nothing: the window ends
// itself through Destroy in OnClose, and the destructor resets the pointer.
CPropertiesDlg* CPropertiesDlg::s_open = nullptr;

// Rows are used in this order when the controls are laid out. Control ids must differ, because
// UpdateControls finds a control by its id and OnControl stops at the first row with the clicked
// id. The radio rows stay next to each other, since they form one button group. A group number
// must be 0 to 4, as it indexes the sizers made in the constructor.
const std::vector<CPropertiesDlg::CEntry>& CPropertiesDlg::Entries()
{
    static const std::vector<CEntry> entries = {
        {1677, "&ToDo item", 1262, "Marks an item as a ToDo task", 0, Check},
        {1681, "&Checkmark", 1345, "Adds a checkmark to selected item", 0, Check},
        {1648, "&HotSpot", 1107, "Places or removes a HotSpot on the current item for faster access", 0, Check},
        {1652, "&Pin-Up", 168, "Pinsup or down the selected item", 0, Check},
        {1650, "&Read-Only", 126, "Protects the current item from modifications", 0, Check},
        {1651, "&Lock from deleting", 61511, "Lock element from deleting", 0, Check},
        {1683, "A&uto Sort...", 1335, "Automatically sorts all subitems by caption", 0, Check},
        {1682, "Tic&kler...", 1234, "Adds a Calendar Tickler", 0, Check},
        {1678, "None", 12338, "Displays no caption in the Workspace", 1, Radio},
        {1679, "On Top", 12339, "Displays caption on top of the item's frame", 1, Radio},
        {1680, "On Side", 12340, "Displays caption to the side of the item's frame", 1, Radio},
        {1657, "Search &Barrier", 247, "Prevents the Search feature from looking in the selected item", 0, Check},
        {1661, "Print As Bo&xes", 1076, "Prints boxes around the Form fields", 0, Check},
        {1653, "Maximi&zed Frame", 980, "Uses a maximized window frame for the current item", 0, Check},
        {1654, "&Auto Arranged", 1000, "Keeps items in Topic sorted alphabetically or numerically", 0, Check},
        {1655, "&Fit to Parent", 1040, "Makes item's frame use all available space in the Workspace", 0, Check},
        {1656, "Retain Edit &State", 140, "Remembers the edit position for the current item", 0, Check},
        {1658, "Support Text F&orms", 388, "Makes Notes behave like Forms did in Korvane version 1.0", 0, Check},
        {1659, "&Wrap to Screen", 819, "Wraps words to the edge of the window", 0, Check},
        {1676, "Disable Field &Moving/Deleting", 1341, "Disables moving and deleting of fields in Forms", 0, Check},
        {1660, "Protect Topic from O&verstuffing", 1465, "Protects Topics and Deliveries from Overstuffing", 0, Check},
        {1662, "S&ynchronized with Palm", 1404,
         "Sets the current item  to synchronize with the appropriate Palm Organizer database", 0, Check},
        {1670, "A&llow Sending to File", 61491, "Allows Sending items to selected File", 2, Check},
        {1671, "Close o&n Start-Up", 869, "Automatically closes selected file on Korvane start up", 2, Check},
        {1672, "Release After...", 1209, "Allows co-workers to edit the File after a specified delay", 2, Check},
        {1674, "Save in Korvane &8 format", 1563, nullptr, 2, Check},
        {1665, "&Grid", 1106, "Displays Database as a Grid", 3, Check},
        {1666, "Pr&int Grid without First Column", 1427, "Prints  the current Grid without the first column", 3, Check},
        {1669, "Confirm &Delivery", 1207, "Requests delivery confirmation of the selected e-mail message", 4, Check},
        {1668, "Mark as R&ead", 65, "Marks the e-mail message as read or unread", 4, Button},
    };
    return entries;
}

// The window passed in is used only when a palette is created; a palette that is already open
// keeps the one it was made with. Position and control states are set before Show, so the palette
// does not first appear with stale states.
CPropertiesDlg* CPropertiesDlg::Open(wxWindow* commandWindow)
{
    if (!s_open) {
        s_open = new CPropertiesDlg(commandWindow);
        s_open->RestorePosition();
        s_open->UpdateControls();
    }
    s_open->Show();
    s_open->Raise();
    return s_open;
}

// A null item gives the plain title, without " +" even when several is true. A caption "Budget"
// with several items gives: Item properties - "Budget" +. The cut counts the bytes of the code
// page string, before its conversion for display, and a shorter caption is taken whole.
std::string CPropertiesDlg::TitleFor(CElementData* item, bool several)
{
    std::string title = "Item properties";
    if (!item)
        return title;
    title += " - \"" + item->GetCaption().substr(0, 40) + "\"";
    if (several)
        title += " +";
    return title;
}

CPropertiesDlg::CPropertiesDlg(wxWindow* commandWindow)
    : CFixPosDialog(commandWindow, IDD, "Item properties", "CPropertiesDlg", wxDEFAULT_DIALOG_STYLE),
      m_commandWindow(commandWindow)
{
    // Indexed by the group of a row. Group 0 has no box, hence the null name and the loop that
    // starts at 1.
    static const char* const groupNames[] = {nullptr, "Caption T&ype", "&File", "&Database/Spreadsheet", "&E-Mail"};
    // The item's own switches in two columns; the groups beside them.
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    wxBoxSizer* item[2] = {new wxBoxSizer(wxVERTICAL), new wxBoxSizer(wxVERTICAL)};
    auto* groups = new wxBoxSizer(wxVERTICAL);
    wxStaticBoxSizer* groupSizers[5] = {};
    for (int group = 1; group < 5; ++group) {
        groupSizers[group] = new wxStaticBoxSizer(wxVERTICAL, this, wxString::FromUTF8(groupNames[group]));
        groups->Add(groupSizers[group], 0, wxEXPAND | wxBOTTOM, 6);
    }
    int itemCount = 0;
    bool firstRadio = true;
    for (const CEntry& entry : Entries()) {
        // Controls inside a static box are made as children of that box, the others as children of
        // the dialog. FindWindow still reaches both, because it searches children recursively.
        wxWindow* parent = entry.group ? groupSizers[entry.group]->GetStaticBox() : static_cast<wxWindow*>(this);
        const wxString label = wxString::FromUTF8(entry.label);
        wxControl* control = nullptr;
        if (entry.kind == Radio) {
            // Only the first radio button gets wxRB_GROUP, which starts a group that the following
            // ones join. With the flag on each, every button would be a group of its own and they
            // would not exclude one another.
            control = new wxRadioButton(parent, entry.control, label, wxDefaultPosition, wxDefaultSize,
                                        firstRadio ? wxRB_GROUP : 0);
            firstRadio = false;
            control->Bind(wxEVT_RADIOBUTTON, &CPropertiesDlg::OnControl, this);
        } else if (entry.kind == Button) {
            control = new wxButton(parent, entry.control, label);
            control->Bind(wxEVT_BUTTON, &CPropertiesDlg::OnControl, this);
        } else {
            control = new wxCheckBox(parent, entry.control, label);
            control->Bind(wxEVT_CHECKBOX, &CPropertiesDlg::OnControl, this);
        }
        // A row may have a null prompt; it then gets no tooltip.
        if (entry.prompt)
            control->SetToolTip(wxString::FromUTF8(entry.prompt));
        // Rows of group 0 alternate between the two columns: the first goes left, the second
        // right, the third left again. Grouped rows do not advance the counter, so they leave the
        // alternation undisturbed.
        if (entry.group)
            groupSizers[entry.group]->Add(control, 0, wxALL, 2);
        else
            item[itemCount++ % 2]->Add(control, 0, wxALL, 3);
    }
    columns->Add(item[0], 0, wxALL, 6);
    columns->Add(item[1], 0, wxALL, 6);
    columns->Add(groups, 0, wxALL, 6);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(columns);
    outer->Add(new wxButton(this, wxID_CANCEL, "Close"), 0, wxALIGN_RIGHT | wxALL, 8);
    SetEscapeId(wxID_CANCEL);
    SetSizerAndFit(outer);
    // For a modeless dialog the default handling of wxID_CANCEL only hides the window. Close sends
    // the close event instead, so the button and Esc both reach OnClose, which saves the position
    // and destroys the palette.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Close(); }, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, &CPropertiesDlg::OnClose, this);
    // Runs whenever the application goes idle, so a change of the current item shows up without
    // any notification. Skip lets the other idle handling go on.
    Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
        UpdateControls();
        event.Skip();
    });
}

CPropertiesDlg::~CPropertiesDlg()
{
    if (s_open == this)
        s_open = nullptr;
}

void CPropertiesDlg::UpdateControls()
{
    const wxString title = CodePageToWx(TitleFor(CElementData::CurrentElement, HasMultiSelection()));
    // This runs at each idle event, so the title, like the check values below, is set only when it
    // differs, which avoids needless redrawing.
    if (GetTitle() != title)
        SetTitle(title);
    for (const CEntry& entry : Entries()) {
        wxWindow* control = FindWindow(entry.control);
        if (!control)
            continue;
        // The main window answers for the item its commands act on; an update nobody handles
        // leaves the control unchecked and disabled.
        wxUpdateUIEvent update(CommandToWxId(uint32_t(entry.command)));
        update.SetEventObject(m_commandWindow);
        const bool handled = m_commandWindow && m_commandWindow->GetEventHandler()->ProcessEvent(update);
        // A handler that says nothing about enabling counts as enabled, but one that says nothing
        // about the check mark counts as unchecked. A handler that only calls Check(true) thus
        // gives an enabled, checked box.
        const bool enabled = handled && (!update.GetSetEnabled() || update.GetEnabled());
        const bool checked = handled && update.GetSetChecked() && update.GetChecked();
        control->Enable(enabled);
        if (auto* box = dynamic_cast<wxCheckBox*>(control); box && box->GetValue() != checked)
            box->SetValue(checked);
        else if (auto* radio = dynamic_cast<wxRadioButton*>(control); radio && radio->GetValue() != checked)
            radio->SetValue(checked);
    }
}

// The toolkit has already flipped the box when this runs. The command event carries no check
// value, and the box is then set again from what the command answers, so a command that changed
// nothing puts the old mark back.
void CPropertiesDlg::OnControl(wxCommandEvent& event)
{
    for (const CEntry& entry : Entries()) {
        if (entry.control != event.GetId())
            continue;
        wxCommandEvent command(wxEVT_MENU, CommandToWxId(uint32_t(entry.command)));
        command.SetEventObject(m_commandWindow);
        if (m_commandWindow)
            m_commandWindow->GetEventHandler()->ProcessEvent(command);
        break;
    }
    // The command can run arbitrary handlers, which might end the palette. Comparing with the
    // static pointer reads no member of this object.
    if (s_open == this)
        UpdateControls();
}

// Destroy does not delete a top-level window at once, so the position is read while the window is
// still whole.
void CPropertiesDlg::OnClose(wxCloseEvent&)
{
    SavePosition();
    Destroy();
}
