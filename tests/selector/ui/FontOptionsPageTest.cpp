// The "Font" page of the Options dialog: its buttons clicked with real X input open the font
// dialog (a test's chooser here) on the program's fonts, which change at once.

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/settings.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "app/AppSettings.h"
#include "app/ui/ItemWindowHost.h"
#include "app/ui/OptionsDlg.h"
#include "document/DocData.h"
#include "foundation/FontUtil.h"
#include "foundation/ui/FontDialog.h"
#include "foundation/ui/FontFamilies.h"
#include "platform/ui/WxColour.h"
#include "selector/SelectorHost.h"
#include "selector/ui/FontOptionsPage.h"
#include "support/ScratchDataFolder.h"
#include "support/TestMessageHost.h"
#include "support/WxTestLoop.h"
#include "views/ui/DocDialogs.h"
#include "views/ui/DocView.h"
#include "views/ui/ElemView.h"
#include "views/ui/ItemViewTestSupport.h"

namespace {

constexpr int kFontPage = 27;
const std::string kRasterQuestion = "Non True-Type fonts may not be printed as seen on your screen. Proceed anyway?";

// Always built for 96 dots per inch, so the test's own fonts do not depend on the screen.
LOGFONT Font(const char* face, int points)
{
    LOGFONT font;
    MakeLogFont(font, face, points, 96);
    return font;
}
// The face name may fill its array without a closing zero, so the length is bounded by
// LF_FACESIZE.
std::string FaceOf(const LOGFONT& font) { return std::string(font.lfFaceName, strnlen(font.lfFaceName, LF_FACESIZE)); }

// What the font dialog was opened on, and what it answers.
struct CChooserCall {
    std::string face;
    COLORREF color;
    unsigned flags;
};

// The fixture is itself the font chooser: SetUp installs it, the page calls its ChooseFont, and no
// real font dialog opens.
class FontOptionsPageTest : public ::testing::Test, public ISelectorFontChooser
{
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
        ASSERT_TRUE(m_scratch.Create("kvfontpage"));
        // The program's settings and the document's default fonts are both copied before anything
        // is changed, and TearDown writes them back.
        m_settings = theAppSettings;
        m_fonts = DocumentDefaultFonts();
        // Notes, fields and captions get different colours, so the colour a call recorded tells
        // which of these fonts the dialog was opened on.
        DocumentDefaultFonts() = {Font("Liberation Sans", 10), RGB(0, 0, 0), Font("Liberation Sans", 8), RGB(1, 2, 3)};
        theAppSettings.windowCaptionsFont = Font("Liberation Sans", 8);
        theAppSettings.windowCaptionsColor = RGB(4, 5, 6);
        theAppSettings.appFont = Font("Liberation Sans", 9);
        theAppSettings.mapperFont = Font("Liberation Sans", 7);
        FoundationHost().fonts.Install(&m_installedFonts);
        RegisterFontOptionsPage();
        SelectorHost().fontChooser.Install(this);
        // Takes the place of the message box: the question is recorded and answered at once with
        // questionAnswer, so nothing waits for a user.
        messages.showMessage = [this](const std::string& text, unsigned) {
            questions.push_back(text);
            return questionAnswer;
        };
    }
    void TearDown() override
    {
        // The installed pointer is this fixture, so it has to be withdrawn before the fixture is
        // destroyed.
        SelectorHost().fontChooser.Uninstall();
        FoundationHost().fonts.Uninstall();
        RegisterOptionsPage(kFontPage, {});
        theAppSettings = m_settings;
        DocumentDefaultFonts() = m_fonts;
        // The caption font and colour are held by the class and not by a view, so without this
        // reset they would carry over into later tests.
        CElementView::SetCaptionFont(wxNullFont);
        CElementView::SetAutomaticCaptionColor(CLR_INVALID);
        m_scratch.Remove();
    }

    // Opens the dialog at the page, clicks the buttons with real input and ends it with Cancel.
    void ClickButtons(const std::vector<int>& buttons)
    {
        CGlobalOptionsDialog dialog(nullptr, kFontPage);
        ASSERT_NE(dialog.GetPage(kFontPage), nullptr);
        std::vector<int> clicks = buttons;
        // Cancel is clicked last in every run, which ends ShowModal and shows that the fonts are
        // stored without OK.
        clicks.push_back(IDC_DIALOG_CANCEL);
        std::thread input;
        // Queued before ShowModal but run only by its event loop, so the input thread starts when
        // the dialog is already up.
        dialog.CallAfter([&] {
            input = std::thread([&] {
                for (int id : clicks) {
                    WaitForUiQuiet();
                    // Windows may be used only on the window thread. The input thread therefore
                    // posts the lookup there and waits on the future for the button's place on the
                    // screen.
                    std::promise<std::string> place;
                    std::future<std::string> ready = place.get_future();
                    dialog.CallAfter([&] {
                        wxWindow* control = dialog.FindWindow(id);
                        // The centre is taken in the button's own coordinates and then converted:
                        // a client area of 80 by 24 gives (40, 12) before ClientToScreen.
                        const wxPoint centre = control->ClientToScreen(
                            wxPoint(control->GetClientSize().x / 2, control->GetClientSize().y / 2));
                        place.set_value(std::to_string(centre.x) + " " + std::to_string(centre.y));
                    });
                    // The wait is limited, so a window thread that does not answer cannot hold
                    // this thread for good.
                    if (ready.wait_for(std::chrono::seconds(5)) != std::future_status::ready)
                        return;
                    XDoTool("mousemove " + ready.get() + " click 1");
                    // KV_SHOT names a file for a picture of the screen after the first click.
                    if (const char* shot = std::getenv("KV_SHOT"); shot && id == clicks.front())
                        std::system(("xwd -root -silent > " + std::string(shot)).c_str());
                }
            });
        });
        // Blocks here while its event loop handles both the clicks and the lookups posted by the
        // input thread.
        EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
        // The thread exists only if the queued call ran, and joining a thread that was never
        // started would throw.
        if (input.joinable())
            input.join();
    }

    // The page's font dialog records the call and answers the test's choice.
    bool ChooseFont(LOGFONT& font, COLORREF& color, unsigned flags, wxWindow*) override
    {
        // Recorded before the answer is written, while font and colour still hold what the page
        // passed in. Cancelled calls are recorded too.
        calls.push_back({FaceOf(font), color, flags});
        if (!answerOk)
            return false;
        // Both values are references to the page's own, so they are overwritten only on OK. The
        // early return above leaves them as they were.
        font = answer;
        color = answerColor;
        return true;
    }

    std::vector<CChooserCall> calls;
    bool answerOk = true;
    // A different face from the Liberation Sans that SetUp stores everywhere, so a font that was
    // not replaced is noticed.
    LOGFONT answer = Font("Liberation Serif", 12);
    COLORREF answerColor = RGB(200, 0, 0);
    std::vector<std::string> questions;
    int questionAnswer = Msg::IdOk;
    CTestMessageHost messages;
    CScratchDataFolder m_scratch;

private:
    CAppSettings m_settings;
    CDocDefaultFonts m_fonts;
    CFontconfigFonts m_installedFonts;
};

TEST_F(FontOptionsPageTest, EachButtonStoresItsFontAtOnceAndCancellingTheSheetKeepsThem)
{
    using namespace FontPageId;
    // All five clicks happen in one dialog, and the recorded calls are in this order, which the
    // expected table below follows.
    ClickButtons({Notes, Fields, Captions, Selector, Mapper});
    // The mapper has no colour set up by this fixture, and its dialog is expected to open on the
    // desktop's window text colour.
    const COLORREF windowText = FromWxColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    // Has to stop the test on another count, because the loop below uses the same index for the
    // expected table of five.
    ASSERT_EQ(calls.size(), 5u);
    const CChooserCall expected[] = {{"Liberation Sans", RGB(0, 0, 0), CF_EFFECTS},
                                     {"Liberation Sans", RGB(1, 2, 3), CF_EFFECTS},
                                     {"Liberation Sans", RGB(4, 5, 6), CF_EFFECTS},
                                     {"Liberation Sans", 0, 0},
                                     {"Liberation Sans", windowText, CF_EFFECTS}};
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].face, expected[i].face) << i;
        EXPECT_EQ(calls[i].flags, expected[i].flags) << i;
        // The selector's call, index 3, comes without CF_EFFECTS, so no colour is offered and its
        // value does not matter.
        if (i != 3) {
            EXPECT_EQ(calls[i].color, expected[i].color) << i;
        }
    }
    const CDocDefaultFonts& fonts = DocumentDefaultFonts();
    // Five buttons change seven fonts, because the notes' and the fields' fonts are each kept both
    // in the document defaults and in the program's settings.
    for (const LOGFONT* font : std::initializer_list<const LOGFONT*>{&fonts.note, &fonts.form, &theAppSettings.defaultLogFont, &theAppSettings.formsLogFont,
                                &theAppSettings.windowCaptionsFont, &theAppSettings.appFont, &theAppSettings.mapperFont})
        EXPECT_TRUE(SameLogFont(*font, answer)) << FaceOf(*font);
    EXPECT_EQ(fonts.noteColor, answerColor);
    EXPECT_EQ(fonts.formColor, answerColor);
    EXPECT_EQ(theAppSettings.defaultFontColor, answerColor);
    EXPECT_EQ(theAppSettings.formsFontColor, answerColor);
    EXPECT_EQ(theAppSettings.windowCaptionsColor, answerColor);
    EXPECT_TRUE(questions.empty()) << "a TrueType face asks nothing";

    // The selector takes the chosen font when it is made; the built-in default stands for the
    // desktop's font.
    EXPECT_EQ(SelectorFontFromSettings().GetFaceName(), "Liberation Serif");
    // The default is recognised by comparing fonts, so it is built for the real screen resolution
    // and not with Font, which assumes 96.
    MakeLogFont(theAppSettings.appFont, "Arial", 9, GetScreenPixelsPerInch());
    EXPECT_EQ(SelectorFontFromSettings(), wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));

    // Item captions took the captions' font and colour at once; their built-in defaults stand for
    // the desktop's font and the automatic colour.
    EXPECT_EQ(CElementView::GetCaptionFont(false).GetFaceName(), "Liberation Serif");
    EXPECT_EQ(CElementView::GetAutomaticCaptionColor(), answerColor);
    MakeLogFont(theAppSettings.windowCaptionsFont, "Arial", 8, GetScreenPixelsPerInch());
    theAppSettings.windowCaptionsColor = 0;
    // The two settings above were written directly and not through the page, so they have to be
    // applied by hand. The selector check needed no such call, as SelectorFontFromSettings reads
    // the settings each time.
    ApplyWindowCaptionSettings();
    EXPECT_EQ(CElementView::GetCaptionFont(false), wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    EXPECT_EQ(CElementView::GetAutomaticCaptionColor(), CLR_INVALID);
}

// A captions' font chosen on the page lays out the item windows that are open: the caption band
// follows the font at once.
TEST_F(FontOptionsPageTest, ACaptionsFontChosenOnThePageGivesOpenItemWindowsItsCaptionBand)
{
    // The model and the view hosts are set up before any element or view of this test is made.
    RegisterDocumentModel();
    InstallItemViewHosts();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "kv-font-captions", wxPoint(0, 0), wxSize(600, 400));
    auto* workspace = new wxWindow(frame, wxID_ANY);
    frame->Show();
    RunEventsFor(200);
    // Set before the views are created further down, since it names the window they are placed in.
    CElementView::SetWorkspaceWindow(workspace);
    RootHost host;
    auto* root = new CCollectionData;
    host.root = root;
    ElementsHost().application.Install(&host);
    auto* note = new CDocData;
    note->SetLayoutFlagsRaw(0);
    note->SetCaption("Captioned");
    note->SetCaptionPosition(1);
    note->SetRectRaw(RECT{4, 2, 40, 10});
    // AppendChild answers 0 on success. The note has to be in the root before its view is made.
    ASSERT_EQ(root->AppendChild(note), 0);
    ASSERT_NE(root->CreateView(), nullptr);
    ASSERT_NE(note->CreateView(), nullptr);
    RunEventsFor(200);
    // Measured before the page is used, as the height to compare with after the font has changed.
    const int desktopBand = note->GetCaptionBand();

    // Far larger than a usual caption font, so the growth of more than 8 pixels checked below
    // cannot come from rounding.
    answer = Font("DejaVu Sans", 24);
    ClickButtons({FontPageId::Captions});
    RunEventsFor(200);
    const int band = note->GetCaptionBand();
    EXPECT_GT(band, desktopBand + 8);
    // The band is two caption units high, and the unit has to come from the new font as well.
    EXPECT_EQ(band, 2 * CElementView::GetCaptionUnit());
    CElementView* view = ViewOf(note);
    const CRect display = note->GetDisplayRect();
    // The open window must have been resized to the new display rectangle, not merely given a
    // larger band inside its old size.
    EXPECT_EQ(view->GetSize(), wxSize(display.Width(), display.Height()));
    // The text starts below the band, with an inset of 2 pixels on the left and top: a band of 40
    // puts it at (2, 42).
    EXPECT_EQ(static_cast<CDocElementView*>(view)->GetDocView()->GetPosition(), wxPoint(2, 2 + band));

    // The elements are deleted while the frame still exists. Then the workspace pointer is
    // cleared, and only after that does the frame with the workspace go.
    delete root;
    CElementView::SetWorkspaceWindow(nullptr);
    frame->Destroy();
    // Lets the delayed destruction of the frame take place before the hosts are withdrawn.
    RunEventsFor(50);
    ElementsHost().views.Uninstall();
    ElementsHost().application.Uninstall();
}

// A face that is not TrueType is asked about; Cancel keeps the notes' font and colour as they
// were, OK takes both.
TEST_F(FontOptionsPageTest, ANotesFaceThatIsNotTrueTypeIsKeptOnlyWhenTheQuestionIsAnsweredOk)
{
    answer = Font("Korvane Raster Face", 11);
    // The test depends on this: a face that counted as TrueType would raise no question.
    ASSERT_FALSE(IsTrueTypeFamily("Korvane Raster Face"));
    // A copy and not a reference, so it still holds the old fonts after the clicks.
    const CDocDefaultFonts before = DocumentDefaultFonts();
    questionAnswer = Msg::IdCancel;
    ClickButtons({FontPageId::Notes});
    EXPECT_EQ(questions, std::vector<std::string>{kRasterQuestion});
    // The chooser had already answered OK with the new font, so only the cancelled question can
    // have kept the old one.
    EXPECT_TRUE(SameLogFont(DocumentDefaultFonts().note, before.note));
    EXPECT_EQ(DocumentDefaultFonts().noteColor, before.noteColor);

    questionAnswer = Msg::IdOk;
    ClickButtons({FontPageId::Notes});
    // The list is not cleared between the two runs, so 2 means that the second click asked once
    // more.
    EXPECT_EQ(questions.size(), 2u);
    EXPECT_EQ(FaceOf(DocumentDefaultFonts().note), "Korvane Raster Face");
    EXPECT_EQ(DocumentDefaultFonts().noteColor, answerColor);
}

// A cancelled font dialog changes nothing; only the fields button has logged its line before.
TEST_F(FontOptionsPageTest, ACancelledFontDialogChangesNothingAndTheFieldsButtonLogsFirst)
{
    answerOk = false;
    // This copy differs from m_settings, which was taken before SetUp put in the test's own fonts.
    const CAppSettings before = theAppSettings;
    const CDocDefaultFonts fonts = DocumentDefaultFonts();
    using namespace FontPageId;
    ClickButtons({Notes, Fields, Captions, Selector, Mapper});
    // Each button still opened its dialog, so the unchanged fonts below are due to the cancelled
    // answer and not to missed clicks.
    EXPECT_EQ(calls.size(), 5u);
    EXPECT_TRUE(SameLogFont(DocumentDefaultFonts().note, fonts.note));
    EXPECT_TRUE(SameLogFont(DocumentDefaultFonts().form, fonts.form));
    EXPECT_TRUE(SameLogFont(theAppSettings.windowCaptionsFont, before.windowCaptionsFont));
    EXPECT_TRUE(SameLogFont(theAppSettings.appFont, before.appFont));
    EXPECT_TRUE(SameLogFont(theAppSettings.mapperFont, before.mapperFont));
    EXPECT_NE(m_scratch.LogText().find("Options - Fonts - Fields, Shortcuts"), std::string::npos);
}

} // namespace
