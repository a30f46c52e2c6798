// The Spelling options page driven by real X input: words typed, added, changed and removed
// in the selected user dictionary, and the list of dictionaries with its default.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <unistd.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

#include "platform/File.h"
#include "platform/TempFolder.h"
#include "platform/ui/WxText.h"
#include "support/TestMessageHost.h"
#include "support/WxTestLoop.h"
#include "views/Speller.h"
#include "views/ui/MisspelledDlg.h"
#include "views/ui/SpellingPage.h"

namespace {

std::string ReadFileText(const std::string& path)
{
    std::string text;
    ReadWholeFile(path, text);
    return text;
}

// Each test gets a fresh folder with two user dictionaries, a running speller and the page in a
// shown frame. The tests drive the page through Click and Type, then compare its controls, the
// dictionary files and theSpellerSettings, which the page and the speller share.
class SpellingPageWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        // A writable array, because mkdtemp puts the generated name in place of the X's.
        char pattern[] = "/tmp/kv-spellpage-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = std::string(pattern) + "/";
        SetPrivateTempFolder(m_dir + "private");
        // The temporary stream closes at the end of the statement, so the file is complete before
        // StartSpeller. The first line is a plain word, the second a word and its replacement
        // parted by a tab.
        std::ofstream(m_dir + "a.pfw") << "alpha\nteh\tthe\n";
        std::ofstream(m_dir + "b.pfw") << "betaq\n";
        // The settings are global to the process; TearDown puts this copy back so that later tests
        // do not see the folder's paths.
        m_settings = theSpellerSettings;
        theSpellerSettings = CSpellerSettings{};
        // Paths in the list are parted by a carriage return. The default is named by its full
        // path, not by its position.
        theSpellerSettings.dictionaries = m_dir + "a.pfw\r" + m_dir + "b.pfw";
        theSpellerSettings.defaultDictionary = m_dir + "b.pfw";
        ASSERT_TRUE(StartSpeller());
        // Messages are collected in shown and answered with 1 at once, so a test can compare their
        // text.
        m_messages.showMessage = [this](const std::string& text, unsigned) {
            shown.push_back(text);
            return 1;
        };
        m_frame = new wxFrame(nullptr, wxID_ANY, "kv-spellpage-" + std::to_string(getpid()), wxPoint(0, 0),
                              wxSize(560, 520));
        m_page = new CSpellingPage(m_frame);
        m_frame->Show();
        RunEventsFor(200);
    }
    void TearDown() override
    {
        m_frame->Destroy();
        // Destroy only queues a top-level window for deletion; running events lets the frame and
        // its page go before the speller stops.
        RunEventsFor(100);
        StopSpeller();
        theSpellerSettings = m_settings;
        SetPrivateTempFolder("");
        std::system(("rm -rf " + m_dir).c_str());
    }
    // The cast is unchecked: the id must belong to a control of type T.
    template <class T> T* Control(int id) { return static_cast<T*>(m_page->FindWindow(id)); }
    void Click(int id)
    {
        wxWindow* control = m_page->FindWindow(id);
        const wxSize size = control->GetSize();
        // At most 10 pixels below the top edge: a list 200 high is clicked at 10, near its first
        // line, a control 16 high at 8.
        MovePointerTo(control, wxPoint(size.x / 2, std::min(size.y / 2, 10)));
        RunEventsFor(80);
        XDoTool("click 1");
        RunEventsFor(150);
    }
    // Replaces a field's text by real keys.
    void Type(int id, const std::string& text)
    {
        // The click gives the field the keyboard focus, without which the keys would go elsewhere.
        Click(id);
        XDoTool("key ctrl+a BackSpace");
        // An empty text only clears the field. The double quotes let a word with an apostrophe,
        // such as o'clock, reach the tool whole.
        if (!text.empty())
            XDoTool("type --delay 15 \"" + text + "\"");
        auto* edit = Control<wxTextCtrl>(id);
        // A timeout is not reported here; it shows in the expectations that follow the call.
        RunEventsUntil([&] { return WxToCodePage(edit->GetValue()) == text; }, 3000);
        RunEventsFor(50);
    }
    bool Enabled(int id) { return m_page->FindWindow(id)->IsEnabled(); }
    std::vector<std::string> Lines(int id)
    {
        std::vector<std::string> lines;
        auto* list = Control<wxListBox>(id);
        for (unsigned i = 0; i < list->GetCount(); ++i)
            lines.push_back(WxToCodePage(list->GetString(i)));
        return lines;
    }

    std::string m_dir;
    CSpellerSettings m_settings;
    CTestMessageHost m_messages;
    std::vector<std::string> shown;
    wxFrame* m_frame = nullptr;
    // A child of m_frame, destroyed along with it.
    CSpellingPage* m_page = nullptr;
};

TEST_F(SpellingPageWindow, WordsOfTheSelectedDictionaryAreAddedChangedAndRemoved)
{
    // The default dictionary is selected first; choose the other one.
    EXPECT_EQ(Lines(SpellPageId::Dictionaries),
              (std::vector<std::string>{m_dir + "a.pfw", m_dir + "b.pfw (Default)"}));
    EXPECT_EQ(Control<wxListBox>(SpellPageId::Dictionaries)->GetSelection(), 1);
    EXPECT_EQ(Lines(SpellPageId::Words), std::vector<std::string>{"betaq"});
    Control<wxListBox>(SpellPageId::Dictionaries)->SetSelection(0);
    // SetSelection sends no event of its own, so the test sends the one a user's choice would
    // cause.
    wxCommandEvent select(wxEVT_LISTBOX, SpellPageId::Dictionaries);
    select.SetInt(0);
    Control<wxListBox>(SpellPageId::Dictionaries)->GetEventHandler()->ProcessEvent(select);
    EXPECT_EQ(Lines(SpellPageId::Words), (std::vector<std::string>{"alpha", "teh\tthe"}));
    EXPECT_EQ(GetSpeller()->IgnoreReplaceSlot(), -1);

    // Two apostrophes or a space keep Add disabled; the single apostrophe of o'clock below is
    // accepted.
    Type(SpellPageId::Word, "rock'n'roll");
    EXPECT_FALSE(Enabled(SpellPageId::AddWord));
    Type(SpellPageId::Word, "two words");
    EXPECT_FALSE(Enabled(SpellPageId::AddWord));
    Type(SpellPageId::Word, "o'clock");
    ASSERT_TRUE(Enabled(SpellPageId::AddWord));
    Click(SpellPageId::AddWord);
    EXPECT_EQ(ReadFileText(m_dir + "a.pfw"), "alpha\nteh\tthe\no'clock\n");
    // The word still in the field now has an entry, so it can be removed but not added again.
    EXPECT_FALSE(Enabled(SpellPageId::AddWord));
    EXPECT_TRUE(Enabled(SpellPageId::RemoveWord));

    // A word with an entry selects it; Change only for a different replacement.
    Type(SpellPageId::Word, "teh");
    EXPECT_EQ(WxToCodePage(Control<wxListBox>(SpellPageId::Words)->GetStringSelection()), "teh\tthe");
    EXPECT_FALSE(Enabled(SpellPageId::AddWord));
    Type(SpellPageId::Replacement, "the");
    EXPECT_FALSE(Enabled(SpellPageId::ChangeWord));
    EXPECT_TRUE(Enabled(SpellPageId::RemoveWord));
    Type(SpellPageId::Replacement, "thee");
    ASSERT_TRUE(Enabled(SpellPageId::ChangeWord));
    Click(SpellPageId::ChangeWord);
    // The changed entry moves to the end of the file, behind o'clock, instead of keeping its line.
    EXPECT_EQ(ReadFileText(m_dir + "a.pfw"), "alpha\no'clock\nteh\tthee\n");

    Type(SpellPageId::Word, "alpha");
    ASSERT_TRUE(Enabled(SpellPageId::RemoveWord));
    Click(SpellPageId::RemoveWord);
    EXPECT_EQ(ReadFileText(m_dir + "a.pfw"), "o'clock\nteh\tthee\n");
    EXPECT_EQ(Lines(SpellPageId::Words), (std::vector<std::string>{"o'clock", "teh\tthee"}));
    EXPECT_TRUE(shown.empty());
}

TEST_F(SpellingPageWindow, DictionariesAreAddedUpToTheLimitAndDeletingTheDefaultClearsIt)
{
    int asked = 0;
    // Stands in for the file chooser. The count names the files new1.pfw and new2.pfw, and also
    // shows whether the page asked at all.
    m_page->chooseDictionaryFile = [&] {
        ++asked;
        return m_dir + "new" + std::to_string(asked) + ".pfw";
    };
    Click(SpellPageId::AddDictionary);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(access((m_dir + "new1.pfw").c_str(), F_OK), 0);
    EXPECT_EQ(theSpellerSettings.dictionaries, m_dir + "a.pfw\r" + m_dir + "b.pfw\r" + m_dir + "new1.pfw");
    EXPECT_EQ(Control<wxListBox>(SpellPageId::Dictionaries)->GetSelection(), 2);
    Click(SpellPageId::AddDictionary); // the fourth: the last slot stays for the ignore list
    EXPECT_EQ(asked, 2);
    Click(SpellPageId::AddDictionary);
    // Still 2: the limit is checked before a file is asked for.
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(shown, std::vector<std::string>{"You have too many dictionaries open - to add\nanother, you must first "
                                              "remove one."});

    // The default is b.pfw, the second entry.
    Control<wxListBox>(SpellPageId::Dictionaries)->SetSelection(1);
    wxCommandEvent select(wxEVT_LISTBOX, SpellPageId::Dictionaries);
    Control<wxListBox>(SpellPageId::Dictionaries)->GetEventHandler()->ProcessEvent(select);
    EXPECT_EQ(Control<wxButton>(SpellPageId::SetDefault)->GetLabel(), "Remove Default");
    Click(SpellPageId::DeleteDictionary);
    EXPECT_EQ(theSpellerSettings.defaultDictionary, "");
    EXPECT_EQ(theSpellerSettings.dictionaries, m_dir + "a.pfw\r" + m_dir + "new1.pfw\r" + m_dir + "new2.pfw");
    EXPECT_EQ(access((m_dir + "b.pfw").c_str(), F_OK), 0); // the file stays
    // Only b.pfw held this word, so the running speller has dropped the dictionary as well as the
    // settings.
    EXPECT_EQ(GetSpeller()->CheckWord("betaq"), SpellCode::NotInDictionary);

    // Entry 1 is now new1.pfw, which moved up when b.pfw left the list.
    Click(SpellPageId::SetDefault);
    EXPECT_EQ(theSpellerSettings.defaultDictionary, m_dir + "new1.pfw");
    EXPECT_EQ(Lines(SpellPageId::Dictionaries)[1], m_dir + "new1.pfw (Default)");

    Click(SpellPageId::WarnWhenTyping);
    // The click changes only the box; the setting follows at TransferDataFromWindow, whereas the
    // dictionary changes above reached the settings at once.
    EXPECT_FALSE(theSpellerSettings.warnMisspelledWords);
    m_page->TransferDataFromWindow();
    EXPECT_TRUE(theSpellerSettings.warnMisspelledWords);
}

} // namespace

namespace {

TEST_F(SpellingPageWindow, ALanguageThatCannotStartLeavesThePreviousOneRunning)
{
    // The test needs a language whose start fails, so it stops here where lexicon 3 is present.
    ASSERT_FALSE(LexiconExists(3)) << "a French lexicon is installed";
    std::vector<std::string> told;
    EXPECT_FALSE(SwitchSpellLanguage(*GetSpeller(), 3, [&](const std::string& text) { told.push_back(text); }));
    ASSERT_EQ(told.size(), 1u);
    // rfind from position 0 answers 0 only if the message begins with this text; the rest of it is
    // left open.
    EXPECT_EQ(told[0].rfind("The spell-checker language you chose\n", 0), 0u);
    EXPECT_EQ(GetSpeller()->GetLanguage(), 1);
    EXPECT_EQ(theSpellerSettings.language, 1);
    // One wrong and one right spelling together: a speller that rejected or accepted everything
    // would fail one of the two.
    EXPECT_EQ(GetSpeller()->CheckWord("recieve"), SpellCode::NotInDictionary);
    EXPECT_EQ(GetSpeller()->CheckWord("receive"), SpellCode::Ok);
}

} // namespace
