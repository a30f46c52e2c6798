#pragma once
// The commands the note editor answers itself: which apply in and out of edit mode, their
// enabling, running them on the note, the editor's own keys, and following links in the text.
// The window routes its menu commands, updates and keys here.

#include <cstdint>
#include <string>

#include "views/ItemCommands.h"

class CDocData;
class CDocLayout;

// Whether the editor answers the command; when it does, state holds its enabling.
bool UpdateEditorCommand(CDocData* doc, bool inEditMode, int command, CItemCommandState& state);
// Runs the command on the note; false when the editor does not answer it (routing goes on).
bool RunEditorCommand(CDocData* doc, bool inEditMode, int command);
// The editor command of a key with Ctrl held (virtual key codes); 0 for none.
int EditorCommandOfKey(int virtualKey, bool shift, bool alt);

// What following a link target does. Only web, ftp, mail and news addresses and files inside the
// item's attachment folder go to the desktop's opener; anything else is asked about first and
// is never started as a program.
enum class LinkAction { Open, Ask, Refuse };
LinkAction ClassifyLinkTarget(const std::string& target, const std::string& attachmentFolder);
// Follows the link command starting at pos (hyperlink or recipient); true when it was one.
bool FollowLinkAt(CDocData* doc, int32_t pos);

// Open File Attachment: the selected attachment's file goes to the desktop's opener (its copy in
// the attachment folder, else a copy in the user's private temporary folder). Save Attachment
// As: its bytes are written where the user chooses. Both answer false when no file attachment
// is the selection.
bool OpenSelectedAttachment(CDocData* doc);
bool SaveSelectedAttachmentAs(CDocData* doc);
// View as Image, Thumbnail and Reset Size on the selected file attachment (1518, 61556, 1044).
bool SwitchSelectedAttachmentForm(CDocData* doc, int command);
// 1516 and 1517: the selected file attachment encrypted or decrypted with PGP.
bool PgpProcessSelectedAttachment(CDocData* doc, bool encrypt);

// Quick-text completion through ViewsHost().quickText.
void RunQuickText(CDocData* doc, int character);
// Insert Special Symbol: the text goes in at the caret in "Courier New", the font after it as
// before it; false when nothing went in.
bool InsertSymbolText(CDocData* doc, const std::string& symbols);

// The status bar's position indicator: "R:%d C:%d P:%d" (row, column, page) centred in 30
// columns. A link or attachment command counts as one column, other commands as none; the page
// is 0 when the page height (device units) is not known.
std::string PositionIndicatorText(CDocLayout& layout, CDocData* doc, int pageHeight);
// Makes the screen's line breaks of the whole note permanent: trailing blanks and tabs of each
// line go, each line ends with a CR; caret and anchor stay on their characters. 0 (nothing
// changed) when the text would grow past the note limit.
int FixLineEnds(CDocLayout& layout, CDocData* doc);
