#pragma once
// A tree of the file system's folders and, optionally, files, each branch filled when first
// expanded; Open, Rename and Delete on an item, each of which can be switched off.

#include <string>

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
    bool GetShowFiles() const { return m_showFiles; }

    // The item's full path from the texts of its ancestors.
    std::string GetItemPath(const wxTreeItemId& item) const;
    // Selects the item of the path, expanding the folders on the way (and the item with expand);
    // none when the path is not in the tree.
    wxTreeItemId SetSelectedPath(const std::string& path, bool expand);
    // Rebuilds the tree, keeping the selected path.
    void RefreshTree();
    // Whether the item is one of the top level (it cannot be renamed or deleted).
    bool IsTopItem(const wxTreeItemId& item) const;

    void OpenItem(const wxTreeItemId& item);
    void DeleteItemFile(const wxTreeItemId& item);
    void RenameItem(const wxTreeItemId& item);

private:
    void FillTop();
    void FillFolder(const std::string& path, const wxTreeItemId& item);
    wxTreeItemId InsertPathItem(const std::string& text, const std::string& path, const wxTreeItemId& parent,
                                bool folder);
    wxTreeItemId FindChild(const wxTreeItemId& parent, const std::string& text) const;
    void OnKeyDown(wxKeyEvent& event);
    void ShowContextMenu(const wxTreeItemId& item, const wxPoint& at);

    std::string m_root;
    std::string m_initialPath;
    bool m_showFiles = true;
    bool m_allowOpen = true;
    bool m_allowRename = false;
    bool m_allowDelete = false;
};

// The import-files dialog's folder tree: folders only, every action off.
class CImportTreeCtrl : public CTreeFileCtrl
{
public:
    CImportTreeCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                    const wxSize& size = wxDefaultSize);
};
