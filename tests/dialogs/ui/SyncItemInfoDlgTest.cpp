/*
 * Runs the sync item dialog modally on a record and compares what its controls show with the
 * record's fields. ShowAndRead starts a timer and enters the modal loop; the timer's handler
 * copies texts and visibility into a CShown and then ends the dialog.
 */
#include "dialogs/ui/SyncItemInfoDlg.h"

#include <gtest/gtest.h>

#include <wx/listctrl.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <string>

#include "elements/SyncItem.h"

namespace {

struct CShown
{
    std::string baseId, id, ambiguousMove;
    bool listShown = false, labelShown = false;
    // -1 stands for a list control that was not found, which keeps it apart from the 0 of an empty
    // list.
    int rows = -1;
    std::string firstRow;
};

// Opens the dialog on the record and reads what it shows once it stands.
CShown ShowAndRead(const CSyncItem& record)
{
    CDlg_SyncItemInfo dialog(nullptr);
    dialog.SetSyncItem(&record);
    CShown shown;
    const auto text = [&](int id) {
        auto* edit = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(id));
        return edit ? edit->GetValue().ToStdString() : std::string("(none)");
    };
    wxTimer watch;
    // ShowModal blocks until EndModal, so the controls have to be read from an event the modal
    // loop dispatches.
    watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        // A tick before the dialog is up reads nothing and leaves the work to the next, 100 ms
        // later.
        if (!dialog.IsShown())
            return;
        shown.baseId = text(CDlg_SyncItemInfo::IDC_SYNC_BASE_ID);
        shown.id = text(CDlg_SyncItemInfo::IDC_ID);
        shown.ambiguousMove = text(CDlg_SyncItemInfo::IDC_AMBIGUOUS_MOVE);
        auto* list = dynamic_cast<wxListCtrl*>(dialog.FindWindow(CDlg_SyncItemInfo::IDC_HISTORY));
        shown.listShown = list && list->IsShown();
        shown.labelShown = dialog.FindWindow(CDlg_SyncItemInfo::IDC_HISTORY_LABEL)->IsShown();
        shown.rows = list ? list->GetItemCount() : -1;
        if (list && list->GetItemCount() > 0)
            shown.firstRow = (list->GetItemText(0, 0) + " " + list->GetItemText(0, 1)).ToStdString();
        dialog.EndModal(wxID_OK);
    });
    watch.Start(100);
    dialog.ShowModal();
    return shown;
}

} // namespace

TEST(SyncItemInfoDlg, ShowsTheRecordAndOnlyARootRecordsHistory)
{
    CSyncItem item;
    item.syncBaseId = 1000000000;
    item.id = 12;
    item.marks = 0x1;
    const CShown plain = ShowAndRead(item);
    // The base id appears in hex with an h behind it, 1000000000 being 0x3B9ACA00, while the id 12
    // stays decimal.
    EXPECT_EQ(plain.baseId, "3B9ACA00h");
    EXPECT_EQ(plain.id, "12");
    EXPECT_EQ(plain.ambiguousMove, "1");
    EXPECT_FALSE(plain.listShown);
    EXPECT_FALSE(plain.labelShown);

    CSyncItem root;
    root.yearWord = CSyncItem::kRootFlag;
    root.history = {{0xBEEF, 9}, {0x10, 1}};
    const CShown withHistory = ShowAndRead(root);
    EXPECT_TRUE(withHistory.listShown);
    EXPECT_TRUE(withHistory.labelShown);
    EXPECT_EQ(withHistory.rows, 2);
    EXPECT_EQ(withHistory.firstRow, "BEEFh 9");
}
