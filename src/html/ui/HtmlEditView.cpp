/*
 * Shows an HTML field's page in an embedded WebKit browser and carries the edits back into the
 * field. The view writes the field to a temporary page file, the site loads that file and installs
 * a script, and the script posts messages about edits, clicks, keys and selection state. Saving
 * goes the other way: the page's outer HTML is asked for, written to the file, read back and
 * stored in the field. Asking the page for an answer serves user-interface events, which may
 * destroy the editor meanwhile, so code that goes on after such a wait first copies the shared
 * "alive" flag and tests it. Commands sent without an answer do not wait and can be used inside
 * event handlers.
 */
#include "html/ui/HtmlEditView.h"

#include <cstdio>
#include <unistd.h>

#include <webkit2/webkit2.h>
#include <wx/clipbrd.h>
#include <wx/filedlg.h>
#include <wx/sizer.h>
#include <wx/textdlg.h>
#include <wx/webview.h>

#include "elements/BrowseHistory.h"
#include "elements/ElementsHost.h"
#include "forms/HtmlField.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "foundation/UtilText.h"
#include "foundation/WaitCursor.h"
#include "foundation/ui/FileDlg.h"
#include "forms/FormsHost.h"
#include "html/HtmlEditing.h"
#include "html/HtmlPolicy.h"
#include "html/HtmlSupport.h"
#include "html/ui/HtmlSpellCheck.h"
#include "platform/CodePage.h"
#include "platform/TempFolder.h"
#include "platform/ui/WxCommandId.h"
#include "views/Speller.h"
#include "views/ui/MisspelledDlg.h"

namespace {

// The page script spells this name out in "messageHandlers.kv", so the two have to change together
// or the page's messages go nowhere.
constexpr const char kHandler[] = "kv";
constexpr int kItemPane = 2; // the active pane of item windows (1 is the Selector)

// What the page tells the site: "dirty", "state:<flags>|<font>|<size>", "hover:<address>",
// "link:<address>", "click".
constexpr const char kPageScript[] = R"JS((function () {
  if (window.__kv) return "kept";
  window.__kv = true;
  window.__kvDirty = false;
  var post = function (m) { window.webkit.messageHandlers.kv.postMessage(m); };
  var q = function (c) { try { return document.queryCommandState(c) ? "1" : "0"; } catch (e) { return "0"; } };
  var v = function (c) { try { return String(document.queryCommandValue(c)); } catch (e) { return ""; } };
  var inReply = function () {
    var s = window.getSelection();
    var node = s.rangeCount ? s.getRangeAt(0).commonAncestorContainer : null;
    for (; node; node = node.parentNode)
      if (node.nodeType == 1 && node.tagName == "DIV" && node.id && node.id.indexOf("KV_ReplyLine") == 0) return "1";
    return "0";
  };
  var report = function () {
    post("state:" + q("bold") + q("italic") + q("underline") + q("insertOrderedList") + q("insertUnorderedList") +
         inReply() + "|" + v("fontSize") + "|" + v("fontName"));
  };
  var linkOf = function (node) {
    for (; node; node = node.parentNode)
      if (node.nodeType == 1 && node.tagName == "A" && node.hasAttribute("href")) return node;
    return null;
  };
  document.addEventListener("input", function () { window.__kvDirty = true; post("dirty"); report(); }, true);
  document.addEventListener("selectionchange", report);
  document.addEventListener("mouseover", function (e) { var a = linkOf(e.target); post("hover:" + (a ? a.href : "")); }, true);
  document.addEventListener("mousedown", function () { post("click"); }, true);
  document.addEventListener("keydown", function (e) {
    var editing = document.designMode == "on", k = e.key;
    if (k == "Escape") { post("key:escape"); return; }
    if (!editing) return;
    if (k == "Tab" && !e.ctrlKey) { e.preventDefault(); document.execCommand("insertText", false, "    "); return; }
    if (e.ctrlKey && e.shiftKey && (k == "." || k == ">")) { e.preventDefault(); post("key:grow"); return; }
    if (e.ctrlKey && e.shiftKey && (k == "," || k == "<")) { e.preventDefault(); post("key:shrink"); return; }
    if (e.ctrlKey && e.shiftKey && (k == "R" || k == "r")) { e.preventDefault(); post("key:split"); return; }
    if (e.ctrlKey && !e.shiftKey && (k == "t" || k == "T")) { e.preventDefault(); document.execCommand("forwardDelete"); }
  }, true);
  document.addEventListener("contextmenu", function (e) {
    e.preventDefault();
    post("menu:" + Math.round(e.clientX) + "," + Math.round(e.clientY) + "," +
         (e.target && e.target.tagName == "IMG" ? "1" : "0"));
  }, true);
  document.addEventListener("click", function (e) {
    var a = linkOf(e.target);
    if (!a || document.designMode != "on") return;
    e.preventDefault();
    if (window.getSelection().isCollapsed) post("link:" + a.href);
  }, true);
  return "installed";
})())JS";

// A JavaScript string literal of code-page text.
std::string JsString(const std::string& text)
{
    const std::string utf8 = CodePageToUtf8(text);
    std::string out = "\"";
    // A bare quote, backslash or line end would end or break the literal: the text a"b becomes
    // "a\"b". '<' is written as \x3c, which the script reads as the same character, so no tag
    // stands in the script's source.
    for (const char c : utf8) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '<': out += "\\x3c"; break;
        default: out += c; break;
        }
    }
    return out + "\"";
}

std::string HexColor(COLORREF color)
{
    // Exactly '#', six hex digits and the terminating zero. The parts are picked out one by one
    // because a COLORREF holds red in its lowest byte: RGB(255, 128, 0) gives "#ff8000".
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", GetRValue(color), GetGValue(color), GetBValue(color));
    return text;
}

// The code page of the charset a page names, the system's for none.
UINT PageCodePage(const std::string& charset)
{
    if (charset.empty())
        return GetSystemCodePage();
    int32_t codePage = CharsetToCodePage(charset);
    // A negative code page means the name is still unknown, so the Encoding menu's own names are
    // tried. A prefix match without regard to case plus equal length amounts to equality without
    // regard to case; the loop ends at the first hit.
    for (int row = 0; codePage < 0 && row < GetEncodingMenuCount(); ++row)
        if (StartsWithNoCase(GetEncodingMenuCharset(row), charset) && GetEncodingMenuCharset(row).size() == charset.size())
            codePage = GetEncodingMenuCodePage(row);
    return codePage < 0 ? GetSystemCodePage() : UINT(codePage);
}

// True for a picture with no text or HTML beside it. A program that offers a bitmap along with
// HTML for the same copy gives false, and the paste then takes the HTML. A clipboard that cannot
// be opened also counts as holding no picture.
bool ClipboardHoldsPicture()
{
    wxClipboardLocker locker;
    return !!locker && (wxTheClipboard->IsSupported(wxDF_BITMAP) || wxTheClipboard->IsSupported(wxDF_DIB) ||
                      wxTheClipboard->IsSupported(wxDF_METAFILE)) &&
           !wxTheClipboard->IsSupported(wxDF_UNICODETEXT) && !wxTheClipboard->IsSupported(wxDF_HTML);
}

// User-interface thread only.
long g_saveCounter = 0; // the numbered names of retried saves, shared by all editors

// A script's answer, held by the waiting Run and by the component's callback: the site may be gone
// when the answer comes, or the answer never come once the site is gone.
struct CScriptAnswer {
    // Starts at two, one for Run and one for the callback, and each lets go once, in either order.
    // Both run on the user-interface thread, so a plain int is enough.
    int holders = 2;
    bool done = false;
    bool ran = false;
    std::string utf8;
};

// When Run gives up because the site was closed, the count falls from 2 to 1 and the late callback
// brings it to 0 and frees the answer. In the usual order the callback lets go first and Run frees
// it.
void ReleaseAnswer(CScriptAnswer* answer)
{
    if (--answer->holders == 0)
        delete answer;
}

// Touches the answer and nothing of the site, which may be gone by now. "ran" tells an empty
// result from a failed script, while "done" is set in both cases, since otherwise Run would wait
// forever.
void OnScriptAnswered(GObject* source, GAsyncResult* result, gpointer data)
{
    auto* answer = static_cast<CScriptAnswer*>(data);
    GError* error = nullptr;
    if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error)) {
        char* text = jsc_value_to_string(value);
        answer->utf8 = text ? text : "";
        answer->ran = true;
        g_free(text);
        g_object_unref(value);
    }
    if (error)
        g_error_free(error);
    answer->done = true;
    ReleaseAnswer(answer);
}

} // namespace

// ---- CSite -------------------------------------------------------------------------------------

CSite::CSite(wxWindow* window, CHtmlEditView* view) : m_window(window), m_view(view) {}

// The flag goes down after the browser is closed; a Run still waiting further up the stack holds
// its own share of it, sees false and leaves without touching the site.
CSite::~CSite()
{
    Close();
    *m_alive = false;
}

// Builds the browser on a blank page and hooks up its settings, messages and events. The page
// itself is not loaded here: Load notes its address, and OnLoaded starts the real load once the
// blank page has reported in.
bool CSite::Create(const std::string& page)
{
    m_browser = wxWebView::New(m_window, wxID_ANY, "about:blank", wxDefaultPosition, m_window->GetClientSize());
    if (!m_browser) {
        TraceOut("\nError creating the HTML editor's document");
        return false;
    }
    if (auto* native = static_cast<WebKitWebView*>(m_browser->GetNativeBackend())) {
        // Received HTML never runs its own scripts; ours still run.
        WebKitSettings* settings = webkit_web_view_get_settings(native);
        webkit_settings_set_enable_javascript_markup(settings, FALSE);
        webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
        // The Copy command runs as document.execCommand("copy"), which needs this access.
        webkit_settings_set_javascript_can_access_clipboard(settings, TRUE);
        // Pages that name no charset are read in the system's code page, the same fallback that
        // PageCodePage takes.
        const std::string charset = CodePageCharsetName(GetSystemCodePage());
        if (!charset.empty())
            webkit_settings_set_default_charset(settings, charset.c_str());
        // The page's messages, heard without wxWebView's handler: adding that runs a script and
        // waits for it, serving events (input, idle work) that may close the windows being made.
        WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(native);
        m_contentManager = manager;
        // Connected before the handler is registered, so that no message can come in unheard.
        // Close needs both the manager and the signal's number to undo this.
        m_messageSignal = g_signal_connect(manager, (std::string("script-message-received::") + kHandler).c_str(),
                                           G_CALLBACK(&CSite::OnScriptMessage), this);
        webkit_user_content_manager_register_script_message_handler(manager, kHandler);
    }
    // The page posts "menu:" on a right click instead, and the view opens the field's menu from
    // that.
    m_browser->EnableContextMenu(false);
    m_browser->Bind(wxEVT_WEBVIEW_LOADED, &CSite::OnLoaded, this);
    m_browser->Bind(wxEVT_WEBVIEW_NAVIGATING, &CSite::OnNavigating, this);
    m_browser->Bind(wxEVT_WEBVIEW_NEWWINDOW, [this](wxWebViewEvent& event) {
        if (m_view)
            m_view->OpenLink(Utf8ToCodePage(event.GetURL().utf8_string()));
    });
    if (!Load(page)) {
        TraceOut("\nCSite::Load failed");
        return false;
    }
    return true;
}

// Starts a new page and forgets what was known of the old one: dirty mark, command states and
// hovered link. From here until OnLoaded the site counts as loading, and Exec and Save refuse.
// Before the blank page has arrived the address is just remembered.
bool CSite::Load(const std::string& page)
{
    if (!m_browser)
        return false;
    // A page that is no file leaves this empty, and Save then needs a path from its caller.
    m_file = ClassifySitePage(page) == SitePageKind::File ? page : std::string();
    m_address = SitePageAddress(page);
    m_dirty = false;
    m_states = CEditCommandStates();
    m_hovered.clear();
    m_loading = true;
    if (m_started)
        m_browser->LoadURL(wxString::FromUTF8(CodePageToUtf8(m_address)));
    return true;
}

// Lets the site's own page and the blank page through and puts other addresses to the browser
// policy. The editor thus stays on its page, while links the policy lets out are opened by the
// view.
void CSite::OnNavigating(wxWebViewEvent& event)
{
    const std::string address = Utf8ToCodePage(event.GetURL().utf8_string());
    if (address == m_address || address == "about:blank")
        return;
    CBrowserPolicy policy;
    policy.received = true;
    policy.browses = false;
    NavigationAnswer answer = DecideNavigation(policy, address, GetPrivateTempFolder());
    // Even an address the policy allows is opened outside unless it contains "KV_HM".
    if (answer == NavigationAnswer::Allow && address.find("KV_HM") == std::string::npos)
        answer = NavigationAnswer::OpenOutside;
    if (answer == NavigationAnswer::Allow)
        return;
    event.Veto();
    if (answer == NavigationAnswer::OpenOutside && m_view) {
        CHtmlEditView* view = m_view;
        // Queued, so the link opens after the browser's navigation event has returned. The
        // constructor passes the view itself as the window, so a call still pending goes away with
        // it.
        m_window->CallAfter([view, address] { view->OpenLink(address); });
    }
}

// Runs in two stages: the first event belongs to the blank page and starts the load of the
// remembered address; the next one belongs to that page and makes it ready. A load event that
// nobody asked for finds m_loading false and is left alone.
void CSite::OnLoaded(wxWebViewEvent& event)
{
    event.Skip();
    if (!m_browser)
        return;
    if (!m_started) {
        // The component's first blank page: the page asked for loads now, its load no longer
        // taken for the blank one's.
        m_started = true;
        if (m_loading)
            m_browser->LoadURL(wxString::FromUTF8(CodePageToUtf8(m_address)));
        return;
    }
    if (!m_loading)
        return;
    // Cleared before SetUserMode, which sends designMode to the page only when nothing is loading;
    // in the other order the mode would be remembered but not applied.
    m_loading = false;
    InstallPageScript();
    SetUserMode(m_browse);
    if (m_view)
        m_view->OnPageLoaded();
}

// Posted without waiting, since it is called from the load event. Each new document needs it
// again, because window.__kv goes away with the old one; in a document that has it already, the
// script returns at once.
void CSite::InstallPageScript() { Post(kPageScript); }

// The signal's plain callback: user data carries the site, and the message is handed on as UTF-8
// text. The string from JSC belongs to this function and is freed after the call; a missing value
// becomes an empty message, which matches no case.
void CSite::OnScriptMessage(void*, void* result, void* site)
{
    JSCValue* value = webkit_javascript_result_get_js_value(static_cast<WebKitJavascriptResult*>(result));
    char* text = value ? jsc_value_to_string(value) : nullptr;
    static_cast<CSite*>(site)->OnMessage(text ? text : "");
    g_free(text);
}

// Sorts the page's messages by their prefix and ignores unknown ones. Key, menu and link actions
// are queued with CallAfter, because they may open dialogs or wait for scripts and must not do so
// inside WebKit's callback.
void CSite::OnMessage(const std::string& utf8)
{
    const std::string message = Utf8ToCodePage(utf8);
    if (message == "dirty") {
        m_dirty = true;
    } else if (message == "click") {
        if (m_view)
            m_view->OnDocumentClicked();
    } else if (message.rfind("state:", 0) == 0) {
        // "state:" flags "|" size "|" font name (which may hold bars itself)
        const size_t bar = message.find('|');
        // For "state:100010|3|Arial" the bars are at 12 and 14: the flags are "100010" (bold and
        // bullet list on), the size is 3 and the font is Arial. Whatever follows the second bar is
        // the name, bars included. With fewer than two bars the old states stay.
        const size_t second = bar == std::string::npos ? bar : message.find('|', bar + 1);
        if (second == std::string::npos)
            return;
        const std::string flags = message.substr(6, bar - 6);
        // A flag the message is too short to hold counts as off. The indexes follow the order in
        // which the script's report() joins the flags.
        auto on = [&flags](size_t i) { return i < flags.size() && flags[i] == '1'; };
        m_states.bold = on(0);
        m_states.italic = on(1);
        m_states.underline = on(2);
        m_states.numberList = on(3);
        m_states.bulletList = on(4);
        m_states.inReplyQuote = on(5);
        m_states.fontSize = std::atoi(message.substr(bar + 1, second - bar - 1).c_str());
        m_states.fontName = message.substr(second + 1);
        m_states.known = true;
    } else if (message.rfind("key:", 0) == 0) {
        if (m_view) {
            CHtmlEditView* view = m_view;
            const std::string key = message.substr(4);
            m_window->CallAfter([view, key] { view->OnPageKey(key); });
        }
    } else if (message.rfind("menu:", 0) == 0) {
        // "menu:" x "," y "," 1 on an image, else 0
        const int x = std::atoi(message.c_str() + 5);
        // For "menu:120,45,1" atoi stops at the first comma and gives x = 120; y = 45 is read
        // after it, and the 1 behind the second comma says that an image was hit.
        const size_t comma = message.find(',');
        const int y = comma == std::string::npos ? 0 : std::atoi(message.c_str() + comma + 1);
        const size_t second = comma == std::string::npos ? comma : message.find(',', comma + 1);
        const bool onImage = second != std::string::npos && message.compare(second + 1, 1, "1") == 0;
        if (m_view && m_browser) {
            CHtmlEditView* view = m_view;
            // Worked out now, while the browser is known to exist. The page's own coordinates
            // travel along as well, since SaveImageAs looks the element up by them later.
            const wxPoint screen = m_browser->ClientToScreen(wxPoint(x, y));
            m_window->CallAfter([view, screen, x, y, onImage] { view->ShowContextMenu(screen.x, screen.y, x, y, onImage); });
        }
    } else if (message.rfind("hover:", 0) == 0) {
        m_hovered = message.substr(6);
        if (m_view)
            m_view->ShowLinkInStatus(m_hovered);
    } else if (message.rfind("link:", 0) == 0) {
        // Sent for a click on a link in the edited page. In browse mode links navigate and are
        // handled by OnNavigating instead, so opening them here too would open them twice.
        if (m_view && !m_browse) {
            CHtmlEditView* view = m_view;
            const std::string address = message.substr(5);
            m_window->CallAfter([view, address] { view->OpenLink(address); });
        }
    }
}

// Sends a script and asks for no answer. Nothing is waited for and no events are served, so the
// view cannot vanish during the call; a failing script goes unnoticed. Without a browser it does
// nothing.
void CSite::Post(const std::string& script) const
{
    auto* native = m_browser ? static_cast<WebKitWebView*>(m_browser->GetNativeBackend()) : nullptr;
    if (!native)
        return;
    const std::string utf8 = CodePageToUtf8(script);
    webkit_web_view_evaluate_javascript(native, utf8.c_str(), gssize(utf8.size()), nullptr, nullptr, nullptr, nullptr,
                                        nullptr);
}

// Runs a script and waits for its answer, serving events meanwhile. False when there is no
// browser, the script failed or the site was closed during the wait; the result is then empty.
// After the call, callers may touch members only if true came back or their own copy of the alive
// flag still says so.
bool CSite::Run(const std::string& script, std::string* result) const
{
    if (result)
        result->clear();
    auto* native = m_browser ? static_cast<WebKitWebView*>(m_browser->GetNativeBackend()) : nullptr;
    if (!native)
        return false;
    const std::string utf8 = CodePageToUtf8(script);
    auto* answer = new CScriptAnswer;
    webkit_web_view_evaluate_javascript(native, utf8.c_str(), gssize(utf8.size()), nullptr, nullptr, nullptr,
                                        &OnScriptAnswered, answer);
    // The wait serves events: one may close the editor and free the site (and its browser), which
    // is then no longer touched.
    const std::shared_ptr<bool> alive = m_alive;
    // Ends with the answer or with the closing of the site, whichever comes first.
    while (!answer->done && *alive)
        wxYield();
    const bool ran = *alive && answer->ran;
    // The answer is put into the page's own code page, so that Save can write the outer HTML to
    // the file as it is. Without a known code page the system's is used.
    if (ran && result)
        *result = Utf8ToCodePage(answer->utf8, m_codePage ? m_codePage : CP_ACP);
    ReleaseAnswer(answer);
    return ran;
}

// Runs one editing command on the current selection; an empty value is sent as null. False when
// the name is empty, the page is loading, the script failed or the page itself refused the
// command.
bool CSite::Exec(const std::string& name, const std::string& value)
{
    if (name.empty() || m_loading)
        return false;
    std::string answer;
    const std::string script = "document.execCommand(" + JsString(name) + ", false, " +
                               (value.empty() ? std::string("null") : JsString(value)) + ")";
    if (!Run(script, &answer))
        return false;
    // Copying leaves the page as it was, so it does not mark it dirty. Other commands set the mark
    // on both sides, here and in the page.
    if (answer == "true" && name != "copy") {
        m_dirty = true;
        Post("window.__kvDirty = true");
    }
    return answer == "true";
}

// While a page is loading the mode is just remembered, and OnLoaded applies it to the new
// document.
void CSite::SetUserMode(bool browse)
{
    m_browse = browse;
    if (!m_loading)
        Post(std::string("document.designMode = ") + (browse ? "\"off\"" : "\"on\""));
}

// The mark kept here answers at once. Otherwise the page is asked, because some scripts, such as
// the one for the background colour, set just the page's own mark. That question waits and serves
// events, so callers must check that they still exist.
bool CSite::IsDirty() const
{
    if (m_dirty)
        return true;
    std::string flag;
    return !m_loading && Run("window.__kvDirty ? \"1\" : \"0\"", &flag) && flag == "1";
}

bool CSite::Save(const std::string& path)
{
    const std::string target = path.empty() ? m_file : path;
    if (!m_browser || m_loading || target.empty())
        return false;
    std::string page;
    // An empty answer is refused as well, so a page that could not be read does not overwrite the
    // file.
    if (!Run("document.documentElement.outerHTML", &page) || page.empty())
        return false;
    // No wait from the page's answer on: the page taken is stored before any event can close the editor.
    if (!WritePageFile(target, page))
        return false;
    // The path becomes the target of later saves without one. The marks are cleared after the
    // write has succeeded, so a failed save leaves the page dirty.
    m_file = target;
    m_dirty = false;
    Post("window.__kvDirty = false");
    return true;
}

void CSite::SetViewRect()
{
    if (m_browser)
        m_browser->SetSize(m_window->GetClientSize());
}

void CSite::UIActivateView()
{
    if (m_browser)
        m_browser->SetFocus();
}

// May be called again: without a browser it returns at once. The handlers and the message signal
// are taken off before the browser is stopped and destroyed, since they point to this site. With
// m_browser null, Load, Run, Post and Save then refuse or do nothing.
void CSite::Close()
{
    if (!m_browser)
        return;
    m_browser->Unbind(wxEVT_WEBVIEW_LOADED, &CSite::OnLoaded, this);
    m_browser->Unbind(wxEVT_WEBVIEW_NAVIGATING, &CSite::OnNavigating, this);
    if (m_contentManager) {
        auto* manager = static_cast<WebKitUserContentManager*>(m_contentManager);
        if (m_messageSignal)
            g_signal_handler_disconnect(manager, m_messageSignal);
        webkit_user_content_manager_unregister_script_message_handler(manager, kHandler);
        m_contentManager = nullptr;
        m_messageSignal = 0;
    }
    m_browser->Stop();
    m_browser->Destroy();
    m_browser = nullptr;
}

// ---- CHtmlEditView -----------------------------------------------------------------------------

CHtmlEditView::CHtmlEditView(wxWindow* parent, CHTMLField* field)
    : wxPanel(parent, 1001, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxWANTS_CHARS), m_field(field)
{
    // The page file has to exist before the site is made, as Create is given its path. If either
    // step fails, the constructor returns early with m_created not set and without a site, which
    // the methods below test for.
    SetName("HTML editor");
    LogUserAction("Creating HTML editor ...");
    // The field opens for reading while the search filter is on: its hits are marked.
    if (!WritePage(ElementsHost().application.Get().IsFilterModeOn()))
        return;
    TraceOut("  creating control ...");
    m_site = std::make_unique<CSite>(this, this);
    // Set before the page loads, so that the page's answers are converted with its own code page
    // from the start.
    m_site->SetCharset(m_charset, m_codePage);
    if (!m_site->Create(m_pagePath)) {
        TraceOut("\nHtmlEditor creation failed %s", m_pagePath.c_str());
        m_site.reset();
        return;
    }
    TraceOut("\nSite created.");
    m_created = true;
    // Leaving the browser saves what was edited. Save waits for the page, so it runs queued rather
    // than inside the focus event, and the conditions are tested when it runs, because the site,
    // the mode or the field may have changed by then.
    m_site->GetBrowser()->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        event.Skip();
        CallAfter([this] {
            if (m_site && !m_browse && m_site->IsDirtyReported() && m_field && !m_field->IsClosing())
                Save();
        });
    });
    Bind(wxEVT_SIZE, &CHtmlEditView::OnSize, this);
    // The panel itself has nothing to type into and passes the focus on. The site is tested twice,
    // since it may be gone when the queued call runs.
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent&) {
        if (m_site)
            CallAfter([this] { if (m_site) m_site->UIActivateView(); });
    });
    m_site->SetViewRect();
    TraceOut("Done.");
}

// The site is detached from the view before it is closed, so closing cannot call back into a view
// being destroyed. The page files are deleted last, when no browser shows them any more.
CHtmlEditView::~CHtmlEditView()
{
    *m_alive = false;
    // No script runs here: a script's answer is waited for by serving events, which must not
    // reach windows half destroyed. Edits are saved when the editor loses the focus.
    if (m_site) {
        m_site->DetachView();
        m_site->Close();
        m_site.reset();
    }
    DeleteTemporaryFiles();
}

void CHtmlEditView::OnSize(wxSizeEvent& event)
{
    event.Skip();
    if (m_site)
        m_site->SetViewRect();
}

// Turns the field into the page file the browser shows: exports it, notes its charset, applies the
// picture policy and writes the file back. A page written with search marks is remembered as such,
// and Save then leaves the field alone.
bool CHtmlEditView::WritePage(bool highlight)
{
    std::string path;
    std::vector<std::string> files;
    // Web pictures are parked in the page unless shown, and come back when the page is stored.
    if (!m_field || !WriteItemAsHtmlFile(*m_field, path, files, true, highlight, true))
        return false;
    // Noted before the later steps, so the files are deleted in the end even when one of those
    // fails.
    for (const std::string& file : files)
        if (!file.empty())
            m_temporaryFiles.push_back(file);
    m_pagePath = path;
    m_highlighted = highlight;
    // What the field held when this page was made; IsBehindField compares with it.
    m_shownHtml = m_field->GetHtml();
    // The cleaned page keeps no META tags: the field's own HTML names its charset, which the page
    // names again so that its bytes are read in it.
    const std::string named = FindHtmlCharset(m_field->GetHtml());
    // Remembers whether the name was the field's own. For a field that names none, the system's
    // charset serves for display, and the field is later stored without a charset name.
    m_namedCharset = !named.empty();
    m_codePage = PageCodePage(named);
    m_charset = m_namedCharset ? named : CodePageCharsetName(m_codePage);
    std::string page;
    if (!ReadPageFile(path, page))
        return false;
    CBrowserPolicy policy;
    policy.received = true;
    policy.showExternalImages = m_field->GetShowExternalImages();
    page = WithPicturePolicy(page, policy);
    // Added only when the field named a charset and the cleaned page no longer does, so a page
    // does not end up with two names.
    if (m_namedCharset && FindHtmlCharset(page).empty())
        NameCharsetInPage(page, m_charset);
    if (!WritePageFile(path, page))
        return false;
    // Null while the constructor writes the first page; the constructor sets the charset itself
    // after making the site.
    if (m_site)
        m_site->SetCharset(m_charset, m_codePage);
    return true;
}

// The result of unlink is not looked at: a file that is already gone needs no further care.
void CHtmlEditView::DeleteTemporaryFiles()
{
    for (const std::string& file : m_temporaryFiles)
        ::unlink(file.c_str());
    m_temporaryFiles.clear();
}

// Writes the page anew from the field, so edits that were not saved are lost. Search marks are put
// in for reading only, since a marked page is not saved.
void CHtmlEditView::Reload()
{
    DeleteTemporaryFiles();
    const bool highlight = m_browse && ElementsHost().application.Get().IsFilterModeOn();
    if (WritePage(highlight) && m_site)
        m_site->Load(m_pagePath);
}

bool CHtmlEditView::IsDirty() const { return m_site && m_site->IsDirty(); }

// Carries the page into the field by way of the page file. True also means that there was nothing
// to save; false means that a step failed or the editor was closed during a wait. With force, the
// question whether the page is dirty is skipped.
bool CHtmlEditView::Save(bool force)
{
    // A page with the search marks is for reading: its marks never go into the field.
    if (!m_site || !m_field || m_highlighted)
        return true;
    // Each wait for the page may close the editor: nothing is saved then, and nothing touched.
    const std::shared_ptr<bool> alive = m_alive;
    // "Not dirty" may also mean that the editor closed while the page was asked, hence the flag
    // and not plain true.
    if (!force && !m_site->IsDirty())
        return *alive;
    if (!m_site->Save(m_pagePath)) {
        if (!*alive)
            return false;
        // Once more under a numbered name beside the page.
        const size_t slash = m_pagePath.rfind('/');
        // The first dot of the file's name, searched behind the last slash so that a dot in a
        // folder's name is passed over. With the counter at 0, "/tmp/a.b/page.htm" becomes
        // "/tmp/a.b/page.1.htm"; a name without a dot gets the number at its end.
        const size_t dot = m_pagePath.find('.', slash == std::string::npos ? 0 : slash + 1);
        char number[24];
        std::snprintf(number, sizeof number, ".%ld", ++g_saveCounter);
        const std::string retry = dot == std::string::npos ? m_pagePath + number
                                                           : m_pagePath.substr(0, dot) + number + m_pagePath.substr(dot);
        // The new name stays the page's path for later saves and is put on the list, so that it is
        // deleted with the others.
        m_pagePath = retry;
        m_temporaryFiles.push_back(retry);
        if (!m_site->Save(retry))
            return false;
    }
    std::string page;
    if (!ReadPageFile(m_pagePath, page))
        return false;
    // The charset is passed on only if the field named one; an empty string stands for none. The
    // field's HTML is then read back for m_shownHtml, or the editor's own save would look like a
    // change made elsewhere.
    StorePageInField(*m_field, page, m_pagePath, m_namedCharset ? m_charset : std::string());
    m_shownHtml = m_field->GetHtml();
    return true;
}

// Compares the whole HTML with what the editor last wrote or stored, so any change made to the
// field by others counts, down to a single character.
bool CHtmlEditView::IsBehindField() const { return m_field && m_field->GetHtml() != m_shownHtml; }

// Switches the loaded page between reading and editing without writing it anew: search marks
// already in it stay until Reload.
void CHtmlEditView::SetBrowseMode(bool browse)
{
    m_browse = browse;
    if (m_site)
        m_site->SetUserMode(browse);
}

bool CHtmlEditView::RunComponentCommand(int componentCommand, const std::string& value)
{
    if (!m_site || m_browse)
        return false;
    return m_site->Exec(EditCommandScriptName(componentCommand), value);
}

// True means that the command has been dealt with, which includes a cancelled dialog or the
// message about pictures. False means that it is unknown, cannot run now or failed, or that the
// editor was closed.
bool CHtmlEditView::RunMappedCommand(int programCommand)
{
    const CEditCommandRow* row = FindEditCommand(programCommand);
    if (!row || !m_site)
        return false;
    // Tested before the browse mode, because copying is allowed while reading.
    if (row->component == EditCmd::Copy)
        return m_site->Exec("copy");
    if (m_browse)
        return false;
    switch (row->component) {
    case EditCmd::Paste:
        // The document takes the clipboard's text and HTML; pictures go through Insert Image.
        if (ClipboardHoldsPicture()) {
            SafeMessageBox("Unable to paste image into HTML e-mail. Please, save the image to disk and use Insert "
                           "Image button to insert the image.",
                           Msg::IconExclamation);
            return true;
        }
        // Goes straight to WebKit and so past Exec and its dirty mark; the script's "input"
        // listener reports the change. The same holds for Cut.
        if (auto* native = static_cast<WebKitWebView*>(m_site->GetBrowser()->GetNativeBackend())) {
            webkit_web_view_execute_editing_command(native, WEBKIT_EDITING_COMMAND_PASTE);
            return true;
        }
        return false;
    case EditCmd::Cut:
        if (auto* native = static_cast<WebKitWebView*>(m_site->GetBrowser()->GetNativeBackend())) {
            webkit_web_view_execute_editing_command(native, WEBKIT_EDITING_COMMAND_CUT);
            return true;
        }
        return false;
    case EditCmd::Hyperlink: {
        // The component's own prompt: the address for the selection's link.
        const std::shared_ptr<bool> alive = m_alive;
        std::string current;
        m_site->Run("(function () { var n = window.getSelection().anchorNode; for (; n; n = n.parentNode) "
                    "if (n.nodeType == 1 && n.tagName == 'A') return n.getAttribute('href') || ''; return ''; })()",
                    &current);
        if (!*alive)
            return false;
        wxTextEntryDialog dialog(wxGetTopLevelParent(this), "URL:", "Hyperlink",
                                 wxString::FromUTF8(CodePageToUtf8(current.empty() ? "http://" : current)));
        const EDialogEnd end = ShowKeepingSelection(dialog);
        // Cancelling counts as handled and gives true; a closed editor gives false, and nothing of
        // it is touched any more.
        if (end != EDialogEnd::Chosen)
            return end == EDialogEnd::Cancelled;
        const std::string address = Utf8ToCodePage(dialog.GetValue().utf8_string());
        // An emptied address takes the link away instead of making one that leads nowhere.
        return address.empty() ? m_site->Exec("unlink") : m_site->Exec("createLink", address);
    }
    case EditCmd::InsertImage: {
        wxFileDialog dialog(wxGetTopLevelParent(this), "Insert Image", wxEmptyString, wxEmptyString,
                            "Image (*.jpg;*.jpeg;*.jpe;*.png;*.bmp;*.gif)|*.jpg;*.jpeg;*.jpe;*.png;*.bmp;*.gif|All Files "
                            "(*.*)|*.*",
                            wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        const EDialogEnd end = ShowKeepingSelection(dialog);
        if (end != EDialogEnd::Chosen)
            return end == EDialogEnd::Cancelled;
        // Saving gathers the picture into the field's image topic.
        return m_site->Exec("insertImage", SitePageAddress(Utf8ToCodePage(dialog.GetPath().utf8_string())));
    }
    case EditCmd::FontDialog:
        // No font dialog of the component here: the format bar sets name, size and colour.
        return false;
    default: return RunComponentCommand(row->component);
    }
}

// Kept in the page as a clone, so later changes of the selection do not move it. The final 'ok'
// just gives the script a plain answer.
void CHtmlEditView::KeepSelection()
{
    if (m_site)
        m_site->Run("var s = window.getSelection(); window.__kvRange = s.rangeCount ? s.getRangeAt(0).cloneRange() : null; 'ok'");
}

// Shows a dialog without losing the selection that the following command works on. Gone tells the
// caller that the editor was destroyed during a wait and that no member may be touched; the other
// two outcomes come with the selection restored.
CHtmlEditView::EDialogEnd CHtmlEditView::ShowKeepingSelection(wxDialog& dialog)
{
    const std::shared_ptr<bool> alive = m_alive;
    KeepSelection();
    // KeepSelection has already waited for the page, so the flag is tested before the dialog opens
    // and again after it, since the dialog serves events too.
    const bool chosen = *alive && dialog.ShowModal() == wxID_OK;
    if (!*alive)
        return EDialogEnd::Gone;
    RestoreSelection();
    return chosen ? EDialogEnd::Chosen : EDialogEnd::Cancelled;
}

void CHtmlEditView::RestoreSelection()
{
    if (m_site)
        m_site->Run("if (window.__kvRange) { var s = window.getSelection(); s.removeAllRanges(); "
                    "s.addRange(window.__kvRange); } 'ok'");
}

// Answers from the states the page last reported and asks it nothing, so an update event causes no
// wait. False leaves a command the table does not know to others.
bool CHtmlEditView::GetMappedCommandState(int programCommand, bool& enabled, bool& checked) const
{
    const CEditCommandRow* row = FindEditCommand(programCommand);
    if (!row)
        return false;
    // Without a site the default states are used; the reference keeps the temporary object alive
    // to the end of the method.
    const CEditCommandStates& states = m_site ? m_site->GetStates() : CEditCommandStates();
    // Matches what RunMappedCommand accepts: copying also works while reading, and the font dialog
    // is not offered at all.
    enabled = m_site && !m_site->IsLoading() && (!m_browse || row->component == EditCmd::Copy) &&
              row->component != EditCmd::FontDialog;
    switch (row->component) {
    case EditCmd::Bold: checked = states.bold; break;
    case EditCmd::Italic: checked = states.italic; break;
    case EditCmd::Underline: checked = states.underline; break;
    case EditCmd::NumberList: checked = states.numberList; break;
    case EditCmd::BulletList: checked = states.bulletList; break;
    default: checked = false; break;
    }
    return true;
}

void CHtmlEditView::SetTextColor(COLORREF color) { RunComponentCommand(EditCmd::TextColor, HexColor(color)); }

// Sets the body's attribute directly, past Exec, so the script has to set the page's dirty mark
// itself; IsDirty finds it when it asks the page.
void CHtmlEditView::SetBackgroundColor(COLORREF color)
{
    if (m_site && !m_browse)
        m_site->Run("document.body.bgColor = " + JsString(HexColor(color)) + "; window.__kvDirty = true");
}

void CHtmlEditView::SetBackgroundImage(const std::string& path)
{
    if (m_site && !m_browse && !path.empty())
        m_site->Run("document.body.background = " + JsString(SitePageAddress(path)) + "; window.__kvDirty = true");
}

void CHtmlEditView::StepFontSize(bool increase, int selectedSizeEntry)
{
    if (selectedSizeEntry < 0)
        return;
    // The box's entries count from 0 and HTML's sizes from 1 to 7. Entry 2 is size 3 and grows to
    // 4; entry 6 is size 7, and the 8 it would grow to is dropped. A negative entry, with no size
    // chosen, changes nothing.
    const int size = selectedSizeEntry + 1 + (increase ? 1 : -1);
    if (size >= 1 && size <= 7)
        RunComponentCommand(EditCmd::FontSize, std::to_string(size));
}

void CHtmlEditView::InsertTextAtSelection(const std::string& text)
{
    if (m_site && !m_browse)
        m_site->Exec("insertText", text);
}

// Climbs from the selection to the reply quote's DIV and notes the block, table and SPAN tags
// passed on the way, innermost first. A selection in a SPAN in a P of the quote answers
// "found:SPAN,P" and fills the list with SPAN and P. Directly in the DIV the answer is a bare
// "found:", which is still true, with an empty list.
bool CHtmlEditView::FindReplyQuote(std::vector<std::string>& noted) const
{
    noted.clear();
    if (!m_site || m_site->IsLoading())
        return false;
    std::string answer;
    const char* walk = R"JS((function () {
      var s = window.getSelection();
      if (!s.rangeCount) return "";
      var node = s.getRangeAt(0).commonAncestorContainer, tags = [];
      for (; node; node = node.parentNode) {
        if (node.nodeType != 1) continue;
        var tag = node.tagName;
        if (tag == "DIV" && node.id && node.id.indexOf("KV_ReplyLine") == 0) return "found:" + tags.join(",");
        if (/^(DIV|P|TABLE|TR|TD|SPAN)$/.test(tag)) tags.push(tag);
      }
      return "";
    })())JS";
    if (!m_site->Run(walk, &answer) || answer.rfind("found:", 0) != 0)
        return false;
    const std::string list = answer.substr(6);
    size_t start = 0;
    while (start < list.size()) {
        const size_t comma = list.find(',', start);
        noted.push_back(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return true;
}

// Uses the flag the page last reported, so it can be asked on every update without running a
// script.
bool CHtmlEditView::CanSplitReplyQuote() const
{
    return !m_browse && m_site && m_site->GetStates().inReplyQuote;
}

// Splits the quote in the file, not in the live page: a marker is typed at the selection, the page
// is saved, its text is cut at the marker, and the result is loaded again and stored in the field.
bool CHtmlEditView::SplitReplyQuote()
{
    std::vector<std::string> noted;
    if (m_browse || !FindReplyQuote(noted))
        return false;
    const std::shared_ptr<bool> alive = m_alive;
    m_site->Exec("insertText", kReplyMarker);
    // Exec waits for the page, so the flag is tested before the site is used again; Save answers
    // false by itself if the editor closes during its own wait.
    if (!*alive || !m_site->Save(m_pagePath))
        return false;
    std::string page;
    if (!ReadPageFile(m_pagePath, page) || !SplitReplyQuoteAtMarker(page, noted, GetTickCount()))
        return false;
    if (!WritePageFile(m_pagePath, page))
        return false;
    // Starts the load and returns without waiting, so the members used below are still there.
    m_site->Load(m_pagePath);
    if (m_field) {
        StorePageInField(*m_field, page, m_pagePath, m_namedCharset ? m_charset : std::string());
        m_shownHtml = m_field->GetHtml();
    }
    return true;
}

// Rewrites the page in the charset of a row of the Encoding menu. A row without a code page, a
// negative one, is refused.
bool CHtmlEditView::ChangeCharset(int row)
{
    const int32_t codePage = GetEncodingMenuCodePage(row);
    if (!m_site || !m_field || codePage < 0)
        return false;
    const std::shared_ptr<bool> alive = m_alive;
    Save(true);
    if (!*alive)
        return false;
    std::string page;
    if (!ReadPageFile(m_pagePath, page))
        return false;
    // Needs the old charset and code page as well as the new ones, so the members are changed only
    // after the converted page has been written.
    if (!ChangePageCharset(page, m_charset, m_codePage, GetEncodingMenuCharset(row), UINT(codePage)))
        return false;
    if (!WritePageFile(m_pagePath, page))
        return false;
    m_charset = GetEncodingMenuCharset(row);
    m_codePage = UINT(codePage);
    // From now on the field names its charset, and later saves pass that name on.
    m_namedCharset = true;
    // The shown page is not loaded again; its answers are from now on converted to the new code
    // page, to match the file.
    m_site->SetCharset(m_charset, m_codePage);
    StorePageInField(*m_field, page, m_pagePath, m_charset);
    m_shownHtml = m_field->GetHtml();
    return true;
}

bool CHtmlEditView::SpellCheck()
{
    CSpeller* speller = GetSpeller();
    if (!m_site || m_browse || m_site->IsLoading() || !speller || !speller->IsUsable())
        return false;
    std::string page;
    // Run answers false if the editor was closed during the wait, so this return touches nothing.
    if (!m_site->Run("document.documentElement.outerHTML", &page))
        return false;
    if (!CHtmlSpellCheck::MayCheckPage(page)) {
        TraceOut("\nHSC: Not allowed for tables.");
        return false;
    }
    LogUserAction("Activate Spell Checking Dialog");
    const std::shared_ptr<bool> alive = m_alive;
    // The checker is given the live page and the alive flag. The flag is tested right afterwards,
    // before the view is used as the dialog's parent, and the checker then passes to the dialog.
    auto check = std::make_unique<CHtmlSpellCheck>(*speller, *m_site, m_alive);
    if (!*alive)
        return false;
    wxWindow* top = wxGetTopLevelParent(this);
    return OpenMisspelledDialog(top ? top : this, std::move(check), kSpellCheckCaption);
}

void CHtmlEditView::OpenLink(const std::string& address)
{
    LogUserAction(("HTML editor link: " + address).c_str());
    if (!m_field || address.empty())
        return;
    // A mail address: "mailto:", or an '@' in what names no other scheme.
    if (StartsWithNoCase(address, "mailto:") ||
        (address.find('@') != std::string::npos && address.find("://") == std::string::npos)) {
        if (!OpenMailAddress(address))
            SafeMessageBox("\"" + address + "\" could not be opened.", Msg::IconStop);
        return;
    }
    // An address with both '@' and "://", such as one with a user name before the host, ends up
    // here and not with the mail program.
    m_field->StartBrowser(address, false);
}

// An empty address means that the mouse has left the link: the status text is cleared and the
// cursor goes back to the default one.
void CHtmlEditView::ShowLinkInStatus(const std::string& address)
{
    SetStatusText(address);
    if (m_site)
        m_site->GetBrowser()->SetCursor(address.empty() ? wxNullCursor : wxCursor(wxCURSOR_HAND));
}

void CHtmlEditView::OnPageLoaded()
{
    if (!m_site)
        return;
    // The site has already applied its own mode on loading; the view's mode is applied after it
    // and has the last word.
    m_site->SetUserMode(m_browse);
}

// The point of the click is kept, since SaveImageAs needs it when the command is chosen later. The
// field is made current before its menu opens.
void CHtmlEditView::ShowContextMenu(int screenX, int screenY, int pageX, int pageY, bool onImage)
{
    if (!m_field)
        return;
    m_menuX = pageX;
    m_menuY = pageY;
    m_hasMenuPoint = true;
    m_imageUnderCursor = onImage;
    m_field->MakeCurrent(false, false, 0);
    m_field->ShowContextMenu(screenX, screenY);
}

bool CHtmlEditView::SaveImageAs()
{
    if (!m_site || !m_field || !m_hasMenuPoint || m_site->IsLoading())
        return false;
    // The first image at or below the element under the right click, depth first.
    std::string address;
    // Uses the page coordinates of the last right click. A click beside a picture but inside an
    // element that holds one still finds it; without an image, or with one that has no src, the
    // answer is empty.
    const std::string script = "(function () { var e = document.elementFromPoint(" + std::to_string(m_menuX) + ", " +
                               std::to_string(m_menuY) + "); var i = !e ? null : e.tagName == 'IMG' ? e : "
                               "e.querySelector('img'); return i && i.getAttribute('src') ? i.src : ''; })()";
    const std::shared_ptr<bool> alive = m_alive;
    if (!m_site->Run(script, &address) || address.empty())
        return false;
    const std::string extension = ImageAddressExtension(address);
    CFileChooser chooser("Save Image As ...", true, wxFD_OVERWRITE_PROMPT, 0, wxGetTopLevelParent(this));
    chooser.SetFilter(SaveImageFilter(extension));
    std::string path;
    // The dialog serves events, so the flag is tested as soon as it closes and before the field is
    // used.
    if (chooser.DoModal() == 0 || !*alive || !chooser.GetNextPathName(path) || path.empty())
        return false;
    path = WithImageExtension(path, extension);

    // Only the field's own images and the web pictures it shows are copied: no other local file,
    // and nothing fetched that the field does not show.
    bool saved = false;
    const CSavedImageSource source = ClassifySavedImage(address, GetHtmlImageFolder());
    if (source.kind == CSavedImageSource::FieldImage) {
        // The names run parallel to the image topic's children: the name at i belongs to the child
        // at i. The loop stops after the first successful copy.
        const std::vector<std::string> names = m_field->GetImageFileNames();
        for (size_t i = 0; i < names.size() && !saved; ++i)
            if (names[i] == source.name)
                if (CElementData* item = m_field->GetImageTopic().GetChildAt(int(i)))
                    saved = FormsHost().htmlImages.Get().SaveImageFile(*item, path);
    } else if (source.kind == CSavedImageSource::Web && m_field->GetShowExternalImages()) {
        CHTMLParsedDocument document;
        saved = document.CopyToFile(address, path);
    }
    if (!saved)
        SafeMessageBox("The image could not be saved to " + path + ".", Msg::IconExclamation);
    return saved;
}

// Makes the clicked field the current one and, in the edited page, enters edit mode. If the item
// pane is active already, that step is left out, so further clicks do not enter it again.
void CHtmlEditView::OnDocumentClicked()
{
    if (!m_field)
        return;
    if (CElementData::CurrentElement != m_field)
        m_field->MakeCurrent(false, false, 0);
    // A click into the edited page is the field's edit mode, whose end saves the page.
    if (!m_browse && ElementsHost().application.Get().GetActivePane() != kItemPane)
        m_field->EnterEditMode();
}

void CHtmlEditView::OnPageKey(const std::string& key)
{
    if (key == "escape") {
        // Escape hands the focus back to the Selector, pane 1.
        IElementHost& host = ElementsHost().application.Get();
        host.SetActivePane(1);
        host.FocusActivePane();
    } else if (key == "grow" || key == "shrink") {
        // Sent to the parent as a menu command, so that it takes the same way as one chosen there.
        // It is added as a pending event and handled after this call has returned.
        wxCommandEvent step(wxEVT_MENU, CommandToWxId(uint32_t(key == "grow" ? 1145 : 1147)));
        step.SetEventObject(this);
        GetParent()->GetEventHandler()->AddPendingEvent(step);
    } else if (key == "split") {
        // Does nothing outside a reply quote or while reading, as SplitReplyQuote tests both
        // itself.
        SplitReplyQuote();
    }
}
