#pragma once
// CHtmlData: the Web Page item (type 18). It keeps the address it was made for, the addresses its
// browser view visited (shown last first), a title and offline copies of visited pages.

#include <string>
#include <vector>

#include "elements/ElemData.h"
#include "html/OfflineCopies.h"

// What the item asks of its open browser window (the web page view registers itself).
constexpr int kCommandGoToInitialURL = 1441;
constexpr int kCommandEditInitialURL = 1476;
constexpr int kCommandMakeAvailableOffline = 1559;

class IHtmlBrowserWindow
{
public:
    virtual ~IHtmlBrowserWindow() = default;
    virtual void NavigateToItemURL() = 0;
    // The address box into the item's history, and the history back into the box.
    virtual void SaveHistory() = 0;
    virtual void LoadHistory() = 0;
    // The page shown printed through the browser's own print command and options.
    virtual void PrintPage() = 0;
};

class CHtmlData : public CElementData
{
    KV_DECLARE_SERIAL(CHtmlData)

public:
    CHtmlData() = default;
    // An item for an address with its title: the caption is the title, the address its first
    // history entry and initial address.
    CHtmlData(const std::string& address, const std::string& title);
    // An item for another item: a file link's path, else the other's caption, is the address.
    explicit CHtmlData(CElementData& other);
    // The page text, current address and offline copies are not copied.
    CHtmlData(const CHtmlData& source);
    ~CHtmlData() override = default;

    void Serialize(CArchive& ar) override;
    CElementData* Clone() const override { return new CHtmlData(*this); }
    CElementData* CreateSameType() const override { return new CHtmlData; }
    void CopyAttributes(CElementData* other) override;
    CHtmlData* AsHtml() override { return this; }
    std::string GetTypeName() const override { return "Web Page"; }
    int GetTypeCode() const override { return ET_WEB_PAGE; }
    int GetTypeGroup() const override { return EG_ITEM; }
    int GetSettingsType() const override { return ET_WEB_PAGE; }
    int GetSearchType() const override { return int(0x80010000u); }
    // '/' , or 'z' while the page at the item's address has an offline copy.
    int GetKindIcon() override;
    int CompareForSync(CElementData* other) override;
    void GetCaptionWithPath(std::string& out, int maxLength) override;
    // The address in the selector's colour for paths, then the element's own line.
    int BuildSelectorLine(char* buffer, int room) override;
    int32_t GetArchiveSize() override;
    void GetSearchText(std::string& out) override { out = GetPageText(); }
    // Find: only while Find looks into web pages, never again in the page of the last hit (until
    // the Find dialog's OK); a hit makes the item current and remembers it.
    bool FindNextInText(CSearchKey& key) override;
    // Plain text: the title (the address when there is none), a zero byte, the address.
    bool RenderClipboardData(COleDataSource& source, UINT format) override;
    bool IsSameAs(CElementData* other) override;
    bool IsOperationAllowed(const COperationQuery& query, bool* answered) override;
    bool ExportAsText(std::string& out, uint32_t flags) override;
    // Into a note (1) of the page's text, refused with a message when the page cannot be had;
    // into a topic (2) captioned with the address.
    int ConvertInto(int typeCode, int arg) override;
    // A click on the kind icon ('/' or 'z') shows the item's address in its browser window.
    bool OnSelectorKey(int key) override;
    // Leaving the item keeps its browser window's address box as the history.
    void OnSelected() override;

    // The address shown: the current address, else history entry 0, else the initial address
    // (which, empty, first becomes the caption).
    std::string GetURL();
    std::string GetTitle() const { return m_strTitle; }
    const std::string& GetInitialURL() const { return m_strInitialURL; }
    void SetInitialURL(const std::string& text) { m_strInitialURL = text; }
    const std::vector<std::string>& GetHistory() const { return m_history; }
    void SetHistory(std::vector<std::string> history) { m_history = std::move(history); }
    const std::string& GetCurrentURL() const { return m_strCurrentURL; }
    void SetCurrentURL(const std::string& text) { m_strCurrentURL = text; }
    // The initial address first in the history (an entry equal to it, ignoring case, moves) and
    // the current address emptied, the browser window shown it; nothing without an initial address.
    void GoToInitialURL();
    // Edit Initial URL's answer: a text that differs from the initial address becomes it and the
    // item goes there; false when nothing changed.
    bool EditInitialURL(const std::string& text);
    // Call Browser: the item's window becomes its browser window (made again when it is another
    // window); true when the item has a browser window then.
    bool ShowInBrowser();
    // Set only while ShowInBrowser makes the window again.
    bool IsShowingInBrowser() const { return m_bShowInBrowser; }
    // "&Go to Initial URL" (1441), "&Edit Initial URL" (1476), with a window "&Make Available
    // Offline" (1559), then the element's entries.
    bool BuildContextMenu(CKorvaneMenu* menu) override;
    IHtmlBrowserWindow* GetBrowserWindow() const { return m_browser; }
    void SetBrowserWindow(IHtmlBrowserWindow* window) { m_browser = window; }
    // The plain text of the page at the item's address, loaded on first need.
    std::string GetPageText();

    COfflineContentMap& GetOfflineContents() { return m_offline; }
    // The saved page file becomes the address's offline copy; false, with nothing changed, when
    // the file cannot be read.
    bool StoreOfflineCopy(const std::string& address, const std::string& path);
    // The temporary page of the address's offline copy.
    std::string GetOfflinePage(const std::string& address) { return m_offline.GetTempPage(address); }

private:
    std::string m_strTitle;
    std::string m_strInitialURL;
    bool m_bShowInBrowser = false;
    std::vector<std::string> m_history;
    std::string m_strPageText;
    std::string m_strCurrentURL;
    COfflineContentMap m_offline;
    IHtmlBrowserWindow* m_browser = nullptr; // not copied
};

// Registers the item with the element factory.
void RegisterWebPages();
// The one way other folders make a web page item for an address (pasted and dropped addresses,
// favourites): caller owns the item.
CElementData* MakeWebPage(const std::string& address, const std::string& title);
