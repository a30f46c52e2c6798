#include "dialogs/ui/NewContextDlg.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/textctrl.h>

#include <string>
#include <thread>

#include "datafiles/FileData.h"
#include "support/TestMessageHost.h"
#include "support/WxTestLoop.h"

namespace {

using ID = CElementData::CContextID;

std::string Centre(wxWindow* child)
{
    const wxRect r = child->GetRect();
    return std::to_string(r.x + r.width / 2) + " " + std::to_string(r.y + r.height / 2);
}

class NewContextDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto* ids = new CElementData::CContextIDs;
        for (const char* name : {"Home", "Work"}) {
            auto* context = new ID;
            context->name = name;
            ids->Add(context);
        }
        file.SetFileContextIDs(ids);
    }
    // Runs the dialog while the script types and clicks (W: the dialog's window).
    int Run(CNewContextDlg& dialog, const std::string& script)
    {
        std::thread input([&] {
            const std::string full = "W=$(xdotool search --sync --onlyvisible --name '^" +
                                     dialog.GetTitle().ToStdString() + "$' | head -1); sleep 1; " + script;
            std::system(("{ " + full + "; } >/dev/null 2>&1").c_str());
        });
        const int result = dialog.ShowModal();
        input.join();
        return result;
    }

    CFileData file;
    CTestMessageHost messages;
};

TEST_F(NewContextDlgTest, ANewNameMustBeFreeAndTheOptionsGoIntoTheFlags)
{
    std::vector<std::string> refusals;
    messages.showMessage = [&](const std::string& text, unsigned) {
        refusals.push_back(text);
        return Msg::IdOk;
    };
    ID context;
    CNewContextDlg dialog(nullptr, context, true, &file);
    EXPECT_FALSE(dialog.FindWindow(CNewContextDlg::IDC_OK)->IsEnabled()) << "no name yet";
    const std::string name = Centre(dialog.FindWindow(CNewContextDlg::IDC_NAME));
    const std::string ok = Centre(dialog.FindWindow(CNewContextDlg::IDC_OK));
    const std::string manually = Centre(dialog.FindWindow(CNewContextDlg::IDC_STORE_MANUALLY));
    const std::string noFiles = Centre(dialog.FindWindow(CNewContextDlg::IDC_NO_FILES));
    const int result =
        Run(dialog, "xdotool mousemove --window $W " + name + " click 1 type --delay 40 Home; sleep 0.3; "
                    "xdotool mousemove --window $W " + ok + " click 1; sleep 0.5; "
                    "xdotool mousemove --window $W " + name + " click 1 key ctrl+a type --delay 40 Trip; "
                    "xdotool mousemove --window $W " + manually + " click 1 sleep 0.2 mousemove --window $W " +
                    noFiles + " click 1 sleep 0.2 mousemove --window $W " + ok + " click 1");
    ASSERT_EQ(result, CNewContextDlg::IDC_OK);
    EXPECT_EQ(refusals, std::vector<std::string>{"Context already exists.\nPlease specify a different name."});
    EXPECT_EQ(context.name, "Trip");
    EXPECT_EQ(context.flags, ID::NotCapturedAutomatically | ID::Kept);
}

TEST_F(NewContextDlgTest, PropertiesKeepTheirOwnNameAndChangeNothingOnCancel)
{
    ID& home = *file.GetContext(0);
    home.flags = ID::NotCapturedAutomatically | ID::FilterMode;
    {
        CNewContextDlg dialog(nullptr, home, false, &file);
        EXPECT_EQ(dialog.GetTitle(), "Context Properties");
        const std::string automatically = Centre(dialog.FindWindow(CNewContextDlg::IDC_STORE_AUTOMATICALLY));
        const std::string ok = Centre(dialog.FindWindow(CNewContextDlg::IDC_OK));
        ASSERT_EQ(Run(dialog, "xdotool mousemove --window $W " + automatically + " click 1 sleep 0.2 "
                              "mousemove --window $W " + ok + " click 1"),
                  CNewContextDlg::IDC_OK);
    }
    EXPECT_EQ(home.name, "Home") << "its own name is no duplicate";
    EXPECT_EQ(home.flags, ID::FilterMode) << "stored automatically now; the filter bit kept";
    {
        CNewContextDlg dialog(nullptr, home, false, &file);
        const std::string name = Centre(dialog.FindWindow(CNewContextDlg::IDC_NAME));
        const std::string cancel = Centre(dialog.FindWindow(wxID_CANCEL));
        EXPECT_EQ(Run(dialog, "xdotool mousemove --window $W " + name + " click 1 key ctrl+a type --delay 40 Else; "
                              "xdotool mousemove --window $W " + cancel + " click 1"),
                  wxID_CANCEL);
    }
    EXPECT_EQ(home.name, "Home");
}

// The box's mnemonic ticks it: OK's stock mnemonic would have shared "O" with "Do not &open".
TEST_F(NewContextDlgTest, AltOTicksTheFilesBox)
{
    ID context;
    CNewContextDlg dialog(nullptr, context, true, &file);
    const std::string name = Centre(dialog.FindWindow(CNewContextDlg::IDC_NAME));
    ASSERT_EQ(Run(dialog, "xdotool mousemove --window $W " + name + " click 1 type --delay 40 Trip; sleep 0.3; "
                          "xdotool key alt+o sleep 0.3 key Return; sleep 1; "
                          "xdotool search --onlyvisible --name '^New Context$' windowfocus %1 key Escape"),
              CNewContextDlg::IDC_OK);
    EXPECT_EQ(context.flags & ID::Kept, ID::Kept);
}

} // namespace
