/*
 * Runs the window of a web page item and keeps its toolbar, address box and web view in step with
 * the item. Addresses from the box or the item go through Navigate; the load, like that of a
 * clicked link, then passes OnNavigating, which may swap in a stored copy, refuse it or hand it to
 * an outside browser. OnLoaded has UpdateAddress set the box and the offline flag from the page
 * that came up. m_pages ties a copy's file to its real address and must be told before the copy
 * loads.
 */
#include "html/ui/HtmlView.h"

#include <unistd.h>

#include <algorithm>
#include <vector>

#include <webkit2/webkit2.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textdlg.h>
#include <wx/webview.h>

#include "app/AppSettings.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/CommandIds.h"
#include "foundation/FoundationHost.h"
#include "foundation/Messages.h"
#include "foundation/StatusBarHooks.h"
#include "foundation/WaitCursor.h"
#include "html/HtmlData.h"
#include "html/HtmlPolicy.h"
#include "html/ViewBars.h"
#include "html/ui/HTMLFieldBaseView.h"
#include "platform/CodePage.h"
#include "platform/TempFolder.h"
#include "platform/ui/WxCommandId.h"
#include "platform/SafeFile.h"

namespace {

namespace Cmd {
// Buttons and menu entries carry these numbers as wx ids made by CommandToWxId; the handlers turn
// them back with WxIdToCommand, so a button and its chevron menu entry end in the same RunCommand
// case.
constexpr int Back = 61459, Forward = 61460, Stop = 61472, Refresh = 61473, Home = 61461, Search = 61462,
              Print = 61470, Fonts = 61465, CopyUrl = 1324, OpenOutside = 1323, Offline = 1559;
constexpr int LargestFont = 1282; // to 1286, the smallest
} // namespace Cmd

struct CButton {
    int command;
    const char* text;
};

// The order here is the order on the band, and so also decides which buttons move behind the
// chevron first: the last ones.
const CButton kButtons[] = {{Cmd::Back, "Back"},       {Cmd::Forward, "Forward"},
                            {Cmd::Stop, "Stop"},       {Cmd::Refresh, "Refresh"},
                            {Cmd::Home, "Home"},       {Cmd::Search, "Search"},
                            {Cmd::Print, "Print"},     {Cmd::Fonts, "Font"},
                            {Cmd::CopyUrl, "Copy This URL To Selector"},
                            {Cmd::OpenOutside, "Open This URL In External Browser"},
                            {Cmd::Offline, "Save the Webpage"}};

// Pixels around the toolbar's buttons and between them.
constexpr int kBandEdge = 1, kButtonGap = 2;

// The program's strings are in its code page and wxWidgets takes Unicode, so text crossing between
// them goes through this pair.
wxString ToWx(const std::string& text) { return wxString::FromUTF8(CodePageToUtf8(text)); }
std::string FromWx(const wxString& text) { return Utf8ToCodePage(text.utf8_string()); }

std::string FileUrl(const std::string& path) { return "file://" + path; }

std::string PathOfFileUrl(const std::string& url)
{
    return url.rfind("file://", 0) == 0 ? url.substr(7) : url;
}

// Page scripts follow the policy; our own scripts run either way.
void ApplyScriptPolicy(wxWebView& browser, const CBrowserPolicy& policy)
{
    auto* view = static_cast<WebKitWebView*>(browser.GetNativeBackend());
    if (!view)
        return;
    WebKitSettings* settings = webkit_web_view_get_settings(view);
    webkit_settings_set_enable_javascript_markup(settings, ScriptsAllowed(policy) ? TRUE : FALSE);
    // Set whatever the policy says: page scripts may not open windows without a user's action.
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
}

CElementView* NewHtmlViewFor(CElementData* item)
{
    CHtmlData* page = item ? item->AsHtml() : nullptr;
    // A view is made when the setting asks for it or the item itself is to show in the browser;
    // otherwise null, and no browser view comes from here.
    return theAppSettings.callBrowserOnWebPage || (page && page->IsShowingInBrowser()) ? new CHtmlView : nullptr;
}

} // namespace

void RegisterHtmlViews()
{
    RegisterElementViewMakerFor(ET_WEB_PAGE, &NewHtmlViewFor);
    RegisterHtmlFieldViews();
}

void InstallHtmlViewHosts() { InstallHtmlFieldWindows(); }

namespace {

void OnNativeProgress(WebKitWebView* native, GParamSpec*, gpointer view)
{
    // WebKit reports a fraction from 0 to 1, so 0.42 is passed on as 42 of 100. Once loading ends,
    // 0 of 0 takes the progress control away.
    const double done = webkit_web_view_get_estimated_load_progress(native);
    if (webkit_web_view_is_loading(native) && done < 1.0)
        static_cast<CHtmlView*>(view)->OnProgressChange(int(done * 100.0), 100);
    else
        static_cast<CHtmlView*>(view)->OnProgressChange(0, 0);
}

void OnNativeMouseTarget(WebKitWebView*, WebKitHitTestResult* hit, guint, gpointer view)
{
    // Off a link the text is empty, which makes OnStatusTextChange restore the status bar.
    const char* link = webkit_hit_test_result_context_is_link(hit) ? webkit_hit_test_result_get_link_uri(hit) : nullptr;
    static_cast<CHtmlView*>(view)->OnStatusTextChange(link ? link : "");
}

void OnNativePrintFailed(WebKitPrintOperation*, GError* error, gpointer)
{
    TraceOut("Web page printing failed: %s\n", error && error->message ? error->message : "");
}

} // namespace

CHtmlView::~CHtmlView()
{
    // The native view is a child window and outlives this destructor's body. Its signals carry
    // this pointer, so they are cut first; otherwise a late one would call into a destroyed view.
    if (m_browser)
        if (auto* native = static_cast<WebKitWebView*>(m_browser->GetNativeBackend()))
            g_signal_handlers_disconnect_by_data(native, this);
    OnProgressChange(0, 0);
    // Cleared only if the item still names this view, so that another window registered since then
    // keeps its place.
    if (CHtmlData* item = GetItem(); item && item->GetBrowserWindow() == this)
        item->SetBrowserWindow(nullptr);
    if (m_browser) {
        // The address shown is kept as the item's current one, but not while a page is still
        // loading, when the box and the page may not agree yet.
        if (CHtmlData* item = GetItem(); item && !m_browser->IsBusy() && m_addressBox) {
            item->SetCurrentURL(BoxText());
            item->SetChanged(true, true);
        }
        m_browser->Stop();
    }
    // SaveOfflineCopy creates this file once and reuses it, so it is removed here, with the view.
    if (!m_saveFile.empty())
        ::unlink(m_saveFile.c_str());
}

CHtmlData* CHtmlView::GetItem() const { return m_element ? m_element->AsHtml() : nullptr; }

std::string CHtmlView::BoxText() const { return m_addressBox ? FromWx(m_addressBox->GetValue()) : std::string(); }

wxWindow* CHtmlView::CreateClientWindow()
{
    auto* pane = new wxPanel(this, wxID_ANY);
    m_pane = pane;
    auto* column = new wxBoxSizer(wxVERTICAL);
    // The toolbar band: one row of buttons; those past its width go behind the chevron.
    m_toolbar = new wxPanel(pane, wxID_ANY);
    m_toolbar->SetName("Toolbar");
    m_buttons.clear();
    int height = 0;
    for (const CButton& button : kButtons) {
        auto* made = new wxButton(m_toolbar, CommandToWxId(uint32_t(button.command)), button.text, wxDefaultPosition,
                                  wxDefaultSize, wxBU_EXACTFIT);
        made->SetName(button.text);
        height = std::max(height, made->GetBestSize().y);
        m_buttons.push_back(made);
    }
    m_chevron = new wxButton(m_toolbar, wxID_ANY, wxString::FromUTF8("\u00BB"), wxDefaultPosition, wxDefaultSize,
                             wxBU_EXACTFIT);
    m_chevron->SetName("Chevron");
    m_chevron->Hide();
    m_chevron->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowChevronMenu(); });
    // The minimum width has room for the first button alone, so the pane can become narrow while
    // LayoutToolbar hides the rest. The height is that of the tallest button plus both edges.
    m_toolbar->SetMinSize(wxSize(m_buttons.front()->GetBestSize().x + 2 * kBandEdge, height + 2 * kBandEdge));
    m_toolbar->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        LayoutToolbar();
    });
    column->Add(m_toolbar, 0, wxEXPAND);
    auto* addressRow = new wxBoxSizer(wxHORIZONTAL);
    addressRow->Add(new wxStaticText(pane, wxID_ANY, "Address"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 4);
    m_addressBox = new wxComboBox(pane, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                  wxCB_DROPDOWN | wxTE_PROCESS_ENTER);
    m_addressBox->SetName("Address");
    addressRow->Add(m_addressBox, 1, wxEXPAND);
    column->Add(addressRow, 0, wxEXPAND | wxBOTTOM, 2);

    m_browser = wxWebView::New(pane, wxID_ANY, "about:blank");
    if (!m_browser) {
        pane->Destroy();
        m_pane = nullptr;
        return nullptr;
    }
    // Applied before the item's first page is asked for, since that navigation is put off to the
    // end of this method.
    CBrowserPolicy policy;
    policy.allowScripts = theAppSettings.allowJScript;
    ApplyScriptPolicy(*m_browser, policy);
    if (auto* native = static_cast<WebKitWebView*>(m_browser->GetNativeBackend())) {
        // The view is passed as the signal data, and the destructor disconnects by that same
        // pointer. A handler connected with other data would not be cut there.
        g_signal_connect(native, "notify::estimated-load-progress", G_CALLBACK(OnNativeProgress), this);
        g_signal_connect(native, "mouse-target-changed", G_CALLBACK(OnNativeMouseTarget), this);
    }
    column->Add(m_browser, 1, wxEXPAND);
    pane->SetSizer(column);

    // Command events travel up from a button to its parents, so this one handler serves the whole
    // toolbar. Ids that RunCommand does not know are skipped and go on to the windows above.
    pane->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
        if (!RunCommand(int(WxIdToCommand(event.GetId()))))
            event.Skip();
    });
    // Serves the font and chevron menus, which are popped up on the pane for this reason.
    pane->Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
        if (!RunCommand(int(WxIdToCommand(event.GetId()))))
            event.Skip();
    });
    pane->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
        switch (int(WxIdToCommand(event.GetId()))) {
        case Cmd::Back: event.Enable(m_browser->CanGoBack()); break;
        case Cmd::Forward: event.Enable(m_browser->CanGoForward()); break;
        case Cmd::Search: event.Enable(false); break;
        case Cmd::Offline: event.Enable(CanMakeAvailableOfflineNow()); break;
        default: event.Skip(); break;
        }
    });
    // The main window's clipboard commands, while the focus is in this view.
    Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
        if (!RunClipboardCommand(int(WxIdToCommand(event.GetId())), true))
            event.Skip();
    });
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
        // The false asks only whether the command would be taken here, without carrying it out.
        // Both handlers must use the same test, or an enabled entry could go elsewhere when
        // picked.
        if (RunClipboardCommand(int(WxIdToCommand(event.GetId())), false))
            event.Enable(true);
        else
            event.Skip();
    });
    m_addressBox->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { OnAddressEntered(); });
    m_addressBox->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnAddressSelected(); });
    m_browser->Bind(wxEVT_WEBVIEW_NAVIGATING, &CHtmlView::OnNavigating, this);
    m_browser->Bind(wxEVT_WEBVIEW_LOADED, &CHtmlView::OnLoaded, this);
    m_browser->Bind(wxEVT_WEBVIEW_NEWWINDOW, &CHtmlView::OnNewWindow, this);

    LoadHistory();
    if (CHtmlData* item = GetItem())
        item->SetBrowserWindow(this);
    // Put off until the event loop runs again, so the pane has been returned to the caller before
    // a page starts to load.
    CallAfter([this] { NavigateToItemURL(); });
    return pane;
}

void CHtmlView::Navigate(const std::string& address)
{
    ASSERT(m_browser != nullptr);
    if (m_browser)
        m_browser->LoadURL(ToWx(address));
}

void CHtmlView::NavigateToItemURL()
{
    CHtmlData* item = GetItem();
    ASSERT(item != nullptr);
    if (!item || !m_browser)
        return;
    const std::string address = item->GetURL();
    AddToAddressBox(address, true);
    // The stored copy goes first. Its file is remembered before the load, because UpdateAddress
    // later sees only the file's location and has to find the real address from it.
    if (item->GetOfflineContents().HasContent(address)) {
        const std::string page = item->GetOfflinePage(address);
        m_pages.Remember(page, address);
        Navigate(FileUrl(page));
    } else if (const std::string target = BrowserAddressOf(address); !target.empty()) {
        // A caption standing in for a missing address (a new item's "Web Page") loads nothing.
        Navigate(target);
    }
}

void CHtmlView::AddToAddressBox(const std::string& address, bool select)
{
    if (address.empty() || !m_addressBox)
        return;
    // m_box holds the list and the control mirrors it, being refilled when the two counts differ.
    // Clear also wipes the edit text, so that is saved and put back with ChangeValue, which sends
    // no text event.
    m_box.Add(address, select);
    const auto& entries = m_box.GetEntries();
    if (m_addressBox->GetCount() != entries.size()) {
        const wxString text = m_addressBox->GetValue();
        m_addressBox->Clear();
        for (const std::string& entry : entries)
            m_addressBox->Append(ToWx(entry));
        m_addressBox->ChangeValue(text);
    }
    // A negative selection means that the model has none, and the control is then left as it is.
    if (select && m_box.GetSelection() >= 0)
        m_addressBox->SetSelection(m_box.GetSelection());
}

void CHtmlView::SaveHistory()
{
    CHtmlData* item = GetItem();
    if (!item)
        return;
    item->SetHistory(m_box.SaveHistory());
    item->SetChanged(false, true);
}

void CHtmlView::LoadHistory()
{
    CHtmlData* item = GetItem();
    if (!item || !m_addressBox)
        return;
    // Fills the list without choosing an entry. The edit text stays empty until NavigateToItemURL
    // adds the item's address and selects it.
    m_box.LoadHistory(item->GetHistory());
    m_addressBox->Clear();
    for (const std::string& entry : m_box.GetEntries())
        m_addressBox->Append(ToWx(entry));
}

void CHtmlView::OnAddressEntered()
{
    LogUserAction("New Web page address entered");
    const std::string address = BoxText();
    if (address.empty())
        return;
    const std::string target = BrowserAddressOf(address);
    // When BrowserAddressOf has no answer, the text is tried just as it was typed.
    Navigate(target.empty() ? address : target);
    AddToAddressBox(address, true);
    SaveHistory();
    if (CHtmlData* item = GetItem()) {
        // The first address entered for an item without an initial URL becomes that URL; later
        // ones leave it alone.
        if (item->GetInitialURL().empty())
            item->SetInitialURL(address);
        ElementsHost().selector.Get().RefreshSelectorLine(item);
    }
}

void CHtmlView::OnAddressSelected()
{
    LogUserAction("Select new Web page address");
    const int index = m_addressBox->GetSelection();
    if (index == wxNOT_FOUND)
        return;
    // The text is copied out before AddToAddressBox, which may refill the list and make the index
    // point to another entry.
    const std::string address = FromWx(m_addressBox->GetString(unsigned(index)));
    const std::string target = BrowserAddressOf(address);
    Navigate(target.empty() ? address : target);
    AddToAddressBox(address, true);
    SaveHistory();
    if (CHtmlData* item = GetItem())
        ElementsHost().selector.Get().RefreshSelectorLine(item);
}

void CHtmlView::OnNavigating(wxWebViewEvent& event)
{
    const std::string address = FromWx(event.GetURL());
    CHtmlData* item = GetItem();
    // Checked before the policy, so a stored address shows its copy even where the policy would
    // refuse the address or send it outside. The copy's own file address comes through here again
    // as a new navigation and is then judged by the policy.
    if (item && item->GetOfflineContents().HasContent(address)) {
        // The copy is shown in the page's place; the box keeps the real address.
        event.Veto();
        const std::string page = item->GetOfflinePage(address);
        m_pages.Remember(page, address);
        m_addressBox->ChangeValue(ToWx(address));
        // Deferred because this handler is still deciding the vetoed load; the new one starts
        // after it has returned. The path is captured by value, as the local is gone by then.
        CallAfter([this, page] { Navigate(FileUrl(page)); });
        return;
    }
    CBrowserPolicy policy;
    policy.allowScripts = theAppSettings.allowJScript;
    switch (DecideNavigation(policy, address, GetPrivateTempFolder())) {
    case NavigationAnswer::Allow: return;
    case NavigationAnswer::Refuse: event.Veto(); return;
    case NavigationAnswer::OpenOutside:
        event.Veto();
        // The outside browser is started after the handler has returned, and without an item the
        // navigation is just vetoed.
        if (item)
            CallAfter([item, address] { item->StartBrowser(address, false); });
        return;
    }
}

void CHtmlView::OnNewWindow(wxWebViewEvent& event)
{
    // A link for another window opens in this one, through the same rules.
    const std::string address = FromWx(event.GetURL());
    if (!address.empty())
        CallAfter([this, address] { Navigate(address); });
}

void CHtmlView::OnLoaded(wxWebViewEvent& event)
{
    event.Skip();
    // Frames inside a page report their loads too. Only an event without a target frame, or one
    // for the address the view itself shows, may change the box; otherwise an embedded frame's
    // address would replace the page's.
    if (event.GetTarget().empty() || event.GetURL() == m_browser->GetCurrentURL())
        UpdateAddress();
}

void CHtmlView::UpdateAddress()
{
    std::string location = FromWx(m_browser->GetCurrentURL());
    m_offline = false;
    if (IsOfflinePageLocation(location)) {
        m_offline = true;
        std::string address = m_pages.FindPageAddress(location);
        // A copy that m_pages does not know is taken to belong to the address in the box, and the
        // pair is remembered for the next time.
        if (address.empty()) {
            address = BoxText();
            m_pages.Remember(PathOfFileUrl(location), address);
        }
        location = address;
    }
    // The blank start page leaves the box alone, so the item's address stays there when nothing is
    // loaded.
    if (location != "about:blank")
        m_addressBox->ChangeValue(ToWx(location));
    OnProgressChange(0, 0);
}

void CHtmlView::OnProgressChange(int progress, int maximum)
{
    // Without a status bar installed there is nothing to show; the destructor also comes through
    // here.
    if (!FoundationHost().statusBar.IsAnswered())
        return;
    IMainStatusBar& bar = FoundationHost().statusBar.Get();
    if (maximum > 0) {
        // Another task's progress control is left to that task.
        if (!m_progressShown && !bar.HasMainProgress()) {
            bar.CreateMainProgress();
            m_progressShown = true;
        }
        // Scaled to percent: 30 of 60 sets 50. While the control belongs to another task,
        // m_progressShown stays false and nothing is set.
        if (m_progressShown)
            bar.SetMainProgressPos(progress * 100 / maximum);
    } else if (m_progressShown) {
        // Only a control this view created is taken down, and only if it still exists. The flag is
        // cleared first, so a second call with 0 does nothing.
        m_progressShown = false;
        if (bar.HasMainProgress())
            bar.DestroyMainProgress();
    }
}

void CHtmlView::OnStatusTextChange(const std::string& text)
{
    // Empty texts arrive whenever the pointer is off a link. m_linkShown lets just the first one
    // after a link restore the bar, so messages from elsewhere are not wiped by mouse movement.
    if (!text.empty()) {
        SetStatusText(text);
        m_linkShown = true;
    } else if (m_linkShown) {
        m_linkShown = false;
        RestoreStatusText();
    }
}

bool CHtmlView::CanMakeAvailableOfflineNow() const
{
    return ::CanMakeAvailableOffline(BoxText());
}

// Takes the markup from the live view, writes it to the view's private file and has the item store
// it under the address in the box. An empty page source is reported to the user; the other
// failures just return false.
bool CHtmlView::SaveOfflineCopy()
{
    CHtmlData* item = GetItem();
    const std::string address = BoxText();
    if (!item || address.empty() || !m_browser)
        return false;
    const std::string source = FromWx(m_browser->GetPageSource());
    if (source.empty()) {
        SafeMessageBox("The page could not be saved for offline use.", Msg::IconStop);
        return false;
    }
    // The name is kept after the first save, and later saves overwrite the same file. If no folder
    // or file can be had, the name stays empty and the next call tries again.
    if (m_saveFile.empty()) {
        const std::string folder = GetPrivateTempFolder();
        m_saveFile = folder.empty() ? std::string() : CreateExclusiveFile(folder, "Offline.dat");
        if (m_saveFile.empty())
            return false;
    }
    if (!WriteWholeFile(m_saveFile, source))
        return false;
    COurWaitCursor wait("Prepare offline data ...");
    return item->StoreOfflineCopy(address, m_saveFile);
}

void CHtmlView::OnMakeAvailableOffline()
{
    CHtmlData* item = GetItem();
    const std::string address = BoxText();
    if (!item || address.empty())
        return;
    // Works as a switch. To go online the copy must be removed before Navigate, or OnNavigating
    // would find it and show it again.
    if (m_offline) {
        item->GetOfflineContents().RemoveContent(address);
        item->SetChanged(true, true);
        m_pages.ForgetAddress(address);
        m_offline = false;
        Navigate(address);
    } else if (SaveOfflineCopy()) {
        // Asks for the real address, not the file: OnNavigating finds the new copy and loads that
        // in its place, and UpdateAddress then sets m_offline.
        Navigate(address);
    }
    ElementsHost().selector.Get().RefreshSelectorLine(item);
}

// True means that the command belongs to this view, even if there was nothing to do, for example
// because there is no item. False lets the event go on to other handlers.
bool CHtmlView::RunCommand(int command)
{
    if (!m_browser)
        return false;
    CHtmlData* item = GetItem();
    switch (command) {
    case Cmd::Back: LogUserAction("Web page view - Go Back"); m_browser->GoBack(); return true;
    case Cmd::Forward: LogUserAction("Web page view - Go Forward"); m_browser->GoForward(); return true;
    case Cmd::Stop: LogUserAction("Web page view - Stop"); m_browser->Stop(); return true;
    case Cmd::Refresh:
        LogUserAction("Web page view - Refresh");
        if (m_offline && item) {
            TraceOut("Prepare offline data ...");
            SaveOfflineCopy();
            item->GetOfflinePage(BoxText());
            TraceOut("Done.");
        }
        m_browser->Reload();
        return true;
    case Cmd::Home:
        LogUserAction("Web page view - Home");
        // An initial URL that BrowserAddressOf cannot turn into an address, such as a caption,
        // leaves the current page in place.
        if (const std::string target = item ? BrowserAddressOf(item->GetInitialURL()) : std::string(); !target.empty())
            Navigate(target);
        return true;
    case Cmd::Search: return true;
    case Cmd::Print: PrintPage(); return true;
    case Cmd::Fonts: {
        wxMenu menu;
        const char* names[] = {"Largest", "Large", "Medium", "Small", "Smallest"};
        // A pick comes back through the pane's menu handler: "Medium" is i = 2, so 1284 arrives
        // and the default case takes kZoom[2]. The names, the ids and kZoom must therefore keep
        // the same order.
        for (int i = 0; i < 5; ++i)
            menu.Append(CommandToWxId(uint32_t(Cmd::LargestFont + i)), names[i]);
        m_pane->PopupMenu(&menu);
        return true;
    }
    case Cmd::CopyUrl:
        LogUserAction("Copy URL to selector");
        if (item) {
            const std::string text = BoxText();
            // The address shown becomes both the initial and the current URL, replacing the
            // earlier initial one.
            item->SetInitialURL(text);
            item->SetCurrentURL(text);
            AddToAddressBox(text, true);
            SaveHistory();
            ElementsHost().selector.Get().RefreshSelectorLine(item);
        }
        return true;
    case Cmd::OpenOutside:
        LogUserAction("Command: CHtmlView::OnOpenExternal");
        if (item)
            item->StartBrowser(BoxText(), true);
        return true;
    case Cmd::Offline: OnMakeAvailableOffline(); return true;
    case kCommandGoToInitialURL:
        LogUserAction("Go to Initial URL");
        if (item)
            item->GoToInitialURL();
        return true;
    case kCommandEditInitialURL: {
        if (!item)
            return true;
        wxTextEntryDialog dialog(m_pane, "Type the new initial URL, for example http://www.example.com/",
                                 "Edit Initial URL", ToWx(item->GetInitialURL()));
        // The selector line is redrawn only when the dialog was confirmed and the item accepted
        // the text.
        if (dialog.ShowModal() == wxID_OK && item->EditInitialURL(FromWx(dialog.GetValue())))
            ElementsHost().selector.Get().RefreshSelectorLine(item);
        return true;
    }
    default:
        // Lets 1282 to 1286 through, which keeps the index into kZoom between 0 and 4.
        if (command >= Cmd::LargestFont && command < Cmd::LargestFont + 5) {
            static const wxWebViewZoom kZoom[] = {wxWEBVIEW_ZOOM_LARGEST, wxWEBVIEW_ZOOM_LARGE, wxWEBVIEW_ZOOM_MEDIUM,
                                                  wxWEBVIEW_ZOOM_SMALL, wxWEBVIEW_ZOOM_TINY};
            m_browser->SetZoom(kZoom[command - Cmd::LargestFont]);
            return true;
        }
        return false;
    }
}

// Runs at each size change of the band. FitBandButtons says how many buttons fit from the left;
// those are placed in a row and the rest hidden.
void CHtmlView::LayoutToolbar()
{
    if (!m_toolbar || m_buttons.empty())
        return;
    const wxSize room = m_toolbar->GetClientSize();
    std::vector<int> widths;
    for (wxButton* button : m_buttons)
        widths.push_back(button->GetBestSize().x);
    // The chevron's share includes the gap before it, since it stands in the row like one more
    // button.
    const int chevronWidth = m_chevron->GetBestSize().x + kButtonGap;
    const CBandFit fit = FitBandButtons(widths, kButtonGap, room.x - 2 * kBandEdge, chevronWidth);
    const int height = room.y - 2 * kBandEdge;
    int x = kBandEdge;
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        const bool shown = int(i) < fit.shown;
        if (shown) {
            m_buttons[i]->SetSize(x, kBandEdge, widths[i], height);
            // With widths 40 and 50, the first button stands at 1 and the second at 1 + 40 + 2 =
            // 43. After the loop x is where the chevron goes.
            x += widths[i] + kButtonGap;
        }
        m_buttons[i]->Show(shown);
    }
    m_shownButtons = fit.shown;
    // Right after the last button shown (the item frame's corner button may cover the band's end).
    if (fit.chevron)
        m_chevron->SetSize(x, kBandEdge, m_chevron->GetBestSize().x, height);
    m_chevron->Show(fit.chevron);
}

void CHtmlView::ShowChevronMenu()
{
    // The buttons hidden are those from m_shownButtons on, as LayoutToolbar left it; with none
    // hidden no empty menu opens.
    if (m_shownButtons >= int(m_buttons.size()))
        return;
    wxMenu menu;
    // The entries take the buttons' own ids, so a pick reaches the pane's menu handler and runs
    // the same command as the button would.
    for (size_t i = size_t(m_shownButtons); i < m_buttons.size(); ++i)
        menu.Append(m_buttons[i]->GetId(), m_buttons[i]->GetLabel());
    const wxRect chevron = m_chevron->GetRect();
    // The chevron's rectangle is relative to the toolbar and the menu's position to the pane, so
    // the toolbar's own position is added.
    m_pane->PopupMenu(&menu, m_toolbar->GetPosition() + wxPoint(chevron.GetRight() + 1, chevron.GetTop()));
}

void CHtmlView::PrintPage()
{
    ASSERT(m_browser != nullptr);
    auto* native = m_browser ? static_cast<WebKitWebView*>(m_browser->GetNativeBackend()) : nullptr;
    if (!native)
        return;
    // The operation lives until its pages are printed; a failure goes to the program's trace.
    WebKitPrintOperation* operation = webkit_print_operation_new(native);
    g_signal_connect(operation, "failed", G_CALLBACK(OnNativePrintFailed), nullptr);
    // The reference from webkit_print_operation_new is released when printing ends. WebKit sends
    // "finished" after "failed" as well, so a failure needs no release of its own.
    g_signal_connect(operation, "finished", G_CALLBACK(g_object_unref), nullptr);
    GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(native));
    // If the user does not choose to print, no "finished" follows and the reference is released
    // here instead. The two releases must stay exclusive, or the object would be freed twice.
    if (webkit_print_operation_run_dialog(operation, GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr) !=
        WEBKIT_PRINT_OPERATION_RESPONSE_PRINT)
        g_object_unref(operation);
}

bool CHtmlView::RunClipboardCommand(int command, bool execute)
{
    switch (command) {
    case ID_EDIT_COPY:
    case ID_EDIT_CUT:
    case ID_EDIT_PASTE:
    case ID_PASTE_PLAIN_TEXT:
    case ID_EDIT_SELECT_ALL: break;
    default: return false;
    }
    // The toplevel's focus widget, which stays while a menu of the main window is open.
    GtkWidget* own = GetHandle();
    GtkWidget* top = own ? gtk_widget_get_toplevel(own) : nullptr;
    GtkWidget* focus = top && GTK_IS_WINDOW(top) ? gtk_window_get_focus(GTK_WINDOW(top)) : nullptr;
    // Taken only when the focus is on this window or something inside it. Otherwise false leaves
    // the command to the main window, so copying in a note does not copy from the page.
    if (!m_browser || !focus || (focus != own && !gtk_widget_is_ancestor(focus, own)))
        return false;
    if (!execute)
        return true;
    GtkWidget* box = m_addressBox ? m_addressBox->GetHandle() : nullptr;
    // The combo box's edit field is a widget of its own inside the box, so its descendants are
    // tested too.
    if (box && (focus == box || gtk_widget_is_ancestor(focus, box))) {
        switch (command) {
        case ID_EDIT_COPY: m_addressBox->Copy(); break;
        case ID_EDIT_CUT: m_addressBox->Cut(); break;
        case ID_EDIT_SELECT_ALL: m_addressBox->SelectAll(); break;
        // Both paste commands end here, as the box takes plain text in either case.
        default: m_addressBox->Paste(); break;
        }
        return true;
    }
    switch (command) {
    case ID_EDIT_COPY: m_browser->Copy(); break;
    case ID_EDIT_CUT: m_browser->Cut(); break;
    case ID_EDIT_SELECT_ALL: m_browser->SelectAll(); break;
    default: m_browser->Paste(); break;
    }
    return true;
}
