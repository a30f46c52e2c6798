/*
 * Holds the text of the start-up guide as one constant table, pairing each thing a user may want
 * to do with the steps for it. There is no code to run: whoever shows the guide reads the rows by
 * index, from 0 up to kGuideTaskCount - 1. The header supplies the row type, the count and the
 * extern declaration that lets other sources see the table.
 */
#include "dialogs/StartupGuideTasks.h"

// The row count is fixed by kGuideTaskCount, so change both together: a row too many does not
// compile, while a row too few leaves a last entry with two null pointers. Neighbouring literals
// inside a row join into one string, so a line break exists just where \r\n is written, and a
// stray comma between them would split the text. The last row holds a list of uses instead of
// steps.
const CGuideTask kGuideTasks[kGuideTaskCount] = {
    {"Jot down an idea to remember", "Choose Insert | Topic (F11).\r\nType in your idea and press Enter."},
    {"Create a page of notes",
     "Choose Insert | Note (F7).\r\nType a title for the note and press Enter.\r\n"
     "Type your notes in the note's window."},
    {"Create a category for organizing",
     "Choose Insert | Topic (F11).\r\nType the category's name and press Enter.\r\n"
     "Items inserted while it is open go into it."},
    {"Place an item into a category",
     "Select the item in the Selector.\r\nDrag it onto the category's line and drop it there."},
    {"Expand or collapse a category",
     "Select the category in the Selector.\r\nDouble-click its icon to open or close it."},
    {"Reorganize the listing",
     "Drag items up or down in the Selector.\r\n"
     "Or choose Selector | Move | Up (Alt+Up), Down (Alt+Down), Left (Alt+Left) or Right (Alt+Right)."},
    {"View a listed Note", "Select the note in the Selector.\r\nPress Enter: its window opens in the Workspace."},
    {"Search by keyword", "Choose Tools | Search (F5).\r\nType the word to look for and press Enter."},
    {"Change a title in the listing",
     "Select the item in the Selector.\r\nPress F2 and type the new title.\r\nPress Enter to keep it."},
    {"Delete a listed item", "Select the item in the Selector.\r\nPress Del and confirm."},
    {"Schedule an appointment",
     "Choose Insert | Calendar to add a calendar.\r\nOpen it and type the appointment at its day and time."},
    {"Save your data",
     "Korvane saves your data automatically while you work.\r\nTo save at once, choose File | Save (Ctrl+S)."},
    {"Collect web site data",
     "Select text on a web page in your browser.\r\n"
     "Click the Transporter icon in the notification area: the text arrives in Korvane."},
    {"1001 Uses",
     "Phone numbers and addresses\r\nTo-do lists\r\nShopping lists\r\nMeeting minutes\r\nProject plans\r\n"
     "Ideas and brainstorming\r\nRecipes\r\nBook and film notes\r\nTravel plans\r\nPacking lists\r\n"
     "Gift ideas\r\nBirthdays and anniversaries\r\nPassword hints\r\nHome inventory\r\nCar maintenance\r\n"
     "Medical records\r\nExercise log\r\nDiary\r\nResearch notes\r\nLecture notes\r\nQuotations\r\n"
     "Web site clippings\r\nSoftware serial numbers\r\nCustomer contacts\r\nSales leads\r\nExpense notes\r\n"
     "Letters and drafts\r\nSpeeches\r\nStories and poems\r\nGarden plans\r\nCollections\r\n"
     "Family history\r\nHousehold budget\r\nWarranty records\r\nClass schedules\r\nJob applications\r\n"
     "Reading list\r\nAnything you want to remember"},
};
