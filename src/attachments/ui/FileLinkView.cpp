// Folder links' windows around our list of the folder, the host object of the lists, and the
// file link's plain window.

#include "attachments/ui/FileLinkView.h"

#include <cstring>

#include <wx/app.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/settings.h>

#include "attachments/FileLinkData.h"
#include "attachments/AttachmentsHost.h"
#include "elements/ElemData.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/ClipFormats.h"
#include "foundation/CommandIds.h"
#include "foundation/HelpTopic.h"
#include "foundation/Messages.h"
#include "foundation/Threads.h"
#include "platform/ui/WxCommandId.h"

namespace {

constexpr int kShellViewHelpTopic = 172;

IElementHost& Application() { return ElementsHost().application.Get(); }

} // namespace

// ---- The host object ------------------------------------------------------------------------------

CShellBrowser& CShellBrowser::Get()
{
    // One object serves all folder link views. It remembers which view and list are active and
    // holds the folder settings they share.
    static CShellBrowser browser;
    return browser;
}

// Neither pointer is owned. A view must call Forget before it goes away, or the shared object
// would keep pointing at a destroyed window.
void CShellBrowser::SetOwner(CFolderLinkView* owner, CFolderListCtrl* view)
{
    m_owner = owner;
    m_activeView = view;
}

// Only the present owner can clear the state. When view B has taken over and view A closes later,
// A's call changes nothing.
void CShellBrowser::Forget(CFolderLinkView* owner)
{
    if (m_owner != owner)
        return;
    m_owner = nullptr;
    m_activeView = nullptr;
}

// More than a getter: the link shown by the owner becomes the current item before the list is
// returned.
CFolderListCtrl* CShellBrowser::QueryActiveShellView()
{
    if (m_owner)
        if (CElementData* item = m_owner->GetShownLink())
            item->MakeCurrent(false, false, 0);
    return m_activeView;
}

// The previous view's state is saved first, while m_owner still names it. A null view clears the
// active list but leaves the owner as it was.
void CShellBrowser::OnViewWindowActive(CFolderListCtrl* view)
{
    if (!IsAppClosingDown() && m_owner && m_activeView != view)
        m_owner->SaveViewState();
    m_activeView = view;
    if (view)
        m_owner = dynamic_cast<CFolderLinkView*>(view->GetOwner());
    SetHelpTopic(kShellViewHelpTopic);
}

// Files are opened one after another, but the first folder ends the loop. With a.txt, the folder
// Docs and b.txt selected in this order, a.txt is opened, the view changes to Docs, and b.txt is
// not reached.
void CShellBrowser::OnDefaultCommand(CFolderListCtrl* view)
{
    if (!view)
        return;
    for (const std::string& path : view->GetSelectedPaths()) {
        if (!IsRealFolder(path)) {
            // The result is used as a system error number: zero is success, anything else is
            // turned into text for the message. A failed file does not stop the ones after it.
            if (const int error = OpenFolderFile(path); error != 0)
                ReportFailure("Cannot open", path, std::strerror(error));
            continue;
        }
        auto* owner = dynamic_cast<CFolderLinkView*>(view->GetOwner());
        CFolderLinkData* link = owner ? owner->GetShownLink() : nullptr;
        if (!link)
            return;
        if (!link->IsExpandedInCurrentMode())
            link->ToggleExpansion();
        // The child is looked up by its caption first and by its path second. If neither finds it,
        // the view stays where it is.
        CFolderLinkData* child = link->FindChildFolderByCaption(GetPathDisplayName(path));
        if (!child)
            if (CElementData* byPath = link->FindChildByPath(path))
                child = byPath->AsFolderLink(); // a caption the user changed
        if (!child)
            return;
        // Set before the item becomes current, because OnUpdateView reads this flag to decide
        // whether the new list takes the focus, and then clears it.
        child->SetFocusOnShow(true);
        child->MakeCurrent(false, false, 0);
        owner->OnUpdateView(0);
        return;
    }
}

// Does nothing when no view is the owner or the program is closing.
void SaveActiveShellViewState()
{
    if (CFolderLinkView* owner = CShellBrowser::Get().GetOwner(); owner && !IsAppClosingDown())
        owner->SaveViewState();
}

// ---- The folder link's window ---------------------------------------------------------------------

namespace {

// The pane under the list, in the menu colour; it stays empty while the folder is missing.
class CFolderPane : public wxPanel
{
public:
    explicit CFolderPane(CFolderLinkView& view) : wxPanel(&view, wxID_ANY)
    {
        SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_MENU));
        Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
            // Every child takes the pane's whole size.
            for (wxWindow* child : GetChildren())
                child->SetSize(GetClientSize());
            event.Skip();
        });
        Bind(wxEVT_LEFT_DOWN, [&view](wxMouseEvent& event) {
            if (CElementData* item = view.GetElement())
                item->MakeCurrent(false, false, 0);
            event.Skip();
        });
    }
};

} // namespace

// Covers a view that is deleted without Destroy having run, so that the shared browser object is
// not left with a dangling owner.
CFolderLinkView::~CFolderLinkView() { CShellBrowser::Get().Forget(this); }

CFolderLinkData* CFolderLinkView::GetFolderLink() const { return m_element ? m_element->AsFolderLink() : nullptr; }

// The view can show a folder below its own link. Until a shown link has been set, its own link
// stands in.
CFolderLinkData* CFolderLinkView::GetShownLink() const { return m_shownLink ? m_shownLink : GetFolderLink(); }

wxWindow* CFolderLinkView::CreateClientWindow()
{
    auto* pane = new CFolderPane(*this);
    pane->Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
        const int command = int(WxIdToCommand(event.GetId()));
        if (command == ID_VIEW_LEAVE_FILTER_MODE) {
            // The command counts as handled even when no file manager owns the link, so it is not
            // skipped to the parent.
            if (CFileManagerData* manager = GetOwningFileManager(GetFolderLink()))
                manager->RefreshWithWaitCursor();
            return;
        }
        event.Skip();
    });
    pane->Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) {
        if (int(WxIdToCommand(event.GetId())) == ID_PASTE_PLAIN_TEXT)
            event.Enable(false);
        else
            event.Skip();
    });
    return pane;
}

// The base class must succeed first, as CreateShellView needs the client window and returns
// without one. The list is made without focus; a waiting focus request is then met and cleared, so
// that it works once.
bool CFolderLinkView::CreateViewWindow(CElementView* parentView, bool show)
{
    if (!CCollectionView::CreateViewWindow(parentView, show))
        return false;
    // A file manager's frame has its menu too (bound after the frame's own, so asked first).
    Bind(wxEVT_RIGHT_UP, [this](wxMouseEvent& event) {
        if (!GetElement() || !GetElement()->IsFileManager())
            return event.Skip();
        if (const int command = ShowFileManagerMenuIn(this, ClientToScreen(event.GetPosition())); command != 0)
            Application().PostCommand(command);
    });
    CreateShellView(false);
    if (CFolderLinkData* link = GetFolderLink(); link && link->GetFocusOnShow()) {
        link->SetFocusOnShow(false);
        SetViewFocus();
    }
    return true;
}

// Starts from the settings shared through the browser object. Inside a file manager, the manager's
// view mode and flags replace them, so the folders under one manager look alike.
CFolderSettings CFolderLinkView::GetStoredSettings() const
{
    CFolderSettings settings = const_cast<CShellBrowser&>(CShellBrowser::Get()).GetFolderSettings();
    if (CFileManagerData* manager = GetOwningFileManager(GetFolderLink())) {
        settings.viewMode = manager->GetViewMode();
        settings.flags = manager->GetFolderFlags();
    }
    return settings;
}

// Shows the folder chosen by FindShownLink, reusing the existing list where there is one. It is
// called on creation and again by OnUpdateView when another folder has to be shown.
void CFolderLinkView::CreateShellView(bool focus)
{
    std::string selectName;
    CFolderLinkData* link = FindShownLink(selectName);
    if (!link || !m_client)
        return;
    // These three fields record what is on display, and OnUpdateView compares against them. They
    // are set before the test for a missing folder, so that the missing folder is remembered too.
    m_shownLink = link;
    m_shownSignature = ChildrenSignature(link);
    m_shownSelection = selectName;
    // A missing folder leaves the window empty; the list is hidden, not destroyed, since this
    // may run inside one of its own events.
    if (!link->FolderExists()) {
        if (m_shellView) {
            m_shellView->Hide();
            m_shellView->SetFolder(std::string());
        }
        return;
    }
    CShellBrowser& browser = CShellBrowser::Get();
    // The other view has to save its state before the shared settings are overwritten below and
    // before this view becomes the owner.
    if (!IsAppClosingDown())
        if (CFolderLinkView* owner = browser.GetOwner(); owner && owner != this)
            owner->SaveViewState();
    browser.GetFolderSettings() = GetStoredSettings();
    if (m_shellView) {
        m_shellView->SetViewMode(browser.GetFolderSettings().viewMode);
        m_shellView->SetFolder(link->GetFolderPath());
        m_shellView->Show();
    } else {
        m_shellView = new CFolderListCtrl(m_client, this, link->GetFolderPath(), browser.GetFolderSettings());
        // The pane sizes its children when it is resized itself. A list created afterwards gets no
        // such event, so its first size is set here.
        m_shellView->SetSize(m_client->GetClientSize());
        RegisterDndDropTarget(*this, m_shellView);
    }
    if (!selectName.empty())
        m_shellView->SelectEntry(selectName);
    browser.SetOwner(this, m_shellView);
    if (focus)
        m_shellView->SetFocus();
}

// The state is saved while the list still exists, since SaveViewState reads it from there.
// Clearing the pointer turns a second call into a no-op.
void CFolderLinkView::DestroyShellView()
{
    if (!m_shellView)
        return;
    if (CShellBrowser::Get().GetActiveView() == m_shellView) {
        SaveViewState();
        CShellBrowser::Get().Forget(this);
    }
    m_shellView->Destroy();
    m_shellView = nullptr;
}

bool CFolderLinkView::Destroy()
{
    DestroyShellView();
    // Needed besides the call in DestroyShellView, which forgets the view only if its list is the
    // active one. The view can be the owner while the active list is null.
    CShellBrowser::Get().Forget(this);
    return CCollectionView::Destroy();
}

// View mode and flags are stored in the owning file manager, where GetStoredSettings finds them
// again. A link outside a file manager stores nothing.
void CFolderLinkView::SaveViewState()
{
    if (IsAppClosingDown() || !m_shellView)
        return;
    CFileManagerData* manager = GetOwningFileManager(GetFolderLink());
    if (!manager)
        return;
    const CFolderSettings settings = m_shellView->GetCurrentInfo();
    // The stored view state stays as the data file had it: our list has no state of its own.
    CElementLocker lock(manager);
    manager->SetViewSettings(settings.viewMode, settings.flags);
}

// Finds the folder to show for the current item and the entry to select in it. If the view's link
// is /data and the current item is the file /data/docs/x.txt, held by the link of docs, the result
// is the docs link with selectName "x.txt". A current folder link inside the view is returned
// itself, with an empty name. An item outside the view's link gives the view's own link.
CFolderLinkData* CFolderLinkView::FindShownLink(std::string& selectName) const
{
    selectName.clear();
    CFolderLinkData* own = GetFolderLink();
    CElementData* current = CElementData::CurrentElement;
    if (!own || !current || current == own)
        return own;
    // The current item inside the view's folder link shows its own folder, a file its folder.
    bool inside = false;
    // The walk starts at the parent, as the case where the current item is the view's own link has
    // been dealt with above.
    for (CElementData* e = current->GetParentElement(); e && !inside; e = e->GetParentElement())
        inside = e == own;
    if (!inside)
        return own;
    if (CFolderLinkData* folder = current->AsFolderLink())
        return folder;
    CElementData* parent = current->GetParentElement();
    CFolderLinkData* holder = parent ? parent->AsFolderLink() : nullptr;
    if (!holder)
        return own;
    const std::string path = current->GetExternalFileName();
    const size_t slash = path.find_last_of('/');
    // A path without a slash is used whole as the entry's name.
    selectName = slash == std::string::npos ? path : path.substr(slash + 1);
    return holder;
}

// A hash over the addresses of the children, their order and their number; the multiplication
// wraps, which is defined for unsigned values. It notices children that were added, removed,
// reordered or recreated, but not a change inside a child that stays the same object. Addresses
// differ from run to run, so the value must not be stored.
uint64_t CFolderLinkView::ChildrenSignature(CFolderLinkData* link) const
{
    if (!link)
        return 0;
    uint64_t signature = 1469598103934665603ull;
    for (CElementData* child : link->GetChildArray())
        signature = (signature ^ uint64_t(reinterpret_cast<uintptr_t>(child))) * 1099511628211ull;
    return signature ^ link->GetChildArray().size();
}

// Brings the list in line with the current item. Another folder, or a list that is hidden or not
// yet made, goes through CreateShellView; otherwise the list is refilled or its selection moved as
// far as something changed.
void CFolderLinkView::OnUpdateView(int)
{
    if (!m_client)
        return;
    std::string selectName;
    CFolderLinkData* link = FindShownLink(selectName);
    if (!link)
        return;
    const bool shown = m_shellView && m_shellView->IsShown();
    if (!shown || link != m_shownLink) {
        // While the folder is missing the list stays hidden, so without this return each update
        // would start CreateShellView again.
        if (!shown && link == m_shownLink && !link->FolderExists())
            return; // still missing
        wxWindow* focused = wxWindow::FindFocus();
        // The new folder takes the focus if that was asked for or if the old list had it. This
        // must be worked out before the flag is cleared and the list changes.
        const bool focus = link->GetFocusOnShow() ||
                           (m_shellView && focused && (focused == m_shellView || m_shellView->IsDescendant(focused)));
        link->SetFocusOnShow(false);
        CreateShellView(focus);
        return;
    }
    // The item tree was refreshed from disk: the list reads the folder again.
    if (const uint64_t signature = ChildrenSignature(link); signature != m_shownSignature) {
        m_shownSignature = signature;
        m_shellView->Fill();
    }
    // Compared with the last selection made from here, so that repeated updates for the same item
    // do not undo what the user has selected in the list since.
    if (selectName != m_shownSelection) {
        m_shownSelection = selectName;
        if (!selectName.empty())
            m_shellView->SelectEntry(selectName);
    }
}

void CFolderLinkView::RefreshContents()
{
    if (m_shellView)
        m_shellView->Fill();
}

void CFolderLinkView::CloseChildViews(int flags) { CCollectionView::CloseChildViews(flags); }

void CFolderLinkView::SetViewFocus()
{
    if (m_shellView)
        m_shellView->SetFocus();
    else
        CCollectionView::SetViewFocus();
}

// Keys are taken only while the current item is the shown folder or a direct child of it;
// otherwise false leaves the key to others.
bool CFolderLinkView::TakeKey(int keyCode)
{
    CFolderLinkData* shown = GetShownLink();
    if (!shown || shown != CElementData::CurrentElement)
        if (!(shown && CElementData::CurrentElement && CElementData::CurrentElement->GetParentElement() == shown))
            return false;
    switch (keyCode) {
    // Goes up to the parent folder link. At the top there is none, and the key is still consumed.
    case WXK_BACK: {
        CElementData* parent = shown->GetParentElement();
        CFolderLinkData* up = parent ? parent->AsFolderLink() : nullptr;
        if (up) {
            up->SetFocusOnShow(true);
            up->MakeCurrent(false, false, 0);
            OnUpdateView(0);
        }
        return true;
    }
    case WXK_ESCAPE:
        Application().SetActivePane(1);
        Application().FocusActivePane();
        return true;
    default:
        return false;
    }
}

int CFolderLinkView::DragEnter(const COleDataSource& data, const POINT& point) { return DragOver(data, point); }

// Besides dropped files, the program's own attachment format is accepted. The link can still
// refuse either of them.
int CFolderLinkView::DragOver(const COleDataSource& data, const POINT&)
{
    CFolderLinkData* link = GetShownLink();
    if (!link || !GetShellView())
        return DropEffect::None;
    // While the drag moves the desktop names the formats only; the files come with the drop.
    const std::vector<BYTE>* files = data.GetData(CF_HDROP);
    // An empty file list means that the contents are not known yet, so the drag is accepted for
    // now and Drop decides.
    if (files && files->empty())
        return DropEffect::Copy;
    if (!files && !data.HasFormat(ClipFormats().attachments))
        return DropEffect::None;
    return link->GetPasteRefusal(data, int(DropCode::Into)).empty() ? DropEffect::Copy : DropEffect::None;
}

bool CFolderLinkView::Drop(const COleDataSource& data, int effect, const POINT& point)
{
    CFolderLinkData* link = GetShownLink();
    // Checked again, now with the real data. DragOver also returns None for a missing link, so
    // link can be used below.
    if (DragOver(data, point) == DropEffect::None)
        return false;
    // Asked here as well, because DragOver lets an empty file list through without asking the
    // link.
    if (const std::string refused = link->GetPasteRefusal(data, int(DropCode::Into)); !refused.empty()) {
        SafeMessageBox("The files cannot be dropped here (" + refused + ").", Msg::IconStop);
        return false;
    }
    LogUserAction("Drop into folder");
    // The drop moves the files if the effect contains Move, and copies them in any other case.
    link->CreateItemsFromData(data, 0, 0, (effect & DropEffect::Move) ? DropEffect::Move : DropEffect::Copy);
    RefreshFromDisk();
    return true;
}

void CFolderLinkView::OnDefaultCommand(CFolderListCtrl& list) { CShellBrowser::Get().OnDefaultCommand(&list); }

void CFolderLinkView::OnListFocus(CFolderListCtrl& list) { CShellBrowser::Get().OnViewWindowActive(&list); }

void CFolderLinkView::OnFolderChanged(CFolderListCtrl&) { RefreshFromDisk(); }

// Returns false when no file manager owns the shown link. With one, the result is true even if the
// user dismissed the menu.
bool CFolderLinkView::ShowBackgroundMenu(CFolderListCtrl&, const wxPoint& screen)
{
    if (!GetOwningFileManager(GetShownLink()))
        return false;
    if (const int command = ShowFileManagerMenuIn(this, screen); command != 0)
        Application().PostCommand(command);
    return true;
}

// Updates the item tree first and then the list. Taking the new signature right away keeps the
// next OnUpdateView from filling the list a second time for the same change.
void CFolderLinkView::RefreshFromDisk()
{
    if (CFolderLinkData* link = GetShownLink()) {
        link->Refresh(false, false, false);
        m_shownSignature = ChildrenSignature(link);
        ElementsHost().selector.Get().RedrawSelector();
    }
    if (m_shellView)
        m_shellView->Fill();
}

// Shows the menu and waits for the choice. View modes and Refresh are carried out here and give 0,
// as does a dismissed menu; an editing command is returned for the caller to run.
int ShowFileManagerMenuIn(CFolderLinkView* view, const wxPoint& screen)
{
    CFolderListCtrl* list = view ? view->GetShellView() : nullptr;
    // The menu needs a window to belong to: the list if there is one, else the view, else the
    // program's top window.
    wxWindow* owner = list ? static_cast<wxWindow*>(list) : view ? static_cast<wxWindow*>(view) : wxTheApp->GetTopWindow();
    if (!owner)
        return 0;
    const struct {
        int id, mode;
        const char* text;
    } modes[] = {{FOLDER_CMD_MODE_ICON, FVM_ICON, "Lar&ge Icons"},
                 {FOLDER_CMD_MODE_SMALLICON, FVM_SMALLICON, "S&mall Icons"},
                 {FOLDER_CMD_MODE_LIST, FVM_LIST, "&List"},
                 {FOLDER_CMD_MODE_DETAILS, FVM_DETAILS, "&Details"}};
    wxMenu menu;
    // Without a list only the program's entries are there.
    if (list) {
        auto* choices = new wxMenu;
        const long shown = ListStyleForViewMode(list->GetCurrentInfo().viewMode);
        bool checked = false;
        for (const auto& mode : modes) {
            choices->AppendRadioItem(mode.id, mode.text);
            // Modes are compared by the list style they lead to, not by number, so a stored mode
            // that shares a style with an entry still gets a mark. The checked flag stops at the
            // first match.
            if (!checked && ListStyleForViewMode(mode.mode) == shown) {
                choices->Check(mode.id, true);
                checked = true;
            }
        }
        menu.AppendSubMenu(choices, "&View");
        menu.Append(FOLDER_CMD_REFRESH, "R&efresh");
        menu.AppendSeparator();
    }
    menu.Append(CommandToWxId(ID_EDIT_CUT), "Cu&t\tCtrl+X");
    menu.Append(CommandToWxId(ID_EDIT_COPY), "&Copy\tCtrl+C");
    menu.Append(CommandToWxId(ID_EDIT_PASTE), "&Paste\tCtrl+V");
    menu.Append(CommandToWxId(ID_DELETE_SELECTION), "&Delete\tDel");
    // This call takes a position in the owner's client coordinates and returns the chosen id
    // instead of sending a menu event, so the choice has to be acted on below.
    const int chosen = owner->GetPopupMenuSelectionFromUser(menu, owner->ScreenToClient(screen));
    if (chosen == wxID_NONE)
        return 0;
    for (const auto& mode : modes)
        if (chosen == mode.id && list) {
            list->SetViewMode(mode.mode);
            // Saved at once, so that the next folder opened under the same file manager uses the
            // new mode. view cannot be null here, as the list came from it.
            view->SaveViewState();
            return 0;
        }
    if (chosen == FOLDER_CMD_REFRESH) {
        if (view)
            view->RefreshFromDisk();
        return 0;
    }
    const int command = int(WxIdToCommand(chosen));
    // Only these four commands leave the function; any other id becomes 0, so a caller cannot post
    // something unexpected.
    for (const int program : {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_DELETE_SELECTION})
        if (command == program)
            return command;
    return 0;
}

// ---- The file link's window -----------------------------------------------------------------------

wxWindow* CFileLinkView::CreateClientWindow()
{
    auto* pane = new wxPanel(this, wxID_ANY);
    pane->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_MENU));
    pane->Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
        if (!RunCommand(int(WxIdToCommand(event.GetId()))))
            event.Skip();
    });
    pane->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
        if (m_element)
            m_element->MakeCurrent(false, false, 0);
        event.Skip();
    });
    return pane;
}

// False lets the event go on to the parent windows. With an element present the open command
// counts as handled, even if the element is not a file link.
bool CFileLinkView::RunCommand(int command)
{
    if (command != ID_OPEN_ATTACHMENT || !m_element)
        return false;
    LogUserAction("Open attachment");
    if (auto* link = dynamic_cast<CFileLinkData*>(m_element))
        OpenFileLink(*link);
    return true;
}

// ---- Registration ---------------------------------------------------------------------------------

namespace {

// The window that shows the folder link: its own, or that of the folder link above it that
// follows it.
CFolderLinkView* FindFolderViewOf(CFolderLinkData* link)
{
    // The search starts at the link itself, so its own window is preferred to that of a folder
    // link above it. Null means that no folder window shows it.
    for (CElementData* e = link; e; e = e->GetParentElement())
        if (auto* view = dynamic_cast<CFolderLinkView*>(static_cast<CElementView*>(e->GetView()));
            view && CElementView::IsLiveView(view))
            return view;
    return nullptr;
}

class CWxFolderViewHost final : public IFolderViewHost
{
public:
    // A file manager gets its menu even when no view was found, since ShowFileManagerMenuIn
    // accepts null. Any other folder link gives 0 unless a list exists to serve as the menu's
    // window.
    int ShowFolderMenu(CFolderLinkData* link, POINT screen) override
    {
        if (!link)
            return 0;
        CFolderLinkView* view = FindFolderViewOf(link);
        const wxPoint at(screen.x, screen.y);
        if (link->IsFileManager())
            return ShowFileManagerMenuIn(view, at);
        // A folder link's own menu only where its folder is shown.
        if (!view || !view->GetShellView())
            return 0;
        CShellContextMenu menu;
        menu.SetObjects({link->GetFolderPath()});
        return menu.ShowContextMenu(view->GetShellView(), at);
    }
};

// Folder links and file links share one element type, so the element itself decides which window
// is made. A null element gets the plain file link window.
CElementView* NewLinkView(CElementData* element)
{
    if (element && element->AsFolderLink())
        return new CFolderLinkView;
    return new CFileLinkView;
}

} // namespace

void RegisterFileLinkViews()
{
    // Static, because its address is handed to the attachments host and must outlast this call.
    static CWxFolderViewHost host;
    RegisterElementViewMakerFor(ET_FILE_LINK, &NewLinkView);
    AttachmentsHost().folderViews.Install(&host);
}
