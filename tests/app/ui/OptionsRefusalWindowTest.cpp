// OK of the Options dialog keeps all or nothing over the pages of every part: a marker typed on
// the Misc page, then a value another part's page refuses, and OK stores neither; the dialog
// stays on the refusing page with the focus on the refused field.
#include <gtest/gtest.h>

#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/AppSettings.h"
#include "app/OptionsPages.h"
#include "app/ui/EditorOptionsPages.h"
#include "app/ui/OptionsDlg.h"
#include "app/ui/OutlineOptionsPage.h"
#include "deliveries_news/ui/NewsOptionsPages.h"
#include "email/ui/EMailOptionsPages.h"
#include "email/ui/EMailOptionsPagesParts.h"
#include "images/ui/ImagesOptionsPage.h"
#include "support/DialogSteps.h"
#include "support/ScratchDataFolder.h"
#include "support/TestMessageHost.h"
#include "support/WxTestLoop.h"
#include "views/ui/DocDialogs.h"

namespace {

// Plays real input steps on the Options dialog and checks what reaches theAppSettings and the
// settings file. Both tests type a marker on the Misc page, switch to another page, retype a field
// there and click OK, all as one list of steps that RunDialogSteps works through while the dialog
// is open. In the refusal test the message caught by m_messages is the sign that OK was turned
// down; a last step then reads page and focus and leaves by Cancel. Settings, settings file state
// and page registrations are global, so the fixture sets them up afresh for each test.
constexpr int kMarkerField = 506;

// The first text field of the page placed after the control with that label.
wxWindow* TextAfter(wxWindow* page, const wxString& label)
{
    // Only direct children are searched, in the order of the child list. The flag is read before
    // it is updated, so a text field that itself carries the label is not its own answer; with no
    // label or no text field after it the result is null.
    bool seen = false;
    for (wxWindow* child : page->GetChildren()) {
        if (seen && dynamic_cast<wxTextCtrl*>(child))
            return child;
        seen = seen || child->GetLabel() == label;
    }
    return nullptr;
}

// One row of the refusal table. The field is a function and not a pointer because each row makes
// its own dialog, so the controls do not exist yet when the table is built.
struct CRefusal {
    const char* name;
    int page;
    std::function<wxWindow*(wxWindow* page)> field;
    const char* typed;
    // With 0 no click step is added.
    int switchOn = 0; // a check box clicked first, which enables the field
    std::function<void()> prepare = nullptr; // settings under which the field is offered
};

wxWindow* ById(wxWindow* page, int id) { return page->FindWindow(id); }

class OptionsRefusalTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
        ASSERT_TRUE(m_scratch.Create("kvrefusal"));
        theAppSettings = CAppSettings{};
        m_fileState = GetSettingsFileState();
        // The state is global. It is kept in m_fileState first, so that TearDown can put it back,
        // and then replaced by a fresh one for the scratch folder.
        GetSettingsFileState() = CSettingsFileState{};
        m_env = DefaultSettingsEnvironment();
        // The closing slash is needed: WrittenSettings appends the file name directly to this
        // folder.
        m_env.dataFolder = m_scratch.Path() + "/";
        // Emptying all the page slots first leaves in the dialog just the pages registered below,
        // whatever an earlier test had registered.
        for (int page = 0; page < kOptionsPageCount; ++page)
            RegisterOptionsPage(page, {});
        RegisterApplicationOptionsPages();
        RegisterSavingOptionsPages();
        RegisterEditorOptionsPages();
        RegisterOutlineOptionsPage();
        RegisterImagesOptionsPage();
        RegisterEMailOptionsPages();
        RegisterEMailFormatPages();
        RegisterNewsOptionsPages();
        // Answers each message with OK and keeps its text. The refusal steps wait for this list to
        // fill, so it is both the signal to go on and the count checked at the end.
        m_messages.showMessage = [this](const std::string& text, unsigned) {
            shown.push_back(text);
            return Msg::IdOk;
        };
    }
    void TearDown() override
    {
        for (int page = 0; page < kOptionsPageCount; ++page)
            RegisterOptionsPage(page, {});
        GetSettingsFileState() = m_fileState;
        m_scratch.Remove();
    }
    // The settings file as this run would write it now.
    std::string WrittenSettings()
    {
        // EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a value.
        // If the file cannot be opened the result is an empty string, which the caller has to rule
        // out.
        EXPECT_TRUE(SaveIniSettings(theAppSettings, &m_env));
        std::ifstream in(m_env.dataFolder + "KV.INI", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Steps that click into a field of the page shown, replace its text and wait until it shows.
    static std::vector<DialogStep> Retype(std::function<wxWindow*()> field, const std::string& text)
    {
        // Each step waits for its condition before it sends anything: the click for a field that
        // is shown and enabled, ctrl+a for the focus, the last one for the complete text. That
        // last step has an empty command and only waits, so the next input cannot overtake the
        // typing. The field is asked for anew in each step. The text goes between single quotes in
        // the command, so it must not contain one.
        return {DialogStep([field] { return field() && field()->IsShownOnScreen() && field()->IsEnabled(); },
                           [field] { return ClickCentreOf(field()); }),
                DialogStep([field] { return wxWindow::FindFocus() == field(); }, std::string("key ctrl+a")),
                DialogStep("type --delay 40 '" + text + "'"),
                DialogStep([text] { return FocusedTextValue() == text; }, std::string())};
    }

    CScratchDataFolder m_scratch;
    CSettingsEnvironment m_env;
    CSettingsFileState m_fileState;
    CTestMessageHost m_messages;
    std::vector<std::string> shown;
};

TEST_F(OptionsRefusalTest, ARefusalOnAnyPartsPageStoresNoPage)
{
    // Each value is one its page has to refuse, either out of range, such as 70000 headers or 0
    // minutes, or no number at all, such as "wide" or "x". The receiving row finds its field by
    // the label before it, the others by id.
    const CRefusal cases[] = {
        {"images: compression out of range", 55, [](wxWindow* p) { return ById(p, 1244); }, "5"},
        {"images: thumbnail no number", 55, [](wxWindow* p) { return ById(p, 1245); }, "wide"},
        {"local mail: no minutes", 46, [](wxWindow* p) { return ById(p, 529); }, "0", 531},
        {"receiving: size no integer", 31, [](wxWindow* p) { return TextAfter(p, "For e-mails exceeding"); }, "big", 0,
         [] {
             theAppSettings.showHeaderBeforeDownloading = 1;
             theAppSettings.showHeaderForBigMessages = 1;
         }},
        {"news receiving: too many headers", 43, [](wxWindow* p) { return ById(p, 1303); }, "70000"},
        {"editor: tab width", 10, [](wxWindow* p) { return ById(p, EditorPageId::TabWidth); }, "x"},
        {"outline: page break level", 4, [](wxWindow* p) { return ById(p, OutlinePageId::PageBreak); }, "x",
         OutlinePageId::PointSize},
    };
    for (const CRefusal& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh settings for each row, so that what one row prepares does not carry over to the
        // next.
        theAppSettings = CAppSettings{};
        if (c.prepare)
            c.prepare();
        // Taken after prepare, so the row's own settings belong to the state that must survive.
        // Taken earlier, the receiving row would differ at the end by the two switches it sets
        // itself.
        const std::string before = WrittenSettings();
        // Two empty texts would compare as equal at the end and prove nothing.
        ASSERT_FALSE(before.empty());
        // A message left from the row before would let the step after OK run too early and would
        // spoil the count of one.
        shown.clear();
        CGlobalOptionsDialog dialog(nullptr, OPTIONS_PAGE_MISC);
        ASSERT_NE(dialog.GetPage(c.page), nullptr);
        wxWindow* page = dialog.GetPage(c.page);
        ASSERT_NE(c.field(page), nullptr) << "the page's field";
        std::vector<DialogStep> steps = Retype([&] { return dialog.FindWindow(kMarkerField); }, "#");
        // The page is switched by a call, so the step returns an empty command. It runs after the
        // marker is typed, which leaves the Misc page with a pending change when OK is clicked.
        steps.push_back(DialogStep([&] {
            dialog.SelectPage(c.page);
            return std::string();
        }));
        if (c.switchOn)
            steps.push_back(DialogStep([&] { return page->IsShownOnScreen(); },
                                       [&] { return ClickCentreOf(page->FindWindow(c.switchOn)); }));
        for (DialogStep& step : Retype([&] { return c.field(page); }, c.typed))
            steps.push_back(std::move(step));
        steps.push_back(DialogStep([&] { return ClickCentreOf(dialog.FindWindow(IDC_DIALOG_OK)); }));
        // -1 is no page, so if the step below does not run the comparison with c.page fails.
        int pageAfterOk = -1;
        wxWindow* focusAfterOk = nullptr;
        // Page and focus are read inside the step, while the dialog is still open; once it has
        // closed neither would tell where the refusal left the user. Cancel then ends the dialog,
        // hence the wxID_CANCEL expected below.
        steps.push_back(DialogStep([&] { return !shown.empty(); },
                                   [&] {
                                       pageAfterOk = dialog.GetCurrentPage();
                                       focusAfterOk = wxWindow::FindFocus();
                                       return ClickCentreOf(dialog.FindWindow(IDC_DIALOG_CANCEL));
                                   }));
        EXPECT_EQ(RunDialogSteps(dialog, std::move(steps)), wxID_CANCEL);
        EXPECT_EQ(shown.size(), 1u) << ::testing::PrintToString(shown);
        EXPECT_EQ(pageAfterOk, c.page) << "the dialog stays on the refusing page";
        EXPECT_EQ(focusAfterOk, c.field(page)) << "with the focus on the refused field";
        // '*' is the marker of fresh settings. A '#' here would mean that the Misc page was stored
        // before the other page refused.
        EXPECT_EQ(theAppSettings.ticklerMarker, '*') << "the Misc page stored nothing";
        // Comparing the whole file text also catches a setting stored by some page other than
        // Misc.
        EXPECT_EQ(WrittenSettings(), before) << "no page stored anything";
    }
}

// The same steps with a value every page takes: OK closes and the Misc page's marker is stored.
TEST_F(OptionsRefusalTest, WithoutARefusalEveryVisitedPageStores)
{
    // The counterpart of the refusal test: it shows that the typed input does reach both pages, so
    // the unchanged settings there come from the refusal and not from steps that missed their
    // fields.
    CGlobalOptionsDialog dialog(nullptr, OPTIONS_PAGE_MISC);
    wxWindow* page = dialog.GetPage(55);
    ASSERT_NE(page, nullptr);
    std::vector<DialogStep> steps = Retype([&] { return dialog.FindWindow(kMarkerField); }, "#");
    steps.push_back(DialogStep([&] {
        dialog.SelectPage(55);
        return std::string();
    }));
    // The typed 55 is a compression value and has nothing to do with the page number 55.
    for (DialogStep& step : Retype([&] { return page->FindWindow(1244); }, "55"))
        steps.push_back(std::move(step));
    steps.push_back(DialogStep([&] { return ClickCentreOf(dialog.FindWindow(IDC_DIALOG_OK)); }));
    EXPECT_EQ(RunDialogSteps(dialog, std::move(steps)), wxID_OK);
    EXPECT_TRUE(shown.empty()) << ::testing::PrintToString(shown);
    EXPECT_EQ(theAppSettings.ticklerMarker, '#');
    EXPECT_EQ(theAppSettings.imageCompression, 55);
}

} // namespace
