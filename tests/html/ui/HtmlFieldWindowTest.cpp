// The HTML field's window in a real window under X: the edit tab takes typed text and Ctrl+B,
// Save stores the bold text in the field's HTML; in the read-only tab a link click goes outside
// through the desktop and leaves the page in place.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <filesystem>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <fstream>
#include <mutex>

#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/webview.h>

#include "attachments/Attachment.h"
#include "attachments/AttachmentData.h"
#include "attachments/HtmlFieldImages.h"
#include "elements/ContextMenu.h"
#include "elements/ElementsHost.h"
#include "forms/FieldData.h"
#include "forms/FormData.h"
#include "forms/FormsHost.h"
#include "forms/HtmlField.h"
#include "foundation/CommandIds.h"
#include "foundation/Threads.h"
#include "app/AppSettings.h"
#include "foundation/FoundationHost.h"
#include "foundation/StatusBarHooks.h"
#include "html/HtmlData.h"
#include "html/HtmlEditing.h"
#include "html/FilterHits.h"
#include "html/OfflineCopies.h"
#include "html/ui/HtmlView.h"
#include "html/ui/HTMLFieldBaseView.h"
#include "html/ui/HtmlEditView.h"
#include "html/ui/KVTabBar.h"
#include "WebKitWindowTest.h"
#include "platform/CodePage.h"
#include "platform/TempFolder.h"
#include "platform/ui/WxCommandId.h"
#include "support/DialogSteps.h"
#include "support/RecordingDesktop.h"
#include "support/ScopedHost.h"
#include "support/ScreenCapture.h"
#include "support/TestMessageHost.h"
#include "support/WxTestLoop.h"
#include "topics/CollData.h"
#include "topics/ElementFactory.h"
#include "elements/RegularExpression.h"
#include "views/Speller.h"
#include "views/ViewsHost.h"
#include "views/ui/ElemView.h"
#include "views/ui/MisspelledDlg.h"
#include "views/ui/NoteSpellCommands.h"
#include <wx/textctrl.h>

namespace {

// The tests click fixed points of this page: (40, 30) is on the link in the heading and (20, 75)
// in the paragraph. A change to the heading's size or to the order of the blocks moves these
// targets.
const char kPage[] = "<html><body><h1><a href=\"http://example.org/outside\">Outside link here</a></h1>"
                     "<p>Hello</p></body></html>";

// The right-click menus shown, answered with no command.
class CRecordingMenus : public IContextMenuHost
{
public:
    // The menu comes by reference and is stored as a copy, so a test can look into it after the
    // call has ended. The answer 0 stands for no command chosen, so no menu command runs by
    // itself.
    int TrackContextMenu(const CKorvaneMenu& menu, POINT) override
    {
        shown.push_back(menu);
        return 0;
    }
    std::vector<CKorvaneMenu> shown;
};

// The speller started on an empty personal dictionary of its own for one test; the settings come
// back and the folder goes when it ends.
class CScratchSpeller
{
public:
    CScratchSpeller()
    {
        // mkdtemp writes the folder's name over the X's in place, so the pattern has to be a
        // writable array and not a pointer to a literal.
        char pattern[] = "/tmp/kv-htmlspell-XXXXXX";
        if (mkdtemp(pattern)) {
            // The slash at the end lets file names be appended directly. When mkdtemp fails m_dir
            // stays empty, and both the start below and the removal in the destructor test for
            // that.
            m_dir = std::string(pattern) + "/";
            // The unnamed stream creates the file empty and closes it at the end of the statement,
            // so the dictionary exists before the speller starts.
            std::ofstream(m_dir + "Personal.pfw");
        }
        // Every setting goes back to its default first, so that what was set before the test has
        // no influence on the words found. Just the dictionary path is then filled in.
        theSpellerSettings = CSpellerSettings{};
        theSpellerSettings.dictionaries = m_dir + "Personal.pfw";
        // Without a folder the speller is not started at all, and Started() answers false for the
        // test to stop on.
        m_started = !m_dir.empty() && StartSpeller();
    }
    ~CScratchSpeller()
    {
        // The speller is stopped before its settings change back and before the folder with its
        // dictionary is removed.
        StopSpeller();
        theSpellerSettings = m_saved;
        // The overload taking an error code reports a failed removal there instead of throwing; an
        // exception leaving a destructor would end the whole test program.
        std::error_code ignored;
        if (!m_dir.empty())
            std::filesystem::remove_all(m_dir, ignored);
    }
    // A copy would put the settings back and remove the folder a second time, while the first
    // object still uses them.
    CScratchSpeller(const CScratchSpeller&) = delete;
    CScratchSpeller& operator=(const CScratchSpeller&) = delete;
    bool Started() const { return m_started; }

private:
    // Member initialisers run before the constructor's body, so this holds the settings as they
    // were before the body overwrites them. Initialising it in the body would be too late.
    const CSpellerSettings m_saved = theSpellerSettings;
    std::string m_dir;
    bool m_started = false;
};

// Builds a form in the root topic with one HTML field in it. Open makes the field's window too and
// waits for its page; tests that must step in while the window is being made call AddField and
// then CreateView themselves. Command and InPage are the two ways to drive the window: a command
// given straight to the view, or a screen point for real pointer input.
class HtmlFieldWindow : public CWebKitWindowTest
{
protected:
    HtmlFieldWindow() : CWebKitWindowTest("kv-htmlfield", wxSize(640, 480)) {}
    void RegisterKinds() override
    {
        RegisterAttachmentItems();
        RegisterForms();
        RegisterHtmlFieldViews();
        InstallHtmlFieldWindows();
        // Installed for each test and taken out again in TearDown, so the two have to stay paired.
        FormsHost().htmlImages.Install(&GetHtmlFieldImages());
    }
    void TearDown() override
    {
        // The base's teardown goes first, while the field images are still installed, so that
        // whatever it closes can still reach them.
        CWebKitWindowTest::TearDown();
        FormsHost().htmlImages.Uninstall();
    }
    // Answers null when the view is of another kind or has no editor or site, which callers check
    // with ASSERT_NE. The prepare function is passed on to AddField and gets the field before any
    // window exists.
    CHTMLFieldBaseView* Open(const std::string& html, const std::function<void(CHTMLField&)>& prepare = {})
    {
        AddField(html, prepare);
        // The cast gives null for a missing view as well as for one of another class, so one test
        // below covers both.
        auto* view = dynamic_cast<CHTMLFieldBaseView*>(m_field->CreateView());
        if (!view || !view->GetEditor() || !view->GetEditor()->GetSite())
            return nullptr;
        CSite* site = view->GetEditor()->GetSite();
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and this method
        // returns a pointer. A page that does not load within 15 seconds is reported as a failure,
        // and the view is still handed back.
        EXPECT_TRUE(RunEventsUntil([site] { return !site->IsLoading(); }, 15000)) << "the page did not load";
        // The end of loading is not taken as the end of the work: events are served for another
        // 300 ms before the test sends input or asks the page.
        RunEventsFor(300);
        return view;
    }
    // The field in a form of the root topic, the form's window open, the field's not yet.
    void AddField(const std::string& html, const std::function<void(CHTMLField&)>& prepare = {})
    {
        m_field = new CHTMLField;
        m_field->SetLayoutFlagsRaw(0);
        m_field->SetCaption("Body");
        m_field->SetCaptionPosition(1);
        m_field->SetRectRaw(RECT{2, 2, 70, 40});
        m_field->SetHtml(html);
        // Runs after the HTML is set and before the field has a parent or a window, so what it
        // adds, such as the pictures the HTML refers to, is there when the page is first shown.
        if (prepare)
            prepare(*m_field);
        // HTML fields live in forms.
        m_form = static_cast<CFormData*>(CreateElementOfType(ET_FORM));
        m_form->SetCaption("Letter");
        m_form->SetRectRaw(RECT{1, 1, 80, 60});
        // The order matters: the form joins the root topic, its window is made, and then the field
        // is appended to the form. As the form's first child the field must get index 0.
        EXPECT_GE(m_root->AppendChild(m_form), 0);
        EXPECT_NE(m_form->CreateView(), nullptr);
        EXPECT_EQ(m_form->AppendChild(m_field), 0);
    }
    void Shot(const char* variable)
    {
        // Serves events for a moment so that pending painting reaches the screen before it is
        // captured.
        RunEventsFor(200);
        SaveCaptureIfAsked(CaptureScreen(m_frame->GetScreenRect()), variable);
    }
    static void Command(CHTMLFieldBaseView* view, int command)
    {
        // The event is handled before this returns, so a test can check the field on the next
        // line. It goes to the view's own handlers and is not passed up to parent windows, so a
        // command the view does not handle has no effect here.
        wxCommandEvent event(wxEVT_MENU, CommandToWxId(uint32_t(command)));
        view->ProcessWindowEventLocally(event);
    }
    // A point of the page (client co-ordinates of the browser) for real pointer input.
    static wxPoint InPage(CHTMLFieldBaseView* view, int x, int y)
    {
        // The result is valid for the window's place at the time of the call, as xdotool moves the
        // pointer in screen co-ordinates. That is why tests wait with WaitUntilPlaced before they
        // take a point.
        wxWebView* browser = view->GetEditor()->GetSite()->GetBrowser();
        return browser->ClientToScreen(wxPoint(x, y));
    }

    // Both are set by AddField and are null before it. The fixture does not delete them.
    CFormData* m_form = nullptr;
    CHTMLField* m_field = nullptr;
};

// A text that must not be left in the field's HTML once a reply quote has been split.
constexpr const char kReplyMarkerText[] = "**==KV_MARKER==**";

// The two numbers as xdotool's mousemove takes them: the point (20, 75) becomes "20 75".
std::string At(const wxPoint& p) { return std::to_string(p.x) + " " + std::to_string(p.y); }

// Sends the input, then serves the events until the page's script answers true; false when it
// did not within ten seconds.
bool InputUntilPage(CSite* site, const std::string& input, const std::string& condition)
{
    // The input is what follows the word xdotool, for example "key ctrl+End", unlike
    // RunInputUntil, which the tests give the whole command line. When it cannot be sent there is
    // nothing to wait for.
    if (!XDoTool(input))
        return false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::string answer;
    // The script's answer comes back as text, so the condition has to be a true or false
    // expression; one that yields 1 would never match. The page is asked at least once before the
    // time limit is looked at.
    while (!(site->Run(condition, &answer) && answer == "true")) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        // The browser gets its keys and messages through the event loop, so the wait has to serve
        // events; a plain sleep would hold back the very change it waits for.
        RunEventsFor(20);
    }
    return true;
}

// The page's text, with its non-breaking blanks as blanks, holds the words.
std::string PageTextHolds(const std::string& words)
{
    // An editable page may hold a typed blank as a non-breaking one, so "Hello" and "plain" with
    // such a blank between them still match "Hello plain". The words go into a quoted script
    // string as they are, so they must hold no single quote and no backslash.
    return "document.body.textContent.replace(/\\u00a0/g, ' ').indexOf('" + words + "') >= 0";
}

// The caret is at the end of the page's text.
const char kCaretAtEnd[] = "(function() { var s = window.getSelection(); if (!s.rangeCount) return false;"
                           " var r = document.createRange(); r.selectNodeContents(document.body);"
                           " r.setStart(s.focusNode, s.focusOffset); return r.toString().length === 0; })()";

// The page has the keys and a caret.
const char kPageFocused[] = "document.hasFocus() && window.getSelection().rangeCount > 0";

// Whether a text box of the top modal dialog holds the text.
bool DialogTextIs(const std::string& text)
{
    // Named through std::function so that it can call itself. It walks all levels of children,
    // because the text box may sit inside a panel of the dialog, and stops at the first match.
    std::function<bool(wxWindow*)> holds = [&](wxWindow* window) {
        for (wxWindow* child : window->GetChildren()) {
            auto* box = dynamic_cast<wxTextCtrl*>(child);
            if ((box && box->GetValue().utf8_string() == text) || holds(child))
                return true;
        }
        return false;
    };
    // Without a modal dialog the answer is false, so this can be polled as a condition while the
    // dialog is still on its way.
    wxDialog* dialog = TopModalDialog();
    return dialog && holds(dialog);
}

// Runs the command, whose file chooser (captioned "Save Image As ...") gets the path typed over
// its name and Return once it holds the keys.
void ChooseImageFileFor(const std::function<void()>& command, const std::string& path, const char* shot = nullptr)
{
    // The chooser keeps the command from returning while it is open, so the keys have to come from
    // a second thread. The thread uses the parameters by reference, which holds because it is
    // joined before the function returns.
    std::thread typist([&] {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (FocusedWindowName() != "Save Image As ..." && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        WaitForUiQuiet(std::chrono::seconds(5));
        // The name is tested first because getenv must not be given null. The picture is taken
        // before the path is typed and just when the variable names a file.
        if (shot)
            if (const char* file = std::getenv(shot))
                std::system(("import -window root '" + std::string(file) + "'").c_str());
        // Ctrl+A selects the name the chooser offers, so the typed path replaces it. The path
        // stands in single quotes and must not contain one.
        XDoTool("key ctrl+a type --delay 30 '" + path + "'");
        // Return may first close the name's completion, which the chooser shows once it has read
        // the folder: it is pressed again while the chooser stays; Escape ends it at the last.
        for (int press = 0; press < 3 && FocusedWindowName() == "Save Image As ..."; ++press) {
            WaitForUiQuiet(std::chrono::seconds(5));
            XDoTool("key Return");
            // Each Return gets up to five seconds to close the chooser before another is sent, so
            // a slow chooser is not given a second key while it still works on the first.
            const auto shown = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (FocusedWindowName() == "Save Image As ..." && std::chrono::steady_clock::now() < shown)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // The last resort: with the chooser still open the command would not return, and the test
        // would hang here instead of failing.
        if (FocusedWindowName() == "Save Image As ...")
            XDoTool("key Escape");
    });
    // The command stays on the calling thread, where the windows live; only the keys come from the
    // other one.
    command();
    typist.join();
}

// The steps build on each other in one page: every part types or selects in the text that the part
// before has left, so a changed step changes what the later checks must find.
TEST_F(HtmlFieldWindow, TypedTextAndCtrlBAreSavedAsBoldTextInTheFieldsHtml)
{
    CHTMLFieldBaseView* view = Open(kPage);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->IsEditing()) << "an editable field opens in the edit tab";
    // Tab 1 is the edit tab, tab 0 the one for reading.
    EXPECT_EQ(view->GetTabBar()->GetCurrentTab(), 1);
    CHtmlEditView* editor = view->GetEditor();
    EXPECT_FALSE(editor->IsDirty());

    // Into the paragraph, to the end of the text, then plain and bold words.
    ASSERT_TRUE(WaitUntilPlaced(m_frame));
    const wxPoint hello = InPage(view, 20, 75);
    CSite* site = editor->GetSite();
    // Each input waits for its own effect in the page before the next is sent. Otherwise Ctrl+End
    // could arrive before the click has given the page a caret.
    ASSERT_TRUE(InputUntilPage(site, "mousemove " + At(hello) + " click 1", kPageFocused)) << "the click gave no caret";
    ASSERT_TRUE(InputUntilPage(site, "key ctrl+End", kCaretAtEnd));
    ASSERT_TRUE(InputUntilPage(site, "type --delay 60 ' plain'", PageTextHolds("Hello plain")));
    ASSERT_TRUE(InputUntilPage(site, "key ctrl+b", "document.queryCommandState('bold')"));
    // No blank is typed before the bold word, so the page's text reads "plainStrong" while the
    // HTML keeps the two apart by the b element.
    ASSERT_TRUE(InputUntilPage(site, "type --delay 60 'Strong'", PageTextHolds("plainStrong")));
    // Bold is switched off again so that the words typed later land outside the element; the check
    // for "&nbsp;more" after the closing tag depends on it.
    ASSERT_TRUE(InputUntilPage(site, "key ctrl+b", "!document.queryCommandState('bold')"));
    ASSERT_TRUE(RunEventsUntil([editor] { return editor->IsDirty(); })) << "typing did not make the document dirty";
    Shot("KV_SHOT_HTMLFIELD_EDIT");
    EXPECT_EQ(CElementData::CurrentElement, m_field) << "a click in the page makes the field current";
    EXPECT_EQ(m_host.GetActivePane(), 2) << "and puts it into edit mode";

    // Clears the field's changed mark, so that IsModified further down can be true only through
    // the save that follows.
    m_field->SetChanged(false, false);
    Command(view, ID_FILE_SAVE);
    const std::string html = m_field->GetHtml();
    EXPECT_NE(html.find("Hello plain"), std::string::npos) << html;
    EXPECT_NE(html.find("<b>Strong</b>"), std::string::npos) << html;
    EXPECT_NE(html.find("Outside link here"), std::string::npos) << html;
    EXPECT_TRUE(m_field->IsModified(false));
    EXPECT_FALSE(editor->IsDirty()) << "saved";

    // Leaving edit mode saves the page too.
    ASSERT_TRUE(RunInputUntil("xdotool type --delay 60 ' more'", [editor] { return editor->IsDirtyReported(); }));
    // IsDirtyReported was awaited first, so the page's report of the typing has arrived and there
    // is something to save.
    EXPECT_TRUE(m_field->ExitEditMode());
    // The blank typed before "more" is stored as a non-breaking one, next to the end of the bold
    // word.
    EXPECT_NE(m_field->GetHtml().find("<b>Strong</b>&nbsp;more"), std::string::npos) << m_field->GetHtml();
    EXPECT_FALSE(editor->IsDirty());

    // The field asks its window for pending edits (before encryption, say).
    ASSERT_TRUE(RunInputUntil("xdotool type --delay 60 '!'", [editor] { return editor->IsDirtyReported(); }));
    // The window counts as editing here, after ExitEditMode above and more typing, so the field
    // has pending edits to ask for.
    EXPECT_TRUE(m_field->IsViewEditing());
    m_field->StoreViewEdits();
    EXPECT_NE(m_field->GetHtml().find("&nbsp;more!"), std::string::npos) << m_field->GetHtml();

    // The program's Bold command on a selection through the view's table.
    ASSERT_TRUE(editor->GetSite()->Run("var r = document.createRange(); r.selectNodeContents(document.querySelector('h1'));"
                                       "var s = window.getSelection(); s.removeAllRanges(); s.addRange(r); 'ok'"));
    // The result is judged by the element left around the heading's text, which is i for command
    // 698.
    Command(view, 698);
    Command(view, ID_FILE_SAVE);
    EXPECT_NE(m_field->GetHtml().find("<i>Outside link here</i>"), std::string::npos) << m_field->GetHtml();

    // Edit Hyperlink: the address typed into the prompt links the selected word.
    ASSERT_TRUE(editor->GetSite()->Run("var r = document.createRange(); var t = document.querySelector('p').firstChild;"
                                       "r.setStart(t, 0); r.setEnd(t, 5); var s = window.getSelection();"
                                       "s.removeAllRanges(); s.addRange(r); 'ok'"));
    // The selection runs from 0 to 5 in the paragraph's first text node, which is "Hello" out of
    // "Hello plain", so the link must enclose that word alone.
    const std::string address = "http://example.org/new";
    // The command waits in its prompt, so the input is given as steps to run meanwhile. The second
    // step holds Return back until the box shows the whole address; pressed earlier, it would
    // accept half of it.
    RunWithInputSteps(*m_frame, [view] { Command(view, 40); return 0; },
                      {DialogStep([address] { return "key ctrl+a type --delay 40 '" + address + "'"; }),
                       DialogStep([address] { return DialogTextIs(address); }, [] { return std::string("key Return"); })});
    Command(view, ID_FILE_SAVE);
    EXPECT_NE(m_field->GetHtml().find("<a href=\"http://example.org/new\">Hello</a>"), std::string::npos)
        << m_field->GetHtml();
}

// Making the editor serves no events: one already waiting (here one that closes the form's
// window, as a click on another item would) runs once the field's window is whole, and closes it.
TEST_F(HtmlFieldWindow, AnEventWaitingWhileTheEditorIsMadeRunsOnlyOnceTheWindowIsMade)
{
    // Not Open, because its wait serves events: the closing event has to be queued before the
    // field's window is made.
    AddField(kPage);
    bool ran = false, wholeAtTheEvent = false;
    // CallAfter only queues the function, and the next serving of events runs it. Should anything
    // inside CreateView serve events, it would run there and find a window that is half made. The
    // flags are captured by reference, which holds because the wait below runs it within this
    // test.
    wxTheApp->CallAfter([this, &ran, &wholeAtTheEvent] {
        ran = true;
        auto* shown = dynamic_cast<CHTMLFieldBaseView*>(m_field->GetView());
        wholeAtTheEvent = shown && shown->GetEditor() && shown->GetEditor()->IsCreated();
        m_form->CloseView(0);
    });
    auto* view = dynamic_cast<CHTMLFieldBaseView*>(m_field->CreateView());
    // Checked before any event is served here, so a true value could come from nowhere but
    // CreateView.
    EXPECT_FALSE(ran) << "the waiting event ran while the editor was being made";
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetEditor(), nullptr);
    EXPECT_TRUE(view->GetEditor()->IsCreated());
    ASSERT_TRUE(RunEventsUntil([&ran] { return ran; }));
    EXPECT_TRUE(wholeAtTheEvent);
    // After the event the old view is gone with the form's window; the pointer is not used again
    // until it is set anew below.
    EXPECT_EQ(m_field->GetView(), nullptr) << "the event closed the form's window with the field's";
    EXPECT_EQ(m_form->GetView(), nullptr);

    // Opened again, the field's page loads and its messages arrive: a click in it is heard.
    ASSERT_NE(m_form->CreateView(), nullptr);
    view = dynamic_cast<CHTMLFieldBaseView*>(m_field->CreateView());
    ASSERT_NE(view, nullptr);
    CSite* site = view->GetEditor()->GetSite();
    ASSERT_TRUE(RunEventsUntil([site] { return !site->IsLoading(); }, 15000)) << "the page did not load";
    // The message is posted by script in place of a real click. The comma makes the string 'sent'
    // the script's value, so that Run has a plain text to bring back.
    ASSERT_TRUE(site->Run("window.webkit.messageHandlers.kv.postMessage('dirty'), 'sent'"));
    EXPECT_TRUE(RunEventsUntil([site] { return site->IsDirtyReported(); })) << "the page's message was not heard";
}

// Setting the loaded page up serves no events either: one posted as the page's load ends runs
// once the page is set up for editing.
TEST_F(HtmlFieldWindow, AnEventPostedAsThePageLoadsRunsOnlyOnceThePageIsSetUp)
{
    AddField(kPage);
    auto* view = dynamic_cast<CHTMLFieldBaseView*>(m_field->CreateView());
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetEditor(), nullptr);
    CSite* site = view->GetEditor()->GetSite();
    ASSERT_NE(site, nullptr);
    bool posted = false, ran = false, setUpAtTheEvent = false;
    // Bound after the site's handler, so called before it.
    site->GetBrowser()->Bind(wxEVT_WEBVIEW_LOADED, [&](wxWebViewEvent& event) {
        // Handlers bound later are called first, and Skip lets the site's own handler run after
        // this one. Without it the page would not be set up and the wait below would run out.
        event.Skip();
        // The empty starting page also reports a load, and the field's page may report more than
        // one. Just the first load of a real page posts the event.
        if (posted || event.GetURL() == "about:blank")
            return;
        posted = true;
        // Queued before the site's handler starts its work, so any serving of events during the
        // setting up would run it too early, with the page still loading.
        wxTheApp->CallAfter([&] {
            ran = true;
            // The window counts as whole when the field still has this view and the site has
            // finished loading.
            setUpAtTheEvent = m_field->GetView() == view && !site->IsLoading();
            m_form->CloseView(0);
        });
    });
    ASSERT_TRUE(RunEventsUntil([&ran] { return ran; }, 15000)) << "the page did not load";
    EXPECT_TRUE(setUpAtTheEvent) << "the event ran while the loaded page was being set up";
    EXPECT_EQ(m_field->GetView(), nullptr);
}

// A mail link clicked in the field is a new e-mail here when this program is the desktop's mail
// program, else the mailto: link goes to the desktop.
TEST_F(HtmlFieldWindow, AMailLinkAsksWhetherThisIsTheMailProgram)
{
    CRecordingDesktop desktop;
    // Declared after the desktop it installs, so it is destroyed first and the host does not keep
    // a pointer to a dead object.
    CScopedHost<IElementDesktop> installed{ElementsHost().desktop, &desktop};
    CTestMessageHost messages;
    CHTMLFieldBaseView* view = Open("<html><body><h1><a href=\"mailto:ann@example.org?subject=Hi\">Write to Ann "
                                    "here</a></h1><p>Hello</p></body></html>");
    ASSERT_NE(view, nullptr);
    CHtmlEditView* editor = view->GetEditor();
    ASSERT_TRUE(WaitUntilPlaced(m_frame));
    // In the reading tab a click follows the link; in the edit tab it would place the caret.
    view->OnTabSelected(0);
    ASSERT_TRUE(RunEventsUntil([editor] { return editor->IsBrowseMode(); }));
    const wxPoint link = InPage(view, 40, 30);
    // The wait ends when either list gets an entry, so a link sent the wrong way fails at once in
    // the two checks below and does not use up the time limit.
    desktop.defaultMailClient = true;
    ASSERT_TRUE(RunInputUntil("xdotool mousemove " + At(link) + " click 1",
                              [&desktop] { return !desktop.mailed.empty() || !desktop.opened.empty(); }));
    EXPECT_EQ(desktop.mailed, std::vector<std::string>{"mailto:ann@example.org?subject=Hi"});
    EXPECT_TRUE(desktop.opened.empty());
    // The same link is clicked again with the other answer. The list of mails must stay at one
    // while the opened links get their first.
    desktop.defaultMailClient = false;
    ASSERT_TRUE(RunInputUntil("xdotool mousemove " + At(link) + " click 1",
                              [&desktop] { return !desktop.opened.empty(); }));
    EXPECT_EQ(desktop.opened, std::vector<std::string>{"mailto:ann@example.org?subject=Hi"});
    EXPECT_EQ(desktop.mailed.size(), 1u);
}

// Each caller that waits for a script's answer, with the form closed by an event served in the
// wait (here one posted just before, as a click on another item would): the caller gives up at
// once with a "not done" answer, touching neither the editor nor the field's window, and the
// field keeps its HTML.
TEST_F(HtmlFieldWindow, ACallerWaitingForThePageGivesUpWhenAnEventClosesTheForm)
{
    struct CCase {
        const char* name;
        bool dirty; // the page made dirty behind the site's back first, so that it is asked
        std::function<bool(CHTMLFieldBaseView&)> call; // its answer, false for "not done"
    };
    const std::vector<CCase> cases = {
        {"a forced save", false, [](CHTMLFieldBaseView& view) { return view.GetEditor()->Save(true); }},
        {"a save of a dirty page", true, [](CHTMLFieldBaseView& view) { return view.GetEditor()->Save(); }},
        {"the dirty question", true, [](CHTMLFieldBaseView& view) { return view.GetEditor()->IsDirty(); }},
        {"a document command", false,
         [](CHTMLFieldBaseView& view) { return view.GetEditor()->RunComponentCommand(EditCmd::Bold); }},
        {"the field's window leaving edit mode", true,
         [](CHTMLFieldBaseView& view) {
             // What the call does is not visible in an answer, so the case gives "not done"
             // itself. For such cases the checks after the call are what counts.
             view.SetEditMode(false);
             return false;
         }},
        {"the spell check", false, [](CHTMLFieldBaseView& view) { return view.GetEditor()->SpellCheck(); }},
        {"the Save command", true,
         [](CHTMLFieldBaseView& view) {
             Command(&view, ID_FILE_SAVE);
             return false;
         }},
        {"the Hyperlink command, which asks the page for the link first", false,
         [](CHTMLFieldBaseView& view) {
             Command(&view, 40);
             return false;
         }},
    };
    // Started once for all cases, as the spell check among them needs it. The misspelt "Teh" in
    // the page gives it something to find.
    CScratchSpeller speller;
    ASSERT_TRUE(speller.Started());
    // One form and one field serve all the cases. Closing the form's window leaves the data in
    // place, so every round makes both windows again from the same HTML.
    AddField("<html><body><p>Teh cat</p></body></html>");
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(m_form->CreateView(), nullptr);
        auto* view = dynamic_cast<CHTMLFieldBaseView*>(m_field->CreateView());
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->GetEditor(), nullptr);
        CSite* site = view->GetEditor()->GetSite();
        ASSERT_TRUE(RunEventsUntil([site] { return !site->IsLoading(); }, 15000)) << "the page did not load";
        ASSERT_TRUE(view->IsEditing());
        if (c.dirty) {
            // Set in the page without posting the message, so the site has heard nothing and has
            // to ask the page, which is the wait this test needs.
            ASSERT_TRUE(site->Run("window.__kvDirty = true"));
        }
        const std::string html = m_field->GetHtml();
        bool ran = false;
        // Posted directly before the call, with nothing in between that serves events. It can
        // therefore run only if the call itself waits, which the check of ran confirms.
        wxTheApp->CallAfter([this, &ran] {
            ran = true;
            m_form->CloseView(0);
        });
        // The call ends with the form's window closed, so view and site point to nothing
        // afterwards. The checks below go through the form and the field instead.
        EXPECT_FALSE(c.call(*view));
        EXPECT_TRUE(ran) << "no event was served in the wait";
        EXPECT_EQ(m_field->GetView(), nullptr);
        EXPECT_EQ(m_form->GetView(), nullptr);
        EXPECT_EQ(m_field->GetHtml(), html);
        // Serves what the closed windows have left in the queue before the next round makes new
        // ones.
        RunEventsFor(100);
    }
}

TEST_F(HtmlFieldWindow, ALinkInTheReadOnlyTabOpensOutsideAndThePageStays)
{
    CRecordingDesktop desktop;
    CScopedHost<IElementDesktop> installed{ElementsHost().desktop, &desktop};
    CTestMessageHost messages;
    CHTMLFieldBaseView* view = Open(kPage);
    ASSERT_NE(view, nullptr);
    CHtmlEditView* editor = view->GetEditor();
    // Kept to compare at the end: the page's file must still be the same one after the link was
    // clicked.
    const std::string page = editor->GetPagePath();

    // The "View" tab of the bar, clicked with the pointer.
    ASSERT_TRUE(WaitUntilPlaced(m_frame));
    CKVTabBar* tabs = view->GetTabBar();
    // The rectangles are there once the bar has been painted, and the click below takes its target
    // from them.
    ASSERT_EQ(tabs->GetTabRects().size(), 2u) << "the bar was painted";
    const RECT first = tabs->GetTabRects()[0];
    // The middle of the first tab, so a tab from 10 to 70 is clicked at 40. The sum is in the
    // bar's own co-ordinates and then turned into a screen point.
    const wxPoint tab = tabs->ClientToScreen(wxPoint((first.left + first.right) / 2, (first.top + first.bottom) / 2));
    ASSERT_TRUE(RunInputUntil("xdotool mousemove " + At(tab) + " click 1",
                              [editor] { return editor->IsBrowseMode(); }));
    EXPECT_FALSE(view->IsEditing());
    EXPECT_EQ(tabs->GetCurrentTab(), 0);
    Shot("KV_SHOT_HTMLFIELD_VIEW");

    const wxPoint link = InPage(view, 40, 30);
    ASSERT_TRUE(RunInputUntil("xdotool mousemove " + At(link) + " click 1",
                              [&desktop] { return !desktop.opened.empty(); }))
        << "the link was not handed outside";
    EXPECT_EQ(desktop.opened, std::vector<std::string>{"http://example.org/outside"});
    // A page that does not move can be shown only by waiting: half a second gives a navigation
    // inside the window time to begin before the address is read.
    RunEventsFor(500);
    wxWebView* browser = editor->GetSite()->GetBrowser();
    EXPECT_NE(browser->GetCurrentURL().utf8_string().find("KV_HM"), std::string::npos)
        << "the field's page stays: " << browser->GetCurrentURL().utf8_string();
    EXPECT_EQ(editor->GetPagePath(), page);

    // Back to the edit tab: nothing was changed, nothing is saved.
    const std::string before = m_field->GetHtml();
    // Switching back without any typing must leave the field's HTML exactly as it was.
    view->OnTabSelected(1);
    EXPECT_TRUE(view->IsEditing());
    EXPECT_EQ(m_field->GetHtml(), before);

    // A right click in the page shows the field's own menu.
    CRecordingMenus menus;
    CScopedHost<IContextMenuHost> menuHost{ElementsHost().contextMenu, &menus};
    // A point below the heading and the paragraph, so the click is on the page and not on the
    // link.
    const wxPoint below = InPage(view, 200, 200);
    ASSERT_TRUE(RunInputUntil("xdotool mousemove " + At(below) + " click 3",
                              [&menus] { return !menus.shown.empty(); }))
        << "no menu for the right click";
    EXPECT_FALSE(menus.shown.front().IsEmpty());
    // Still the one link from before: the right click opened nothing outside.
    EXPECT_EQ(desktop.opened.size(), 1u);
}

// The dialog's word, "(none)" without a dialog.
std::string ShownWord()
{
    CMisspelledDlg* dialog = GetMisspelledDialog();
    if (!dialog)
        return "(none)";
    // The cast relies on the control with this id being a text box. It is looked up anew on each
    // call, because the dialog may have closed in the meantime.
    return static_cast<wxTextCtrl*>(dialog->FindWindow(SpellDlgId::Word))->GetValue().utf8_string();
}

// A real click on a button of the dialog; answers the word shown next.
std::string ClickInDialog(int id)
{
    CMisspelledDlg* dialog = GetMisspelledDialog();
    if (!dialog)
        return "(no dialog)";
    wxWindow* control = dialog->FindWindow(id);
    // The word before the click is what the wait compares with. If nothing changes within three
    // seconds the old word is returned, and the caller's comparison fails. Two equal misspelt
    // words in a row would look like no change and use up that time.
    const std::string before = ShownWord();
    // The middle of the button, in the button's own co-ordinates.
    EXPECT_TRUE(MovePointerTo(control, wxPoint(control->GetSize().x / 2, control->GetSize().y / 2)));
    RunEventsFor(80);
    EXPECT_TRUE(XDoTool("click 1"));
    RunEventsUntil([&] { return !GetMisspelledDialog() || ShownWord() != before; }, 3000);
    RunEventsFor(50);
    return ShownWord();
}

TEST_F(HtmlFieldWindow, AReplyQuoteSplitsTabTypesBlanksAndTheCharsetChanges)
{
    CHTMLFieldBaseView* view = Open("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                                    "charset=windows-1252\"></head><body><div id='KV_ReplyLine1'><p>first second</p>"
                                    "</div></body></html>");
    ASSERT_NE(view, nullptr);
    CHtmlEditView* editor = view->GetEditor();
    EXPECT_EQ(editor->GetCharset(), "windows-1252");

    // Tab, typed with a real key, is four blanks.
    ASSERT_TRUE(WaitUntilPlaced(m_frame));
    ASSERT_TRUE(InputUntilPage(editor->GetSite(), "mousemove " + At(InPage(view, 20, 20)) + " click 1", kPageFocused));
    ASSERT_TRUE(InputUntilPage(editor->GetSite(), "key ctrl+End", kCaretAtEnd));
    ASSERT_TRUE(XDoTool("key Tab"));
    ASSERT_TRUE(RunEventsUntil([editor] { return editor->IsDirtyReported(); }));
    Command(view, ID_FILE_SAVE);
    // The four blanks are stored in turn as a plain and a non-breaking one, as HTML would show
    // several plain blanks in a row as one.
    EXPECT_NE(m_field->GetHtml().find("second &nbsp; &nbsp;</p>"), std::string::npos) << m_field->GetHtml();

    // The caret inside the paragraph of the quote: the split's command is enabled and splits there.
    ASSERT_TRUE(editor->GetSite()->Run("var t = document.querySelector('p').firstChild; "
                                       "window.getSelection().collapse(t, 6); 'ok'"));
    // The caret was set at offset 6, after the six characters of "first ", so the split must fall
    // right before "second". A caret moved by script is noticed by the editor only after events
    // have been served.
    ASSERT_TRUE(RunEventsUntil([editor] { return editor->CanSplitReplyQuote(); }, 3000));
    // The state of the command is asked the way a menu asks it, by an update event that the view
    // fills in.
    wxUpdateUIEvent update(CommandToWxId(1555));
    view->ProcessWindowEventLocally(update);
    EXPECT_TRUE(update.GetEnabled());
    Command(view, 1555);
    const std::string split = m_field->GetHtml();
    // The first half keeps "first " and closes the quote's block, two line breaks follow as room
    // for the answer, and a new block with the quote's id prefix takes the rest.
    EXPECT_NE(split.find("first </P></DIV><BR><BR><div id='KV_ReplyLine"), std::string::npos) << split;
    EXPECT_NE(split.find("margin-left:0.5cm'><P>second"), std::string::npos) << split;
    EXPECT_EQ(split.find(kReplyMarkerText), std::string::npos);
    // The split has the page loaded again, and the next step must not meet it halfway.
    ASSERT_TRUE(RunEventsUntil([editor] { return !editor->GetSite()->IsLoading(); }, 5000));

    // The field's HTML changed from elsewhere: the page is shown again.
    m_field->SetHtml("<html><body><p>Replaced elsewhere</p></body></html>");
    // SetHtml changes what the field stores; this call has the open window take it up.
    view->OnUpdateView(0);
    ASSERT_TRUE(RunEventsUntil([editor] { return !editor->GetSite()->IsLoading(); }, 5000));
    std::string shown;
    ASSERT_TRUE(editor->GetSite()->Run("document.body.textContent", &shown));
    EXPECT_EQ(shown, "Replaced elsewhere");
    // The replaced page named no charset. This one names windows-1252 again, so the encoding
    // command below has a name to exchange.
    m_field->SetHtml("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">"
                     "</head><body><p>x</p></body></html>");
    view->OnUpdateView(0);
    ASSERT_TRUE(RunEventsUntil([editor] { return !editor->GetSite()->IsLoading(); }, 5000));

    // Encoding 4029 (Cyrillic, Windows): the page names the new charset, the editor is made again.
    wxUpdateUIEvent checked(CommandToWxId(4033));
    view->ProcessWindowEventLocally(checked);
    EXPECT_TRUE(checked.GetChecked()) << "the row of the charset in use";
    Command(view, 4029);
    EXPECT_NE(m_field->GetHtml().find("charset=windows-1251"), std::string::npos) << m_field->GetHtml();
    // The editor is fetched from the view again because the command has replaced it; the pointer
    // taken at the start must not be used from here on.
    ASSERT_NE(view->GetEditor(), nullptr);
    EXPECT_EQ(view->GetEditor()->GetCharset(), "windows-1251");
    EXPECT_EQ(view->GetEditor()->GetCodePage(), 1251u);
}

TEST_F(HtmlFieldWindow, TheFieldsCharsetReadsAndSavesItsBytes)
{
    // In code page 1251 each of the six letters is one byte, so the string differs from the UTF-8
    // text in the source, where each takes two.
    const std::string cyrillic = Utf8ToCodePage("Привет", 1251);
    CHTMLFieldBaseView* view = Open("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                                    "charset=windows-1251\"></head><body><p>" + cyrillic + "</p></body></html>");
    ASSERT_NE(view, nullptr);
    CHtmlEditView* editor = view->GetEditor();
    EXPECT_EQ(editor->GetCodePage(), 1251u);
    std::string shown;
    ASSERT_TRUE(editor->GetSite()->Run("document.body.textContent", &shown));
    // The script's answer is compared with the 1251 bytes, not with UTF-8: the site hands texts
    // back in the page's own code page.
    EXPECT_EQ(shown, cyrillic) << "the page is read in the field's charset";
    // Marks the page as changed without touching its text, so that Save writes it and the bytes
    // make the whole way from the field to the page and back.
    ASSERT_TRUE(editor->GetSite()->Run("window.__kvDirty = true; 'ok'"));
    Command(view, ID_FILE_SAVE);
    EXPECT_NE(m_field->GetHtml().find("<p>" + cyrillic + "</p>"), std::string::npos) << m_field->GetHtml();
    EXPECT_NE(m_field->GetHtml().find("charset=windows-1251"), std::string::npos) << "the charset stays named";
}

TEST_F(HtmlFieldWindow, SpellingWalksTheWordsWithTheDocumentsSelection)
{
    CScratchSpeller speller;
    ASSERT_TRUE(speller.Started());
    CTestMessageHost messages;
    std::vector<std::string> shown;
    // Keeps the message and answers at once, so that the closing message of the check does not
    // wait for a user.
    messages.showMessage = [&](const std::string& text, unsigned) {
        shown.push_back(text);
        return 1;
    };

    CHTMLFieldBaseView* view = Open("<html><body><p>Teh cat, wil <b>recieve</b> it.</p></body></html>");
    ASSERT_NE(view, nullptr);
    Command(view, SpellCmd::Spelling);
    ASSERT_TRUE(RunEventsUntil([] { return GetMisspelledDialog() && GetMisspelledDialog()->IsShown(); }, 3000));
    // The buttons are clicked with the real pointer, so the dialog has to be in its final place
    // first.
    WaitUntilPlaced(GetMisspelledDialog());
    EXPECT_EQ(ShownWord(), "Teh");
    Shot("KV_SHOT_HTMLFIELD_SPELL");
    EXPECT_EQ(ClickInDialog(SpellDlgId::Replace), "wil") << "the first suggestion, \"Te\"";
    EXPECT_EQ(ClickInDialog(SpellDlgId::Ignore), "recieve");
    // Replacing the last word ends the check: the dialog closes, which ShownWord reports as
    // "(none)".
    EXPECT_EQ(ClickInDialog(SpellDlgId::Replace), "(none)");
    EXPECT_EQ(shown, std::vector<std::string>{"Done!"});
    Command(view, ID_FILE_SAVE);
    // Each answer shows in the text: "Teh" became "Te", the ignored "wil" is unchanged, and the
    // replaced word still stands inside its b element.
    EXPECT_NE(m_field->GetHtml().find("Te cat, wil <b>receive</b> it."), std::string::npos) << m_field->GetHtml();

    // A page with a table is not checked.
    std::string page;
    // The table is put into the shown page alone; the field's stored HTML plays no part in this
    // check.
    ASSERT_TRUE(view->GetEditor()->GetSite()->Run("document.body.innerHTML = '<table><tr><td>Teh</td></tr></table>'; 'ok'"));
    EXPECT_FALSE(view->GetEditor()->SpellCheck());
    EXPECT_EQ(GetMisspelledDialog(), nullptr);

    CloseMisspelledDialog();
}

} // namespace

namespace {

// A loopback HTTP server that answers every request with a small picture and keeps the paths asked for.
class CPictureServer
{
public:
    // Listens on a port of the system's choice: the port in the zeroed address is 0, and
    // getsockname reads back the one given. The socket already listens when the thread starts, so
    // a request made right after construction waits in the queue and is not refused.
    CPictureServer()
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        // On a failure the port stays 0 and no thread is started. The destructor copes with that
        // through its checks for a joinable thread and an open socket.
        if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            ::listen(m_socket, 8) != 0 || ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    ~CPictureServer()
    {
        // The thread looks at this flag at least every 100 ms when idle, the time its poll waits,
        // so the join is short. The socket is closed after the join, so that Serve does not work
        // on a closed descriptor.
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_socket >= 0)
            ::close(m_socket);
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }
    // The page answered for "/page.html" (other paths get the picture).
    void SetPage(const std::string& html)
    {
        // The server's thread reads the page while the test may be setting it, so both take the
        // lock.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_page = html;
    }
    // While refusing, every request is answered 404 and not kept.
    void Refuse(bool on) { m_refuse = on; }
    bool Asked(const std::string& path)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::find(m_paths.begin(), m_paths.end(), path) != m_paths.end();
    }

private:
    void Serve()
    {
        while (!m_stop) {
            pollfd wait{m_socket, POLLIN, 0};
            // Covers the time running out as well as an error. Either way the loop goes round and
            // looks at the stop flag again.
            if (::poll(&wait, 1, 100) <= 0)
                continue;
            const int client = ::accept(m_socket, nullptr, nullptr);
            if (client < 0)
                continue;
            char buffer[4096];
            // One read is enough here, as the path stands in the first line of the request. The
            // text is built from the count received, so the buffer needs no terminating zero.
            const ssize_t got = ::recv(client, buffer, sizeof buffer - 1, 0);
            if (got > 0 && m_refuse) {
                // The empty body is announced by its length, so the browser does not wait for
                // more. MSG_NOSIGNAL keeps a browser that has already hung up from ending the test
                // program with a signal.
                const std::string answer = "HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
                (void)::send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
            } else if (got > 0) {
                const std::string request(buffer, size_t(got));
                // The path is what stands between the first two blanks: in "GET /field.gif
                // HTTP/1.1" the first is at 3, so start is 4, end is 14, and ten characters are
                // taken.
                const size_t start = request.find(' ') + 1, end = request.find(' ', start);
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_paths.push_back(request.substr(start, end - start));
                }
                std::string page;
                {
                    // The page is copied under the lock and sent without it, so a slow browser
                    // does not hold up the test's calls of SetPage and Asked.
                    std::lock_guard<std::mutex> lock(m_mutex);
                    page = m_page;
                }
                // The eleven characters include the blank after the path, so a longer path such as
                // "/page.html2" does not count as the page.
                const bool html = request.compare(start, 11, "/page.html ") == 0;
                static const char kGif[] = "GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff,\x00\x00\x00"
                                           "\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;";
                // The length is given because the bytes contain zeros, at which a plain conversion
                // would stop. The one subtracted is the literal's own terminating zero.
                const std::string picture(kGif, sizeof kGif - 1);
                const std::string& body = html ? page : picture;
                const std::string answer = std::string("HTTP/1.0 200 OK\r\nContent-Type: ") +
                                           (html ? "text/html" : "image/gif") + "\r\nContent-Length: " +
                                           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
                (void)::send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
            }
            ::close(client);
        }
    }

    int m_socket = -1;
    int m_port = 0;
    // This flag and the next are set by the test and read by the server's thread, hence atomic.
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_refuse{false};
    std::thread m_thread;
    // Guards the paths and the page, which both threads use.
    std::mutex m_mutex;
    std::vector<std::string> m_paths;
    std::string m_page;
};

// The main status bar's line and progress control as the web page view drives them.
class CRecordingStatusBar : public IMainStatusBar
{
public:
    void SetPaneText(int pane, const std::string& text) override
    {
        // Other panes are ignored, so the last entry of texts is what the line shows at the
        // moment.
        if (pane == 0)
            texts.push_back(text);
    }
    bool HasMainProgress() override { return progress; }
    void CreateMainProgress() override
    {
        progress = true;
        // Counted in addition to the flag, because the flag is back to false once the control is
        // destroyed and would not tell that there had been one.
        ++created;
    }
    void SetMainProgressPos(int percent) override { positions.push_back(percent); }
    void DestroyMainProgress() override { progress = false; }
    std::vector<std::string> texts;
    std::vector<int> positions;
    bool progress = false;
    int created = 0;
};

} // namespace

TEST_F(HtmlFieldWindow, AFieldsWebPictureLoadsOnlyWithShowExternallyReferencedImages)
{
    CPictureServer server;
    // The setting is off only while the field is opened and is put back before the first ASSERT,
    // so a failure does not carry it into other tests.
    const bool saved = theAppSettings.showExternallyReferencedImages;
    theAppSettings.showExternallyReferencedImages = false;
    CHTMLFieldBaseView* view = Open("<html><body><p>Picture:</p><img src=\"" + server.Url("/field.gif") +
                                    "\" width=\"40\" height=\"40\"></body></html>");
    theAppSettings.showExternallyReferencedImages = saved;
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(m_field->GetShowExternalImages());
    // That nothing is fetched can be shown only by waiting, so the page gets one and a half
    // seconds to try.
    RunEventsFor(1500);
    EXPECT_FALSE(server.Asked("/field.gif")) << "the web picture was fetched with the setting off";
    // The page saved from the browser keeps the picture's address and nothing of the rule.
    ASSERT_TRUE(view->GetEditor()->Save(true));
    // The address must be stored as written, and the two checks after it look for what the window
    // itself may add to the shown page: attributes starting with data-kv- and a content policy.
    EXPECT_NE(m_field->GetHtml().find("src=\"" + server.Url("/field.gif") + "\""), std::string::npos)
        << m_field->GetHtml();
    EXPECT_EQ(m_field->GetHtml().find("data-kv-"), std::string::npos) << m_field->GetHtml();
    EXPECT_EQ(m_field->GetHtml().find("Content-Security-Policy"), std::string::npos) << m_field->GetHtml();

    // The field's right-click menu offers the command; the view answers it.
    CRecordingMenus menus;
    CScopedHost<IContextMenuHost> menuHost{ElementsHost().contextMenu, &menus};
    m_field->ShowContextMenu(10, 10);
    ASSERT_EQ(menus.shown.size(), 1u);
    EXPECT_TRUE(menus.shown[0].HasCommand(kCommandShowExternalImages));

    // Clears the changed mark, so that the check below tells of the command alone.
    m_field->SetChanged(false, false);
    wxUpdateUIEvent update(CommandToWxId(uint32_t(kCommandShowExternalImages)));
    // This changes the flag of the one field; the program's own setting was already put back and
    // is left alone.
    Command(view, kCommandShowExternalImages);
    EXPECT_TRUE(m_field->GetShowExternalImages());
    EXPECT_TRUE(m_field->IsModified(false)) << "the stored flag changed";
    ASSERT_NE(view->GetEditor(), nullptr);
    EXPECT_TRUE(RunEventsUntil([&server] { return server.Asked("/field.gif"); }, 10000))
        << "the web picture was not fetched with the setting on";
    Shot("KV_SHOT_HTMLFIELD_PICTURE");
    // The command's state is read through the view: true means that the view knows the command,
    // and the event then carries the check mark.
    EXPECT_TRUE(view->UpdateCommand(kCommandShowExternalImages, update));
    EXPECT_TRUE(update.GetChecked());
}

// Works without a field: a stored copy is made from a file, and a plain browser in the fixture's
// frame shows it.
TEST_F(HtmlFieldWindow, AnOfflineCopysWebPictureLoadsOnlyWithTheSetting)
{
    CPictureServer server;
    const std::string saved = (m_folder / "saved.html").string();
    // The stream is a temporary, closed at the end of the statement, so the file is complete when
    // the copy is made from it.
    std::ofstream(saved, std::ios::binary) << "<html><head><title>Copy</title></head><body><p>Copy</p><img src=\""
                                           << server.Url("/copy.gif") << "\"><div style=\"width:20px;height:20px;background-image:url("
                                           << server.Url("/style.gif") << ")\"></div></body></html>";
    // The picture could not be had when the copy was made, so the copy still names it on the web.
    COfflineContentMap map;
    // Refused requests are not recorded, so whatever Asked finds later was fetched by the browser
    // and not while the copy was stored.
    server.Refuse(true);
    ASSERT_TRUE(map.StoreFromFile("http://copy/", saved));
    server.Refuse(false);
    wxWebView* browser = wxWebView::New(m_frame, wxID_ANY, "about:blank", wxPoint(0, 0), wxSize(600, 400));
    ASSERT_NE(browser, nullptr);
    // The setting is switched for the making of the temporary page and put back before the browser
    // loads it, so the difference between the two runs has to lie in the page itself.
    auto show = [&](bool shown) {
        const bool before = theAppSettings.showExternallyReferencedImages;
        theAppSettings.showExternallyReferencedImages = shown;
        const std::string page = map.GetTempPage("http://copy/");
        theAppSettings.showExternallyReferencedImages = before;
        browser->LoadURL("file://" + page);
        // The title is asked for as well, because the browser may not be busy yet right after
        // LoadURL, with the empty page still showing.
        RunEventsUntil([browser] { return !browser->IsBusy() && browser->GetCurrentTitle() == "Copy"; }, 10000);
    };
    show(false);
    // Both pictures are expected not to be asked for, which again needs a stretch of time in which
    // they could have been.
    RunEventsFor(1500);
    EXPECT_EQ(browser->GetCurrentTitle(), "Copy");
    EXPECT_FALSE(server.Asked("/copy.gif")) << "the copy's web picture was fetched with the setting off";
    EXPECT_FALSE(server.Asked("/style.gif")) << "the copy's style picture was fetched with the setting off";
    show(true);
    EXPECT_TRUE(RunEventsUntil([&server] { return server.Asked("/copy.gif"); }, 10000))
        << "the copy's web picture was not fetched with the setting on";
    EXPECT_TRUE(RunEventsUntil([&server] { return server.Asked("/style.gif"); }, 5000));
    browser->Destroy();
    RunEventsFor(200);
}

TEST_F(HtmlFieldWindow, AWebPageShowsItsLoadProgressAndLinkAddressesInTheStatusBar)
{
    CPictureServer server;
    server.SetPage("<html><head><title>Status</title></head><body style=\"margin:0\"><h1><a href=\"" +
                   server.Url("/next.html") + "\">A link to follow</a></h1><img src=\"pic.gif\"></body></html>");
    CRecordingStatusBar bar;
    CScopedHost<IMainStatusBar> barHost{FoundationHost().statusBar, &bar};
    // The fixture registers the kinds needed for HTML fields. Web pages and their views are added
    // here, before an element of that kind is created.
    RegisterWebPages();
    RegisterHtmlViews();
    const bool browser = theAppSettings.callBrowserOnWebPage;
    // Needed while the view is made, and put back directly after that, ahead of the check that
    // could end the test.
    theAppSettings.callBrowserOnWebPage = true;
    auto* page = static_cast<CHtmlData*>(CreateElementOfType(ET_WEB_PAGE));
    ASSERT_NE(page, nullptr);
    page->SetCaption("Web");
    page->SetInitialURL(server.Url("/page.html"));
    ASSERT_GE(m_root->AppendChild(page), 0);
    auto* view = dynamic_cast<CHtmlView*>(page->CreateView());
    theAppSettings.callBrowserOnWebPage = browser;
    ASSERT_NE(view, nullptr);
    wxWebView* web = view->GetBrowser();
    ASSERT_TRUE(RunEventsUntil([web] { return web->GetCurrentTitle() == "Status" && !web->IsBusy(); }, 15000));
    RunEventsFor(500);
    EXPECT_GE(bar.created, 1) << "no progress control while the page loaded";
    ASSERT_FALSE(bar.positions.empty());
    // Positions run from 0 to 99: at 100 the page is complete, and the control is to be gone and
    // not full.
    for (int percent : bar.positions)
        EXPECT_TRUE(percent >= 0 && percent < 100) << percent;
    EXPECT_FALSE(bar.progress) << "the progress control stays after the page is complete";
    EXPECT_FALSE(view->IsProgressShown());

    // The pointer over the link shows its address; off the link the line is put back.
    ASSERT_TRUE(WaitUntilPlaced(m_frame));
    const wxPoint link = web->ClientToScreen(wxPoint(30, 30));
    const wxPoint away = web->ClientToScreen(wxPoint(400, 300));
    const std::string next = server.Url("/next.html");
    // The pointer goes to the empty part first, so that it enters the link by a real movement even
    // if it happened to rest there already.
    ASSERT_TRUE(RunInputUntil("xdotool mousemove " + At(away) + " mousemove " + At(link),
                              [&bar, &next] { return !bar.texts.empty() && bar.texts.back() == next; }))
        << (bar.texts.empty() ? std::string("no status text") : bar.texts.back());
    Shot("KV_SHOT_WEBPAGE_STATUS");
    // The list is known to have entries here, as the wait before ended on its last one, so back()
    // needs no check.
    ASSERT_TRUE(RunInputUntil("xdotool mousemove " + At(away),
                              [&bar, &next] { return bar.texts.back() != next; }));
    EXPECT_EQ(bar.texts.back(), "Ready");
}

namespace {

// The same bytes as the picture server sends, which the comparison in the last test depends on.
// They contain zeros, so strings are built from them with sizeof less one.
const char kDotGif[] = "GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff,\x00\x00\x00"
                       "\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;";

std::string FileBytes(const std::string& path)
{
    // Binary, so that the bytes are compared unchanged. A file that is not there gives an empty
    // string, and the caller's comparison then fails without further handling.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The highlighted spans of the shown page, as the page's DOM holds them.
std::string MarkedSpans(CSite* site)
{
    std::string out;
    // Each span gives its style, an equals sign and its text, joined by semicolons: one marked
    // word gives "background-color:highlight=needle", a page without marks the empty string. The
    // list of nodes has no map of its own, so the one of Array is borrowed.
    site->Run("Array.prototype.map.call(document.querySelectorAll('span[style]'), function (s) {"
              " return s.getAttribute('style') + '=' + s.textContent; }).join(';')",
              &out);
    return out;
}

} // namespace

TEST_F(HtmlFieldWindow, WithTheSearchFilterOnAFieldOpensForReadingWithItsHitsMarked)
{
    // The hits and the filter flag are in place before the field is opened, because its window
    // decides at that point between reading with marks and editing.
    CFilterHits hits;
    ASSERT_TRUE(hits.expression.CompileAnyWord("needle"));
    CScopedHost<ISearchHitMarks> marks{ViewsHost().searchHits, &hits};
    m_host.filter = true;
    CHTMLFieldBaseView* view =
        Open("<html><body style=\"margin:8px\"><p title=\"needle\">One needle in the hay</p></body></html>");
    ASSERT_NE(view, nullptr);
    CHtmlEditView* editor = view->GetEditor();
    CSite* site = editor->GetSite();
    EXPECT_TRUE(editor->IsBrowseMode());
    EXPECT_FALSE(view->IsEditing());
    EXPECT_EQ(view->GetTabBar()->GetCurrentTab(), 0);
    // A single span, although the word occurs twice in the HTML: the one in the title attribute
    // must not be wrapped.
    EXPECT_EQ(MarkedSpans(site), "background-color:highlight=needle");
    std::string title;
    ASSERT_TRUE(site->Run("document.querySelector('p').title", &title));
    EXPECT_EQ(title, "needle") << "the attribute is left alone";
    std::string colour;
    ASSERT_TRUE(site->Run("getComputedStyle(document.querySelector('p span')).backgroundColor", &colour));
    // This is the computed value for no background at all, so any other one shows that the style
    // took effect.
    EXPECT_NE(colour, "rgba(0, 0, 0, 0)") << "the hit is drawn highlighted";
    Shot("KV_SHOT_HTMLFIELD_HITS");

    // Edit Mode (1482): the page anew without the marks, for editing.
    wxUpdateUIEvent update(CommandToWxId(1482));
    ASSERT_TRUE(view->UpdateCommand(1482, update));
    EXPECT_TRUE(update.GetEnabled());
    EXPECT_FALSE(update.GetChecked());
    Command(view, 1482);
    // The switch loads the page anew in the same site, so the pointer stays usable, but the page
    // has to be waited for.
    ASSERT_TRUE(RunEventsUntil([site] { return !site->IsLoading(); }, 10000));
    RunEventsFor(300);
    EXPECT_TRUE(view->IsEditing());
    EXPECT_EQ(view->GetTabBar()->GetCurrentTab(), 1);
    EXPECT_EQ(CElementData::CurrentElement, m_field);
    EXPECT_EQ(MarkedSpans(site), "");

    ASSERT_TRUE(WaitUntilPlaced(m_frame));
    const wxPoint text = InPage(view, 30, 18);
    ASSERT_TRUE(InputUntilPage(site, "mousemove " + At(text) + " click 1", kPageFocused)) << "the click gave no caret";
    ASSERT_TRUE(InputUntilPage(site, "key ctrl+End", kCaretAtEnd));
    ASSERT_TRUE(InputUntilPage(site, "type --delay 60 ' stack'", PageTextHolds("hay stack")));
    ASSERT_TRUE(RunEventsUntil([editor] { return editor->IsDirtyReported(); })) << "typing did not make the document dirty";

    // Browse Mode (1553): leaving edit mode saves; the page for reading shows the marks again.
    Command(view, 1553);
    // The text is in the field as soon as the command returns; the loading awaited below is that
    // of the page with the marks.
    EXPECT_NE(m_field->GetHtml().find("One needle in the hay stack"), std::string::npos) << m_field->GetHtml();
    EXPECT_EQ(m_field->GetHtml().find("highlight"), std::string::npos) << m_field->GetHtml();
    ASSERT_TRUE(RunEventsUntil([site] { return !site->IsLoading(); }, 10000));
    RunEventsFor(300);
    EXPECT_TRUE(editor->IsBrowseMode());
    EXPECT_EQ(view->GetTabBar()->GetCurrentTab(), 0);
    EXPECT_EQ(MarkedSpans(site), "background-color:highlight=needle");
    // A page with the marks is never stored, even when asked to.
    const std::string stored = m_field->GetHtml();
    // Save answers true here though it writes nothing. A page for reading counts as saved, not as
    // a failure.
    EXPECT_TRUE(editor->Save(true));
    EXPECT_EQ(m_field->GetHtml(), stored);
    m_host.filter = false;
}

TEST_F(HtmlFieldWindow, TheMenuBarsPlainModeEntriesTakeNoCheckMarkWhileARightClickMenuShowsIt)
{
    CHTMLFieldBaseView* view = Open("<html><body><p>Modes</p></body></html>");
    ASSERT_NE(view, nullptr);
    // Kept so that the marks at the end can be compared with the mode the window is really in.
    const bool editing = view->IsEditing();
    // The main window's menu bar makes plain entries: a mark asked for there is a failed wx check,
    // which fails this test.
    const int modes[] = {1482, 1553, kCommandShowExternalImages};
    wxMenu bar;
    for (int command : modes)
        bar.Append(CommandToWxId(uint32_t(command)), "entry");
    // The menu sends the view an update event for each entry, as it does before it is shown, so no
    // menu has to be opened.
    bar.UpdateUI(view);
    for (int command : modes)
        EXPECT_TRUE(bar.IsEnabled(CommandToWxId(uint32_t(command)))) << command;
    // A right-click menu makes them checkable: the mode in use shows its mark.
    wxMenu popup;
    for (int command : modes)
        popup.AppendCheckItem(CommandToWxId(uint32_t(command)), "entry");
    popup.UpdateUI(view);
    // The two modes exclude each other, so exactly one of the two entries bears the mark,
    // whichever mode the field has opened in.
    EXPECT_EQ(popup.IsChecked(CommandToWxId(1482)), editing);
    EXPECT_EQ(popup.IsChecked(CommandToWxId(1553)), !editing);
    EXPECT_FALSE(popup.IsChecked(CommandToWxId(uint32_t(kCommandShowExternalImages))));
}

TEST_F(HtmlFieldWindow, SaveImageAsCopiesThePictureUnderTheRightClickWhereTheUserChooses)
{
    const std::string gif(kDotGif, sizeof kDotGif - 1);
    CHTMLFieldBaseView* view = Open("<html><body style=\"margin:0\"><div><img src=\"cid:dot.gif\" width=\"60\" height=\"60\">"
                                    "</div><p>Words under the picture</p></body></html>",
                                    [&gif](CHTMLField& field) {
                                        // Runs in AddField, before any window exists, so the
                                        // picture is already in the field's image topic when the
                                        // page asks for it.
                                        auto* item = new CAttachmentData;
                                        ASSERT_TRUE(item->AttachFileFromPath("dot.gif", gif.data(), gif.size()));
                                        item->GetAttachment()->SetFileName("dot.gif");
                                        // The id is stored in angle brackets, while the page names
                                        // it without them as "cid:dot.gif".
                                        GetHtmlFieldImages().SetImageContentId(*item, "<dot.gif>");
                                        ASSERT_GE(field.GetImageTopic().AppendChild(item), 0);
                                    });
    ASSERT_NE(view, nullptr);
    CHtmlEditView* editor = view->GetEditor();
    std::string loaded;
    // The picture's own width, not the 60 of the attribute. A picture that could not be loaded
    // would give 0.
    ASSERT_TRUE(editor->GetSite()->Run("document.querySelector('img').naturalWidth", &loaded));
    EXPECT_EQ(loaded, "1") << "the field's picture is shown";

    CRecordingMenus menus;
    CScopedHost<IContextMenuHost> menuHost{ElementsHost().contextMenu, &menus};
    ASSERT_TRUE(WaitUntilPlaced(m_frame));
    // The picture fills the top 60 pixels of a page without margin, so a point at 80 is on the
    // words, and (30, 30) further down is the picture's middle.
    const wxPoint words = InPage(view, 40, 80);
    ASSERT_TRUE(RunInputUntil("xdotool mousemove " + At(words) + " click 3",
                              [&menus] { return !menus.shown.empty(); }));
    EXPECT_FALSE(menus.shown.back().HasCommand(kCommandSaveImageAs)) << "no image under the click";
    const wxPoint picture = InPage(view, 30, 30);
    // Waits for the second menu, as the one from the click on the words is still in the list.
    ASSERT_TRUE(RunInputUntil("xdotool mousemove " + At(picture) + " click 3",
                              [&menus] { return menus.shown.size() == 2; }));
    ASSERT_FALSE(menus.shown.back().Entries().empty());
    EXPECT_EQ(menus.shown.back().Commands().front(), kCommandSaveImageAs) << "Save Image As comes first";
    EXPECT_TRUE(editor->IsImageUnderCursor());

    // The file chooser, driven by the keyboard: a name without extension gets the picture's.
    const std::string target = (m_folder / "saved").string();
    // The command is handed over as a function because it must run while the helper's thread types
    // into the chooser.
    ChooseImageFileFor([view] { Command(view, kCommandSaveImageAs); }, target, "KV_SHOT_HTMLFIELD_SAVEIMAGE");
    EXPECT_EQ(FileBytes(target + ".gif"), gif) << "the picture was not copied where chosen";
    EXPECT_FALSE(std::filesystem::exists(target));
}

TEST_F(HtmlFieldWindow, AWebPictureIsSavedOnlyWhenTheFieldShowsIt)
{
    CPictureServer server;
    const bool saved = theAppSettings.showExternallyReferencedImages;
    theAppSettings.showExternallyReferencedImages = false;
    // Opened with web pictures held back, so the right click finds the picture's place on the page
    // but no loaded picture.
    CHTMLFieldBaseView* view = Open("<html><body style=\"margin:0\"><img src=\"" + server.Url("/web.gif") +
                                    "\" width=\"60\" height=\"60\"></body></html>");
    theAppSettings.showExternallyReferencedImages = saved;
    ASSERT_NE(view, nullptr);
    CRecordingMenus menus;
    CScopedHost<IContextMenuHost> menuHost{ElementsHost().contextMenu, &menus};
    ASSERT_TRUE(WaitUntilPlaced(m_frame));
    const wxPoint picture = InPage(view, 30, 30);
    ASSERT_TRUE(RunInputUntil("xdotool mousemove " + At(picture) + " click 3",
                              [&menus] { return !menus.shown.empty(); }));
    // Held back: no address to save, nothing fetched, no chooser.
    EXPECT_FALSE(view->GetEditor()->SaveImageAs());
    EXPECT_FALSE(server.Asked("/web.gif"));

    Command(view, kCommandShowExternalImages);
    // Taken from the view after the command, so that the waits below look at the site that is in
    // use now.
    CSite* site = view->GetEditor()->GetSite();
    ASSERT_TRUE(RunEventsUntil([site] { return !site->IsLoading(); }, 10000));
    ASSERT_TRUE(RunEventsUntil([&server] { return server.Asked("/web.gif"); }, 10000));
    // The server notes the path before it answers, so the picture needs a moment more to arrive
    // and be drawn.
    RunEventsFor(300);
    // Emptied so that the wait below ends on the new menu and not on the one from the first click.
    menus.shown.clear();
    ASSERT_TRUE(RunInputUntil("xdotool mousemove " + At(picture) + " click 3",
                              [&menus] { return !menus.shown.empty(); }));
    EXPECT_TRUE(menus.shown.back().HasCommand(kCommandSaveImageAs));
    const std::string target = (m_folder / "web.png").string();
    ChooseImageFileFor([view] { Command(view, kCommandSaveImageAs); }, target);
    // The chosen "web.png" becomes "web.png.gif": the extension follows the picture's real kind,
    // and the name typed is kept in full.
    EXPECT_EQ(FileBytes(target + ".gif"), std::string(kDotGif, sizeof kDotGif - 1))
        << "a chosen name of another extension gets the picture's appended";
}
