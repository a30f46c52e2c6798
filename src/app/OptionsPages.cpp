/*
 * Holds the tree of the Options dialog as one constant table and looks rows up by page number. The
 * table's order is the order of display, while the number is the lasting identity by which other
 * code opens a page, so the two are independent. Both functions hand out views into the table
 * itself, which stay valid for the whole run and must not be freed.
 */
#include "app/OptionsPages.h"

namespace {

// Numbers are unique but neither sorted nor complete: 12 follows 4, 1 follows 11, and 5, 16, 17,
// 21, 23 and 58 are unused. A row's parent is the number of a group row, not a position, and the
// group stands before its children: 59 names 56, "Saving". Group rows have an empty class, never a
// null one, because IsGroup reads its first character, and their dialog id is 0. Moving a row
// changes only its place in the tree; changing a number breaks the OPTIONS_PAGE_ constants and the
// children that name it.
constexpr COptionsPageRow kRows[] = {
    {0, -1, "CSetupLevelWizard", 1264, 7, "Korvane Skill Level", false},
    {2, -1, "CDefaultsPage", 23152, 247, "Defaults", false},
    {3, -1, "CDefaultTemplatePage", 1029, 59, "Default Template", false},
    {4, -1, "CCommonCaptionPage", 691, 132, "Outline", false},
    {12, -1, "CStampPage", 125, 87, "Stamping", false},
    {6, -1, "CGlobalPage", 688, 249, "Misc", false},
    {7, -1, "CTransporterPage", 23138, 184, "Transporter", false},
    {8, -1, "CKeyboardLetterCommandsPage", 23139, 250, "Keyboard commands", false},
    {9, -1, "CQuickTextPage", 23151, 243, "Quick Text", false},
    {10, -1, "CEditorPage", 23103, 251, "Editor", false},
    {11, -1, "CAttachmentOptionsPage", 1561, 73, "Attachments", false},
    {1, -1, "CVersCompPage", 685, 252, "Compatibility", false},
    {13, -1, "", 0, 246, "View", true},
    {14, 13, "CdViewOptionsPage", 684, 253, "General", false},
    {15, 13, "CSelectorPage", 23142, 21, "Selector", false},
    {18, -1, "", 0, 246, "Toolbars", true},
    {19, 18, "CToolbarsPage", 23143, 254, "General", false},
    {20, 18, "CdToolPage", 689, 254, "Toolbar buttons", false},
    {22, 18, "CTicklerBarPage", 23144, 254, "Tickler Bar", false},
    {24, -1, "CCustMenuDlg", 1265, 255, "Menu", true},
    {25, -1, "CdCustomContextMenu", 1589, 256, "Selector Right-Click Menu", true},
    {26, -1, "CdColorPage", 690, 257, "Color", false},
    {27, -1, "CFontPage", 225, 258, "Font", false},
    {28, -1, "CInternetOptionsDialog", 1335, 260, "Internet", true},
    {29, -1, "", 0, 246, "E-mail", true},
    {34, 29, "CEMailGeneralPage", 23146, 214, "General", false},
    {30, 29, "CIMailPage", 1193, 210, "E-mail Accounts", false},
    {31, 29, "CMailReceivingOptionsDialog", 1259, 214, "Receiving", true},
    {32, 29, "CMailSendingOptionsDialog", 1201, 214, "Sending", true},
    {33, 29, "CMailReplyingOptionsDialog", 1245, 214, "Replying", true},
    {36, 29, "CEMailTxtToInsert", 23147, 214, "Greetings", true},
    {35, 29, "CDeliveriesPage", 23145, 214, "Deliveries", false},
    {37, 29, "CMailFormatOptionsDialog", 1550, 214, "E-mail Format", true},
    {38, 29, "CEMailGridOptionsDlg", 1357, 214, "E-mail Selector Grid", true},
    {39, 29, "CEMailUndeliverableDlg", 1564, 214, "Undeliverable E-mail", true},
    {40, 29, "CVirusWarnExtentionsDlg", 1327, 214, "Virus Warning", true},
    {41, -1, "", 0, 246, "Newsgroups", true},
    {42, 41, "CNewsPPG", 1290, 228, "Internet News Accounts", false},
    {43, 41, "CNewsReceivingDlg", 1308, 232, "Receiving", true},
    {44, 41, "CNewsPostingDlg", 1306, 232, "Posting", true},
    {45, 41, "CNewsReplyingDlg", 1307, 232, "Replying", true},
    {46, -1, "CEMailPage", 681, 205, "Local Mail", false},
    {47, -1, "CSpellingPage", 693, 236, "Spelling", false},
    {48, -1, "", 0, 246, "Calendar", true},
    {49, 48, "CCalendarGeneralPage", 23148, 152, "General", true},
    {50, 48, "CCalendarOptionsPage", 1142, 152, "Calendar views", true},
    {53, 48, "CCalAlrmOptionsPage", 23065, 152, "Alarm", false},
    {51, 48, "CdEMailTaskOptions", 23050, 149, "E-mail Task", true},
    {52, 48, "CCalPrintOptionsPage", 23063, 148, "Print", false},
    {54, -1, "CDialerSetupPage", 682, 192, "Dialer", false},
    {55, -1, "CImagePage", 1276, 261, "Images", false},
    {56, -1, "", 0, 262, "Saving", true},
    {57, 56, "CSavingPage", 23061, 262, "General", true},
    {59, 56, "CSecondaryBackupPage", 23149, 262, "Secondary Backup options", false},
    {60, -1, "", 0, 206, "Synchronization", true},
    {61, 60, "CSynchronizationPage", 23062, 206, "General", true},
    {62, 60, "CPalmSyncPage", 23150, 206, "Palm", true},
    {63, -1, "CUpdateOptionPage", 1346, 263, "Update", true},
};

} // namespace

std::span<const COptionsPageRow> GetOptionsPageRows() { return kRows; }

// Searches by number because positions differ from it: the row at position 4 is number 12,
// "Stamping". The number of a group finds its row too, so a caller that needs a dialog must check
// IsGroup first.
const COptionsPageRow* FindOptionsPageRow(int number)
{
    for (const COptionsPageRow& row : kRows)
        if (row.number == number)
            return &row;
    // Reached for gaps such as 5 as well as for negative numbers and those above 63.
    return nullptr;
}
