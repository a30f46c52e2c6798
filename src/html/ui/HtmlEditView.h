#pragma once
// CSite and CHtmlEditView: the HTML field's editor. The site holds the editing component (a
// wxWebView on WebKitGTK whose document is put into design mode), loads and saves its page and
// hears its messages (dirty state, command states, the link under the mouse, link clicks); the
// view moves the field's HTML through a temporary page file, maps the program's formatting
// commands onto the document's commands and adds its keys.

#include <memory>
#include <string>
#include <vector>

#include <wx/panel.h>

#include "platform/Types.h"

class CHTMLField;
class CHtmlEditView;
class wxDialog;
class wxWebView;
class wxWebViewEvent;

// The states the document reports for the formatting commands.
struct CEditCommandStates {
    bool bold = false, italic = false, underline = false, numberList = false, bulletList = false;
    bool inReplyQuote = false;
    std::string fontName;
    int fontSize = 0;
    bool known = false; // a report came since the last load
};

class CSite
{
public:
    CSite(wxWindow* window, CHtmlEditView* view);
    ~CSite();

    // Makes the component and loads the page; false when the component cannot be made. It serves
    // no events: the windows being made around the editor cannot be closed while it is made.
    bool Create(const std::string& page);
    // "file:" and "http:" pages as addresses, other pages as files, an empty page as a new document.
    bool Load(const std::string& page);
    // The document written to path (empty: the page last loaded); false when it cannot be.
    bool Save(const std::string& path);
    bool IsDirty() const;
    // Dirty as the page's messages told, without asking the page.
    bool IsDirtyReported() const { return m_dirty; }
    // Design mode on (editing) or off (the page read as in a browser).
    void SetUserMode(bool browse);
    bool IsBrowsing() const { return m_browse; }
    void SetViewRect();
    void UIActivateView();
    void Close();
    void DetachView() { m_view = nullptr; }

    // A document command with its value; false when the document refuses it.
    bool Exec(const std::string& name, const std::string& value = std::string());
    // Runs our own script in the page; its result as text (code-page bytes). Waiting for it
    // serves events, which may close the editor: false then, the site no longer there, and its
    // callers return at once without touching it.
    bool Run(const std::string& script, std::string* result = nullptr) const;
    // Hands the page a script of ours whose result nobody waits for: no events are served.
    void Post(const std::string& script) const;
    bool IsLoading() const { return m_loading; }
    const CEditCommandStates& GetStates() const { return m_states; }
    const std::string& GetHoveredLink() const { return m_hovered; }
    const std::string& GetCurrentFile() const { return m_file; }
    wxWebView* GetBrowser() const { return m_browser; }
    // The charset the page's bytes are read and saved in.
    void SetCharset(const std::string& name, UINT codePage)
    {
        m_charset = name;
        m_codePage = codePage;
    }
    UINT GetCodePage() const { return m_codePage; }

private:
    void OnLoaded(wxWebViewEvent& event);
    void OnNavigating(wxWebViewEvent& event);
    // A message the page posted to our handler (UTF-8).
    void OnMessage(const std::string& utf8);
    void InstallPageScript();
    // The component's signal of a message posted to our handler.
    static void OnScriptMessage(void* manager, void* result, void* site);

    wxWindow* m_window;
    CHtmlEditView* m_view;
    wxWebView* m_browser = nullptr;
    void* m_contentManager = nullptr; // the component's, whose messages the site hears
    unsigned long m_messageSignal = 0;
    std::string m_file;    // the page file loaded
    std::string m_address; // the address the browser was given
    std::string m_charset;
    UINT m_codePage = 0;
    bool m_browse = false;
    bool m_dirty = false;
    bool m_loading = false;
    bool m_started = false; // the component's first blank page has loaded
    CEditCommandStates m_states;
    std::string m_hovered;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true); // false once the site is freed
};

class CHtmlEditView : public wxPanel
{
public:
    CHtmlEditView(wxWindow* parent, CHTMLField* field);
    ~CHtmlEditView() override;

    CHTMLField* GetField() const { return m_field; }
    CSite* GetSite() const { return m_site.get(); }
    bool IsCreated() const { return m_created; }
    // False once the editor is destroyed: a caller checks it after a call that waited for the page.
    std::shared_ptr<const bool> GetAliveFlag() const { return m_alive; }
    const std::string& GetPagePath() const { return m_pagePath; }
    const std::string& GetCharset() const { return m_charset; }
    UINT GetCodePage() const { return m_codePage; }

    // Saves when the document is dirty, or always when forced; false when saving failed, or when
    // the editor was closed while it waited for the page (nothing was saved then).
    bool Save(bool force = false);
    bool IsDirty() const;
    bool IsDirtyReported() const { return m_site && m_site->IsDirtyReported(); }
    void SetBrowseMode(bool browse);
    bool IsBrowseMode() const { return m_browse; }
    // The field's page written again and loaded.
    void Reload();
    // Whether the field's HTML is no longer what the editor shows or last stored.
    bool IsBehindField() const;
    // A program command of the command table (Bold, Cut, lists ...); false when the view has none.
    bool RunMappedCommand(int programCommand);
    // Whether the command is on and enabled as the document reports; false when it is none of the table's.
    bool GetMappedCommandState(int programCommand, bool& enabled, bool& checked) const;
    bool RunComponentCommand(int componentCommand, const std::string& value = std::string());
    void SetTextColor(COLORREF color);
    void SetBackgroundColor(COLORREF color);
    void SetBackgroundImage(const std::string& path);
    void StepFontSize(bool increase, int selectedSizeEntry);
    // The selection's HTML replaced by the text (nothing in browse mode).
    void InsertTextAtSelection(const std::string& text);
    // The quoted reply split at the selection; false when the selection is in no reply quote.
    bool SplitReplyQuote();
    bool CanSplitReplyQuote() const;
    // Commands 4010 to 4095: the page turned to the row's charset; false when nothing changed.
    bool ChangeCharset(int row);
    // The page checked word by word through the misspelled-word dialog; false when the page
    // may not be checked (it holds tables) or there is no speller.
    bool SpellCheck();
    // Opens a link the user clicked with the field's browser call (the program's one link rule).
    void OpenLink(const std::string& address);
    void ShowLinkInStatus(const std::string& address);
    // Called by the site when a page finished loading.
    void OnPageLoaded();
    void OnDocumentClicked();
    // Keys the page hands over: "escape", "grow", "shrink", "split".
    void OnPageKey(const std::string& key);
    // A right click in the page at pageX, pageY (on an image or not): the field's context menu at
    // the screen point; the page point is kept for Save Image As.
    void ShowContextMenu(int screenX, int screenY, int pageX, int pageY, bool onImage);
    // Whether the last right click was on an image.
    bool IsImageUnderCursor() const { return m_imageUnderCursor; }
    // The image at or below the element under the last right click saved where the user chooses
    // (the field's own image, or a web picture the field shows); false when none was saved.
    bool SaveImageAs();
    // Whether the page shown carries the search filter's marks (it is then never stored).
    bool IsHighlighted() const { return m_highlighted; }

private:
    bool WritePage(bool highlight);
    // The selection kept across a dialog, which takes the focus from the page.
    void KeepSelection();
    void RestoreSelection();
    // A modal dialog shown with the selection kept: whether OK closed it, or the view went meanwhile.
    enum class EDialogEnd { Gone, Cancelled, Chosen };
    EDialogEnd ShowKeepingSelection(wxDialog& dialog);
    void DeleteTemporaryFiles();
    void OnSize(wxSizeEvent& event);
    // Noted tags (innermost first) of the selection's reply quote; false outside one.
    bool FindReplyQuote(std::vector<std::string>& noted) const;

    CHTMLField* m_field;
    std::unique_ptr<CSite> m_site;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::string m_pagePath;
    std::string m_shownHtml; // the field's HTML as last written for the page or stored from it
    std::vector<std::string> m_temporaryFiles;
    std::string m_charset;
    bool m_namedCharset = false; // the field's HTML names its charset
    UINT m_codePage = 0;
    bool m_browse = false;
    bool m_created = false;
    bool m_highlighted = false;
    bool m_imageUnderCursor = false;
    bool m_hasMenuPoint = false;
    int m_menuX = 0, m_menuY = 0;
};
