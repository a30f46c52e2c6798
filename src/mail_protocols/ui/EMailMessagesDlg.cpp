/*
 * Shows the new messages on a mail server, lets the user mark each one, and hands the marks back
 * to the receive thread that asked. ShowEMailMessagesList opens a modeless dialog and returns;
 * g_openList points to it until it ends. Each row carries an index into m_choices, which holds the
 * marks and the sort order, so the list control is a view that FillRow and UpdateCounts bring up
 * to date. OK, Cancel and closing the window lead to End, which answers the shared
 * CAskEMailListInfo once, lowers the housekeeping pause and destroys the window.
 */
#include "mail_protocols/ui/EMailMessagesDlg.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcmemory.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/weakref.h>

#include <cstdio>

#include "app/AppSettings.h"
#include "app/Housekeeping.h"
#include "app/ui/MenuBarView.h"
#include "foundation/AppUtil.h"
#include "foundation/HelpTopic.h"
#include "foundation/Messages.h"
#include "foundation/ui/FlatButton.h"
#include "mail_protocols/MailIncoming.h"
#include "mail_protocols/MailProtocolsHost.h"
#include "mail_protocols/ui/MailCommands.h"
#include "platform/ui/WxCommandId.h"
#include "platform/ui/WxText.h"

namespace {

// "Sending and receiving" of the e-mail chapter.
constexpr int kHelpTopic = 211;
// No picture draws in this colour; a pixel that did would become a hole once the bitmap is masked.
const wxColour kTransparent(255, 0, 255);

// User-interface thread only.
CEMailMessagesDialog* g_openList = nullptr;

// The 16-pixel picture of an action on the transparent magenta: a green arrow down for download,
// a blue arrow past a bar for skip, a red cross for removal.
wxBitmap ActionPicture(int action)
{
    wxBitmap bitmap(16, 16, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(kTransparent));
    dc.Clear();
    dc.SetPen(*wxTRANSPARENT_PEN);
    switch (action) {
    case EMailMessageInfo::Download: {
        dc.SetBrush(wxBrush(wxColour(0, 128, 0)));
        dc.DrawRectangle(6, 1, 4, 8);
        // The shaft covers x 6 to 9, so its middle lies between two pixels and the tip is two
        // pixels wide, at 7 and 8.
        const wxPoint head[] = {{2, 8}, {13, 8}, {8, 14}, {7, 14}};
        dc.DrawPolygon(4, head);
        break;
    }
    case EMailMessageInfo::RemoveFromServer:
        // The cross consists of lines, which the transparent pen set above would not draw.
        dc.SetPen(wxPen(wxColour(210, 0, 0), 3));
        dc.DrawLine(3, 3, 13, 13);
        dc.DrawLine(13, 3, 3, 13);
        break;
    default: {
        dc.SetBrush(wxBrush(wxColour(0, 0, 220)));
        dc.DrawRectangle(2, 3, 2, 10);
        dc.DrawRectangle(5, 6, 5, 4);
        const wxPoint head[] = {{9, 3}, {14, 8}, {9, 13}};
        dc.DrawPolygon(3, head);
        break;
    }
    }
    // The bitmap has to leave the DC before it is copied or used elsewhere.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

// For menu items, which get no mask colour alongside the bitmap as the image list and CImageButton
// do. The bitmap owns the new wxMask.
wxBitmap MaskedActionPicture(int action)
{
    wxBitmap bitmap = ActionPicture(action);
    bitmap.SetMask(new wxMask(bitmap, kTransparent));
    return bitmap;
}

// The pictures of the menu's entries (1552 download, 1553 skip, 1554 remove).
int MenuPictureAction(uint32_t image)
{
    // Any other number falls through to the skip picture.
    return image == 1552 ? EMailMessageInfo::Download
           : image == 1554 ? EMailMessageInfo::RemoveFromServer
                           : EMailMessageInfo::Skip;
}

// SortItems passes the data of two items, not their row numbers. That data is the message index
// stored by FillList, and the third value is the address of m_choices given by OnColumnClick, so
// the casts here must match both.
int wxCALLBACK CompareRows(wxIntPtr first, wxIntPtr second, wxIntPtr list)
{
    return reinterpret_cast<const CEMailChoiceList*>(list)->CompareLines(size_t(first), size_t(second));
}

CMailReceiveOptions ReceiveOptions() { return MailProtocolsHost().receiveSettings.Get().GetOptions(); }

// The name is copied while the settings lock is still held. Without an account the result is
// empty, and the dialog's title then ends after "from".
std::string AccountName(const CAskEMailListInfo& info)
{
    const MailAccountPtr& owner = info.GetAccount();
    if (!owner)
        return std::string();
    auto lock = owner->LockSettings();
    return owner->m_strName;
}

} // namespace

// Whole kilobytes, rounded down: 1023 gives "1023 bytes", 1024 gives "1 K" and 2047 still gives "1
// K".
std::string EMailSizeText(uint32_t size)
{
    char text[32];
    if (size > 1023)
        std::snprintf(text, sizeof text, "%u K", unsigned(size / 1024));
    else
        std::snprintf(text, sizeof text, "%u bytes", unsigned(size));
    return text;
}

// The buttons that mark the selected messages, and Select All.
void CEMailMessagesDialog::AddMarkButtons(wxSizer* top)
{
    auto* marks = new wxBoxSizer(wxHORIZONTAL);
    const struct { int id; const char* caption; int action; } buttons[] = {
        {IDC_DOWNLOAD, "Mark for Download", EMailMessageInfo::Download},
        {IDC_SKIP, "Skip", EMailMessageInfo::Skip},
        {IDC_REMOVE, "Mark for Removal", EMailMessageInfo::RemoveFromServer}};
    for (const auto& button : buttons) {
        auto* image = new CImageButton(this, button.id, button.caption);
        image->SetBitmap(ActionPicture(button.action), kTransparent);
        // The picture changes the size the button needs, so a size worked out earlier must not be
        // reused by the sizer.
        image->InvalidateBestSize();
        marks->Add(image, 0, wxRIGHT, 8);
    }
    marks->AddStretchSpacer();
    marks->Add(new wxButton(this, IDC_SELECT_ALL, "Select All"));
    top->Add(marks, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
}

// The counts of each mark, Advise and Accept.
void CEMailMessagesDialog::AddCounterRow(wxSizer* top)
{
    auto* counts = new wxBoxSizer(wxHORIZONTAL);
    // The order download, skip, delete has to match the texts in UpdateCounts, which fills
    // m_counters by the same index.
    const int counterIds[] = {IDC_DOWNLOAD_COUNT, IDC_SKIP_COUNT, IDC_DELETE_COUNT};
    for (int i = 0; i < 3; ++i) {
        // Room for the bold delete counter of four digits.
        m_counters[i] = new wxStaticText(this, counterIds[i], "Download: 0000", wxDefaultPosition, wxDefaultSize,
                                         wxST_NO_AUTORESIZE);
        // The best size is taken while the bold font is set, then the normal font returns. With
        // wxST_NO_AUTORESIZE a new label does not resize the control, so this minimum has to do
        // for later texts.
        m_counters[i]->SetFont(m_boldCounterFont);
        m_counters[i]->SetMinSize(m_counters[i]->GetBestSize());
        m_counters[i]->SetFont(m_normalFont);
        counts->Add(m_counters[i], 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 16);
    }
    counts->AddStretchSpacer();
    auto* advise = new wxButton(this, IDC_ADVISE, "Advise");
    counts->Add(advise);
    m_accept = new wxButton(this, IDC_ACCEPT, "Accept");
    counts->Add(m_accept, 0, wxLEFT, 8);
    top->Add(counts, 0, wxEXPAND | wxALL, 8);
    // Advice needs the e-mail filters; Accept follows an advice.
    advise->Show(MailProtocolsHost().listAdvice.Get().FiltersInUse());
}

// Hands back the OK button so that the constructor can make it the default.
wxButton* CEMailMessagesDialog::AddEndButtons(wxSizer* top)
{
    auto* ends = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, wxID_OK, "Process messages");
    ends->Add(ok);
    ends->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxLEFT, 8);
    ends->Add(new wxButton(this, IDC_HELP, "&Help"), 0, wxLEFT, 8);
    top->Add(ends, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    return ok;
}

void CEMailMessagesDialog::BindControls()
{
    for (int id : {int(IDC_DOWNLOAD), int(IDC_SKIP), int(IDC_REMOVE)})
        Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
            // An id that is neither download nor skip counts as removal, so an id added to the
            // loop needs its own case here.
            SetAction(event.GetId() == IDC_DOWNLOAD ? kEMailListDownload
                      : event.GetId() == IDC_SKIP   ? kEMailListSkip
                                                    : kEMailListRemove);
        }, id);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SelectAll(); }, IDC_SELECT_ALL);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Advise(); }, IDC_ADVISE);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AcceptAdvice(); }, IDC_ACCEPT);
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) {
        SetHelpTopic(kHelpTopic);
        ShowHelpTopic();
    }, IDC_HELP);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { End(false); }, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { End(false); });
    m_listCtrl->Bind(wxEVT_LIST_COL_CLICK, &CEMailMessagesDialog::OnColumnClick, this);
    m_listCtrl->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) { OnContextMenu(event.GetPosition()); });
}

// info must not be null. It is moved into m_info, so m_choices takes the list from m_info; that
// works because m_info is declared first and members are initialised in the order of declaration.
CEMailMessagesDialog::CEMailMessagesDialog(wxWindow* parent, std::shared_ptr<CAskEMailListInfo> info)
    : wxDialog(parent, IDD, "Confirm loading of messages", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_info(std::move(info)), m_choices(m_info->GetList(), ReceiveOptions()), m_actionImages(16, 16, true, 3)
{
    m_normalFont = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    m_boldFont = m_normalFont.Bold();
    m_boldCounterFont = m_normalFont.Bold();
    // The order of adding gives the pictures the indices 0, 1 and 2, which the results of
    // EMailActionImage refer to.
    for (int action : {EMailMessageInfo::Download, EMailMessageInfo::Skip, EMailMessageInfo::RemoveFromServer})
        m_actionImages.Add(ActionPicture(action), kTransparent);

    auto* top = new wxBoxSizer(wxVERTICAL);
    m_listCtrl = new wxListCtrl(this, IDC_LIST, wxDefaultPosition, FromDIP(wxSize(560, 240)), wxLC_REPORT);
    m_listCtrl->SetFont(m_normalFont);
    // SetImageList leaves the ownership with the dialog, as it must for a member; AssignImageList
    // would make the control delete it.
    m_listCtrl->SetImageList(&m_actionImages, wxIMAGE_LIST_SMALL);
    top->Add(m_listCtrl, 1, wxEXPAND | wxALL, 8);

    AddMarkButtons(top);
    AddCounterRow(top);
    m_logLocation = new wxCheckBox(this, IDC_LOG_LOCATION, "Log received e-mail location in the Outline");
    top->Add(m_logLocation, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);

    wxButton* ok = AddEndButtons(top);
    // Fitted with Accept, so that it has its room when it shows.
    SetSizerAndFit(top);
    m_accept->Hide();
    ok->SetDefault();

    // The shares add up to 100 and are rounded down, so the columns never exceed this width: 333
    // gives 99, 49 and 183, together 331.
    const int width = m_listCtrl->GetClientSize().x;
    m_listCtrl->AppendColumn("Sender", wxLIST_FORMAT_LEFT, width * 30 / 100);
    m_listCtrl->AppendColumn("Size", wxLIST_FORMAT_LEFT, width * 15 / 100);
    m_listCtrl->AppendColumn("Subject", wxLIST_FORMAT_LEFT, width * 55 / 100);
    FillList();

    m_logLocation->SetValue(theAppSettings.saveMailSorting != 0);
    SetTitle(CodePageToWx("Confirm loading of messages from " + AccountName(*m_info)));
    UpdateCounts();

    BindControls();
    // With the first line selected the mark buttons work at once; an empty list has no row 0 to
    // select.
    if (m_listCtrl->GetItemCount() > 0)
        m_listCtrl->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                 wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    RaiseHousekeepingPause();
    m_pauseHeld = true;
    CentreOnParent();
}

CEMailMessagesDialog::~CEMailMessagesDialog()
{
    // Destroyed with its parent before it ended: the thread hears a cancel.
    if (!m_ended)
        m_info->Answer(0);
    LowerPause();
    // Destroy deletes a top-level window later, so g_openList may already point to the next
    // account's dialog by now. Only its own entry may be cleared.
    if (g_openList == this)
        g_openList = nullptr;
}

// Both End and the destructor call this; the flag makes sure that the one raise in the constructor
// is lowered once.
void CEMailMessagesDialog::LowerPause()
{
    if (!m_pauseHeld)
        return;
    m_pauseHeld = false;
    LowerHousekeepingPause();
}

void CEMailMessagesDialog::FillList()
{
    long row = 0;
    for (size_t index : m_choices.Lines()) {
        const EMailMessageInfo& message = m_choices.Message(index);
        m_listCtrl->InsertItem(row, CodePageToWx(message.sender), EMailActionImage(message.action));
        m_listCtrl->SetItem(row, kEMailSizeColumn, EMailListSizeText(message.size));
        m_listCtrl->SetItem(row, kEMailSubjectColumn, CodePageToWx(message.subject));
        // Sorting moves the rows but keeps their data, so later lookups go through this index and
        // not the row number. It must be set before FillRow, which reads it.
        m_listCtrl->SetItemPtrData(row, wxUIntPtr(index));
        FillRow(row);
        ++row;
    }
}

// Sets picture, colour and font on each call, so a row keeps nothing of its former look. A line
// the user marked for removal becomes bold bright red, one merely advised for removal dark red in
// normal weight, and without any advice an undecided line stays black.
void CEMailMessagesDialog::FillRow(long row)
{
    const EMailMessageInfo& entry = m_choices.Message(size_t(m_listCtrl->GetItemData(row)));
    m_listCtrl->SetItemImage(row, EMailActionImage(entry.action));
    // Decided lines are bold in the colour of their action; advised ones in that of the advice.
    const bool decided = entry.advice == EMailMessageInfo::UserDecided;
    wxColour colour = *wxBLACK;
    if (decided) {
        colour = entry.action == EMailMessageInfo::RemoveFromServer ? wxColour(255, 0, 0)
                 : entry.action == EMailMessageInfo::Download       ? wxColour(0, 100, 0)
                                                                    : wxColour(0, 0, 255);
    } else if (m_choices.IsAdvised()) {
        colour = entry.advice == EMailMessageInfo::AdviseDownload ? wxColour(0, 100, 0)
                 : entry.advice == EMailMessageInfo::AdviseRemove ? wxColour(139, 0, 0)
                                                                  : wxColour(255, 140, 0);
    }
    m_listCtrl->SetItemTextColour(row, colour);
    m_listCtrl->SetItemFont(row, decided ? m_boldFont : m_normalFont);
}

// Works in place and does not sort again, so lines do not move away under the user when a mark
// changes.
void CEMailMessagesDialog::RepaintRows()
{
    for (long row = 0; row < m_listCtrl->GetItemCount(); ++row)
        FillRow(row);
    m_listCtrl->Refresh();
}

void CEMailMessagesDialog::UpdateCounts()
{
    const struct { const char* format; int action; } texts[] = {{"Download: %d", EMailMessageInfo::Download},
                                                               {"Skip: %d", EMailMessageInfo::Skip},
                                                               {"Delete: %d", EMailMessageInfo::RemoveFromServer}};
    for (int i = 0; i < 3; ++i) {
        char text[48];
        std::snprintf(text, sizeof text, texts[i].format, m_choices.Count(texts[i].action));
        m_counters[i]->SetLabel(text);
    }
    // Font and colour are set in both cases, because the counter must also go back to normal when
    // the last removal is taken back.
    const bool deleting = m_choices.Count(EMailMessageInfo::RemoveFromServer) > 0;
    wxStaticText* deleteCounter = m_counters[2];
    deleteCounter->SetFont(deleting ? m_boldCounterFont : m_normalFont);
    deleteCounter->SetForegroundColour(deleting ? wxColour(255, 0, 0) : *wxBLACK);
    deleteCounter->Refresh();
}

// Shared by the mark buttons and the context menu. A command without an action is ignored
// silently, while a missing selection is reported.
void CEMailMessagesDialog::SetAction(int command)
{
    const int action = EMailListCommandAction(command);
    if (action < 0)
        return;
    long row = m_listCtrl->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (row < 0) {
        SafeMessageBox("Please select a message in the list", Msg::Ok);
        return;
    }
    // The loop changes only m_choices, not the selection it walks through; the view follows in one
    // go afterwards.
    for (; row >= 0; row = m_listCtrl->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        m_choices.SetAction(size_t(m_listCtrl->GetItemData(row)), action);
    RepaintRows();
    UpdateCounts();
}

void CEMailMessagesDialog::SelectAll()
{
    // The state mask names only the selected bit, so the focused line stays where it is.
    for (long row = 0; row < m_listCtrl->GetItemCount(); ++row)
        m_listCtrl->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
}

void CEMailMessagesDialog::Advise()
{
    m_choices.Advise(MailProtocolsHost().listAdvice.Get());
    m_accept->Show();
    // The sizer gives a hidden window no place, so Accept gets its position only with a new
    // layout.
    Layout();
    RepaintRows();
}

void CEMailMessagesDialog::AcceptAdvice()
{
    m_choices.Accept();
    RepaintRows();
    UpdateCounts();
}

void CEMailMessagesDialog::OnColumnClick(wxListEvent& event)
{
    const int column = event.GetColumn();
    if (column < kEMailSenderColumn || column > kEMailSubjectColumn)
        return;
    // Comes first, as it settles the direction and order that the arrow and CompareRows then read
    // from m_choices.
    m_choices.ClickColumn(column);
    m_listCtrl->ShowSortIndicator(column, m_choices.SortAscending());
    m_listCtrl->SortItems(CompareRows, wxIntPtr(&m_choices));
}

void CEMailMessagesDialog::OnContextMenu(const wxPoint& screen)
{
    const long first = m_listCtrl->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (first < 0)
        return;
    wxPoint at = screen;
    if (at == wxDefaultPosition) {
        // From the keyboard: at the first selected line.
        wxRect rect;
        m_listCtrl->GetItemRect(first, rect);
        at = m_listCtrl->ClientToScreen(rect.GetBottomLeft());
    }
    m_popup.reset();
    const CKorvaneMenu model = EMailListMenu();
    // The value of the action serves as a position in the menu: 1 would make the second entry the
    // default. The order of EMailListMenu therefore has to follow the action values.
    const int defaultPosition = m_choices.Message(size_t(m_listCtrl->GetItemData(first))).action;
    m_popup = std::make_shared<wxMenu>();
    int position = 0;
    for (const CKorvaneMenu::CEntry& entry : model.Entries()) {
        auto* item = new wxMenuItem(m_popup.get(), CommandToWxId(uint32_t(entry.command)), CodePageToWx(entry.text));
        item->SetBitmap(MaskedActionPicture(MenuPictureAction(entry.image)));
        m_popup->Append(item);
        if (position++ == defaultPosition)
            ShowMenuItemAsDefault(item);
    }
    // An aborted transfer may end the dialog while its menu is open: the window goes once the
    // menu has closed, and the menu outlives the call in any case.
    const std::shared_ptr<wxMenu> shown = m_popup;
    const wxWeakRef<wxWindow> alive(this);
    m_inPopup = true;
    // Runs an event loop until the menu closes, so End or even the destruction of this window can
    // happen inside the call. No member may be touched before the weak reference is tested.
    const int chosen = m_listCtrl->GetPopupMenuSelectionFromUser(*shown, m_listCtrl->ScreenToClient(at));
    if (!alive)
        return;
    m_inPopup = false;
    // End has already answered the thread and lowered the pause; what it put off is done here, and
    // a choice from the menu is dropped.
    if (m_ended) {
        Hide();
        Destroy();
    } else if (chosen != wxID_NONE) {
        SetAction(int(WxIdToCommand(chosen)));
    }
}

void CEMailMessagesDialog::OnOk()
{
    // Read by the end of the receive: the messages left or removed were shown here.
    if (m_choices.LeavesMessagesOnServer())
        g_bMessagesSkipped = true;
    theAppSettings.saveMailSorting = m_logLocation->GetValue() ? 1 : 0;
    // Comes last: End answers the receive thread, which may run on at once, so the flag has to be
    // set before.
    End(true);
}

void CEMailMessagesDialog::End(bool accept)
{
    if (m_ended)
        return;
    // Set before the answer, so that neither a second call nor the destructor answers again.
    m_ended = true;
    if (g_openList == this)
        g_openList = nullptr;
    LowerPause();
    if (accept)
        WriteLogText("AEL dlg ok\n");
    // A cancel sends 0 with an empty list, so marks made until then are lost.
    m_info->Answer(accept ? 1 : 0, accept ? m_choices.Messages() : CEMInfoList());
    WriteLogText("AEL end\n");
    // Destroying the window now would pull it from under the menu's event loop; OnContextMenu does
    // it once the menu has closed.
    if (m_inPopup)
        return;
    Hide();
    Destroy();
}

void ShowEMailMessagesList(const std::shared_ptr<CAskEMailListInfo>& info)
{
    WriteLogText("AskEMailList...\n");
    // One list at a time: a receive asks once per account, after the last was answered.
    EndOpenEMailList();
    // The pointer is not deleted by hand: the window destroys itself through End or goes with its
    // parent.
    g_openList = new CEMailMessagesDialog(GetMailWindowParent(), info);
    g_openList->Show();
    g_openList->Raise();
}

CEMailMessagesDialog* GetOpenEMailList() { return g_openList; }

void EndOpenEMailList()
{
    // End clears g_openList itself; without an open dialog nothing happens.
    if (CEMailMessagesDialog* open = g_openList)
        open->End(false);
}
