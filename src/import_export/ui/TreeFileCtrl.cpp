/*
 * Shows folders and files as a tree that reads a folder only when its item is first expanded, and
 * works out every path from the item texts, as no item stores its own. Filling runs from
 * RefreshTree through FillTop and FillFolder to InsertPathItem; SetSelectedPath then walks down
 * the items, expanding as it goes. Key, menu and mouse events lead to opening, renaming, deleting
 * or dropping, where the disk is changed first and the tree follows only on success. During a drag
 * OnBeginDrag sets the shared state, mouse moves and timer ticks update the target, and EndDrag
 * clears item and target before any drop is carried out.
 */
#include "import_export/ui/TreeFileCtrl.h"

#include <gio/gio.h>
#include <sys/stat.h>

#include <wx/artprov.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/imaglist.h>
#include <wx/menu.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <vector>

#include "attachments/FileLinkViewDisk.h"
#include "foundation/AppUtil.h"
#include "foundation/CommandIds.h"
#include "foundation/Messages.h"
#include "import_export/ImportFilesSearch.h"
#include "platform/ui/WxText.h"

namespace {

// These values index the image list, so their order must match the Add calls in MakeIcons.
enum { kFolderIcon, kOpenFolderIcon, kFileIcon };

wxImageList* MakeIcons()
{
    const wxSize size(16, 16);
    auto* icons = new wxImageList(16, 16, true, 3);
    icons->Add(wxArtProvider::GetBitmap(wxART_FOLDER, wxART_OTHER, size));
    icons->Add(wxArtProvider::GetBitmap(wxART_FOLDER_OPEN, wxART_OTHER, size));
    icons->Add(wxArtProvider::GetBitmap(wxART_NORMAL_FILE, wxART_OTHER, size));
    return icons;
}

// The cursor of a drop that copies: an arrow with a plus sign beside it.
const wxCursor& CopyCursor()
{
    // Drawn on the first call only and then kept for the rest of the run.
    static const wxCursor cursor = [] {
        wxBitmap bitmap(32, 32);
        {
            // The inner block destroys the DC, which releases the bitmap before ConvertToImage
            // reads it.
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxGREEN_BRUSH);
            dc.Clear();
            const wxPoint arrow[] = {{0, 0}, {0, 16}, {4, 12}, {7, 19}, {9, 18}, {6, 11}, {11, 11}};
            dc.SetPen(*wxWHITE_PEN);
            dc.SetBrush(*wxBLACK_BRUSH);
            dc.DrawPolygon(WXSIZEOF(arrow), arrow);
            dc.SetBrush(*wxWHITE_BRUSH);
            dc.SetPen(*wxBLACK_PEN);
            dc.DrawRectangle(13, 13, 11, 11);
            // The end point of a line is not drawn, so both strokes cover 15 to 21 and cross at
            // 18, the middle of a box that spans 13 to 23.
            dc.DrawLine(15, 18, 22, 18);
            dc.DrawLine(18, 15, 18, 22);
        }
        wxImage image = bitmap.ConvertToImage();
        // The pure green painted as background becomes transparent. Arrow and plus sign use black
        // and white only, so no part of them is lost.
        image.SetMaskColour(0, 255, 0);
        // The hot spot is the tip of the arrow, the first point of the polygon.
        image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, 0);
        image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, 0);
        return wxCursor(image);
    }();
    return cursor;
}

// The item of a folder or file: whether it is a folder.
class CPathItemData final : public wxTreeItemData
{
public:
    explicit CPathItemData(bool folder) : m_folder(folder) {}
    bool IsFolder() const { return m_folder; }

private:
    bool m_folder;
};

} // namespace

// The first fill is queued for the event loop, so a root folder, an initial path or switches set
// right after construction still shape it. The hidden root item only holds the top level and
// stands for no entry of its own.
CTreeFileCtrl::CTreeFileCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxTreeCtrl(parent, id, pos, size, wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_SINGLE |
                                            wxTR_EDIT_LABELS),
      m_dragTimer(this)
{
    // AssignImageList passes ownership to the control, which deletes the list; SetImageList would
    // leave that to the caller.
    AssignImageList(MakeIcons());
    Bind(wxEVT_TREE_ITEM_EXPANDING, [this](wxTreeEvent& event) {
        const wxTreeItemId item = event.GetItem();
        // An item that shows an expander but holds no children has not been read yet. It is read
        // before the branch opens, and when the listing turns out empty the expander is taken
        // away.
        if (item.IsOk() && GetChildrenCount(item, false) == 0) {
            FillFolder(GetItemPath(item), item);
            if (GetChildrenCount(item, false) == 0)
                SetItemHasChildren(item, false);
        }
    });
    Bind(wxEVT_KEY_DOWN, &CTreeFileCtrl::OnKeyDown, this);
    Bind(wxEVT_TREE_ITEM_MENU, [this](wxTreeEvent& event) {
        const wxTreeItemId item = event.GetItem();
        if (!item.IsOk())
            return;
        // The item under the cursor is selected while its menu is up; afterwards the earlier
        // selection comes back.
        const wxTreeItemId previous = GetSelection();
        SelectItem(item);
        ShowContextMenu(item, event.GetPoint());
        if (previous.IsOk() && previous != item)
            SelectItem(previous);
    });
    Bind(wxEVT_TREE_ITEM_ACTIVATED, [this](wxTreeEvent& event) {
        const wxTreeItemId item = event.GetItem();
        // Only an item without children is opened: a file, or a folder with nothing to show.
        if (item.IsOk() && !ItemHasChildren(item))
            OpenItem(item);
    });
    Bind(wxEVT_TREE_BEGIN_LABEL_EDIT, [this](wxTreeEvent& event) {
        // A click on the label can start editing without RenameItem, so the same conditions are
        // checked here for every way in.
        if (!m_allowRename || !event.GetItem().IsOk() || IsDriveItem(event.GetItem()))
            event.Veto();
    });
    Bind(wxEVT_TREE_END_LABEL_EDIT, [this](wxTreeEvent& event) {
        const wxTreeItemId item = event.GetItem();
        if (event.IsEditCancelled() || !item.IsOk())
            return;
        const std::string name = WxToCodePage(event.GetLabel());
        // An empty or unchanged name just puts the old text back, without a message and without
        // touching the disk.
        if (name.empty() || name == WxToCodePage(GetItemText(item))) {
            event.Veto();
            return;
        }
        std::string renamed;
        if (const std::string refusal = CheckNewFileName(name); !refusal.empty()) {
            SafeMessageBox(refusal, Msg::IconStop);
            event.Veto();
            return;
        }
        // The item keeps its old text until this handler returns, so GetItemPath still names the
        // file as it is on disk.
        const std::string path = GetItemPath(item);
        struct stat info {};
        const std::string target = JoinTreePath(GetItemPath(GetItemParent(item)), name);
        // A POSIX rename replaces an existing file without asking, so a name already taken is
        // refused first. Using lstat makes a symbolic link count as taken even when what it points
        // to is gone.
        if (::lstat(target.c_str(), &info) == 0 || RenameInFolder(path, name, renamed) != 0) {
            SafeMessageBox("Could not rename " + path + ".", Msg::IconStop);
            event.Veto();
        }
    });
    Bind(wxEVT_TREE_BEGIN_DRAG, &CTreeFileCtrl::OnBeginDrag, this);
    Bind(wxEVT_TREE_END_DRAG, &CTreeFileCtrl::OnEndDrag, this);
    Bind(wxEVT_MOTION, &CTreeFileCtrl::OnDragMotion, this);
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
        // OnBeginDrag needs this position later; Skip lets the tree still do its own work for the
        // click.
        m_pressedAt = event.GetPosition();
        event.Skip();
    });
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnDragTick(); }, m_dragTimer.GetId());
    Bind(wxEVT_KEY_UP, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_CONTROL && IsDragging()) {
            // Letting go of CTRL turns the copy back into a move at once, without waiting for the
            // mouse to move.
            m_dragCopies = false;
            ShowDragCursor();
        }
        event.Skip();
    });
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent& event) {
        // OnEndDrag checks this flag, so a drag that lost the mouse drops nothing.
        m_dragCancelled = true;
        event.Skip();
    });
    // The top level is filled once the control has its place.
    CallAfter([this] { RefreshTree(); });
}

bool CTreeFileCtrl::IsDriveItem(const wxTreeItemId& item) const
{
    // With a root folder set this is false for every item, so even the first level can then be
    // renamed, deleted or dragged if the switches allow it.
    return item.IsOk() && m_root.empty() && GetItemParent(item) == GetRootItem();
}

std::string CTreeFileCtrl::GetItemPath(const wxTreeItemId& item) const
{
    // The walk goes upwards, so the texts are collected in reverse. For "b.txt" under "docs" with
    // the root "/data" they are "b.txt", "docs", and the second loop joins "docs" and then "b.txt"
    // onto "/data". The root item itself yields m_root.
    std::vector<std::string> texts;
    for (wxTreeItemId at = item; at.IsOk() && at != GetRootItem(); at = GetItemParent(at))
        texts.push_back(WxToCodePage(GetItemText(at)));
    std::string path = m_root;
    for (auto text = texts.rbegin(); text != texts.rend(); ++text)
        path = JoinTreePath(path, *text);
    return path;
}

wxTreeItemId CTreeFileCtrl::InsertPathItem(const std::string& text, const std::string& path,
                                           const wxTreeItemId& parent, bool folder)
{
    const int icon = folder ? kFolderIcon : kFileIcon;
    // The path is not kept in the item: it serves only the test for children below, and later
    // calls rebuild it from the texts.
    const wxTreeItemId item =
        AppendItem(parent, CodePageToWx(text), icon, -1, new CPathItemData(folder));
    if (folder) {
        SetItemImage(item, kOpenFolderIcon, wxTreeItemIcon_Expanded);
        // Only the expander is decided here. The children are inserted when the item is first
        // expanded, so building one level does not read the whole tree below it.
        SetItemHasChildren(item, TreeFolderHasChildren(path, m_showFiles));
    }
    return item;
}

void CTreeFileCtrl::FillTop()
{
    wxBusyCursor wait;
    // Every item id held from before is invalid after this, so what must survive a refill has to
    // be kept as a path.
    DeleteAllItems();
    const wxTreeItemId root = AddRoot("");
    if (m_root.empty()) {
        // A top item's text is its whole path, which lets GetItemPath start from an empty root.
        for (const std::string& folder : TreeTopFolders())
            InsertPathItem(folder, folder, root, true);
    } else {
        FillFolder(m_root, root);
    }
}

void CTreeFileCtrl::FillFolder(const std::string& path, const wxTreeItemId& item)
{
    wxBusyCursor wait;
    // Clearing first means that filling a folder again does not double its entries.
    DeleteChildren(item);
    const CTreeFolderListing listing = ListTreeFolder(path, m_showFiles);
    // "/data/docs" gives "docs". Without a slash find_last_of answers npos, npos + 1 wraps to 0
    // and the whole text is kept.
    const auto nameOf = [](const std::string& full) { return full.substr(full.find_last_of('/') + 1); };
    for (const std::string& folder : listing.folders)
        InsertPathItem(nameOf(folder), folder, item, true);
    for (const std::string& file : listing.files)
        InsertPathItem(nameOf(file), file, item, false);
}

wxTreeItemId CTreeFileCtrl::FindChild(const wxTreeItemId& parent, const std::string& text) const
{
    // An exact match wins wherever it stands; the first match that differs only in case is the
    // fallback. Looking for "Docs" among "docs" and "Docs" remembers the first and returns the
    // second.
    wxTreeItemId foldedMatch;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = GetFirstChild(parent, cookie); child.IsOk(); child = GetNextChild(parent, cookie)) {
        const std::string childText = WxToCodePage(GetItemText(child));
        if (childText == text)
            return child;
        if (!foldedMatch.IsOk() && CompareNoCase(childText, text) == 0)
            foldedMatch = child;
    }
    return foldedMatch;
}

wxTreeItemId CTreeFileCtrl::SetSelectedPath(const std::string& path, bool expand)
{
    // Top level texts are gathered only for a tree without a root folder, where each is a path in
    // itself and the wanted path has to be matched against them.
    std::vector<std::string> tops;
    if (m_root.empty()) {
        wxTreeItemIdValue cookie;
        for (wxTreeItemId top = GetFirstChild(GetRootItem(), cookie); top.IsOk();
             top = GetNextChild(GetRootItem(), cookie))
            tops.push_back(WxToCodePage(GetItemText(top)));
    }
    std::vector<std::string> parts;
    std::string trace;
    if (!SelectPathParts(m_root, tops, path, parts, trace)) {
        TraceOut("%s", trace.c_str());
        return {};
    }
    wxTreeItemId at = GetRootItem();
    for (size_t i = 0; i < parts.size(); ++i) {
        const wxTreeItemId found = FindChild(at, parts[i]);
        // The selection has not been changed yet at this point, but folders expanded on the way
        // stay open.
        if (!found.IsOk())
            return {};
        at = found;
        // Expand raises the expanding event, which reads the folder; without it FindChild would
        // find nothing in a branch not opened before. The last part is left out, as the expand
        // argument decides about it.
        if (i + 1 < parts.size() && ItemHasChildren(at))
            Expand(at);
    }
    SelectItem(at);
    if (expand && ItemHasChildren(at))
        Expand(at);
    EnsureVisible(at);
    return at;
}

void CTreeFileCtrl::RefreshTree()
{
    // The selection is carried over as a path, because FillTop destroys the item.
    std::string path;
    bool hadChildren = false;
    if (const wxTreeItemId selected = GetSelection(); selected.IsOk()) {
        path = GetItemPath(selected);
        // True only for an open branch, so a closed folder is not opened by a refresh.
        hadChildren = ItemHasChildren(selected) && IsExpanded(selected);
    }
    if (!m_initialPath.empty()) {
        // The initial path takes precedence over the selection once and is then cleared, so later
        // refreshes keep what the user selected.
        path = m_initialPath;
        hadChildren = true;
        m_initialPath.clear();
    }
    FillTop();
    if (!path.empty())
        SetSelectedPath(path, hadChildren);
}

void CTreeFileCtrl::OpenItem(const wxTreeItemId& item)
{
    if (!m_allowOpen || !item.IsOk())
        return;
    // GLib allocates the URI, so it is released with g_free at the end. Null means the path cannot
    // be turned into one, as with a relative path, and nothing is opened.
    gchar* uri = g_filename_to_uri(GetItemPath(item).c_str(), nullptr, nullptr);
    if (!uri)
        return;
    GError* error = nullptr;
    if (!g_app_info_launch_default_for_uri(uri, nullptr, &error))
        SafeMessageBox(std::string("Could not open ") + GetItemPath(item) + ".\n" +
                           (error && error->message ? error->message : ""),
                       Msg::IconStop);
    // Does nothing while error is still null, so success needs no branch of its own.
    g_clear_error(&error);
    g_free(uri);
}

void CTreeFileCtrl::DeleteItemFile(const wxTreeItemId& item)
{
    if (!m_allowDelete || !item.IsOk() || IsDriveItem(item))
        return;
    const std::string path = GetItemPath(item);
    std::string error;
    // The disk comes first: when the trash refuses the file, its item stays in the tree.
    if (!MoveToTrash(path, error)) {
        SafeMessageBox("Could not delete " + path + ".\n" + error, Msg::IconStop);
        return;
    }
    // The parent has to be fetched before Delete, which invalidates the item.
    const wxTreeItemId parent = GetItemParent(item);
    Delete(item);
    // A folder that has just lost its last entry also loses its expander. The hidden root is left
    // out.
    if (parent.IsOk() && parent != GetRootItem() && GetChildrenCount(parent, false) == 0)
        SetItemHasChildren(parent, false);
}

void CTreeFileCtrl::RenameItem(const wxTreeItemId& item)
{
    if (m_allowRename && item.IsOk() && !IsDriveItem(item))
        EditLabel(item);
}

void CTreeFileCtrl::ShowContextMenu(const wxTreeItemId& item, const wxPoint& at)
{
    wxMenu menu;
    menu.Append(ID_FILE_TREE_OPEN, "&Open")->Enable(m_allowOpen);
    // A top level item can be opened but not renamed or deleted, whatever the switches say.
    menu.Append(ID_FILE_TREE_RENAME, "&Rename")->Enable(m_allowRename && !IsDriveItem(item));
    menu.Append(ID_FILE_TREE_DELETE, "&Delete")->Enable(m_allowDelete && !IsDriveItem(item));
    // Waits until the menu closes. A dismissed menu answers an id that matches none of the three
    // commands.
    const int chosen = GetPopupMenuSelectionFromUser(menu, at);
    if (chosen == ID_FILE_TREE_OPEN)
        OpenItem(item);
    else if (chosen == ID_FILE_TREE_RENAME)
        RenameItem(item);
    else if (chosen == ID_FILE_TREE_DELETE)
        DeleteItemFile(item);
}

void CTreeFileCtrl::OnKeyDown(wxKeyEvent& event)
{
    const wxTreeItemId item = GetSelection();
    const int key = event.GetKeyCode();
    if (key == WXK_ESCAPE && IsDragging()) {
        // Escape only marks the drag as cancelled. The state is cleared when the tree reports the
        // end of the drag, and until then moves and ticks are ignored.
        m_dragCancelled = true;
        SetDropTarget({});
        SetCursor(wxCursor(wxCURSOR_NO_ENTRY));
        return;
    }
    if (key == WXK_CONTROL && IsDragging()) {
        m_dragCopies = true;
        ShowDragCursor();
        return;
    }
    if ((key == WXK_F10 && event.ShiftDown()) || key == WXK_MENU || key == WXK_WINDOWS_MENU) {
        if (item.IsOk()) {
            // Opened by key, the menu has no mouse position to use, so it appears at the middle of
            // the item's label.
            wxRect rect;
            GetBoundingRect(item, rect, true);
            ShowContextMenu(item, rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2));
        }
        return;
    }
    switch (key) {
    case WXK_RETURN: case WXK_NUMPAD_ENTER:
        if (event.AltDown())
            return; // no properties sheet here
        OpenItem(item);
        return;
    case WXK_DELETE: DeleteItemFile(item); return;
    case WXK_BACK:
        // Backspace goes up one level but stops at the top, since the hidden root must not be
        // selected.
        if (item.IsOk() && GetItemParent(item).IsOk() && GetItemParent(item) != GetRootItem())
            SelectItem(GetItemParent(item));
        return;
    case WXK_F2: RenameItem(item); return;
    case WXK_F5: RefreshTree(); return;
    default: event.Skip();
    }
}

// ---- Dragging

bool CTreeFileCtrl::CanDropOn(const wxTreeItemId& target) const
{
    // Outside a drag m_dragged is not set and every target is refused.
    if (!m_dragged.IsOk() || !target.IsOk() || target == GetRootItem())
        return false;
    const auto* data = dynamic_cast<const CPathItemData*>(GetItemData(target));
    return data && data->IsFolder() && CanDropTreePath(GetItemPath(m_dragged), GetItemPath(target));
}

void CTreeFileCtrl::SetDropTarget(const wxTreeItemId& target)
{
    // Moves and ticks call this again and again; an unchanged target costs nothing. Otherwise the
    // old highlight goes before the new one is set, so at most one item is marked, and an invalid
    // id just clears it.
    if (target == m_dropTarget)
        return;
    if (m_dropTarget.IsOk())
        SetItemDropHighlight(m_dropTarget, false);
    m_dropTarget = target;
    if (m_dropTarget.IsOk())
        SetItemDropHighlight(m_dropTarget, true);
}

void CTreeFileCtrl::OnBeginDrag(wxTreeEvent& event)
{
    int flags = 0;
    // The mouse has already moved when a drag is recognised, so the item is looked up where the
    // button went down. The event's own item is used only if that spot hits none.
    wxTreeItemId item = HitTest(m_pressedAt, flags);
    if (!item.IsOk() || !(flags & wxTREE_HITTEST_ONITEM))
        item = event.GetItem();
    // Left vetoed, the tree does not drag.
    if (!m_allowDrag || !item.IsOk() || IsDriveItem(item) || GetEditControl())
        return;
    SelectItem(item);
    m_dragged = item;
    m_dropTarget = wxTreeItemId();
    m_hoverTicks = 0;
    m_dragCancelled = false;
    m_dragCopies = false;
    // The 300 ms ticks drive scrolling at the edges and the opening of folders, which must go on
    // while the mouse rests and sends no moves.
    m_dragTimer.Start(300);
    event.Allow();
}

void CTreeFileCtrl::OnDragMotion(wxMouseEvent& event)
{
    event.Skip();
    if (!IsDragging() || m_dragCancelled)
        return;
    // Outside the window the target stays invalid, which removes the highlight and gives the
    // no-entry cursor.
    wxTreeItemId target;
    if (GetClientRect().Contains(event.GetPosition())) {
        int flags = 0;
        target = HitTest(event.GetPosition(), flags);
    }
    SetDropTarget(target);
    m_dragCopies = event.ControlDown();
    ShowDragCursor();
}

void CTreeFileCtrl::ShowDragCursor()
{
    // The cursor follows the same test that OnEndDrag applies, so it shows beforehand whether a
    // drop would be taken.
    const bool allowed = CanDropOn(m_dropTarget);
    SetCursor(!allowed ? wxCursor(wxCURSOR_NO_ENTRY) : m_dragCopies ? CopyCursor() : wxCursor(wxCURSOR_ARROW));
}

// The lines before and after an item as the tree shows them, scrolled into view or not (the
// tree's own "visible" neighbours are only those on the screen).
wxTreeItemId CTreeFileCtrl::ShownBefore(const wxTreeItemId& item) const
{
    // With "docs" open and holding "old" and "new", followed by "music", the line before "old" is
    // its parent "docs". A first item of the top level has none, because the root is hidden.
    wxTreeItemId before = GetPrevSibling(item);
    if (!before.IsOk()) {
        const wxTreeItemId parent = GetItemParent(item);
        return parent == GetRootItem() ? wxTreeItemId() : parent;
    }
    // The line above a sibling is the deepest last entry of its open branches: before "music"
    // comes "new", not "docs".
    while (IsExpanded(before) && GetChildrenCount(before, false) > 0)
        before = GetLastChild(before);
    return before;
}

wxTreeItemId CTreeFileCtrl::ShownAfter(const wxTreeItemId& item) const
{
    if (IsExpanded(item) && GetChildrenCount(item, false) > 0) {
        wxTreeItemIdValue cookie;
        return GetFirstChild(item, cookie);
    }
    // Climbs until an ancestor has a next sibling: after "new", the last entry of "docs", comes
    // "music". Reaching the root means the item is the last line.
    for (wxTreeItemId at = item; at.IsOk() && at != GetRootItem(); at = GetItemParent(at))
        if (const wxTreeItemId next = GetNextSibling(at); next.IsOk())
            return next;
    return {};
}

void CTreeFileCtrl::OnDragTick()
{
    if (!IsDragging() || m_dragCancelled)
        return;
    // The position is asked from the system, as a timer event carries none.
    const wxPoint at = ScreenToClient(wxGetMousePosition());
    const wxSize client = GetClientSize();
    const wxTreeItemId first = GetFirstVisibleItem();
    wxRect line;
    const int height = first.IsOk() && GetBoundingRect(first, line) ? line.height : 16;
    // Near the top or bottom edge the tree scrolls a line, and the line that came into view is
    // the target; with nothing left to scroll the item under the cursor stays the target.
    const bool inside = at.x >= 0 && at.x < client.x && first.IsOk();
    // The edge zones are two lines high. With lines of 20 and a client height of 400 they are y 0
    // to 39 at the top and 360 to 399 at the bottom.
    if (inside && at.y >= 0 && at.y < 2 * height) {
        const wxTreeItemId above = ShownBefore(first);
        if (above.IsOk()) {
            ScrollTo(above);
            SetDropTarget(above);
        }
    } else if (inside && at.y < client.y && at.y >= client.y - 2 * height) {
        // Walks down from the first visible item to the last one on the screen; the line after
        // that is the one to scroll in.
        wxTreeItemId last = first;
        for (wxTreeItemId next = ShownAfter(last); next.IsOk() && IsVisible(next); next = ShownAfter(next))
            last = next;
        const wxTreeItemId below = ShownAfter(last);
        if (below.IsOk()) {
            EnsureVisible(below);
            SetDropTarget(below);
        }
    }
    ShowDragCursor();
    // A folder the cursor rests on opens after about a second.
    if (m_hoverTicks == 3) {
        // The count went to 1, 2 and 3 on earlier ticks and this is the next one, so at 300 ms a
        // tick the folder opens 0.9 to 1.2 seconds after counting began.
        if (m_dropTarget.IsOk())
            Expand(m_dropTarget);
        m_hoverTicks = 0;
    } else if (m_dropTarget.IsOk() && ItemHasChildren(m_dropTarget) && !IsExpanded(m_dropTarget)) {
        ++m_hoverTicks;
    }
}

void CTreeFileCtrl::EndDrag()
{
    m_dragTimer.Stop();
    // Goes through SetDropTarget rather than clearing the member, so that the highlight is removed
    // as well.
    SetDropTarget({});
    m_dragged = wxTreeItemId();
    m_hoverTicks = 0;
    SetCursor(wxNullCursor);
}

void CTreeFileCtrl::OnEndDrag(wxTreeEvent& event)
{
    // The state is copied out because EndDrag clears it.
    const wxTreeItemId dragged = m_dragged;
    const wxTreeItemId target = m_dropTarget;
    // Letting go outside the tree's window counts as a cancelled drag.
    const bool cancelled = m_dragCancelled || !GetClientRect().Contains(event.GetPoint());
    const bool copy = m_dragCopies || wxGetKeyState(WXK_CONTROL);
    // The timer and highlight are gone before the drop starts, as it may show a message box and
    // delete the dragged item.
    EndDrag();
    if (cancelled || !dragged.IsOk() || !target.IsOk())
        return;
    // A drop that is no drop (a file, the item itself, its folder) does nothing.
    m_dragged = dragged;
    // CanDropOn looks at m_dragged, so it is set again for this one call; left set, IsDragging
    // would go on answering true.
    const bool allowed = CanDropOn(target);
    m_dragged = wxTreeItemId();
    if (allowed)
        DropItemOn(dragged, target, copy);
}

bool CTreeFileCtrl::DropItemOn(const wxTreeItemId& item, const wxTreeItemId& target, bool copy)
{
    if (!m_allowDrag || !item.IsOk() || !target.IsOk() || IsDriveItem(item))
        return false;
    const std::string path = GetItemPath(item);
    const std::string folder = GetItemPath(target);
    std::string moved, error;
    const int failure = MoveTreePathInto(path, folder, copy, moved, error);
    if (failure != 0)
        SafeMessageBox(std::string(copy ? "Could not copy " : "Could not move ") + path + ".\n" + error,
                       Msg::IconStop);
    // An error and a filled moved can come together: the message is shown and the tree still takes
    // in what arrived. Only an empty moved leaves the tree as it was.
    if (moved.empty())
        return false;
    // A folder already filled shows the new entry; one not filled yet lists it when it opens.
    const std::string name = WxToCodePage(GetItemText(item));
    const auto* data = dynamic_cast<const CPathItemData*>(GetItemData(item));
    if (GetChildrenCount(target, false) > 0 && !FindChild(target, name).IsOk())
        InsertPathItem(name, moved, target, data && data->IsFolder());
    // A target that was empty until now needs an expander, or its new entry could not be reached.
    SetItemHasChildren(target, true);
    struct stat left {};
    // The old item goes only when its file is really gone from the disk; a source still there
    // after a move stays in the tree.
    if (!copy && ::lstat(path.c_str(), &left) != 0) {
        const wxTreeItemId parent = GetItemParent(item);
        Delete(item);
        if (parent.IsOk() && parent != GetRootItem() && GetChildrenCount(parent, false) == 0)
            SetItemHasChildren(parent, false);
    }
    // Selecting by path opens the target too, which reads it now if it had not been filled.
    SetSelectedPath(folder, true);
    return failure == 0;
}

CImportTreeCtrl::CImportTreeCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : CTreeFileCtrl(parent, id, pos, size)
{
    // These calls run before the fill queued by the base constructor, so already the first listing
    // leaves files out.
    SetShowFiles(false);
    SetAllowOpen(false);
    SetAllowRename(false);
    SetAllowDelete(false);
    SetAllowDrag(false);
}
