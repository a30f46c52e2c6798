#pragma once
// CHTMLFieldBaseView: the window of an HTML field. A flat tab bar on top (tab 0 reads the field as
// in a browser, tab 1 edits it) over the field's editor, to which it routes the formatting
// commands of menus, toolbars and the format bar.

#include <string>

#include "html/ui/KVTabBar.h"
#include "views/ui/ElemView.h"

class CHTMLField;
class CHtmlEditView;
class wxCommandEvent;
class wxUpdateUIEvent;
class wxSizeEvent;

class CHTMLFieldBaseView : public CElementView, public IKVTabNotify
{
public:
    CHTMLFieldBaseView() = default;
    ~CHTMLFieldBaseView() override;

    CHTMLField* GetField() const;
    CHtmlEditView* GetEditor() const { return m_editor; }
    CKVTabBar* GetTabBar() const { return m_tabs; }

    void SetEditMode(bool edit);
    void SetBrowseMode(bool browse);
    bool RecreateEditor();
    bool IsEditing() const;
    void SaveEditor();
    std::string GetCharset() const;
    void OnTabSelected(int index) override;
    void SetViewFocus() override;
    void OnUpdateView(int flags) override;
    // Leaving the field's edit mode saves the editor's page into the field.
    void OnExitEdit() override;
    // A command of the view's table; false when it is not one of them (or not now).
    bool RunCommand(int command);
    // Flips the field's showing of externally referenced images and shows its page anew.
    bool ToggleExternalImages();
    // The update of one; false when the view leaves it to others.
    bool UpdateCommand(int command, wxUpdateUIEvent& event);

protected:
    wxWindow* CreateClientWindow() override;

private:
    bool CreateEditor();
    void PlaceEditor();
    bool IsEditable() const;
    // The format bar's font box or size box shows the document's font at the selection.
    void ShowFormatBar(int box);
    void OnPaneSize(wxSizeEvent& event);
    void OnMenu(wxCommandEvent& event);
    void OnUpdate(wxUpdateUIEvent& event);

    wxWindow* m_pane = nullptr;
    CKVTabBar* m_tabs = nullptr;
    CHtmlEditView* m_editor = nullptr;
    bool m_editable = true;
    bool m_created = false;
};

// Registers the views of web pages (type 18) and HTML fields (type 44).
void RegisterHtmlFieldViews();
// The fields reach their open windows through the forms' host.
void InstallHtmlFieldWindows();
