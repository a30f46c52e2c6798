#pragma once
// The commands every item view answers: text attributes, caption location and colours,
// pin-up, fit to parent, links, delete lock, read-only, templates, new item of the same kind,
// copying the frame to all items, going to the end, Back and Forward through the visited items
// and opening the item's text as a web address. Each has its enabling rule; the
// window code routes wx commands and update events here.

#include <string>

#include "foundation/CommandIds.h"
#include "platform/Types.h"

class CCollectionData;
class CElementData;

namespace ItemCmd {
constexpr int GoToEnd = 567;
constexpr int Italic = ID_ITALIC;
constexpr int Strikeout = ID_STRIKEOUT;
constexpr int Underline = ID_UNDERLINE;
constexpr int Bold = ID_BOLD;
constexpr int NewSameType = 785;
constexpr int Template = 823;
constexpr int MakeDefaultModel = ID_MAKE_DEFAULT_MODEL;
constexpr int RemoveLink = ID_REMOVE_LINK;
constexpr int CopyFrame = 871;
constexpr int CreateLink = 925;
constexpr int GoToLink = 929;
constexpr int FitToParent = 1040;
constexpr int LinkStart = 1046;
constexpr int ReadOnly = 126;
constexpr int PinUp = 168;
constexpr int CaptionColorFirst = ID_CAPTION_COLOR_FIRST; // + palette index 0-16
constexpr int CaptionColorLast = ID_CAPTION_COLOR_LAST;
constexpr int BackgroundFirst = ID_COLOR_FIRST; // + palette index 0-16
constexpr int BackgroundLast = ID_COLOR_LAST;
constexpr int CaptionNone = ID_CAPTION_LOCATION_FIRST; // + caption position 0-2
constexpr int CaptionSide = ID_CAPTION_LOCATION_LAST;
constexpr int LockFromDeleting = 61511;
constexpr int ColorizeKeywords = 1258;
constexpr int BrowseBack = 795;
constexpr int BrowseForward = 796;
constexpr int GoToWebAddress = 945;
constexpr int Dial = ID_DIAL;
constexpr int ItemInfo = ID_ITEM_INFO;
} // namespace ItemCmd

// The state an enabling handler gives a command.
struct CItemCommandState {
    bool enabled = false;
    bool checked = false;
    std::string text; // a menu text the command shows, when it has one
};

// Whether the view of item answers the command; when it does, state holds its enabling.
bool UpdateItemCommand(CElementData* item, int command, CItemCommandState& state);
// Runs the command for the view of item; false when the view does not answer it.
bool RunItemCommand(CElementData* item, int command);

// What the Dial command hands to the dialer: the caption being edited in place with the start of
// its selection, else the note being edited with its caret, otherwise the caption (on a line of
// caption columns the current column) and the text joined by a carriage return, without a caret
// (-1).
void DialTextOf(CElementData* item, std::string& text, int& caret);

// Bold, italic, underline and strikeout, and whether the item shows the style.
bool IsTextStyleCommand(int command);
bool HasTextStyle(CElementData* item, int command);

// The standard gate: off while the Selector holds several lines (except for the commands that
// work on all of them).
bool PassesCommandGate(int command);
bool IsMultiSelectionCommand(int command);

// Makes the target a member of the link chain linkId; true when a link was made or changed.
bool CreateLinkFrom(CElementData* target, uint32_t linkId);
// Whether Create Link may make the item the commands act on (the context menu's, else the current
// one, resolved through its parent) a member of a link chain: true without one; false when it is
// not editable here, lies inside a folder link, is not framed or is a divider.
bool CanCreateLinkHere();
// An entry of the "Link to" menu: the item the commands act on joins the chain of linkId.
bool LinkToListedItem(uint32_t linkId);

// The item whose context menu was opened last (commands that act on a target take it before
// the current item); null when none.
extern CElementData* ContextMenuItem;

// Shows the item's context menu at a point of the screen. The item is locked (at most 4 s) to
// check that it may be worked on and released again before the menu is tracked, so that a
// saving worker waiting for the item is never held up while a menu is open. False when the
// lock failed or no command was chosen.
bool ShowItemContextMenu(CElementData* item, POINT screen);

// Save As of a topic: a copy of the topic goes into a new topic at its place, which becomes a
// data file; the topic itself goes only when that conversion succeeded, so a failed
// conversion keeps the topic as it was. True when the data file was made.
bool SaveTopicAs(CCollectionData* topic);
