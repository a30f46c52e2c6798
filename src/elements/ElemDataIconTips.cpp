// The tips of the selector's icons.

#include <algorithm>
#include <iterator>

#include "elements/ElemData.h"
#include "foundation/AppUtil.h"

namespace {

struct CIconTip {
    int icon;
    const char* text;
};

const CIconTip kIconTips[] = {
    {2, "Topic: The building block of an outline - a collection of objects. Click on icon to expand the Topic."},
    {108, "Topic: The building block of an outline - a collection of objects. Click on icon to expand the Topic."},
    {3, "Form: A method of entering structured information in specific fields."},
    {4, "Note: A simple free-form text document."},
    {5, "Database: A method of entering structured information using the same Form for each record."},
    {6, "Record: One set of data in a Database or Grid. Double-click to choose Field view. Press the + or - keys to choose which field will be listed in the Selector."},
    {7, "Calendar: Schedules appointments and events for keeping records and setting alarms."},
    {8, "Text field: A field on a Form, Grid, or Database for storing text. Double-click to choose Record view."},
    {9, "Topic: The building block of an outline - a collection of objects. Click on icon to collapse the Topic."},
    {109, "Topic: The building block of an outline - a collection of objects. Click on icon to collapse the Topic."},
    {10, "Empty topic: An empty building block of an outline. Click on icon before adding subordinate items."},
    {110, "Empty topic: An empty building block of an outline. Click on icon before adding subordinate items."},
    {11, "Empty topic: An empty building block of an outline. Click on icon to avoid adding subordinate items."},
    {111, "Empty topic: An empty building block of an outline. Click on icon to avoid adding subordinate items."},
    {12, "Clone: This item has clones in the Selector."},
    {15, "Pinned up: An item in a locked window that will remain in view."},
    {16, "Template: Model item from which copies can easily be made via the Template menu."},
    {17, "Template: Model item from which copies can easily be made via the Template menu."},
    {18, "Search Barrier: When a search is performed, data inside this topic will not be searched."},
    {22, "Numeric field: A field on a Form, Grid, or Database for storing numeric values. Double-click to choose Record view."},
    {24, "Report: Merges repetitive data onto a fixed template"},
    {25, "Date field: A field on a Form, Grid, or Database for storing date values. Double-click to choose Record view."},
    {26, "File: Data stored in a separate disk file."},
    {27, "OLE object: A view of data created in another application."},
    {28, "Check box field: A field in a Form, Grid, or a Database which can be set to either Checked or Unchecked state. Double-click to choose Record view."},
    {29, "Grid: A method of entering structured information in rows and columns."},
    {30, "OLE link: A view of data created by another application."},
    {31, "Encrypted: Data inside is password protected."},
    {33, "Hot spot: This item can be seen even if the parent topic is collapsed."},
    {34, "E-mail: An internet e-mail message."},
    {35, "File Attachment Preview: A File Attachment in the Preview mode. Uncheck \"Preview the attachment contents\" in the item's right-click menu to return to the Normal mode."},
    {36, "Sent e-mail: Internet e-mail that was sent."},
    {37, "Sorting Bin: Collection of shortcuts."},
    {38, "Recycle Bin: A place to store unimportant information that you are not ready to delete."},
    {40, "Inbox: Folder containing received internet e-mail."},
    {41, "Outbox: Folder containing internet e-mail that is being sent."},
    {42, "Sent items: Folder containing sent internet e-mail."},
    {44, "E-mail that is in the process of being sent."},
    {47, "Web page: A view of a specific web page."},
    {48, "Currency field: A field on a Form, Grid, or Database for storing currency values. Double-click to choose Record view."},
    {49, "Syncbase: Data to be synchronized to another computer."},
    {50, "Ambiguous Modification: The item was modified in two Syncbases. Click on the icon to clear."},
    {51, "Ambiguous Move: The item was moved in two Syncbases. Click on the icon to clear."},
    {52, "Ambiguous Deletion: The item was deleted in the remote Syncbase. Consider deleting the item."},
    {53, "Waiting for approval: The item was changed or moved in another syncbase and awaits your approval. Click on the icon to clear."},
    {55, "Delivery: An address book entry showing info about a person you correspond with and a folder of those messages."},
    {56, "Attachment: An Korvane data attached to an e-mail."},
    {57, "Workgroup Syncbase: Data to be synchronized to another computer via LAN. Click the icon to start synchronization."},
    {58, "E-mail Filter: A method of automatically sorting incoming e-mail."},
    {59, "To Do: A task that you plan to do or a message you plan to read."},
    {60, "ODBC Data Source: Can execute SQL statements that show a view of an external Database."},
    {61, "Form Reply: A text document to be used for quick replies to e-mails."},
    {62, "Shared: File shared with other users."},
    {63, "E-mail message uses confirmation of delivery."},
    {64, "E-mail message has been automatically encrypted or decrypted."},
    {65, "Image: A picture made from a bitmap or brought from scanner."},
    {67, "File Link: Shortcut to a file on disk. - "},
    {70, "A problem with this item was detected during the previous operation. Click this icon to clear the warning."},
    {73, "Item is a checkmark"},
    {74, "Item is a checkmark"},
    {75, "Dropdown field: A field on a Form, Grid, or Database for storing multiple values. Double-click to choose Record view."},
    {76, "Group Delivery: An address book entry that contains collection of addresses allowing you to send e-mail to the whole group at once. "},
    {77, "Item is a tickler"},
    {78, "Tickler items: Folder for storing Selector Ticklers"},
    {79, "T&B: To document the time and charge on the performance different"},
    {80, "Time field: A field on a T&B item for storing the time. Double-click to choose Record view."},
    {81, "HTML Field: data in HTML format"},
    {83, "Palm synchronized item"},
    {84, "File: Data stored in a disk file, which has Read-Only permission."},
    {85, "Local Mail: a file containing messages from co-workers on your local network"},
    {86, "File: Data stored in a separate file on a web site."},
    {87, "Divider item"},
    {88, "File is available for editing"},
    {89, "E-mail Grid Header"},
    {90, "Broken File Link: disk file was not found or exclusively opened. - "},
    {91, "Main Calendar"},
    {93, "File: File is being downloaded"},
    {94, "File: File is being downloaded. Click icon to see progress dialog"},
    {95, "E-mail: An internet e-mail message in HTML  format."},
    {96, "Sent e-mail: Internet e-mail in HTML format that was sent."},
    {99, "Universal field: A field in a Grid or a Database for storing data of any type. Double-click to choose Record view."},
    {106, "External file - "},
    {107, "This e-mail has been encrypted"},
    {112, "This message was not successfully sent."},
    {113, "Incoming e-mail message"},
    {114, "Incoming e-mail message in HTML format"},
    {115, "This item can not be deleted"},
    {116, "The size of this file is large. It is recommended to divide it into several smaller files (see help section \"12 Files | Recommended File Sizes\").\nYou can avoid this warning by increasing the \"Warn me if files grow larger than\" value in the Tools | Options | Saving dialog."},
    {117, "Image field: A field in a Form, Grid, or a Database for storing images. Double-click to switch to Record view."},
    {118, "HTML Note: A Note formatted using HTML"},
    {119, "This is a bookmarked item"},
    {120, "Transported Data: This topic contains data imported using the Transporter feature"},
    {121, "Desktop Publishing"},
    {122, "Web page saved on disk: A view of a specific web page."},
};

bool IsFieldIcon(int icon)
{
    static const int fields[] = {8, 22, 25, 28, 48, 75, 99, 117};
    return std::find(std::begin(fields), std::end(fields), icon) != std::end(fields);
}

} // namespace

std::string CElemSelectorOps::GetLinkTip()
{
    return "Linked item: Click on icon to go to the next link in chain.";
}

std::string CElemSelectorOps::GetIconTip(int icon)
{
    switch (icon) {
    case 13:
        return GetLinkTip();
    case 72:
        return "Topic that automatically sorts its contents";
    default:
        break;
    }
    const auto found = std::find_if(std::begin(kIconTips), std::end(kIconTips),
                                    [&](const CIconTip& tip) { return tip.icon == icon; });
    if (found == std::end(kIconTips)) {
        if (icon != 14)
            ASSERT_FAILED();
        return icon == 14 ? GetReadOnlyReason(false) : "Selector Icon.";
    }
    std::string tip = found->text;
    if (icon == 67 || icon == 90 || icon == 106)
        tip += GetExternalFileName();
    CElementData* parent = Self()->GetParentElement();
    if (IsFieldIcon(icon) && !(parent && parent->IsShownAsGrid()))
        tip += " Press the + or - keys to browse through Records.";
    return tip;
}
