// Quick text in a note's view under X: Alt+Shift+End and Alt+Shift with a letter by real keys,
// the popup's list, typing, Backspace and Enter, the note's text checked after each.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include <unistd.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/listbox.h>

#include "app/AppSettings.h"
#include "dialogs/ui/QuickTextDlg.h"
#include "document/DocUndo.h"
#include "views/DocViewCommands.h"
#include "views/ViewsHost.h"
#include "views/ViewTestSupport.h"
#include "views/ui/DocView.h"
#include "views/ui/WxMeasureContext.h"
#include "support/WxTestLoop.h"
#include "support/XDoInput.h"

namespace {

// True only when the shell command exits with 0, which says that the keys were sent, not that the
// window has handled them.
bool RunTool(const std::string& command) { return std::system(KeysThroughTheServer(command).c_str()) == 0; }

class QuickTextWindow : public DocTest
{
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
        DocTest::SetUp();
        InstallWxMeasuring();
        InstallNoteViewHosts();
        InstallQuickText();
        // A reference to the shared defaults, set before the view lays out a note so that the test
        // does not depend on other font settings.
        LOGFONT& font = DocumentDefaultFonts().note;
        font = LOGFONT{};
        font.lfHeight = -13;
        font.lfWeight = FW_NORMAL;
        std::snprintf(font.lfFaceName, LF_FACESIZE, "Arial");
        // One quick text per line. Two begin with "reg" when case is ignored and one with "s",
        // which gives the tests both a choice and a single match; the blank line is never offered.
        theAppSettings.quickText = "Regards\r\n\r\nregarding\r\nSee you soon";
        // The process id keeps the title unique, so that the search in KeysToNote finds this run's
        // window and not that of another.
        m_title = "kv-quick-text-" + std::to_string(::getpid());
        m_frame = new wxFrame(nullptr, wxID_ANY, m_title, wxPoint(0, 0), wxSize(420, 260));
        m_view = new CDocView(m_frame);
        m_frame->Show();
        theDocUndoRedo = new doc_undo_redo(&m_note);
        RunEventsFor(200);
    }
    void TearDown() override
    {
        // The frame is destroyed in the event loop, so events run before the undo object is
        // deleted; the view must be gone by then. The settings and hosts are shared and are put
        // back for the next test.
        m_frame->Destroy();
        RunEventsFor(100);
        delete theDocUndoRedo;
        theDocUndoRedo = nullptr;
        theAppSettings.quickText.clear();
        ViewsHost().quickText.Uninstall();
        DocumentHost().editor.Uninstall();
        DocumentHost().viewLink.Uninstall();
        DocTest::TearDown();
    }
    // The note in edit mode with the caret before its end marker.
    void Attach(const std::string& readable)
    {
        m_note.Set(readable);
        m_view->AttachNote(&m_note);
        m_view->SetEditMode(true);
        m_view->SetActiveEditor(true);
        m_view->LayOutTo(-1);
        m_note.SetCaretRaw(static_cast<int>(m_note.GetTextRef().size()) - 1);
        m_view->SetFocus();
        RunEventsFor(100);
    }
    // Keys to the note's window, which gets the X focus first.
    bool KeysToNote(const std::string& keys)
    {
        // The anchors make the title match whole. Both --sync options wait, first for the window
        // to appear and then for it to have the focus, so the keys cannot go elsewhere.
        const bool sent = RunTool("xdotool search --sync --onlyvisible --name '^" + m_title + "$' windowfocus --sync %@ " +
                                  keys + " >/dev/null 2>&1");
        // The tool call blocks this thread, so the view handles the keys only here.
        RunEventsFor(500);
        return sent;
    }
    // Keys to whatever has the X focus now (the popup takes it when it opens).
    static bool Keys(const std::string& keys)
    {
        // No window is searched for: focusing the note's window would take the keyboard from the
        // popup.
        const bool sent = RunTool("xdotool " + keys + " >/dev/null 2>&1");
        RunEventsFor(500);
        return sent;
    }
    CQuickTextDialog* Popup() const
    {
        // A popup that exists but is hidden counts as none, so a null result means that nothing is
        // on screen.
        for (wxWindow* top : wxTopLevelWindows)
            if (auto* popup = dynamic_cast<CQuickTextDialog*>(top); popup && popup->IsShown())
                return popup;
        return nullptr;
    }
    static std::vector<std::string> Items(CQuickTextDialog* popup)
    {
        std::vector<std::string> items;
        for (const wxString& item : popup->GetList()->GetStrings())
            items.push_back(item.utf8_string());
        return items;
    }
    // The readable form, as given to Attach, with $ for the end marker.
    std::string Text() const { return R(m_note.GetTextRef()); }
    void Shot(const char* name)
    {
        // Takes a picture only when the variable names a folder; a failure does not affect the
        // test.
        if (const char* folder = std::getenv("KV_SHOT_DIR"))
            RunTool("xwd -root -silent > " + std::string(folder) + "/" + name + ".xwd");
    }

    std::string m_title;
    wxFrame* m_frame = nullptr;
    CDocView* m_view = nullptr;
    ViewNote m_note;
};

TEST_F(QuickTextWindow, AltShiftEndOffersTheMatchesAndTypingNarrowsThemUntilEnterChooses)
{
    Attach("Best reg$");
    ASSERT_TRUE(KeysToNote("key alt+shift+End"));
    CQuickTextDialog* popup = Popup();
    ASSERT_NE(popup, nullptr) << "two quick texts begin with reg";
    // The match ignores case, and the order is the popup's own: in the setting Regards comes
    // before regarding.
    EXPECT_EQ(Items(popup), (std::vector<std::string>{"regarding", "Regards"}));
    EXPECT_EQ(m_view->GetQuickTextPopup(), popup);
    // Below the caret's line, at the caret.
    const wxRect caret = m_view->GetCaretLineRect();
    const wxPoint below = m_view->ClientToScreen(caret.GetBottomLeft());
    EXPECT_NEAR(popup->GetScreenPosition().y, below.y + 1, 2);
    EXPECT_NEAR(popup->GetScreenPosition().x, below.x, 2);

    // The popup has the focus, yet the letters go into the note: "reg" becomes "regar", which both
    // texts still match, so the same popup stays.
    ASSERT_TRUE(Keys("type --delay 80 ar"));
    EXPECT_EQ(Text(), "Best regar$");
    ASSERT_EQ(Popup(), popup);
    EXPECT_EQ(Items(popup).size(), 2u);
    Shot("quick-text");
    // Down moves from regarding to Regards, and Return puts it in place of the whole typed
    // "regar", capital included.
    ASSERT_TRUE(Keys("key --delay 80 Down Return"));
    EXPECT_EQ(Popup(), nullptr);
    EXPECT_EQ(m_view->GetQuickTextPopup(), nullptr);
    EXPECT_EQ(Text(), "Best Regards$");

    // Typing past every quick text closes the popup; the letters stay.
    ASSERT_TRUE(KeysToNote("type ' reg'"));
    ASSERT_TRUE(KeysToNote("key alt+shift+End"));
    ASSERT_NE(Popup(), nullptr);
    // The letters complete "regards", which differs from Regards only in case. The popup closes
    // without choosing, so the small r stays.
    ASSERT_TRUE(Keys("type --delay 80 ards"));
    EXPECT_EQ(Popup(), nullptr);
    EXPECT_EQ(Text(), "Best Regards regards$");
}

TEST_F(QuickTextWindow, AltShiftWithALetterTypesItAndOffersEvenASingleQuickText)
{
    Attach("Then $");
    // The letter becomes the prefix, typed as a capital because of Shift. One match still opens
    // the list here, while Alt+Shift+End would complete it at once.
    ASSERT_TRUE(KeysToNote("key alt+shift+s"));
    CQuickTextDialog* popup = Popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(Text(), "Then S$");
    EXPECT_EQ(Items(popup), std::vector<std::string>{"See you soon"});
    ASSERT_TRUE(Keys("key Return"));
    EXPECT_EQ(Popup(), nullptr);
    EXPECT_EQ(Text(), "Then See you soon$");
    // The view has the keyboard again.
    ASSERT_TRUE(KeysToNote("type '!'"));
    EXPECT_EQ(Text(), "Then See you soon!$");
}

TEST_F(QuickTextWindow, OneMatchCompletesInPlaceAndBackspaceOrEscapeCloseThePopup)
{
    Attach("Best Se$");
    // Only "See you soon" begins with "Se", so it replaces those two letters directly.
    ASSERT_TRUE(KeysToNote("key alt+shift+End"));
    EXPECT_EQ(Popup(), nullptr) << "one match needs no choice";
    EXPECT_EQ(Text(), "Best See you soon$");

    // The space starts a new word, so that the R typed next is the whole prefix and matches two
    // texts.
    ASSERT_TRUE(KeysToNote("type ' '"));
    ASSERT_TRUE(KeysToNote("key alt+shift+r"));
    ASSERT_NE(Popup(), nullptr);
    EXPECT_EQ(Text(), "Best See you soon R$");
    ASSERT_TRUE(Keys("key BackSpace"));
    EXPECT_EQ(Popup(), nullptr) << "the prefix is gone";
    EXPECT_EQ(Text(), "Best See you soon $");

    // Opens the popup again from the same text, to compare Escape with Backspace: Backspace took
    // the R away, Escape leaves it.
    ASSERT_TRUE(KeysToNote("key alt+shift+r"));
    ASSERT_NE(Popup(), nullptr);
    ASSERT_TRUE(Keys("key Escape"));
    EXPECT_EQ(Popup(), nullptr);
    EXPECT_EQ(Text(), "Best See you soon R$") << "Escape changes nothing more";

    // No quick text begins with the word: a beep, nothing opens.
    ASSERT_TRUE(KeysToNote("type ' xyz'"));
    ASSERT_TRUE(KeysToNote("key alt+shift+End"));
    EXPECT_EQ(Popup(), nullptr);
    // The unmatched word stays as typed.
    EXPECT_EQ(Text(), "Best See you soon R xyz$");
}

} // namespace
