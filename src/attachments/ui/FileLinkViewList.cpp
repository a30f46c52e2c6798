/*
 * Shows one folder's entries as rows of a list control and carries out what the user does to them:
 * open, rename, move to the Trash, copy a path. Fill reads the folder into m_entries and adds one
 * row per entry in the same order, so a row number is also an index into m_entries, and the
 * selection, path and edit code rely on that. Keys, label edits and menu choices end in
 * CShellContextMenu::RunCommand or OnEndLabelEdit, which act on the disk and then have the owner
 * or the list refresh. The view mode decides the control's style, and changing it rebuilds the
 * rows.
 */
#include "attachments/ui/FileLinkViewList.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>

#include <wx/clipbrd.h>
#include <wx/imaglist.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/textdlg.h>
#include <wx/tokenzr.h>

#include "attachments/ui/AttachmentPictures.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "platform/ui/WxText.h"

namespace {

// Names on disk are UTF-8 as the desktop writes them; bytes that are not show as the locale reads them.
wxString FileNameToWx(const std::string& name)
{
    // FromUTF8 gives an empty string for bytes that are not valid UTF-8, so an empty result from a
    // non-empty name is what selects the locale's conversion.
    const wxString text = wxString::FromUTF8(name.data(), name.size());
    return text.empty() && !name.empty() ? wxString(name.data(), wxConvFile, name.size()) : text;
}

std::string WxToFileName(const wxString& text)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return std::string(utf8.data(), utf8.length());
}

// An icon of the Tango theme at a size (16 or 32) from a folder of the theme; not ok when missing.
wxBitmap ThemeIcon(const std::string& folder, const std::string& name, int size)
{
    // wxImage can load a PNG only once its handler is registered; the lookup keeps a second
    // handler from being added on later calls.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    // An unset and an empty XDG_DATA_DIRS both fall back to the two standard folders. With size
    // 16, folder "places" and name "folder", the first path tried is
    // /usr/local/share/icons/Tango/16x16/places/folder.png.
    wxStringTokenizer folders(dirs && *dirs ? dirs : "/usr/local/share:/usr/share", ":");
    const wxString tail = wxString::Format("/icons/Tango/%dx%d/", size, size) + wxString::FromUTF8(folder) + "/" +
                          wxString::FromUTF8(name) + ".png";
    while (folders.HasMoreTokens()) {
        const wxString path = folders.GetNextToken() + tail;
        if (!wxFileExists(path))
            continue;
        // Keeps wxWidgets from logging an error for a damaged picture; the search then goes on to
        // the next data folder.
        wxLogNull quiet;
        wxImage image(path, wxBITMAP_TYPE_PNG);
        // The image lists hold pictures of one fixed size, so a file whose real size differs from
        // its folder's name is passed over.
        if (image.IsOk() && image.GetWidth() == size && image.GetHeight() == size)
            return wxBitmap(image);
    }
    return wxBitmap();
}

wxBitmap EntryIcon(const CFolderEntry& entry, int size)
{
    if (entry.folder) {
        const wxBitmap folder = ThemeIcon("places", "folder", size);
        if (folder.IsOk())
            return folder;
    } else {
        // The names are tried in the order given and the first one the theme has wins.
        for (const std::string& name : FileTypeIconNames(entry.name)) {
            const wxBitmap icon = ThemeIcon("mimetypes", name, size);
            if (icon.IsOk())
                return icon;
        }
    }
    const wxBitmap fallback = ProgramAttachmentIcon();
    // The program's own picture is used as it comes for the large list and scaled down for the
    // small one.
    return size == 32 ? fallback : wxBitmap(fallback.ConvertToImage().Scale(size, size, wxIMAGE_QUALITY_HIGH));
}

// The name of the icon an entry draws with, the key of the image lists.
std::string IconKeyOf(const CFolderEntry& entry)
{
    if (entry.folder)
        return "/folder";
    const std::vector<std::string> names = FileTypeIconNames(entry.name);
    // The first candidate name stands for the whole candidate list, even when the picture was
    // found under a later one. Files with the same first name therefore share one picture.
    return names.empty() ? std::string("/file") : names.front();
}


// The path as the desktop's text, its bytes unchanged (a name the code page cannot hold stays whole).
bool PutPathOnClipboard(const std::string& path)
{
    // The locker closes the clipboard again when it leaves scope. The clipboard takes ownership of
    // the data object, so it is not deleted here.
    wxClipboardLocker open;
    return !!open && wxTheClipboard->SetData(new wxTextDataObject(FileNameToWx(path)));
}



} // namespace

void ReportFailure(const std::string& what, const std::string& path, const std::string& reason)
{
    SafeMessageBox(what + " \"" + WxToCodePage(FileNameToWx(path)) + "\":\n" + reason, Msg::IconStop);
}

bool IsRealFolder(const std::string& path)
{
    struct stat st {};
    // stat follows symbolic links, so a link to a directory counts as one. A path that cannot be
    // examined, such as a dangling link, answers false.
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

long ListStyleForViewMode(int mode)
{
    switch (mode) {
    case FVM_ICON:
    case FVM_THUMBNAIL:
    case FVM_TILE:
    case FVM_THUMBSTRIP:
        return wxLC_ICON;
    case FVM_SMALLICON:
        return wxLC_SMALL_ICON;
    case FVM_LIST:
        return wxLC_LIST;
    default:
        return wxLC_REPORT;
    }
}

// ---- The list -------------------------------------------------------------------------------------

CFolderListCtrl::CFolderListCtrl(wxWindow* parent, IFolderListOwner* owner, const std::string& folder,
                                 const CFolderSettings& settings)
    : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                 wxLC_REPORT | wxLC_EDIT_LABELS | wxBORDER_NONE),
      m_owner(owner), m_folder(folder)
{
    m_small = new wxImageList(16, 16, true);
    m_large = new wxImageList(32, 32, true);
    // SetImageList leaves ownership with the caller, unlike AssignImageList, which is why the
    // destructor deletes both lists.
    SetImageList(m_small, wxIMAGE_LIST_SMALL);
    SetImageList(m_large, wxIMAGE_LIST_NORMAL);
    Bind(wxEVT_LIST_ITEM_ACTIVATED, &CFolderListCtrl::OnActivated, this);
    Bind(wxEVT_LIST_BEGIN_LABEL_EDIT, &CFolderListCtrl::OnBeginLabelEdit, this);
    Bind(wxEVT_LIST_END_LABEL_EDIT, &CFolderListCtrl::OnEndLabelEdit, this);
    Bind(wxEVT_CONTEXT_MENU, &CFolderListCtrl::OnContextMenu, this);
    Bind(wxEVT_KEY_DOWN, &CFolderListCtrl::OnKeyDown, this);
    Bind(wxEVT_SET_FOCUS, &CFolderListCtrl::OnFocus, this);
    Bind(wxEVT_LIST_ITEM_RIGHT_CLICK, &CFolderListCtrl::OnItemRightClick, this);
    // The generic list takes the focus in its inner window.
    for (wxWindow* child : GetChildren()) {
        child->Bind(wxEVT_SET_FOCUS, &CFolderListCtrl::OnFocus, this);
        // Beside the entries the generic list sends no menu event outside the details mode.
        if (wxString(child->GetClassInfo()->GetClassName()) != "wxListHeaderWindow")
            child->Bind(wxEVT_RIGHT_UP, &CFolderListCtrl::OnRightUp, this);
    }
    // Entries placed while the list had no size are placed again.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        // Skip lets the control do its own sizing first; the arranging is queued so that it runs
        // after that with the new size.
        event.Skip();
        if (!InReportView())
            CallAfter([this] { Arrange(); });
    });
    // Made in details mode and switched: a list made in another mode shows nothing here.
    m_settings.flags = settings.flags;
    // m_settings.viewMode still has its default, FVM_DETAILS (4), here. A stored 8 also maps to
    // the report style, so it is recorded directly and the rows are filled. A stored 3 differs
    // from 4, so SetViewMode does not return early: it changes the style and fills the rows
    // itself.
    if (ListStyleForViewMode(settings.viewMode) == wxLC_REPORT) {
        m_settings.viewMode = settings.viewMode;
        Fill();
    } else {
        SetViewMode(settings.viewMode);
    }
}

CFolderListCtrl::~CFolderListCtrl()
{
    // The base class destructor runs after this body, so the control must let go of the lists
    // before they are deleted.
    SetImageList(nullptr, wxIMAGE_LIST_SMALL);
    SetImageList(nullptr, wxIMAGE_LIST_NORMAL);
    delete m_small;
    delete m_large;
}

int CFolderListCtrl::IconIndexOf(const CFolderEntry& entry)
{
    const std::string key = IconKeyOf(entry);
    const auto found = std::find(m_iconNames.begin(), m_iconNames.end(), key);
    if (found != m_iconNames.end())
        return int(found - m_iconNames.begin());
    // Both lists and m_iconNames grow together, so one index serves all three. With three names
    // known, a new key becomes index 3 in each.
    m_small->Add(EntryIcon(entry, 16));
    m_large->Add(EntryIcon(entry, 32));
    m_iconNames.push_back(key);
    return int(m_iconNames.size()) - 1;
}

bool CFolderListCtrl::SetFolder(const std::string& folder)
{
    if (folder == m_folder)
        return Fill();
    // The old rows and entries go before Fill runs; otherwise Fill would carry the selection over
    // to entries of the new folder that happen to have the same names.
    m_folder = folder;
    DeleteAllItems();
    m_entries.clear();
    return Fill();
}

bool CFolderListCtrl::Fill()
{
    // The names are collected before m_entries is read anew, because the row numbers only fit the
    // old entries. A selected entry that is gone from the disk simply drops out.
    std::vector<std::string> selected;
    for (long i = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); i >= 0;
         i = GetNextItem(i, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        if (size_t(i) < m_entries.size())
            selected.push_back(m_entries[size_t(i)].name);
    // A failed read does not stop the rebuild: the rows are made from whatever m_entries then
    // holds, and the caller learns of the failure from the return value.
    const bool read = ReadFolderEntries(m_folder, m_entries);
    Freeze();
    DeleteAllItems();
    const bool details = InReportView();
    // Only the details mode has columns; a change of mode drops them.
    if (details && GetColumnCount() == 0) {
        AppendColumn("Name", wxLIST_FORMAT_LEFT, 220);
        AppendColumn("Size", wxLIST_FORMAT_RIGHT, 80);
        AppendColumn("Type", wxLIST_FORMAT_LEFT, 150);
        AppendColumn("Date Modified", wxLIST_FORMAT_LEFT, 130);
    }
    long row = 0;
    for (const CFolderEntry& entry : m_entries) {
        // Rows go in at 0, 1, 2 and so on, without sorting. Sorting the control alone would break
        // the match between rows and m_entries.
        const long at = InsertItem(row++, FileNameToWx(entry.name), IconIndexOf(entry));
        if (details) {
            SetItem(at, 1, wxString::FromUTF8(FormatListSize(entry)));
            SetItem(at, 2, wxString::FromUTF8(DescribeEntryType(entry)));
            SetItem(at, 3, wxString::FromUTF8(FormatListTime(entry.modified)));
        }
        if (std::find(selected.begin(), selected.end(), entry.name) != selected.end())
            SetItemState(at, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }
    Thaw();
    return read;
}

void CFolderListCtrl::SetViewMode(int mode)
{
    if (mode == m_settings.viewMode)
        return;
    m_settings.viewMode = mode;
    // The old type bits are cleared first because the list types exclude one another; the edit and
    // border flags stay. Going from FVM_TILE to FVM_ICON keeps wxLC_ICON but still records the
    // mode and refills.
    SetWindowStyleFlag((GetWindowStyleFlag() & ~wxLC_MASK_TYPE) | ListStyleForViewMode(mode));
    Fill(); // a new style drops the rows
}

std::vector<std::string> CFolderListCtrl::GetSelectedPaths() const
{
    std::vector<std::string> paths;
    for (long i = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); i >= 0;
         i = GetNextItem(i, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        if (size_t(i) < m_entries.size())
            paths.push_back(JoinFolderPath(m_folder, m_entries[size_t(i)].name));
    return paths;
}

std::string CFolderListCtrl::GetPathAt(long index) const
{
    // The sign is tested before the cast, so -1 gives an empty path instead of a huge index.
    return index >= 0 && size_t(index) < m_entries.size() ? JoinFolderPath(m_folder, m_entries[size_t(index)].name)
                                                           : std::string();
}

long CFolderListCtrl::FindEntry(const std::string& name) const
{
    // Names are compared byte for byte, so case matters.
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].name == name)
            return long(i);
    return -1;
}

bool CFolderListCtrl::SelectEntry(const std::string& name)
{
    const long at = FindEntry(name);
    if (at < 0)
        return false;
    // The entry itself is left out of the clearing, so it does not lose and regain its selection
    // when it is already selected.
    for (long i = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); i >= 0;
         i = GetNextItem(i, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        if (i != at)
            SetItemState(i, 0, wxLIST_STATE_SELECTED);
    SetItemState(at, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    EnsureVisible(at);
    return true;
}

bool CFolderListCtrl::BeginRename(const std::string& name)
{
    const long at = FindEntry(name);
    if (at < 0)
        return false;
    SelectEntry(name);
    // EditLabel only opens the edit control; the rename itself happens later in OnEndLabelEdit.
    // False means that no editing began.
    return EditLabel(at) != nullptr;
}

void CFolderListCtrl::OnActivated(wxListEvent&)
{
    if (m_owner)
        m_owner->OnDefaultCommand(*this);
}

void CFolderListCtrl::OnBeginLabelEdit(wxListEvent& event)
{
    // The cast turns a negative index into a very large number, so the one comparison refuses both
    // ends of the range.
    if (size_t(event.GetIndex()) >= m_entries.size())
        event.Veto();
}

void CFolderListCtrl::OnEndLabelEdit(wxListEvent& event)
{
    event.Veto(); // the list is read again from disk instead
    if (event.IsEditCancelled())
        return;
    const std::string path = GetPathAt(event.GetIndex());
    const std::string name = WxToFileName(event.GetLabel());
    // An empty path means the row has no entry, and testing it first keeps the index into
    // m_entries valid. An unchanged name ends here without touching the disk.
    if (path.empty() || name == m_entries[size_t(event.GetIndex())].name)
        return;
    // The edit control is still up: the rename and its messages follow the edit's end.
    CallAfter([this, path, name] {
        // The path and name were copied into the call, so it does not depend on the row number
        // still being right when it runs.
        if (const std::string refused = CheckNewFileName(name); !refused.empty()) {
            SafeMessageBox(refused, Msg::IconStop);
            return;
        }
        std::string renamed;
        if (const int error = RenameInFolder(path, name, renamed); error != 0) {
            ReportFailure("Cannot rename", path, error == EEXIST || error == ENOTEMPTY
                                                     ? "A file with the name \"" + name + "\" already exists."
                                                     : std::string(std::strerror(error)));
            return;
        }
        LogUserAction("Rename file");
        // The owner hears of the change first, then the rows are read again. Fill restores the
        // selection by the old name, which no longer matches, so the entry is selected by its new
        // name last.
        if (m_owner)
            m_owner->OnFolderChanged(*this);
        Fill();
        SelectEntry(name);
    });
}

void CFolderListCtrl::OnItemRightClick(wxListEvent& event)
{
    // The entry under the pointer becomes the selection, as a right-click on a file does.
    const long at = event.GetIndex();
    m_rightOnEntry = at >= 0;
    // An entry that is already selected keeps the whole selection, so a right-click inside a
    // multiple selection does not reduce it to one.
    if (at >= 0 && size_t(at) < m_entries.size() && !(GetItemState(at, wxLIST_STATE_SELECTED) & wxLIST_STATE_SELECTED))
        SelectEntry(m_entries[size_t(at)].name);
    event.Skip();
}

void CFolderListCtrl::OnRightUp(wxMouseEvent& event)
{
    auto* inner = static_cast<wxWindow*>(event.GetEventObject());
    // The flag was set by OnItemRightClick when the button went down. It is cleared before the
    // menu opens so that the next click, perhaps beside the entries, starts afresh.
    const bool onEntry = m_rightOnEntry;
    m_rightOnEntry = false;
    ShowMenuAt(inner ? inner->ClientToScreen(event.GetPosition()) : wxGetMousePosition(), onEntry);
}

void CFolderListCtrl::OnContextMenu(wxContextMenuEvent& event)
{
    // The mouse's menu comes with its button's release; this is the keyboard's.
    if (event.GetPosition() == wxDefaultPosition)
        ShowMenuAt(ClientToScreen(wxPoint(8, 8)), true);
}

void CFolderListCtrl::ShowMenuAt(const wxPoint& screen, bool onEntry)
{
    // The background (no entry under the pointer) has the owner's menu.
    if (!onEntry && m_owner && m_owner->ShowBackgroundMenu(*this, screen))
        return;
    // Only a single file (not a folder) has a menu of its own.
    const std::vector<std::string> selected = GetSelectedPaths();
    // The single empty path means no menu, since ShowContextMenu returns at once for it. With two
    // files selected, or one folder, the list keeps that empty path and nothing is shown.
    std::vector<std::string> paths{std::string()};
    if (selected.size() == 1 && !IsRealFolder(selected.front()))
        paths.front() = selected.front();
    CShellContextMenu menu;
    menu.SetObjects(paths);
    menu.ShowContextMenu(this, screen);
}

void CFolderListCtrl::OnKeyDown(wxKeyEvent& event)
{
    // Shift counts as a modifier here as well, so Shift+Delete goes on to the control and does not
    // reach the Trash command.
    if (event.HasAnyModifiers()) {
        event.Skip();
        return;
    }
    const std::vector<std::string> selected = GetSelectedPaths();
    switch (event.GetKeyCode()) {
    case WXK_F2:
        // With no entry or several selected, F2 is swallowed and does nothing, as a rename needs
        // exactly one name.
        if (selected.size() == 1) {
            CShellContextMenu menu;
            menu.SetObjects(selected);
            menu.RunCommand(FOLDER_CMD_RENAME, this);
        }
        return;
    case WXK_DELETE:
    case WXK_NUMPAD_DELETE:
        if (!selected.empty()) {
            CShellContextMenu menu;
            menu.SetObjects(selected);
            menu.RunCommand(FOLDER_CMD_TRASH, this);
        }
        return;
    case WXK_F5:
        Fill();
        return;
    default:
        if (m_owner && m_owner->TakeKey(event.GetKeyCode()))
            return;
        // Keys that neither the list nor its owner takes must reach the control, which uses them
        // for moving through the rows and for activating an entry.
        event.Skip();
    }
}

void CFolderListCtrl::OnFocus(wxFocusEvent& event)
{
    if (m_owner)
        m_owner->OnListFocus(*this);
    // wxWidgets needs focus events passed on, or the control's own focus handling does not run.
    event.Skip();
}

// ---- The menu of a file ---------------------------------------------------------------------------

void CShellContextMenu::SetObjects(const std::vector<std::string>& paths) { m_paths = paths; }

int CShellContextMenu::ShowContextMenu(wxWindow* owner, const wxPoint& screen)
{
    if (!owner || m_paths.size() != 1 || m_paths.front().empty())
        return 0;
    wxMenu menu;
    menu.Append(FOLDER_CMD_OPEN, "&Open");
    // A folder item is renamed and deleted as an item; a file here.
    if (!IsRealFolder(m_paths.front())) {
        menu.Append(FOLDER_CMD_RENAME, "Re&name");
        menu.Append(FOLDER_CMD_TRASH, "Move to &Trash");
    }
    menu.AppendSeparator();
    menu.Append(FOLDER_CMD_COPY_PATH, "Copy &Path");
    // The call waits until the menu closes and expects client coordinates, hence the conversion.
    // Dismissing the menu gives wxID_NONE.
    const int chosen = owner->GetPopupMenuSelectionFromUser(menu, owner->ScreenToClient(screen));
    // For an owner window of another kind the cast gives null, and RunCommand then works without a
    // list.
    if (chosen != wxID_NONE)
        RunCommand(chosen, dynamic_cast<CFolderListCtrl*>(owner));
    return 0;
}

void CShellContextMenu::RunCommand(int command, CFolderListCtrl* list)
{
    if (m_paths.empty() || m_paths.front().empty())
        return;
    const std::string& path = m_paths.front();
    switch (command) {
    case FOLDER_CMD_OPEN:
        if (const int error = OpenFolderFile(path); error != 0)
            ReportFailure("Cannot open", path, std::strerror(error));
        return;
    case FOLDER_CMD_RENAME: {
        const size_t slash = path.find_last_of('/');
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        // Editing in place is possible only if the list shows the folder the path lies in: for
        // "/a/b.txt" the name is "b.txt" and the list must show "/a". OnEndLabelEdit then does the
        // rename. In other cases, or when editing does not start, a dialog asks for the name.
        if (list && JoinFolderPath(list->GetFolder(), name) == path && list->BeginRename(name))
            return;
        wxTextEntryDialog ask(list, "New name:", "Rename", FileNameToWx(name));
        if (ask.ShowModal() != wxID_OK)
            return;
        const std::string typed = WxToFileName(ask.GetValue());
        if (const std::string refused = CheckNewFileName(typed); !refused.empty()) {
            SafeMessageBox(refused, Msg::IconStop);
            return;
        }
        std::string renamed;
        if (const int error = RenameInFolder(path, typed, renamed); error != 0)
            ReportFailure("Cannot rename", path, std::strerror(error));
        else if (list && list->GetOwner())
            list->GetOwner()->OnFolderChanged(*list);
        else if (list)
            list->Fill();
        return;
    }
    case FOLDER_CMD_TRASH: {
        // The first failure ends the loop, but files moved before it stay in the Trash. The flag
        // makes the owner and the list refresh for those even when a later one failed.
        bool changed = false;
        for (const std::string& each : m_paths) {
            std::string error;
            if (!MoveToTrash(each, error)) {
                ReportFailure("Cannot move to the Trash", each, error);
                break;
            }
            changed = true;
            LogUserAction("Move file to Trash");
        }
        if (changed && list && list->GetOwner())
            list->GetOwner()->OnFolderChanged(*list);
        if (changed && list)
            list->Fill();
        return;
    }
    case FOLDER_CMD_COPY_PATH: {
        // Several paths are joined by line breaks, with none after the last: "/a/x" and "/a/y"
        // become two lines.
        std::string all;
        for (const std::string& each : m_paths)
            all += (all.empty() ? "" : "\n") + each;
        if (!PutPathOnClipboard(all))
            SafeMessageBox("The clipboard did not take the path.", Msg::IconStop);
        return;
    }
    default:
        return;
    }
}

