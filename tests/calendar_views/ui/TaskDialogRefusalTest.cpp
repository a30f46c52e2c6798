// The task dialogs refuse a bad entry through the program's message host: OK with a bad value
// asks the host with the dialog's own caption, a stop icon and one OK button, and the dialog
// stays open.

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/toplevel.h>

#include <functional>
#include <string>
#include <vector>

#include "calendar/CalDataTask.h"
#include "calendar/ui/TaskDlgs.h"
#include "foundation/DateUtil.h"
#include "foundation/FoundationHost.h"
#include "foundation/Messages.h"

namespace {

wxDialog* ShownDialog(const std::string& caption)
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxDialog*>(window))
            if (dialog->IsModal() && dialog->IsShown() && dialog->GetTitle() == caption)
                return dialog;
    return nullptr;
}

// Runs act on the dialog with that caption once its modal loop runs.
void WhenShown(const std::string& caption, std::function<void(wxDialog&)> act)
{
    wxTheApp->CallAfter([caption, act] {
        if (wxDialog* dialog = ShownDialog(caption))
            act(*dialog);
        else
            WhenShown(caption, act);
    });
}

// Records the questions; each one then ends the dialog asked over with Cancel.
class CRefusalHost : public IMessageHost
{
public:
    CRefusalHost() : m_previous(FoundationHost().messages.Install(this)) {}
    ~CRefusalHost() override { FoundationHost().messages.Install(m_previous); }
    CAnswer Ask(const CQuestion& question) override
    {
        asked.push_back(question);
        WhenShown(question.options.title, [](wxDialog& dialog) { dialog.EndModal(wxID_CANCEL); });
        return {Msg::IdOk, false};
    }
    std::vector<CQuestion> asked;

private:
    IMessageHost* m_previous;
};

struct Refusal {
    const char* caption;
    const char* text;
    std::function<bool()> open; // the dialog; false once it ends with Cancel
};

TEST(TaskDialogRefusal, ABadEntryIsRefusedThroughTheMessageHost)
{
    const CTime alarm(2026, 6, 17, 12, 0, 0);
    const std::vector<Refusal> cases = {
        {"Snooze Task", "Please enter an integer between 0 and 1073741823.",
         [&] {
             long chosen = 0;
             return AskSnoozeTask(nullptr, alarm, -60, chosen); // shows "-1" minutes
         }},
        {"Customize Warning", "Warning time can not be later than the alarm time.",
         [&] {
             CTime warning;
             return AskCustomWarning(nullptr, alarm, -3600, warning); // an hour after the alarm
         }},
    };
    for (const Refusal& refusal : cases) {
        SCOPED_TRACE(refusal.caption);
        CRefusalHost host;
        WhenShown(refusal.caption, [](wxDialog& dialog) {
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            ok.SetEventObject(dialog.FindWindow(wxID_OK));
            dialog.GetEventHandler()->ProcessEvent(ok);
        });
        EXPECT_FALSE(refusal.open());
        ASSERT_EQ(host.asked.size(), 1u);
        const CQuestion& question = host.asked.front();
        EXPECT_NE(question.text.find(refusal.text), std::string::npos) << question.text;
        EXPECT_EQ(question.options.title, refusal.caption);
        EXPECT_EQ(question.options.icon, Msg::IdiHand);
        ASSERT_EQ(question.buttons.size(), 1u);
        EXPECT_EQ(question.buttons.front().id, Msg::IdOk);
    }
}

// The OK / Cancel / Help row of the task dialogs: captions, order, OK the default, 8 pixels apart.
TEST(TaskDialogButtons, OkCancelAndHelpAsTheyStand)
{
    const CTime alarm(2026, 6, 17, 12, 0, 0);
    CTask task;
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"Snooze Task", [&] { long chosen = 0; AskSnoozeTask(nullptr, alarm, 600, chosen); }},
        {"Task properties", [&] { EditTaskProperties(nullptr, CCalDate(17, 6, 2026), task, nullptr, nullptr, false); }},
    };
    for (const auto& [caption, open] : cases) {
        SCOPED_TRACE(caption);
        bool checked = false;
        WhenShown(caption, [&](wxDialog& dialog) {
            std::vector<wxButton*> row;
            const std::vector<std::pair<int, std::string>> buttons = {{wxID_OK, "OK"}, {wxID_CANCEL, "Cancel"}, {wxID_HELP, "&Help"}};
            for (const auto& [id, label] : buttons) {
                auto* button = dynamic_cast<wxButton*>(dialog.FindWindow(id));
                if (!button) {
                    ADD_FAILURE() << "no " << label;
                    dialog.EndModal(wxID_CANCEL);
                    return;
                }
                EXPECT_EQ(button->GetLabel().ToStdString(), label);
                row.push_back(button);
            }
            for (size_t i = 1; i < row.size(); ++i) {
                EXPECT_EQ(row[i]->GetPosition().y, row[0]->GetPosition().y);
                EXPECT_EQ(row[i]->GetPosition().x, row[i - 1]->GetRect().GetRight() + 1 + 8);
            }
            EXPECT_EQ(dialog.GetDefaultItem(), row[0]);
            checked = true;
            dialog.EndModal(wxID_CANCEL);
        });
        open();
        EXPECT_TRUE(checked);
    }
}

} // namespace
