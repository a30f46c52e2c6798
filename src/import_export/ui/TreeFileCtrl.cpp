#include "import_export/ui/TreeFileCtrl.h"

#include <gio/gio.h>

#include <wx/artprov.h>
#include <wx/imaglist.h>
#include <wx/menu.h>
#include <wx/utils.h>

#include <vector>

#include "attachments/FileLinkViewDisk.h"
#include "foundation/AppUtil.h"
#include "foundation/CommandIds.h"
#include "foundation/Messages.h"
#include "import_export/ImportFilesSearch.h"
#include "platform/ui/WxText.h"

namespace {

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

CTreeFileCtrl::CTreeFileCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxTreeCtrl(parent, id, pos, size, wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_SINGLE |
                                            wxTR_EDIT_LABELS)
{
    AssignImageList(MakeIcons());
    Bind(wxEVT_TREE_ITEM_EXPANDING, [this](wxTreeEvent& event) {
        const wxTreeItemId item = event.GetItem();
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
        const wxTreeItemId previous = GetSelection();
        SelectItem(item);
        ShowContextMenu(item, event.GetPoint());
        if (previous.IsOk() && previous != item)
            SelectItem(previous);
    });
    Bind(wxEVT_TREE_ITEM_ACTIVATED, [this](wxTreeEvent& event) {
        const wxTreeItemId item = event.GetItem();
        if (item.IsOk() && !ItemHasChildren(item))
            OpenItem(item);
    });
    Bind(wxEVT_TREE_BEGIN_LABEL_EDIT, [this](wxTreeEvent& event) {
        if (!m_allowRename || !event.GetItem().IsOk() || IsTopItem(event.GetItem()))
            event.Veto();
    });
    Bind(wxEVT_TREE_END_LABEL_EDIT, [this](wxTreeEvent& event) {
        const wxTreeItemId item = event.GetItem();
        if (event.IsEditCancelled() || !item.IsOk())
            return;
        const std::string name = WxToCodePage(event.GetLabel());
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
        const std::string path = GetItemPath(item);
        struct stat info {};
        const std::string target = JoinTreePath(GetItemPath(GetItemParent(item)), name);
        if (::lstat(target.c_str(), &info) == 0 || RenameInFolder(path, name, renamed) != 0) {
            SafeMessageBox("Could not rename " + path + ".", Msg::IconStop);
            event.Veto();
        }
    });
    // The top level is filled once the control has its place.
    CallAfter([this] { RefreshTree(); });
}

bool CTreeFileCtrl::IsTopItem(const wxTreeItemId& item) const
{
    return item.IsOk() && GetItemParent(item) == GetRootItem();
}

std::string CTreeFileCtrl::GetItemPath(const wxTreeItemId& item) const
{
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
    const wxTreeItemId item =
        AppendItem(parent, CodePageToWx(text), icon, -1, new CPathItemData(folder));
    if (folder) {
        SetItemImage(item, kOpenFolderIcon, wxTreeItemIcon_Expanded);
        SetItemHasChildren(item, TreeFolderHasChildren(path, m_showFiles));
    }
    return item;
}

void CTreeFileCtrl::FillTop()
{
    wxBusyCursor wait;
    DeleteAllItems();
    const wxTreeItemId root = AddRoot("");
    if (m_root.empty()) {
        for (const std::string& folder : TreeTopFolders())
            InsertPathItem(folder, folder, root, true);
    } else {
        FillFolder(m_root, root);
    }
}

void CTreeFileCtrl::FillFolder(const std::string& path, const wxTreeItemId& item)
{
    wxBusyCursor wait;
    DeleteChildren(item);
    const CTreeFolderListing listing = ListTreeFolder(path, m_showFiles);
    const auto nameOf = [](const std::string& full) { return full.substr(full.find_last_of('/') + 1); };
    for (const std::string& folder : listing.folders)
        InsertPathItem(nameOf(folder), folder, item, true);
    for (const std::string& file : listing.files)
        InsertPathItem(nameOf(file), file, item, false);
}

wxTreeItemId CTreeFileCtrl::FindChild(const wxTreeItemId& parent, const std::string& text) const
{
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
        if (!found.IsOk())
            return {};
        at = found;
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
    std::string path;
    bool hadChildren = false;
    if (const wxTreeItemId selected = GetSelection(); selected.IsOk()) {
        path = GetItemPath(selected);
        hadChildren = ItemHasChildren(selected) && IsExpanded(selected);
    }
    if (!m_initialPath.empty()) {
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
    gchar* uri = g_filename_to_uri(GetItemPath(item).c_str(), nullptr, nullptr);
    if (!uri)
        return;
    GError* error = nullptr;
    if (!g_app_info_launch_default_for_uri(uri, nullptr, &error))
        SafeMessageBox(std::string("Could not open ") + GetItemPath(item) + ".\n" +
                           (error && error->message ? error->message : ""),
                       Msg::IconStop);
    g_clear_error(&error);
    g_free(uri);
}

void CTreeFileCtrl::DeleteItemFile(const wxTreeItemId& item)
{
    if (!m_allowDelete || !item.IsOk() || IsTopItem(item))
        return;
    const std::string path = GetItemPath(item);
    std::string error;
    if (!MoveToTrash(path, error)) {
        SafeMessageBox("Could not delete " + path + ".\n" + error, Msg::IconStop);
        return;
    }
    const wxTreeItemId parent = GetItemParent(item);
    Delete(item);
    if (parent.IsOk() && parent != GetRootItem() && GetChildrenCount(parent, false) == 0)
        SetItemHasChildren(parent, false);
}

void CTreeFileCtrl::RenameItem(const wxTreeItemId& item)
{
    if (m_allowRename && item.IsOk() && !IsTopItem(item))
        EditLabel(item);
}

void CTreeFileCtrl::ShowContextMenu(const wxTreeItemId& item, const wxPoint& at)
{
    wxMenu menu;
    menu.Append(ID_FILE_TREE_OPEN, "&Open")->Enable(m_allowOpen);
    menu.Append(ID_FILE_TREE_RENAME, "&Rename")->Enable(m_allowRename && !IsTopItem(item));
    menu.Append(ID_FILE_TREE_DELETE, "&Delete")->Enable(m_allowDelete && !IsTopItem(item));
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
    if ((key == WXK_F10 && event.ShiftDown()) || key == WXK_MENU || key == WXK_WINDOWS_MENU) {
        if (item.IsOk()) {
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
        if (item.IsOk() && GetItemParent(item).IsOk() && GetItemParent(item) != GetRootItem())
            SelectItem(GetItemParent(item));
        return;
    case WXK_F2: RenameItem(item); return;
    case WXK_F5: RefreshTree(); return;
    default: event.Skip();
    }
}

CImportTreeCtrl::CImportTreeCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : CTreeFileCtrl(parent, id, pos, size)
{
    SetShowFiles(false);
    SetAllowOpen(false);
    SetAllowRename(false);
    SetAllowDelete(false);
}
