#pragma once
// A tree of the file system's folders and, optionally, files, each branch filled when first
// expanded; Open, Rename and Delete on an item and moving or copying (CTRL) an item by dragging it
// onto a folder, each of which can be switched off.

#include <string>

#include <wx/timer.h>
#include <wx/treectrl.h>

class CTreeFileCtrl : public wxTreeCtrl
{
public:
    CTreeFileCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize);

    // Empty: the tree starts with "/", the home folder and the mounted devices.
    void SetRootFolder(const std::string& folder) { m_root = folder; }
    const std::string& GetRootFolder() const { return m_root; }
    // The path the first refresh selects and expands.
    void SetInitialPath(const std::string& path) { m_initialPath = path; }
    void SetShowFiles(bool show) { m_showFiles = show; }
    void SetAllowOpen(bool allow) { m_allowOpen = allow; }
    void SetAllowRename(bool allow) { m_allowRename = allow; }
    void SetAllowDelete(bool allow) { m_allowDelete = allow; }
    void SetAllowDrag(bool allow) { m_allowDrag = allow; }
    bool GetShowFiles() const { return m_showFiles; }

    // The item's full path from the texts of its ancestors.
    std::string GetItemPath(const wxTreeItemId& item) const;
    // Selects the item of the path, expanding the folders on the way (and the item with expand);
    // none when the path is not in the tree.
    wxTreeItemId SetSelectedPath(const std::string& path, bool expand);
    // Rebuilds the tree, keeping the selected path.
    void RefreshTree();
    // Whether the item is one of the top level of a tree without a root folder ("/", the home
    // folder, a mount): it is never renamed, deleted or dragged.
    bool IsDriveItem(const wxTreeItemId& item) const;

    void OpenItem(const wxTreeItemId& item);
    void DeleteItemFile(const wxTreeItemId& item);
    void RenameItem(const wxTreeItemId& item);
    // Moves (copies with copy) the item's file or folder into the target's folder and shows it
    // there; false, with the reason shown, when it is refused or fails.
    bool DropItemOn(const wxTreeItemId& item, const wxTreeItemId& target, bool copy);
    bool IsDragging() const { return m_dragged.IsOk(); }

private:
    void FillTop();
    void FillFolder(const std::string& path, const wxTreeItemId& item);
    wxTreeItemId InsertPathItem(const std::string& text, const std::string& path, const wxTreeItemId& parent,
                                bool folder);
    wxTreeItemId FindChild(const wxTreeItemId& parent, const std::string& text) const;
    void OnKeyDown(wxKeyEvent& event);
    void ShowContextMenu(const wxTreeItemId& item, const wxPoint& at);
    void OnBeginDrag(wxTreeEvent& event);
    void OnDragMotion(wxMouseEvent& event);
    void OnEndDrag(wxTreeEvent& event);
    void OnDragTick();
    wxTreeItemId ShownBefore(const wxTreeItemId& item) const;
    wxTreeItemId ShownAfter(const wxTreeItemId& item) const;
    void SetDropTarget(const wxTreeItemId& target);
    void ShowDragCursor();
    bool CanDropOn(const wxTreeItemId& target) const;
    void EndDrag();

    std::string m_root;
    std::string m_initialPath;
    bool m_showFiles = true;
    bool m_allowOpen = true;
    bool m_allowRename = false;
    bool m_allowDelete = false;
    bool m_allowDrag = false;
    // While dragging: the dragged item, the folder under the cursor, the ticks it waited.
    wxPoint m_pressedAt; // where the button went down: the drag starts from its item
    wxTreeItemId m_dragged;
    wxTreeItemId m_dropTarget;
    int m_hoverTicks = 0;
    bool m_dragCancelled = false;
    bool m_dragCopies = false; // CTRL held: the drop copies
    wxTimer m_dragTimer;
};

// The import-files dialog's folder tree: folders only, every action off.
class CImportTreeCtrl : public CTreeFileCtrl
{
public:
    CImportTreeCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                    const wxSize& size = wxDefaultSize);
};
