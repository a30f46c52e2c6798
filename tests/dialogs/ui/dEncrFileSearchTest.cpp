/*
 * Drives the password prompt for an encrypted file through a table of cases, one for each form and
 * button tried. The show hook inspects the controls, enters a password and presses the case's
 * button; Ask then returns an answer that is compared with the expected one.
 */
#include "dialogs/ui/dEncrFileSearch.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/textctrl.h>

#include <string>

#include "support/WxTestLoop.h"

namespace {

struct AnswerCase {
    const char* name;
    bool duringSearch;
    int button;
    int answer;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
// of the struct's raw bytes.
void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class EncrFileSearchTest : public testing::TestWithParam<AnswerCase>
{
protected:
    // The hook is static and its lambda refers to locals of the test body, so it must not outlast
    // the case that set it.
    void TearDown() override { CdString::SetShowHook(nullptr); }
};

TEST_P(EncrFileSearchTest, EachFormAnswersWithItsButtons)
{
    const AnswerCase& c = GetParam();
    bool masked = false, hasHelp = false, hasSkip = false;
    std::string caption;
    // Must be set before Ask; it only records what it sees, and the checks follow once Ask has
    // returned.
    CdString::SetShowHook([&](CdString& input) {
        auto* edit = dynamic_cast<wxTextCtrl*>(input.FindWindow(CdString::IDC_EDIT1));
        masked = edit && edit->HasFlag(wxTE_PASSWORD);
        hasHelp = input.FindWindow(CdString::IDC_HELP) != nullptr;
        hasSkip = input.FindWindow(CdEncrFileSearch::IDC_SKIP) != nullptr;
        caption = input.GetTitle().utf8_string();
        input.EnterValue("secret");
        input.PressButton(c.button);
    });
    CdEncrFileSearch dialog("/data/Secret.kvb\nThis file is encrypted. Please enter its password:", c.duringSearch,
                            nullptr);
    EXPECT_EQ(dialog.Ask(), c.answer);
    EXPECT_TRUE(masked);
    EXPECT_EQ(caption, "Korvane");
    // Help and Skip exclude each other: the opening form has Help alone, the search form Skip
    // alone.
    EXPECT_EQ(hasHelp, !c.duringSearch);
    EXPECT_EQ(hasSkip, c.duringSearch);
    if (c.answer == CdString::IDC_OK) {
        EXPECT_EQ(dialog.GetString(), "secret");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, EncrFileSearchTest,
    testing::Values(AnswerCase{"OpeningOk", false, CdString::IDC_OK, CdString::IDC_OK},
                    AnswerCase{"OpeningCancel", false, CdString::IDC_CANCEL, CdString::IDC_CANCEL},
                    AnswerCase{"SearchOk", true, CdString::IDC_OK, CdString::IDC_OK},
                    AnswerCase{"SearchSkip", true, CdEncrFileSearch::IDC_SKIP, CdEncrFileSearch::IDC_SKIP},
                    AnswerCase{"SearchSkipAll", true, CdEncrFileSearch::IDC_SKIP_ALL, CdEncrFileSearch::IDC_SKIP_ALL},
                    AnswerCase{"SearchCancel", true, CdString::IDC_CANCEL, CdString::IDC_CANCEL}),
    [](const testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

} // namespace
