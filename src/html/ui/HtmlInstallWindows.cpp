/*
 * Plugs the web page windows into the program by registering the views and installing two adapters
 * in the topics and commands hosts. One adapter adds the web page cases to the commands' note
 * making, the other lets a page's own browser window print it. What they don't handle themselves
 * they pass to the commands' objects, fetched anew on each call.
 */
#include "html/HtmlInstall.h"

#include <wx/filedlg.h>

#include "app/AppSettings.h"
#include "commands/CommandsHost.h"
#include "commands/SummaryCommands.h"
#include "commands/ui/PrintCommandWx.h"
#include "foundation/ui/FileDlg.h"
#include "html/HtmlData.h"
#include "html/ui/HtmlExportHostWx.h"
#include "html/ui/HtmlView.h"
#include "topics/TopicsHost.h"

namespace {

// The commands' note making, with addresses becoming web pages when the user wants that.
class CHtmlNoteMaking final : public ITopicNoteMaking
{
public:
    CElementData* MakePastedNote(const std::string& text, UINT format) override
    {
        return CommandsNoteMaking().MakePastedNote(text, format);
    }
    CElementData* MakePastedWebPage(const std::string& address) override
    {
        // With the setting off the answer is null, so no item is made from the address.
        return theAppSettings.pasteUrlAsWebPage ? ::MakeWebPage(address, std::string()) : nullptr;
    }
    // Answers -1 without a dialog when the setting is off, 0 when the user cancels or no path
    // comes back, and 1 with the chosen file. path is written only for 1.
    int ChooseHtmlPageFile(std::string& path) override
    {
        if (!theAppSettings.pasteHtmlAsWebPage)
            return -1;
        CFileChooser chooser("Save HTML data into file ...", true, wxFD_OVERWRITE_PROMPT, 6);
        chooser.SetFilter("HTML Documents (*.htm, *.html)|*.htm;*.html|All files (*.*)|*.*");
        chooser.m_defaultExtension = "htm";
        if (chooser.DoModal() == 0 || chooser.m_path.empty())
            return 0;
        path = chooser.m_path;
        return 1;
    }
    CElementData* MakeWebPageOfFile(const std::string& path) override { return ::MakeWebPage(path, path); }
    int ConvertTopicToNote(CCollectionData& topic) override { return CommandsNoteMaking().ConvertTopicToNote(topic); }
    CCollectionData* BuildTopicSummary(CCollectionData& topic) override
    {
        return CommandsNoteMaking().BuildTopicSummary(topic);
    }
    CCollectionData* BuildPrintSummary(CCollectionData& topic) override
    {
        return CommandsNoteMaking().BuildPrintSummary(topic);
    }
};

// The commands' item windows around a print run, with web pages printed by their browser views.
class CHtmlCommandPrinting final : public ICommandPrinting
{
public:
    bool HideWindowForPrint(CElementData* item) override { return CommandsUiPrinting().HideWindowForPrint(item); }
    void ShowWindowAfterPrint(CElementData* item) override { CommandsUiPrinting().ShowWindowAfterPrint(item); }
    void LockViewSync(bool lock) override { CommandsUiPrinting().LockViewSync(lock); }
    bool HasBrowserView(CElementData* item) override { return BrowserOf(item) != nullptr; }
    void PrintThroughBrowser(CElementData* item) override
    {
        if (IHtmlBrowserWindow* browser = BrowserOf(item))
            browser->PrintPage();
    }

private:
    // Null for a null item, for an item that is not HTML and for a page without a browser window,
    // so callers need just one test.
    static IHtmlBrowserWindow* BrowserOf(CElementData* item)
    {
        CHtmlData* page = item ? item->AsHtml() : nullptr;
        return page ? page->GetBrowserWindow() : nullptr;
    }
};

} // namespace

void InstallHtmlWindows()
{
    // The hosts are given the addresses of these objects, so they are static and outlive this
    // call.
    static CHtmlNoteMaking noteMaking;
    static CHtmlCommandPrinting printing;
    RegisterHtmlViews();
    InstallHtmlViewHosts();
    InstallHtmlExportHost();
    TopicsHost().noteMaking.Install(&noteMaking);
    CommandsHost().printing.Install(&printing); // after the commands' own, which it answers with
}
