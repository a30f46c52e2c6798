// The misspelled-word dialog driven by real X input: each answer's effect on the note and the
// user dictionary, and a note deleted while the dialog waits.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <thread>
#include <unistd.h>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include "foundation/HelpTopic.h"
#include "platform/File.h"
#include "platform/TempFolder.h"
#include "platform/ui/WxCommandId.h"
#include "platform/ui/WxText.h"
#include "support/ClippedControls.h"
#include "support/DialogSteps.h"
#include "support/FoundationTestHosts.h"
#include "support/TestMessageHost.h"
#include "support/WxTestLoop.h"
#include "views/Speller.h"
#include "views/ViewTestSupport.h"
#include "views/ui/DocView.h"
#include "views/ui/MisspelledDlg.h"
#include "views/ui/NoteSpellCommands.h"
#include "views/ui/WxMeasureContext.h"

namespace {

std::string ReadFileText(const std::string& path)
{
    std::string text;
    ReadWholeFile(path, text);
    return text;
}

class MisspelledDlgWindow : public DocTest
{
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        char pattern[] = "/tmp/kv-spelldlg-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = std::string(pattern) + "/";
        SetPrivateTempFolder(m_dir + "private");
        std::system(("touch " + m_dir + "Personal.pfw").c_str());
        m_settings = theSpellerSettings;
        theSpellerSettings = CSpellerSettings{};
        theSpellerSettings.dictionaries = m_dir + "Personal.pfw";
        ASSERT_TRUE(StartSpeller());
        m_messages.showMessage = [this](const std::string& text, unsigned) {
            shown.push_back(text);
            return 1;
        };
        InstallWxMeasuring();
        InstallNoteViewHosts();
        m_frame = new wxFrame(nullptr, wxID_ANY, "kv-spell-" + std::to_string(getpid()), wxPoint(0, 0),
                              wxSize(420, 200));
        m_view = new CDocView(m_frame);
        m_frame->Show();
        RunEventsFor(200);
    }
    void TearDown() override
    {
        CloseMisspelledDialog();
        m_frame->Destroy();
        RunEventsFor(100);
        StopSpeller();
        DocumentHost().editor.Uninstall();
        DocumentHost().viewLink.Uninstall();
        theSpellerSettings = m_settings;
        SetPrivateTempFolder("");
        std::system(("rm -rf " + m_dir).c_str());
        DocTest::TearDown();
    }
    void Attach(ViewNote* note, const std::string& readable)
    {
        note->Set(readable);
        m_view->AttachNote(note);
        m_view->LayOutTo(-1);
    }
    // The Spelling command, as the main window routes it to the note's view.
    void SendSpelling()
    {
        wxCommandEvent command(wxEVT_MENU, CommandToWxId(SpellCmd::Spelling));
        m_view->GetEventHandler()->ProcessEvent(command);
        if (RunEventsUntil([] { return GetMisspelledDialog() && GetMisspelledDialog()->IsShown(); }, 3000))
            WaitUntilPlaced(GetMisspelledDialog());
    }
    std::string ShownWord() const
    {
        CMisspelledDlg* dialog = GetMisspelledDialog();
        if (!dialog)
            return "(none)";
        return WxToCodePage(static_cast<wxTextCtrl*>(dialog->FindWindow(SpellDlgId::Word))->GetValue());
    }
    // A real click on one of the dialog's controls; answers the word shown next.
    std::string Click(int id)
    {
        CMisspelledDlg* dialog = GetMisspelledDialog();
        if (!dialog)
            return "(no dialog)";
        wxWindow* control = dialog->FindWindow(id);
        const std::string before = ShownWord();
        const wxSize size = control->GetSize();
        EXPECT_TRUE(MovePointerTo(control, wxPoint(size.x / 2, size.y / 2)));
        RunEventsFor(80);
        EXPECT_TRUE(XDoTool("click 1"));
        RunEventsUntil([&] { return !GetMisspelledDialog() || ShownWord() != before; }, 3000);
        RunEventsFor(50);
        return ShownWord();
    }
    // Types into "Replace With" with real keys, replacing what it holds.
    void TypeReplacement(const std::string& text)
    {
        wxWindow* edit = GetMisspelledDialog()->FindWindow(SpellDlgId::ReplaceWith);
        const wxSize size = edit->GetSize();
        MovePointerTo(edit, wxPoint(size.x / 2, size.y / 2));
        RunEventsFor(80);
        XDoTool("click 1");
        RunEventsFor(80);
        XDoTool("key ctrl+a BackSpace");
        XDoTool("type --delay 20 '" + text + "'");
        RunEventsUntil([&] { return WxToCodePage(static_cast<wxTextCtrl*>(edit)->GetValue()) == text; }, 3000);
    }

    std::string m_dir;
    CSpellerSettings m_settings;
    CTestMessageHost m_messages;
    std::vector<std::string> shown;
    wxFrame* m_frame = nullptr;
    CDocView* m_view = nullptr;
    ViewNote note; // outlives the view, which paints until the frame is gone
};

TEST_F(MisspelledDlgWindow, IgnoreIgnoreAllReplaceAndAddByRealClicks)
{
    Attach(&note, "Teh cat wil recieve the wrod and wrod. Also zzkqx.$");
    SendSpelling();
    ASSERT_EQ(ShownWord(), "Teh");
    EXPECT_EQ(ClippedControls(GetMisspelledDialog()), std::vector<std::string>{}) << "every label shows whole";
    // "Teh" stands at the view's top left; the dialog does not cover it.
    EXPECT_FALSE(GetMisspelledDialog()->GetScreenRect().Contains(m_view->ClientToScreen(wxPoint(12, 8))));
    // The progress to the end of the first word: 3 of the 50 characters.
    EXPECT_EQ(GetMisspelledDialog()->GetTitle(), "Spell checking... 6% done");

    EXPECT_EQ(Click(SpellDlgId::Ignore), "wil");
    TypeReplacement("will");
    EXPECT_TRUE(GetMisspelledDialog()->FindWindow(SpellDlgId::Replace)->IsEnabled());
    EXPECT_EQ(Click(SpellDlgId::Replace), "recieve");
    EXPECT_EQ(Click(SpellDlgId::Replace), "wrod"); // the first suggestion, "receive"
    EXPECT_EQ(Click(SpellDlgId::IgnoreAll), "zzkqx"); // the second "wrod" is not asked
    EXPECT_EQ(Click(SpellDlgId::Add), "(none)");

    EXPECT_EQ(R(note.GetTextRef()), "Teh cat will receive the wrod and wrod. Also zzkqx.$");
    EXPECT_EQ(ReadFileText(m_dir + "Personal.pfw"), "zzkqx\n");
    EXPECT_EQ(shown, std::vector<std::string>{"Done!"});
    EXPECT_EQ(GetSpeller()->ChecksRunning(), 0);
    EXPECT_EQ(GetSpeller()->SlotCount(), GetSpeller()->MainSlotCount());
}

TEST_F(MisspelledDlgWindow, ANoteDeletedWhileItsDialogWaitsEndsTheCheck)
{
    auto note = std::make_unique<ViewNote>();
    Attach(note.get(), "wil recieve$");
    SendSpelling();
    ASSERT_EQ(ShownWord(), "wil");
    m_view->Destroy();
    m_view = nullptr;
    RunEventsFor(50);
    note.reset();
    EXPECT_EQ(Click(SpellDlgId::Replace), "(none)");
    EXPECT_EQ(GetMisspelledDialog(), nullptr);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(GetSpeller()->ChecksRunning(), 0);
}

TEST_F(MisspelledDlgWindow, CloseEndsTheCheckAndKeepsTheReplacements)
{
    Attach(&note, "recieve wil$");
    SendSpelling();
    ASSERT_EQ(ShownWord(), "recieve");
    int helpTopic = 0;
    CScopedHelpOpener help([&](int topic) { helpTopic = topic; });
    Click(SpellDlgId::Help);
    EXPECT_EQ(helpTopic, 236);
    EXPECT_EQ(Click(SpellDlgId::Replace), "wil");
    EXPECT_EQ(Click(SpellDlgId::Close), "(none)");
    EXPECT_EQ(R(note.GetTextRef()), "receive wil$");
    EXPECT_TRUE(shown.empty()); // no "Done!" after a stop
}

} // namespace

namespace {

TEST_F(MisspelledDlgWindow, AClickIntoTheNoteLeavesTheDialogToResumeTheCheck)
{
    Attach(&note, "wil recieve$");
    // The program's main window sends the spell-check command on to the current view.
    m_frame->Bind(wxEVT_MENU, [this](wxCommandEvent& event) { m_view->GetEventHandler()->ProcessEvent(event); },
                  CommandToWxId(ID_SPELL_CHECK_DIALOG));
    SendSpelling();
    ASSERT_EQ(ShownWord(), "wil");
    Click(SpellDlgId::Ignore); // the dialog is active
    ASSERT_EQ(ShownWord(), "recieve");

    // A point of the note beside the dialog.
    MovePointerTo(m_view, wxPoint(m_view->GetClientSize().x - 15, 150));
    XDoTool("click 1");
    CMisspelledDlg* dialog = GetMisspelledDialog();
    ASSERT_TRUE(RunEventsUntil([&] { return dialog->Run() == nullptr; }, 3000)) << "the check did not end";
    EXPECT_EQ(dialog->FindWindow(SpellDlgId::Ignore)->GetLabel(), "&Resume");
    EXPECT_FALSE(dialog->FindWindow(SpellDlgId::Replace)->IsEnabled());
    EXPECT_EQ(GetSpeller()->ChecksRunning(), 0);

    // Resume checks the view's note again from its start.
    EXPECT_EQ(Click(SpellDlgId::Ignore), "wil");
    EXPECT_EQ(GetMisspelledDialog(), dialog);
    EXPECT_EQ(dialog->FindWindow(SpellDlgId::Ignore)->GetLabel(), "&Ignore");
}

} // namespace

namespace {

TEST_F(MisspelledDlgWindow, ThesaurusReplacesTheWordAtTheCaretWithTheChosenSynonym)
{
    Attach(&note, "a happy dog$");
    note.SetCaretRaw(4);
    // The list of synonyms is a modal dialog centred on the frame: its first line is chosen
    // with Return while the command waits for it.
    std::thread keys([] {
        WaitForModalInput();
        XDoTool("mousemove 210 100");
        WaitForUiQuiet();
        XDoTool("key Down Up Return");
        // Should the keys have missed the dialog, it is closed so that the test ends.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        const auto open = [] { return AskUiThread<bool>([] { return TopModalDialog() != nullptr; }, std::chrono::seconds(1)); };
        while (open() == std::optional<bool>(true) && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (open() == std::optional<bool>(true))
            XDoTool("search --name '^Replace Word...$' windowfocus --sync %1 key Escape >/dev/null 2>&1");
    });
    wxCommandEvent command(wxEVT_MENU, CommandToWxId(SpellCmd::Thesaurus));
    m_view->GetEventHandler()->ProcessEvent(command);
    keys.join();
    std::vector<std::string> synonyms;
    ASSERT_TRUE(GetSpeller()->GetSynonyms("happy", synonyms));
    EXPECT_EQ(R(note.GetTextRef()), "a " + synonyms.front() + " dog$");

    // A misspelled word: the right-click menu's first choice is the first suggestion.
    Attach(&note, "we recieve$");
    note.SetCaretRaw(5);
    wxCommandEvent first(wxEVT_MENU, CommandToWxId(SpellCmd::FirstChoice));
    m_view->GetEventHandler()->ProcessEvent(first);
    EXPECT_EQ(R(note.GetTextRef()), "we receive$");

    Attach(&note, "zzkqx$");
    m_view->GetEventHandler()->ProcessEvent(first);
    EXPECT_EQ(R(note.GetTextRef()), "zzkqx$");
    EXPECT_EQ(shown, std::vector<std::string>{"No Suggestions"});
}

} // namespace
