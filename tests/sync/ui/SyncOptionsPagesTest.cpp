// The handheld synchronisation page of the Options dialog, driven by real clicks.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/frame.h>

#include <string>
#include <vector>

#include "app/AppSettings.h"
#include "sync/ConduitCommands.h"
#include "sync/ui/SyncOptionsPages.h"
#include "support/ClippedControls.h"
#include "topics/TopicFixture.h"
// Last: it brings X11's macros.
#include "app/ui/OptionsDialogRun.h"

namespace {

class SyncOptionsPagesTest : public TopicTest
{
protected:
    void SetUp() override
    {
        TopicTest::SetUp();
        m_anchor = new wxFrame(nullptr, wxID_ANY, "anchor");
    }
    void TearDown() override
    {
        m_anchor->Destroy();
        TopicTest::TearDown();
    }

    wxFrame* m_anchor = nullptr;
};

// The handheld page: its four boxes show the settings when the dialog opens; clicked, Cancel
// leaves the settings as they were and OK stores every box (the start confirmation only for
// this run of the program).
TEST_F(SyncOptionsPagesTest, PalmPageShowsAndStoresItsBoxesOnlyOnOk)
{
    constexpr int kPalm = 62;
    // The last click leaves its tip in the tip box: one that fits on a line there.
    const std::vector<int> boxes = {1214, 1314, 1345, 1347};
    RegisterSyncOptionsPages();
    m_anchor->Show();
    ASSERT_TRUE(WaitUntilPlaced(m_anchor));
    struct Kept {
        bool convert, confirm;
        int exit, warn;
        bool operator==(const Kept&) const = default;
    };
    const auto kept = [] {
        return Kept{theAppSettings.autoConvertToPP, ConfirmHandheldSyncStart(), theAppSettings.syncExitAppIfAutoRunned,
                    theAppSettings.warnSyncbaseNotFound};
    };
    const auto put = [](bool on) {
        theAppSettings.autoConvertToPP = on;
        ConfirmHandheldSyncStart() = on;
        theAppSettings.syncExitAppIfAutoRunned = on ? 1 : 0;
        theAppSettings.warnSyncbaseNotFound = on ? 1 : 0;
    };
    const Kept before = kept();
    for (const bool start : {true, false}) {
        for (const bool cancel : {true, false}) {
            SCOPED_TRACE(std::string(start ? "all on" : "all off") + (cancel ? ", Cancel" : ", OK"));
            put(start);
            std::vector<bool> shownValues;
            const std::string shot = std::string("palmsync-") + (start ? "on" : "off") + (cancel ? "-cancel" : "-ok");
            const int result = RunOptionsDialog(
                m_anchor, kPalm,
                [&](CGlobalOptionsDialog& dialog) {
                    std::vector<std::string> steps;
                    for (int id : boxes) {
                        auto* box = dynamic_cast<wxCheckBox*>(dialog.GetPage(kPalm)->FindWindow(id));
                        shownValues.push_back(box && box->GetValue());
                        steps.push_back(ClickOn(dialog, kPalm, id));
                    }
                    return steps;
                },
                [&](CGlobalOptionsDialog& dialog) {
                    for (int id : boxes) {
                        auto* box = dynamic_cast<wxCheckBox*>(dialog.GetPage(kPalm)->FindWindow(id));
                        EXPECT_TRUE(box && box->GetValue() != start) << "box " << id << " was clicked";
                    }
                    EXPECT_TRUE(ClippedControls(&dialog).empty()) << ::testing::PrintToString(ClippedControls(&dialog));
                    EXPECT_EQ(kept(), (Kept{start, start, start ? 1 : 0, start ? 1 : 0})) << "nothing before OK";
                    return cancel;
                },
                shot.c_str(), kPalm);
            EXPECT_EQ(result, cancel ? wxID_CANCEL : wxID_OK);
            EXPECT_EQ(shownValues, std::vector<bool>(boxes.size(), start));
            const bool now = cancel ? start : !start;
            EXPECT_EQ(kept(), (Kept{now, now, now ? 1 : 0, now ? 1 : 0}));
        }
    }
    theAppSettings.autoConvertToPP = before.convert;
    ConfirmHandheldSyncStart() = before.confirm;
    theAppSettings.syncExitAppIfAutoRunned = before.exit;
    theAppSettings.warnSyncbaseNotFound = before.warn;
    m_anchor->Hide();
}

} // namespace
