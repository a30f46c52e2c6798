// Find over web page items: their pages are looked into only while Find is asked to, and Find
// Next goes on behind the page that gave the last hit instead of finding it there again.

#include "topics/TopicFixture.h"

#include <fstream>

#include "app/AppSettings.h"
#include "document/DocData.h"
#include "elements/FindLastWebPage.h"
#include "elements/SearchKey.h"
#include "html/HtmlData.h"
#include "views/ItemFind.h"
#include "views/ViewsHost.h"

namespace {

class CFindWindows final : public ICaptionSpellEditor, public IItemFindHost
{
public:
    bool ShowWord(CElementData*, int, int32_t, int32_t) override { return true; }
    void GetFindOptions(bool& c, bool& t, bool& barriers) override { c = t = true, barriers = false; }
    bool AreItemViewsActive() override { return viewsActive; }
    bool IsEscapePending() override { return false; }
    bool viewsActive = false;
};

class WebPageFind : public TopicTest
{
protected:
    void SetUp() override
    {
        TopicTest::SetUp();
        RegisterDocumentModel();
        RegisterWebPages();
        ViewsHost().captionSpelling.Install(&windows);
        ViewsHost().itemFind.Install(&windows);
        savedKey = g_findKey;
        savedSetting = theAppSettings.includeHtmlDataIntoFind;
        FindLastWebPage() = nullptr;
    }
    void TearDown() override
    {
        FindLastWebPage() = nullptr;
        theAppSettings.includeHtmlDataIntoFind = savedSetting;
        g_findKey = savedKey;
        ViewsHost().captionSpelling.Uninstall();
        ViewsHost().itemFind.Uninstall();
        TopicTest::TearDown();
    }
    // Children show last-added first, as the selector lists them.
    template <class T> T* Listed(T* item)
    {
        root->AppendChild(item);
        item->SetStateBits(State::InSelector, true);
        return item;
    }
    CDocData* Note(const std::string& caption, const std::string& text)
    {
        auto* note = new CDocData;
        note->SetCaption(caption);
        note->SetText(text, false);
        return Listed(note);
    }
    CHtmlData* Page(const std::string& caption, const std::string& body)
    {
        const std::string path = m_folder + "/" + caption + ".html";
        std::ofstream(path, std::ios::binary) << "<html><body><p>" << body << "</p></body></html>";
        return Listed(new CHtmlData(path, caption));
    }
    CElementData* FindFrom(CElementData* item)
    {
        CElementData::CurrentElement = item;
        if (find.Run(item) != FindResult::Found)
            return nullptr;
        return CElementData::CurrentElement;
    }

    CFindWindows windows;
    CItemFind find;
    CSearchKey savedKey;
    bool savedSetting = false;
};

TEST_F(WebPageFind, PagesAreLookedIntoOnlyWhenFindIsAskedTo)
{
    g_findKey.SetKey("target");
    CDocData* last = Note("Last", "a target here");
    Page("Two", "second target page");
    CDocData* start = Note("Start", "nothing");
    theAppSettings.includeHtmlDataIntoFind = false;
    EXPECT_EQ(FindFrom(start), last) << "the page is passed by";
    EXPECT_EQ(FindLastWebPage().Get(), nullptr);
}

TEST_F(WebPageFind, FindNextGoesOnBehindThePageOfTheLastHit)
{
    g_findKey.SetKey("target");
    theAppSettings.includeHtmlDataIntoFind = true;
    CDocData* last = Note("Last", "a target here");
    CHtmlData* two = Page("Two", "second target page");
    CHtmlData* one = Page("One", "first target page");
    CDocData* start = Note("Start", "nothing");

    ASSERT_EQ(FindFrom(start), one);
    EXPECT_EQ(FindLastWebPage().Get(), one);
    // From the Selector and from the page's own window alike, the next search leaves the page.
    EXPECT_EQ(FindFrom(one), two);
    windows.viewsActive = true;
    EXPECT_EQ(FindFrom(two), last);
    EXPECT_EQ(FindLastWebPage().Get(), two) << "a note's hit leaves the page remembered";

    // Forgotten (the Find dialog's OK), the page's own window finds its text again.
    FindLastWebPage() = nullptr;
    find.m_nPass = 0;
    EXPECT_EQ(FindFrom(two), two);
}

} // namespace
