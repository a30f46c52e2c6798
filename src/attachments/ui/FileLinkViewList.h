#pragma once
// Our own list of a folder's entries (name, size, type, modified) that stands in for the shell's
// folder view: it opens, renames, moves to the Trash and copies the path of its files; its owner
// hears of double clicks, keys and changes. CShellContextMenu is the menu of one file.

#include <cstdint>
#include <string>
#include <vector>

#include <wx/listctrl.h>

#include "attachments/FileLinkViewDisk.h"

class CFolderListCtrl;
class wxImageList;

// What a list asks of the window that holds it.
class IFolderListOwner
{
public:
    virtual ~IFolderListOwner() = default;
    // The double click (or Enter) on the selection.
    virtual void OnDefaultCommand(CFolderListCtrl& list) = 0;
    // A key the list does not take itself; true when the owner took it.
    virtual bool TakeKey(int keyCode) = 0;
    // The list renamed or trashed an entry of its folder.
    virtual void OnFolderChanged(CFolderListCtrl& list) = 0;
    // The list took the focus.
    virtual void OnListFocus(CFolderListCtrl& list) = 0;
    // A right-click beside the entries; true when the owner showed a menu.
    virtual bool ShowBackgroundMenu(CFolderListCtrl& /*list*/, const wxPoint& /*screen*/) { return false; }
};

// The view modes a file manager stores, as the shell numbers them.
enum ShellViewMode : int {
    FVM_ICON = 1,
    FVM_SMALLICON = 2,
    FVM_LIST = 3,
    FVM_DETAILS = 4,
    FVM_THUMBNAIL = 5,
    FVM_TILE = 6,
    FVM_THUMBSTRIP = 7,
    FVM_CONTENT = 8,
};
// A failure of a folder view told to the user: what failed, on which path, and why.
void ReportFailure(const std::string& what, const std::string& path, const std::string& reason);
// A directory on disk (also through a link).
bool IsRealFolder(const std::string& path);
// The list style that shows a view mode; an unknown mode shows as details.
long ListStyleForViewMode(int mode);

struct CFolderSettings {
    int viewMode = FVM_DETAILS;
    uint32_t flags = 0;
};

// Commands of the folder views' menus.
enum FolderViewCommand : int {
    FOLDER_CMD_OPEN = 1,
    FOLDER_CMD_RENAME,
    FOLDER_CMD_TRASH,
    FOLDER_CMD_COPY_PATH,
    FOLDER_CMD_MODE_ICON,
    FOLDER_CMD_MODE_SMALLICON,
    FOLDER_CMD_MODE_LIST,
    FOLDER_CMD_MODE_DETAILS,
    FOLDER_CMD_REFRESH,
};

// The list of one folder's entries: the window that stands in for the shell's folder view.
class CFolderListCtrl : public wxListCtrl
{
public:
    CFolderListCtrl(wxWindow* parent, IFolderListOwner* owner, const std::string& folder,
                    const CFolderSettings& settings);
    ~CFolderListCtrl() override;

    const std::string& GetFolder() const { return m_folder; }
    // Shows another folder (reads it anew); false when it cannot be read (the list is empty).
    bool SetFolder(const std::string& folder);
    // Reads the folder again, keeping the selection by name; false when it cannot be read.
    bool Fill();
    const std::vector<CFolderEntry>& GetEntries() const { return m_entries; }
    // The current folder settings (view mode and flags).
    CFolderSettings GetCurrentInfo() const { return m_settings; }
    void SetViewMode(int mode);
    // The full paths of the selected entries, in list order.
    std::vector<std::string> GetSelectedPaths() const;
    std::string GetPathAt(long index) const;
    long FindEntry(const std::string& name) const;
    // Selects and focuses the entry alone; false when the folder has none of that name.
    bool SelectEntry(const std::string& name);
    // Starts editing the entry's name in place.
    bool BeginRename(const std::string& name);
    IFolderListOwner* GetOwner() const { return m_owner; }

private:
    int IconIndexOf(const CFolderEntry& entry);
    void OnActivated(wxListEvent& event);
    void OnBeginLabelEdit(wxListEvent& event);
    void OnEndLabelEdit(wxListEvent& event);
    void OnItemRightClick(wxListEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void OnRightUp(wxMouseEvent& event);
    void ShowMenuAt(const wxPoint& screen, bool onEntry);
    void OnKeyDown(wxKeyEvent& event);
    void OnFocus(wxFocusEvent& event);

    IFolderListOwner* m_owner;
    std::string m_folder;
    CFolderSettings m_settings;
    std::vector<CFolderEntry> m_entries;
    wxImageList* m_small = nullptr;
    wxImageList* m_large = nullptr;
    std::vector<std::string> m_iconNames; // index in both image lists
    bool m_rightOnEntry = false;          // the right button went down on an entry
};

// The menu of one file of a folder view (or of none: then no menu is shown), or of a folder
// link's own folder (open and copy path only).
class CShellContextMenu
{
public:
    // The files the menu is for; only a single non-empty path makes a menu.
    void SetObjects(const std::vector<std::string>& paths);
    // Shows the menu at the screen point and runs the chosen entry; answers 0 (every entry is
    // run here) or, when nothing was shown, 0 as well.
    int ShowContextMenu(wxWindow* owner, const wxPoint& screen);
    // Runs an entry for the objects; the list (when given) edits a name in place.
    void RunCommand(int command, CFolderListCtrl* list);
    const std::vector<std::string>& GetObjects() const { return m_paths; }

private:
    std::vector<std::string> m_paths;
};

