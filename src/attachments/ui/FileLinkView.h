#pragma once
// The windows of file links, folder links and file managers. A folder link's window holds our
// list of the folder (FileLinkViewList.h) and follows the folder link that is current below it;
// CShellBrowser is the small host object that keeps the active list and its owner; a file link's
// window is a plain one that opens its file.

#include <cstdint>
#include <string>

#include "attachments/ui/FileLinkViewList.h"
#include "views/ui/CollView.h"
#include "views/ui/ElemView.h"

class CFileManagerData;
class CFolderLinkData;
class CFolderLinkView;

// The host object of the folder views: the active list and the view that owns it, and the
// folder settings handed to the next list made.
class CShellBrowser
{
public:
    static CShellBrowser& Get();

    CFolderListCtrl* GetActiveView() const { return m_activeView; }
    CFolderLinkView* GetOwner() const { return m_owner; }
    CFolderSettings& GetFolderSettings() { return m_settings; }
    void SetOwner(CFolderLinkView* owner, CFolderListCtrl* view);
    // The owner lets go of its list (its window is going).
    void Forget(CFolderLinkView* owner);
    // The active list; the owner's item becomes the current item.
    CFolderListCtrl* QueryActiveShellView();
    // A list took the focus: the previous owner saves its state; the list becomes active.
    void OnViewWindowActive(CFolderListCtrl* view);
    // The double click (or Enter) on the list's selection: into a folder, or the file opened.
    void OnDefaultCommand(CFolderListCtrl* view);

private:
    CFolderListCtrl* m_activeView = nullptr;
    CFolderLinkView* m_owner = nullptr;
    CFolderSettings m_settings;
};

// The owner of the active list saves its view state (the main window asks before it closes).
void SaveActiveShellViewState();

class CFolderLinkView : public CCollectionView, public IFolderListOwner
{
public:
    CFolderLinkView() = default;
    ~CFolderLinkView() override;

    bool CreateViewWindow(CElementView* parentView, bool show) override;
    // The list follows the folder link that is current inside the view's item.
    void OnUpdateView(int flags) override;
    void RefreshContents() override;
    void CloseChildViews(int flags) override;
    void SetViewFocus() override;
    bool Destroy() override;

    CFolderLinkData* GetFolderLink() const;
    // The folder link whose folder the list shows: the item, or a folder link below it.
    CFolderLinkData* GetShownLink() const;
    // The list, while it shows a folder.
    CFolderListCtrl* GetShellView() const { return m_shellView && m_shellView->IsShown() ? m_shellView : nullptr; }
    // Shows the shown folder link's folder in the list (made when there is none); nothing when
    // that folder is missing.
    void CreateShellView(bool focus);
    void DestroyShellView();
    // Stores the list's view mode into the owning file manager.
    void SaveViewState();
    // The folder settings the item (or its file manager) keeps.
    CFolderSettings GetStoredSettings() const;
    // The list's double click, through the browser.
    void OnDefaultCommand(CFolderListCtrl& list) override;
    // The keys the view takes from its list: Backspace to the parent folder, Esc to the Selector.
    bool TakeKey(int keyCode) override;
    // The shown folder link's folder changed on disk (renamed or trashed here): the item tree
    // and the list follow.
    void OnFolderChanged(CFolderListCtrl& list) override;
    void OnListFocus(CFolderListCtrl& list) override;
    // A file manager's menu beside the list's entries; its program command goes to the main window.
    bool ShowBackgroundMenu(CFolderListCtrl& list, const wxPoint& screen) override;
    // The item tree follows the disk, the list reads the folder again.
    void RefreshFromDisk();
    // Files and attachments dropped on the list are copied (moved with the move effect) into
    // the shown folder by the folder link.
    int DragEnter(const COleDataSource& data, const POINT& point) override;
    int DragOver(const COleDataSource& data, const POINT& point) override;
    void DragLeave() override {}
    bool Drop(const COleDataSource& data, int effect, const POINT& point) override;

protected:
    wxWindow* CreateClientWindow() override;

private:
    // The folder link whose folder is shown and the entry to select for the current item.
    CFolderLinkData* FindShownLink(std::string& selectName) const;
    uint64_t ChildrenSignature(CFolderLinkData* link) const;

    CFolderListCtrl* m_shellView = nullptr;
    CFolderLinkData* m_shownLink = nullptr;
    uint64_t m_shownSignature = 0;
    std::string m_shownSelection;
};

class CFileLinkView : public CElementView
{
public:
    bool RunCommand(int command);

protected:
    wxWindow* CreateClientWindow() override;
};

// The right-click of a file manager through its view (none: only the program's entries): the
// list's view modes (stored into the file manager), Refresh, and the program's Cut, Copy, Paste
// and Delete. Answers the program command chosen for the main window to run, else 0.
int ShowFileManagerMenuIn(CFolderLinkView* view, const wxPoint& screen);

// File links, folder links and file managers get their windows, and the items' menus their host.
void RegisterFileLinkViews();
