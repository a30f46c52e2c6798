#pragma once
// CHtmlView: the window of a Web Page item: 11 buttons, the address box and the browser
// (wxWebView on WebKitGTK). Addresses with an offline copy show the copy while the box keeps
// the real address; the policy layer (html/HtmlPolicy.h) decides about scripts and outside links.

#include <string>
#include <vector>

#include "html/AddressBox.h"
#include "html/HtmlData.h"
#include "views/ui/ElemView.h"

class wxButton;
class wxComboBox;
class wxWebView;
class wxWebViewEvent;
class wxCommandEvent;

class CHtmlView : public CElementView, public IHtmlBrowserWindow
{
public:
    CHtmlView() = default;
    ~CHtmlView() override;

    CHtmlData* GetItem() const;
    wxWebView* GetBrowser() const { return m_browser; }
    wxComboBox* GetAddressBox() const { return m_addressBox; }
    bool IsOffline() const { return m_offline; }

    void Navigate(const std::string& address);
    void NavigateToItemURL() override;
    void AddToAddressBox(const std::string& address, bool select);
    void SaveHistory() override;
    void LoadHistory() override;
    // The page shown saved as the offline copy of the box's address; false when nothing was saved.
    bool SaveOfflineCopy();
    void OnMakeAvailableOffline();
    bool CanMakeAvailableOfflineNow() const;
    void OnAddressEntered();
    void OnAddressSelected();
    // The buttons' commands (Back 61459 ... Save the Webpage 1559); false for others.
    bool RunCommand(int command);
    // The page's load progress in the main status bar: shown and set for a maximum above 0,
    // hidden otherwise.
    void OnProgressChange(int progress, int maximum);
    // A text of the page (a link's address under the pointer) in the status bar.
    void OnStatusTextChange(const std::string& text);
    bool IsProgressShown() const { return m_progressShown; }
    // The page through WebKit's print operation and its print dialog.
    void PrintPage() override;
    // Copy, Cut, Paste, Paste as plain text and Select All while the focus is in this view:
    // the address box's text or else the browser's page; false (the main window's own command)
    // with the focus elsewhere.
    bool RunClipboardCommand(int command, bool execute);
    // The toolbar's buttons that show, the rest behind the chevron (shown when there are any).
    int GetShownButtons() const { return m_shownButtons; }
    wxButton* GetChevron() const { return m_chevron; }
    // The chevron's menu: the hidden buttons' texts and commands, at the chevron's top right.
    void ShowChevronMenu();

protected:
    wxWindow* CreateClientWindow() override;

private:
    void OnNavigating(wxWebViewEvent& event);
    void OnLoaded(wxWebViewEvent& event);
    void OnNewWindow(wxWebViewEvent& event);
    void UpdateAddress();
    void LayoutToolbar();
    std::string BoxText() const;

    wxWindow* m_pane = nullptr;
    wxWindow* m_toolbar = nullptr;
    std::vector<wxButton*> m_buttons;
    wxButton* m_chevron = nullptr;
    int m_shownButtons = 0;
    wxWebView* m_browser = nullptr;
    wxComboBox* m_addressBox = nullptr;
    CAddressBoxModel m_box;
    COfflinePageMap m_pages;
    std::string m_saveFile; // the private "Offline.dat" of this view
    bool m_offline = false;
    bool m_progressShown = false; // the status bar's progress control is this view's
    bool m_linkShown = false;     // the status bar shows a link's address
};

// Registers the view of type 18 (with CallBrowserOnWebPage, or while the item asks for it) and
// the HTML field's view.
void RegisterHtmlViews();
// The hosts the HTML windows answer; after the model hosts, which mark them with their defaults.
void InstallHtmlViewHosts();
