/*
 * Turns a help topic number into the file address of an installed HTML page and passes it to a
 * browser callback. OpenHelpAt makes sure that the contents page exists, HelpAddress picks the
 * closest page that is on disk, and FileAddress escapes its path. CBrowserHelp supplies the
 * program's help folder and the desktop's browser once InstallHelpOpener has put it into the
 * foundation host. The menu handlers at the end don't call OpenHelpAt themselves; they set a topic
 * and ask the foundation to show it.
 */
#include "app/HelpTopics.h"

#include <array>
#include <cstdio>
#include <string>

#include "foundation/AppUtil.h"
#include "foundation/FoundationHost.h"
#include "foundation/HelpTopic.h"
#include "foundation/Messages.h"
#include "foundation/UtilFiles.h"
#include "platform/Desktop.h"
#include "platform/UiBridge.h"

namespace {

// Serves as the array's size and as the upper bound in GetHelpPage. std::array rejects surplus
// rows but fills missing ones with null pointers, from which GetHelpPage would then build a
// string, so this count and the rows have to change together.
constexpr int kTopicCount = 272;
// These topics are one-based positions in kPages and have to follow when rows move: 19 means
// kPages[18], the What's New page, and 264 means kPages[263].
constexpr int kContentsTopic = 1;
constexpr int kTroubleshootingTopic = 264;
constexpr int kWhatsNewTopic = 19;
// Names the contents page in the help folder itself and also, through ChapterPage, the chapter
// page in a chapter's subfolder.
const char* const kContentsPage = "index.htm";

// The row index is the topic number less one. The rows don't follow the order of the file names:
// topic 40, B_Tips.htm, comes after topic 39, F_Context_pane.htm, so sorting them would send
// topics to wrong pages, and a row put in the middle would renumber all behind it. Topics may
// share a page, as 2, 3 and 4 do. The paths are relative to the help folder and hold blanks and
// commas unescaped, because they are also used to look for the file on disk.
const std::array<const char*, kTopicCount> kPages = {
    "index.htm", // 1
    "01 Installation/0_About.htm", // 2
    "01 Installation/0_About.htm", // 3
    "01 Installation/0_About.htm", // 4
    "01 Installation/1_Welcome.htm", // 5
    "01 Installation/2_Requirements.htm", // 6
    "01 Installation/3_New Installation.htm", // 7
    "01 Installation/4_Upgrade Installation.htm", // 8
    "01 Installation/5_Removing version 3.htm", // 9
    "01 Installation/6_Installation Options.htm", // 10
    "01 Installation/7_Installation_Troubleshooting.htm", // 11
    "02 Starting/1_Concepts.htm", // 12
    "02 Starting/2_Types.htm", // 13
    "02 Starting/3_Tutorial.htm", // 14
    "02 Starting/4_Tasks.htm", // 15
    "02 Starting/5_Protect Your Data.htm", // 16
    "02 Starting/6_Initial_Data.htm", // 17
    "02 Starting/7_Help Menu.htm", // 18
    "02 Starting/8_Whats New.htm", // 19
    "03 Screen/1_Introduction.htm", // 20
    "03 Screen/2_Selector.htm", // 21
    "03 Screen/3_Workspace.htm", // 22
    "03 Screen/4_Toolbar.htm", // 23
    "03 Screen/5_Statusbar.htm", // 24
    "03 Screen/6_Context_pane.htm", // 25
    "04 Outlining/1_Introduction.htm", // 26
    "04 Outlining/2_Outlining.htm", // 27
    "04 Outlining/3_Expanding_and_Collapsing.htm", // 28
    "04 Outlining/4_Editing_Captions.htm", // 29
    "04 Outlining/5_Moving_Items.htm", // 30
    "04 Outlining/6_Setting_Indentation.htm", // 31
    "04 Outlining/7_Dividing_and_Merging_Topics.htm", // 32
    "04 Outlining/8_Setting_caption_appearance.htm", // 33
    "04 Outlining/9_Using_HotSpots.htm", // 34
    "04 Outlining/A_About_the_Overview.htm", // 35
    "04 Outlining/C_Bullets_Numbering.htm", // 36
    "04 Outlining/D_Dividers.htm", // 37
    "04 Outlining/E_Bookmarks.htm", // 38
    "04 Outlining/F_Context_pane.htm", // 39
    "04 Outlining/B_Tips.htm", // 40
    "05 Miscellaneous/2_Selector_Features/1_Creating_and_Deleting_Items.htm", // 41
    "05 Miscellaneous/2_Selector_Features/2_Joining_and_Splitting_Items.htm", // 42
    "05 Miscellaneous/2_Selector_Features/3_Duplicating.htm", // 43
    "05 Miscellaneous/2_Selector_Features/4_Group commands.htm", // 44
    "05 Miscellaneous/2_Selector_Features/5_Undoing_Changes.htm", // 45
    "05 Miscellaneous/2_Selector_Features/6_Changing_Data_Types.htm", // 46
    "05 Miscellaneous/2_Selector_Features/7_Read_Only.htm", // 47
    "05 Miscellaneous/2_Selector_Features/8_Linking.htm", // 48
    "05 Miscellaneous/2_Selector_Features/9_Selector_Shortcuts.htm", // 49
    "05 Miscellaneous/2_Selector_Features/A_Todo icon.htm", // 50
    "05 Miscellaneous/2_Selector_Features/B_Checkmark.htm", // 51
    "05 Miscellaneous/2_Selector_Features/C_Clones.htm", // 52
    "05 Miscellaneous/2_Selector_Features/D_Recycle bin.htm", // 53
    "05 Miscellaneous/2_Selector_Features/E_Selector_Size_Bar.htm", // 54
    "05 Miscellaneous/2_Selector_Features/F_Overstuffing_Protection.htm", // 55
    "05 Miscellaneous/2_Selector_Features/G_Sorting_Bin.htm", // 56
    "05 Miscellaneous/2_Selector_Features/H_Presentation_Mode.htm", // 57
    "05 Miscellaneous/3_Templates/1_Templates.htm", // 58
    "05 Miscellaneous/3_Templates/2_Appearance_of_New_Items.htm", // 59
    "05 Miscellaneous/4_Web_Features/1_Web_addresses.htm", // 60
    "05 Miscellaneous/4_Web_Features/2_Web viewer.htm", // 61
    "05 Miscellaneous/4_Web_Features/3_Publishing files to web.htm", // 62
    "05 Miscellaneous/5_Images/1_Introduction.htm", // 63
    "05 Miscellaneous/5_Images/2_Inserting_Images.htm", // 64
    "05 Miscellaneous/5_Images/3_Editing_Images.htm", // 65
    "05 Miscellaneous/5_Images/4_Saving_Images.htm", // 66
    "05 Miscellaneous/5_Images/5_Scanning.htm", // 67
    "05 Miscellaneous/6_Folders/1_Introduction.htm", // 68
    "05 Miscellaneous/6_Folders/2_Static_Folders.htm", // 69
    "05 Miscellaneous/6_Folders/5_Folder_Operations.htm", // 70
    "05 Miscellaneous/7_Encryption/1_Password_Encryption.htm", // 71
    "05 Miscellaneous/7_Encryption/2_Password_Generator.htm", // 72
    "05 Miscellaneous/8_File_attachments.htm", // 73
    "05 Miscellaneous/9_OLE.htm", // 74
    "05 Miscellaneous/A_Summing.htm", // 75
    "05 Miscellaneous/B_Time_Tracking.htm", // 76
    "05 Miscellaneous/C_Color keywords.htm", // 77
    "05 Miscellaneous/D_Safe_mode.htm", // 78
    "06 Editing/1_Introduction_to_Editing.htm", // 79
    "06 Editing/2_Creating_Notes.htm", // 80
    "06 Editing/3_Editing_Notes.htm", // 81
    "06 Editing/4_Standard_Editing.htm", // 82
    "06 Editing/7_Font_Style_Color_and_Size.htm", // 83
    "06 Editing/8_Formatting_Text.htm", // 84
    "06 Editing/9_Changing_Case.htm", // 85
    "06 Editing/A_Joining_Lines.htm", // 86
    "06 Editing/B_Stamping.htm", // 87
    "06 Editing/C_Undoing_a_Delete.htm", // 88
    "06 Editing/E_Removing_Formatting.htm", // 89
    "06 Editing/G_Browse back.htm", // 90
    "06 Editing/I_Format_Codes.htm", // 91
    "06 Editing/J_HTML_Notes.htm", // 92
    "07 Windows/1_Introduction.htm", // 93
    "07 Windows/2_Changing_Frames.htm", // 94
    "07 Windows/3_Moving_and_Sizing_Frames.htm", // 95
    "07 Windows/4_Pinups.htm", // 96
    "07 Windows/5_Tiling_Windows.htm", // 97
    "07 Windows/6_Nesting Windows.htm", // 98
    "07 Windows/7_Background_Colors.htm", // 99
    "08 Searching/1_Introduction.htm", // 100
    "08 Searching/2_Search_Dialog.htm", // 101
    "08 Searching/3_Exact Searching.htm", // 102
    "08 Searching/4_Neural Searching.htm", // 103
    "08 Searching/5_Size Searching.htm", // 104
    "08 Searching/6_Searching_by_Date_Range.htm", // 105
    "08 Searching/7_Searching_by_Date_Edited.htm", // 106
    "08 Searching/8_Regular_Expression_Searching.htm", // 107
    "08 Searching/9_Font_Style_Searching.htm", // 108
    "08 Searching/A_Search Barriers.htm", // 109
    "08 Searching/B_Searching files.htm", // 110
    "08 Searching/C_Searching web cache.htm", // 111
    "08 Searching/D_Deduplicating.htm", // 112
    "08 Searching/E_Search_Filter.htm", // 113
    "08 Searching/F_Wild_cards.htm", // 114
    "08 Searching/G_Searching_the_Calendar.htm", // 115
    "08 Searching/H_Searching_for_Colors.htm", // 116
    "08 Searching/I_Searching by type.htm", // 117
    "08 Searching/J_Searching_Disk_Files.htm", // 118
    "08 Searching/K_Troubleshooting.htm", // 119
    "09 Printing/1_Introduction.htm", // 120
    "09 Printing/2_Print Environment.htm", // 121
    "09 Printing/3_Page_Layout.htm", // 122
    "09 Printing/4_Previewing_and_Printing.htm", // 123
    "09 Printing/5_Envelopes.htm", // 124
    "09 Printing/6_Labels.htm", // 125
    "09 Printing/7_Print Control.htm", // 126
    "09 Printing/8_Selecting_a_Printer.htm", // 127
    "09 Printing/A_Pocket_Binder.htm", // 128
    "09 Printing/B_Faxing.htm", // 129
    "09 Printing/C_Columns.htm", // 130
    "09 Printing/D_Tips.htm", // 131
    "09 Printing/E_Topics.htm", // 132
    "09 Printing/F_Troubleshooting.htm", // 133
    "10 Calendar/1_Introduction.htm", // 134
    "10 Calendar/2_Navigating.htm", // 135
    "10 Calendar/3_Viewing.htm", // 136
    "10 Calendar/4_Scheduling.htm", // 137
    "10 Calendar/5_Time_and_Duration.htm", // 138
    "10 Calendar/6_Done_Events.htm", // 139
    "10 Calendar/K_Multi_Day_Events.htm", // 140
    "10 Calendar/7_Alarms.htm", // 141
    "10 Calendar/8_Ticklers.htm", // 142
    "10 Calendar/J_Tickler_Bar.htm", // 143
    "10 Calendar/9_Recurring_Events.htm", // 144
    "10 Calendar/A_Multiple_Calendars.htm", // 145
    "10 Calendar/B_Calendar_Size.htm", // 146
    "10 Calendar/C_Linking.htm", // 147
    "10 Calendar/D_Printing.htm", // 148
    "10 Calendar/E_E-mailling_Tasks.htm", // 149
    "10 Calendar/F_Executing_Programs.htm", // 150
    "10 Calendar/G_Diary.htm", // 151
    "10 Calendar/H_Options.htm", // 152
    "10 Calendar/I_Troubleshooting.htm", // 153
    "11 Forms, DB, Grids/1_Introduction.htm", // 154
    "11 Forms, DB, Grids/2_Forms.htm", // 155
    "11 Forms, DB, Grids/3_Databases.htm", // 156
    "11 Forms, DB, Grids/4_Fields.htm", // 157
    "11 Forms, DB, Grids/5_Grids.htm", // 158
    "11 Forms, DB, Grids/6_Selector_Grids.htm", // 159
    "11 Forms, DB, Grids/7_Grid_Formulas.htm", // 160
    "11 Forms, DB, Grids/8_External databases.htm", // 161
    "11 Forms, DB, Grids/9_Printing.htm", // 162
    "12 Files/1_Introduction.htm", // 163
    "12 Files/2_About Files.htm", // 164
    "12 Files/3_File_Size.htm", // 165
    "12 Files/4_Opening_and_Closing.htm", // 166
    "12 Files/D_External_Files.htm", // 167
    "12 Files/5_Sending_an_Item_to_a_File.htm", // 168
    "12 Files/6_Reverting.htm", // 169
    "12 Files/8_Source_code_editing.htm", // 170
    "12 Files/9_Mapping_Space.htm", // 171
    "12 Files/A_File Manager.htm", // 172
    "12 Files/B_Remote_Files.htm", // 173
    "12 Files/C_Compressed_Files.htm", // 174
    "12 Files/E_File_Archiving.htm", // 175
    "12 Files/K_Searching_KVB_Files.htm", // 176
    "13 Im-Exporting/1_Introduction.htm", // 177
    "13 Im-Exporting/2_Clipboard.htm", // 178
    "13 Im-Exporting/3_Exporting.htm", // 179
    "13 Im-Exporting/4_Importing.htm", // 180
    "13 Im-Exporting/5_Formats.htm", // 181
    "13 Im-Exporting/6_Automatic_Import_Export.htm", // 182
    "13 Im-Exporting/8_Exporting_to_HTML.htm", // 183
    "13 Im-Exporting/7_Transporter.htm", // 184
    "14 Sorting/1_Introduction.htm", // 185
    "14 Sorting/2_Lines_in_Notes.htm", // 186
    "14 Sorting/3_Topics.htm", // 187
    "14 Sorting/4_Databases.htm", // 188
    "14 Sorting/5_Automatic_Sorting.htm", // 189
    "15 Dialing/1_Introduction.htm", // 190
    "15 Dialing/2_Preparing_Modem.htm", // 191
    "15 Dialing/3_Preparing_Korvane.htm", // 192
    "15 Dialing/4_Dialing.htm", // 193
    "15 Dialing/5_Troubleshooting.htm", // 194
    "16 Reports/1_Introduction.htm", // 195
    "16 Reports/2_Preparing Data.htm", // 196
    "16 Reports/3_Designing_Reports.htm", // 197
    "16 Reports/4_Running_Reports.htm", // 198
    "16 Reports/5_Tips.htm", // 199
    "16 Reports/6_Summaries.htm", // 200
    "17 Network/5_Tips.htm", // 201
    "17 Network/2_Preparing_Server.htm", // 202
    "17 Network/3_Preparing_Workstations.htm", // 203
    "17 Network/4_Loading_Shared_Files.htm", // 204
    "17 Network/5_Local mail.htm", // 205
    "17 Network/6_Synchronizing.htm", // 206
    "17 Network/7_Remote_File_Sharing.htm", // 207
    "17 Network/8_Remote_File_Sync.htm", // 208
    "18 E-mail/1_Introduction.htm", // 209
    "18 E-mail/2_Setup.htm", // 210
    "18 E-mail/3_Using.htm", // 211
    "18 E-mail/4_Address Book.htm", // 212
    "18 E-mail/5_Sending_data.htm", // 213
    "18 E-mail/6_Options.htm", // 214
    "18 E-mail/7_Encryption.htm", // 215
    "18 E-mail/8_Form Reply.htm", // 216
    "18 E-mail/9_Advanced.htm", // 217
    "18 E-mail/A_Deliveries.htm", // 218
    "18 E-mail/A_Deliveries.htm", // 219
    "18 E-mail/B_Filters.htm", // 220
    "18 E-mail/C_Large mailings.htm", // 221
    "18 E-mail/D_Troubleshooting.htm", // 222
    "18 E-mail/F_Importing.htm", // 223
    "18 E-mail/F_Importing.htm", // 224
    "18 E-mail/G_HTML_messages.htm", // 225
    "18 E-mail/E_ExchangeServer.htm", // 226
    "19 News/1_Introduction.htm", // 227
    "19 News/2_Setup.htm", // 228
    "19 News/3_Subscribing.htm", // 229
    "19 News/4_Retrieving.htm", // 230
    "19 News/5_Posting.htm", // 231
    "19 News/6_Advanced_Options.htm", // 232
    "20 Wordprocessing/2_Find.htm", // 233
    "20 Wordprocessing/3_Replace.htm", // 234
    "20 Wordprocessing/4_Wrap.htm", // 235
    "20 Wordprocessing/5_Spell.htm", // 236
    "20 Wordprocessing/6_Thesaurus.htm", // 237
    "20 Wordprocessing/7_Tracking.htm", // 238
    "20 Wordprocessing/8_Statistics.htm", // 239
    "20 Wordprocessing/A_Context_Toolbar.htm", // 240
    "20 Wordprocessing/E_Ruler.htm", // 241
    "20 Wordprocessing/B_Bullets_Numbering.htm", // 242
    "20 Wordprocessing/D_QuickText.htm", // 243
    "20 Wordprocessing/C_Desktop_Publishing.htm", // 244
    "20 Wordprocessing/9_Wordprocessing_Tips.htm", // 245
    "21 Options/1_Introduction.htm", // 246
    "21 Options/E_Defaults.htm", // 247
    "21 Options/F_Default_Templates.htm", // 248
    "21 Options/2_Miscellaneous.htm", // 249
    "21 Options/G_Keyboard_Commands.htm", // 250
    "21 Options/D_Editor.htm", // 251
    "21 Options/4_Compatibility.htm", // 252
    "21 Options/3_View.htm", // 253
    "21 Options/8_Toolbar.htm", // 254
    "21 Options/9_Menu.htm", // 255
    "21 Options/H_RCM.htm", // 256
    "21 Options/5_Color.htm", // 257
    "21 Options/6_Font.htm", // 258
    "21 Options/6_Font.htm", // 259
    "21 Options/A_Internet.htm", // 260
    "21 Options/7_Images.htm", // 261
    "21 Options/B_Saving.htm", // 262
    "21 Options/C_Update.htm", // 263
    "22 Troubleshooting/1_Introduction.htm", // 264
    "22 Troubleshooting/2_Common.htm", // 265
    "22 Troubleshooting/3_Recovery.htm", // 266
    "22 Troubleshooting/4_Specifics.htm", // 267
    "22 Troubleshooting/5_Errors.htm", // 268
    "22 Troubleshooting/6_Missing.htm", // 269
    "22 Troubleshooting/7_Support.htm", // 270
    "23 Appendix/2_Specifications.htm", // 271
    "23 Appendix/C_Miscellaneous.htm", // 272
};

// The ranges are written out and so don't depend on the locale, as isalnum would; every byte above
// 127 gets escaped. The slash is let through although it isn't an unreserved character of a URI,
// since escaping it would destroy the folder structure of the address.
bool IsUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~' || c == '/';
}

// The page of the chapter a page belongs to: "index.htm" in the chapter's folder.
std::string ChapterPage(const std::string& page)
{
    // The cut is at the first slash, so a page in a nested folder still leads to the top folder of
    // its chapter: "05 Miscellaneous/5_Images/5_Scanning.htm" gives "05 Miscellaneous/index.htm".
    // The contents page has no slash and gives an empty string, which HelpAddress takes as having
    // no chapter.
    const std::size_t slash = page.find('/');
    return slash == std::string::npos ? std::string() : page.substr(0, slash + 1) + kContentsPage;
}

} // namespace

// An empty string means that there is no such topic; HelpAddress and OpenHelpAt both test for it,
// so no row of the table may be empty.
std::string GetHelpPage(int topic)
{
    // Topic numbers start at 1, so 0 and negative numbers are turned away along with those above
    // the count before an index is formed. The last topic, 272, reads kPages[271].
    if (topic < 1 || topic > kTopicCount)
        return std::string();
    return kPages[topic - 1];
}

std::string GetHelpFolder()
{
    // The folder is derived from the program's own file and not from the working directory. Since
    // "help/" is appended without a separator, the folder part has to end in a slash. The result
    // ends in one too, which the functions below need because they append page names directly.
    const std::string folder = GetFolderPart(GetProgramFilePath());
    // An unknown program folder stays empty instead of turning into the relative path "help/";
    // OpenHelpAt treats the empty folder as missing help.
    return folder.empty() ? folder : folder + "help/";
}

std::string FileAddress(const std::string& path)
{
    std::string address = "file://";
    // The loop variable is unsigned because plain char may be signed: the byte C3 would then reach
    // the format as a negative number and print as FFFFFFC3. As it is, each byte of a UTF-8
    // character gives one escape, so a two-byte letter becomes two of them.
    for (unsigned char c : path) {
        if (IsUnreserved(c)) {
            address += static_cast<char>(c);
        } else {
            // Holds the percent sign, two hex digits and the terminating zero.
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            address += escaped;
        }
    }
    return address;
}

// Tries the topic's own page, then its chapter's page, then the contents page, and so returns an
// address in every case. The contents page is not looked for here; OpenHelpAt has done that before
// the call. The folder must end in a slash.
std::string HelpAddress(const std::string& folder, int topic)
{
    const std::string page = GetHelpPage(topic);
    if (page.empty())
        return FileAddress(folder + kContentsPage);
    // The search on disk uses the plain path, and only the path that was chosen is escaped. An
    // escaped name with "%20" in it would not be found.
    if (FileExists(folder + page))
        return FileAddress(folder + page);
    // A topic without a page of its own has its section in its chapter's page.
    const std::string chapter = ChapterPage(page);
    if (!chapter.empty() && FileExists(folder + chapter))
        return FileAddress(folder + chapter) + "#t" + std::to_string(topic);
    return FileAddress(folder + kContentsPage);
}

// Used on two paths: OpenHelpAt calls it at once when the browser callback returns false, and
// CBrowserHelp posts it to the UI thread for a failure that is noticed later. It shows a message
// box and therefore belongs on that thread. The address appears in its escaped form.
void ReportHelpNotShown(const std::string& address)
{
    SafeMessageBox("The help page " + address +
                       " could not be shown: no web browser was found to open it.\nInstall a web browser, or set "
                       "the desktop's default browser for \"xdg-open\".",
                   Msg::IconExclamation);
}

// The folder and the browser are parameters, so the checks and the choice of page don't depend on
// where the program is installed or on how a page gets opened. Whatever goes wrong is shown to the
// user here; the caller gets no result.
void OpenHelpAt(int topic, const std::string& folder, const HelpBrowser& browser)
{
    WriteLogText("Command: CApp::OnHelpIndex\n");
    // A number without a page is reported but doesn't end the call. HelpAddress later turns it
    // into the contents page, so topic 0 or 300 still opens something useful.
    if (GetHelpPage(topic).empty())
        ReportAssertFailure("Kvw", 2480);
    const std::string contents = folder + kContentsPage;
    // The contents page is the last resort of HelpAddress, so nothing is opened without it. The
    // test for an empty folder comes first, because the path would otherwise be just "index.htm"
    // and could match a file in the working directory.
    if (folder.empty() || !FileExists(contents)) {
        SafeMessageBox("Cannot locate the " + contents +
                           " Help file. Check that the file exists in Korvane directory. If it doesn't, you need "
                           "to reinstall Korvane.",
                       Msg::IconStop);
        return;
    }
    // The two marks enclose the choice of the page and the call of the browser: a "4" with no "5"
    // after it in the log shows that control never came back from there. The "5" is written after
    // a refused opening too.
    WriteLogText("4");
    const std::string address = HelpAddress(folder, topic);
    // A false answer covers only a failure known by the time the callback returns; a later one has
    // to be reported by the callback itself.
    if (!browser(address))
        ReportHelpNotShown(address);
    WriteLogText("5\n");
}

namespace {

// Has no members, so one object can serve every request, and the help folder is worked out anew
// for each.
class CBrowserHelp final : public IHelpOpener
{
public:
    void OpenHelp(int topic) override
    {
        OpenHelpAt(topic, GetHelpFolder(), [](const std::string& address) {
            // The return value goes back to OpenHelpAt as the immediate answer, while the inner
            // callback reports a failure found afterwards. By then the string behind the reference
            // may be gone, so both inner lambdas keep their own copy of the address. The message
            // is posted because the callback need not run on the UI thread, and the number handed
            // to it isn't used.
            return OpenWithDesktopWatched(address, [address](int) { PostToUiThread([address] { ReportHelpNotShown(address); }); });
        });
    }
};

} // namespace

void InstallHelpOpener()
{
    // The host is given a pointer, so the object must outlast this function; being static, it
    // lives until the program ends. A repeated call installs the same object again.
    static CBrowserHelp help;
    FoundationHost().help.Install(&help);
}

void OnHelpContents()
{
    LogUserAction("Help Contents...");
    // The topic has to be set first, since ShowHelpTopic takes no argument that could tell it
    // which page is wanted. The two handlers below keep the same order.
    SetHelpTopic(kContentsTopic);
    ShowHelpTopic();
}

void OnHelpTroubleshooting()
{
    LogUserAction("Troubleshooting...");
    // Leads to the introduction page of chapter 22. When that page isn't on disk but the chapter's
    // page is, HelpAddress answers with the section "#t264" of "22 Troubleshooting/index.htm".
    SetHelpTopic(kTroubleshootingTopic);
    ShowHelpTopic();
}

void OnHelpWhatsNew()
{
    LogUserAction("What's New...");
    // Both the folder and the file name of this page contain a blank, so its address ends in
    // "02%20Starting/8_Whats%20New.htm".
    SetHelpTopic(kWhatsNewTopic);
    ShowHelpTopic();
}
