/*
 * Decides which editor commands a note answers, works out whether they are enabled, and carries
 * them out. UpdateEditorCommand and RunEditorCommand share the table kEditorCommands: the first
 * turns an entry's need bits into a CItemCommandState, and the second asks for that state before
 * it acts, then tries RunTextCommand, RunInsertCommand and last the note's own FontCommand. A
 * false result hands the command back to the caller; a disabled command counts as answered, except
 * for undo. Link targets pass ClassifyLinkTarget before they are opened, and the attachment
 * commands work on the selected file attachment. PositionIndicatorText and FixLineEnds read the
 * lines of a CDocLayout, so they lay out the text first.
 */
#include "views/DocViewCommands.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <strings.h>
#include <sys/stat.h>

#include "datafiles/AttachmentFolder.h"
#include "datafiles/FileData.h"
#include "document/DocAttachments.h"
#include "document/DocBullets.h"
#include "document/DocData.h"
#include "document/DocEdit.h"
#include "document/DocSettings.h"
#include "document/DocStamps.h"
#include "document/DocText.h"
#include "document/DocViewIface.h"
#include "elements/BrowseHistory.h"
#include "elements/ElemTypes.h"
#include "topics/CollData.h"
#include "platform/PlatformHost.h"
#include "views/DocLayout.h"
#include "views/DocViewHosts.h"
#include "views/ViewsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/ClipFormats.h"
#include "foundation/CommandIds.h"
#include "foundation/Messages.h"
#include "foundation/UtilText.h"
#include "platform/DataSource.h"
#include "platform/Desktop.h"
#include "platform/TempFolder.h"
#include "platform/Types.h"

namespace {

// What enabling a command of the editor needs in edit mode.
enum Need : unsigned {
    // The values are single bits, so one table entry can combine several with |; all the needs an
    // entry names must hold together. kAlways is zero and so asks for nothing.
    kAlways = 0,
    kNotProtected = 1,
    kNotPlainOnly = 2,
    kSelection = 4,
    kNoSelection = 8,
    kNever = 16,
    kPasteable = 32,      // the clipboard holds something a note takes
    kClipboardText = 64,  // it holds text
    kAttachable = 128,    // the note may take attachments
    kNotInForm = 256,
    kAttachments = 512,   // the note holds attachments
    kLinkSelected = 1024, // the selection is one hyperlink or recipient link
    kHyperlinkSelected = 2048,
    kLinkText = 4096,     // the selection holds at least three characters on one line
    kFileAttachmentSelected = 8192,
    kListable = 16384,    // numbering and tabs: a parent that is no database or file link
    kParent = 32768,      // the note has a parent
};

struct CEditorCommand
{
    // Both ends are included, so an entry such as ID_STAMP_DATE to ID_STAMP_COUNT covers whatever
    // ids lie numerically between them. Renumbering the ids changes what an entry covers.
    int first, last;
    unsigned needs;
};

// The commands the editor answers in edit mode, with what their enabling needs.
constexpr CEditorCommand kEditorCommands[] = {
    {ID_DELETE_LINE, ID_DELETE_WORD, kAlways},
    {ID_FONT_DIALOG, ID_ITALIC, kNotProtected | kNotPlainOnly},
    {ID_STRIKEOUT, ID_STRIKEOUT, kNotProtected | kNotPlainOnly},
    {ID_UNDERLINE, ID_BOLD, kNotProtected | kNotPlainOnly},
    {ID_SUPERSCRIPT, ID_SUBSCRIPT, kNotProtected | kNotPlainOnly},
    {ID_PARAGRAPH_DIALOG, ID_PARAGRAPH_DIALOG, kNotProtected | kNotPlainOnly},
    {ID_CENTER, ID_CENTER, kAlways},
    {ID_LEFT_JUSTIFY, ID_LEFT_JUSTIFY, kAlways},
    {ID_PRINT_ON, ID_INSERT_PAGE_BREAK, kNoSelection | kNotProtected},
    {ID_MAKE_UPPER_CASE, ID_MAKE_LOWER_CASE, kAlways},
    {ID_DELETE_SELECTION, ID_DELETE_SELECTION, kNotProtected},
    {ID_JOIN_LINES, ID_JOIN_LINES, kAlways},
    {ID_SORT_LINES, ID_SORT_LINES, kNotProtected},
    {ID_REMOVE_PREVIOUS_WORD, ID_REMOVE_PREVIOUS_WORD, kAlways},
    {ID_CONVERT_LINE_DRAW, ID_CONVERT_LINE_DRAW, kAlways},
    {ID_INSERT_OBJECT, ID_INSERT_OBJECT, kNever}, // no embedded objects on this platform
    {ID_INCREASE_FONT_SIZE, ID_INCREASE_FONT_SIZE, kNotProtected | kNotPlainOnly},
    {ID_DECREASE_FONT_SIZE, ID_DECREASE_FONT_SIZE, kNotProtected | kNotPlainOnly},
    {ID_TABS_DIALOG, ID_TABS_DIALOG, kNotProtected | kNotPlainOnly | kListable},
    {ID_BULLETS_AND_NUMBERING, ID_BULLETS_AND_NUMBERING, kNotProtected | kNotPlainOnly | kListable},
    {ID_SET_NUMBERING, ID_SET_BULLETING, kNotProtected | kNotPlainOnly | kListable},
    {ID_CAPTION_COLOR_FIRST, ID_CAPTION_COLOR_LAST, kAlways},
    {ID_TEXT_BACKGROUND_FIRST, ID_TEXT_BACKGROUND_LAST, kAlways},
    {ID_AUTO_INDENT, ID_AUTO_UNINDENT, kAlways},
    {ID_EDIT_SELECT_ALL, ID_EDIT_SELECT_ALL, kAlways},
    {ID_EDIT_UNDO, ID_EDIT_REDO, kAlways},
    {ID_SUM_NUMBERS, ID_SUM_NUMBERS, kAlways},
    {ID_FIX_LINE_ENDS, ID_FIX_LINE_ENDS, kNotProtected},
    {ID_WRAP_TO_SCREEN, ID_WRAP_TO_SCREEN, kAlways},
    {ID_APPEND_TO_CLIPBOARD, ID_APPEND_TO_CLIPBOARD, kSelection},
    {ID_EDIT_COPY, ID_EDIT_COPY, kSelection},
    {ID_EDIT_CUT, ID_EDIT_CUT, kSelection | kNotProtected},
    {ID_EDIT_PASTE, ID_EDIT_PASTE, kPasteable | kNotProtected},
    {ID_PASTE_PLAIN_TEXT, ID_PASTE_PLAIN_TEXT, kPasteable | kClipboardText | kNotProtected},
    {ID_INSERT_ATTACHMENT, ID_INSERT_ATTACHMENT, kNotPlainOnly | kAttachable | kNotInForm},
    {ID_INSERT_IMAGE_FROM_FILE, ID_INSERT_IMAGE_FROM_FILE, kNotPlainOnly | kAttachable},
    {ID_SAVE_ALL_ATTACHMENTS, ID_SAVE_ALL_ATTACHMENTS, kAttachments},
    {ID_STAMP_DATE, ID_STAMP_COUNT, kNotProtected},
    {ID_STAMP_CALL_DURATION, ID_STAMP_CALL_DURATION, kNotProtected},
    {ID_RESET_CALL_TIMER, ID_RESET_CALL_TIMER, kAlways},
    {ID_EDIT_HYPERTEXT, ID_EDIT_HYPERTEXT, kNotProtected | kLinkSelected},
    {ID_CONVERT_TO_HYPERLINK, ID_CONVERT_TO_HYPERLINK, kNotProtected | kLinkText},
    {ID_OPEN_LINK_IN_NEW_WINDOW, ID_OPEN_LINK_IN_NEW_WINDOW, kHyperlinkSelected},
    {ID_OPEN_ATTACHMENT, ID_OPEN_ATTACHMENT, kFileAttachmentSelected},
    {ID_FILE_SAVE_AS, ID_FILE_SAVE_AS, kFileAttachmentSelected},
    {ID_VIEW_AS_IMAGE, ID_VIEW_AS_IMAGE, kFileAttachmentSelected},
    {ID_VIEW_AS_THUMBNAIL, ID_VIEW_AS_THUMBNAIL, kFileAttachmentSelected},
    {ID_RESET_ATTACHMENT_SIZE, ID_RESET_ATTACHMENT_SIZE, kFileAttachmentSelected},
    {ID_PGP_ENCRYPT_ATTACHMENT, ID_PGP_DECRYPT_ATTACHMENT, kFileAttachmentSelected | kNotProtected},
    {ID_INSERT_SYMBOL, ID_INSERT_SYMBOL, kParent | kNotProtected},
};

// The first entry whose range holds the command wins, so if two ranges overlapped, the order of
// the table would decide. Null means that the editor does not answer the command in edit mode.
const CEditorCommand* FindEditorCommand(int command)
{
    for (const CEditorCommand& entry : kEditorCommands)
        if (command >= entry.first && command <= entry.last)
            return &entry;
    return nullptr;
}

// Commands that stay disabled outside edit mode.
bool DisabledOutsideEditMode(int command)
{
    // These are compared one by one and not as ranges, so an id between two listed ones does not
    // count. A command that is not listed is left unanswered outside edit mode, which differs from
    // being answered as disabled.
    static constexpr int kCommands[] = {ID_DELETE_LINE, ID_DELETE_WORD, ID_FONT_DIALOG, ID_PARAGRAPH_DIALOG,
                                        ID_MAKE_UPPER_CASE, ID_MAKE_LOWER_CASE, ID_SUM_NUMBERS,
                                        ID_REMOVE_PREVIOUS_WORD, ID_INCREASE_FONT_SIZE, ID_DECREASE_FONT_SIZE,
                                        ID_SET_NUMBERING, ID_SET_MULTI_LEVEL_NUMBERING, ID_SET_BULLETING};
    for (int c : kCommands)
        if (c == command)
            return true;
    return false;
}

// These commands show a check mark that follows the typing font; UpdateEditorCommand fills it in.
bool IsFontToggle(int command)
{
    return command == ID_ITALIC || command == ID_STRIKEOUT || command == ID_UNDERLINE || command == ID_BOLD ||
           command == ID_SUPERSCRIPT || command == ID_SUBSCRIPT;
}

// The selection when it is exactly one link command of the kind (0: hyperlink or recipient).
bool SelectedLink(CDocData* doc, std::string& command, char kind = 0)
{
    if (!doc->HasSelection())
        return false;
    // The selection has to start at the link command and be exactly as long. With a command of 20
    // characters at position 100, a selection from 100 to 120 matches, while one from 100 to 121
    // does not.
    const std::string& t = doc->GetTextRef();
    const int32_t first = doc->GetSelectionStart();
    const int32_t n = doc->GetSelectionEnd() - first;
    if (!DocText::IsCommandOfKind(t, first, 'C') || DocText::CommandLengthAt(t, first) != n)
        return false;
    // The text is handed out before the kind is checked, so command may be filled although the
    // result is false.
    command = t.substr(static_cast<size_t>(first), static_cast<size_t>(n));
    const char sub = CCommentCmd(command).GetKind();
    return kind ? sub == kind : sub == CK_HYPERLINK || sub == CK_RECIPIENT;
}

// RunInsertCommand uses this before its definition further down.
void OpenLinkTarget(CDocData* doc, const std::string& target);

bool ReadsOnly(int command)
{
    return command == ID_EDIT_COPY || command == ID_OPEN_LINK_IN_NEW_WINDOW || command == ID_OPEN_ATTACHMENT ||
           command == ID_FILE_SAVE_AS;
}

// The file attachment the note's selection is: its list and number, with its file name.
IDocAttachmentList* SelectedFileAttachment(CDocData* doc, int& number, std::string& fileName)
{
    // The number stays set when the result is null because the selected attachment has no file
    // name. OpenSelectedAttachment relies on that to open an attachment that is no file. A null
    // doc gives number 0.
    number = doc ? doc->SelectedAttachmentNumber() : 0;
    IDocAttachmentList* list = number > 0 ? doc->EnsureAttachments() : nullptr;
    return list && list->GetFileName(number, fileName) ? list : nullptr;
}

bool HasSelectedFileAttachment(CDocData* doc)
{
    int number = 0;
    std::string name;
    return SelectedFileAttachment(doc, number, name) != nullptr;
}

// Save As is the file's own unless an attachment is the selection.
bool AnswersInEditMode(CDocData* doc, int command)
{
    // When this is false, both UpdateEditorCommand and RunEditorCommand return false, which leaves
    // Save As to the caller.
    return command != ID_FILE_SAVE_AS || HasSelectedFileAttachment(doc);
}

constexpr const char* kNoAttachmentData = "This attachment does not contain any data!";
constexpr const char* kInvalidImage = "This attachment contains invalid image!";
constexpr const char* kAttachmentNotSaved =
    "File could not be saved.\nCheck that you have the necessary permission to write to the selected destination\n"
    "and that you have enough disk-space.";

// A note that has a parent which takes attachments, may be changed, and allows operations.
bool MayTakeAttachments(CDocData* doc)
{
    return doc->GetParentElement() && doc->CanHoldAttachments() && !doc->IsReadOnly(false) &&
           (doc->GetStateWord() & State::OperationsAllowed);
}

bool MayHoldLists(CDocData* doc)
{
    // A note without a parent gets no lists either, since the parent's type code is what decides
    // here.
    CElementData* parent = doc->GetParentElement();
    return parent && parent->GetTypeCode() != ET_DATABASE && parent->GetTypeCode() != ET_FILE_LINK &&
           (doc->GetStateWord() & State::OperationsAllowed);
}

} // namespace

// An e-mail's "Message" field takes its attachments; null when doc is no field of an e-mail or
// the e-mail has no such field.
static CDocData* EMailMessageField(CDocData* doc)
{
    // When doc is itself the message field, the result is doc, so callers compare the two before
    // they redirect a command.
    CElementData* parent = doc->GetParentElement();
    CCollectionData* mail = parent && parent->AsEMail() ? parent->AsCollection() : nullptr;
    CElementData* message = mail ? mail->FindChildByCaption("Message", 0, 1, true) : nullptr;
    return message ? message->AsDocument() : nullptr;
}

// The result says whether the command is answered here at all; whether it can be used now is in
// state.enabled. The order matters: the e-mail redirect comes first, then the field menu, the
// paragraph marks, the commands outside edit mode, and last the table.
bool UpdateEditorCommand(CDocData* doc, bool inEditMode, int command, CItemCommandState& state)
{
    if (!doc)
        return false;
    // A header field of an e-mail answers as its message does.
    if (command == ID_INSERT_ATTACHMENT && inEditMode && doc->GetParentElement() &&
        doc->GetParentElement()->AsEMail()) {
        // An e-mail without a message field leaves the command unanswered, and state is then not
        // touched.
        CDocData* message = EMailMessageField(doc);
        if (!message)
            return false;
        // If doc already is the message, the code goes on below with doc instead of calling itself
        // again.
        if (message != doc)
            return UpdateEditorCommand(message, true, command, state);
    }
    // The state starts afresh, so nothing from the caller's earlier use of the object, such as a
    // check mark or a text, is carried over.
    state = CItemCommandState();
    // The field menu is asked before the edit mode is looked at, so it can answer a command in
    // either mode and takes precedence over the table.
    if (ViewsHost().fieldMenu.Get().UpdateFieldCommand(*doc, command, state.enabled, state.checked))
        return true;
    if (command == ID_SHOW_PARAGRAPH_MARKS) {
        state.enabled = doc->GetParentElement() && doc->IsNotReadOnlyHere();
        state.checked = theDocSettings.showParagraphs != 0;
        return true;
    }
    // Returning true with enabled false keeps the listed commands greyed; returning false for the
    // others lets the caller look for another answer.
    if (!inEditMode) {
        if (!DisabledOutsideEditMode(command))
            return false;
        state.enabled = false;
        return true;
    }
    const CEditorCommand* entry = FindEditorCommand(command);
    if (!entry || !AnswersInEditMode(doc, command))
        return false;
    const unsigned needs = entry->needs;
    // From here the need tests can only clear enabled, so their order does not affect the result
    // and one unmet need is enough to disable the command.
    bool enabled = !(needs & kNever);
    if ((needs & kNotProtected) && !doc->IsNotReadOnlyHere())
        enabled = false;
    if ((needs & kNotPlainOnly) && doc->IsPlainTextOnly())
        enabled = false;
    if ((needs & kSelection) && !doc->HasSelection())
        enabled = false;
    if ((needs & kNoSelection) && doc->HasSelection())
        enabled = false;
    if ((needs & kPasteable) && !CanPasteFromClipboard())
        enabled = false;
    if ((needs & kClipboardText) && !PlatformHost().clipboard.Get().IsClipboardFormatAvailable(CF_TEXT))
        enabled = false;
    if ((needs & kAttachable) && !MayTakeAttachments(doc))
        enabled = false;
    // A parent that is an e-mail is exempt from the ban on forms, so its fields can still take an
    // attachment.
    if ((needs & kNotInForm) && doc->GetParentElement() && doc->GetParentElement()->AsForm() &&
        !doc->GetParentElement()->AsEMail())
        enabled = false;
    if ((needs & kAttachments) && !(doc->GetAttachments() && doc->GetAttachments()->GetCount() > 0))
        enabled = false;
    // This only receives the text SelectedLink hands out; the enabling needs no more than its
    // result.
    std::string link;
    if ((needs & kLinkSelected) && !SelectedLink(doc, link))
        enabled = false;
    if ((needs & kHyperlinkSelected) && !SelectedLink(doc, link, CK_HYPERLINK))
        enabled = false;
    if ((needs & kLinkText) && !doc->IsSelectionLinkText())
        enabled = false;
    if ((needs & kFileAttachmentSelected) && !HasSelectedFileAttachment(doc))
        enabled = false;
    if ((needs & kListable) && !MayHoldLists(doc))
        enabled = false;
    if ((needs & kParent) && !doc->GetParentElement())
        enabled = false;
    // This overwrites what the need tests found, which loses nothing because the undo and redo
    // entry asks for kAlways. It has to stay before the read-only test below, which can then still
    // disable both commands.
    if (command == ID_EDIT_UNDO || command == ID_EDIT_REDO)
        enabled = doc->OnUpdateEditUndoRedo(command);
    // Copying, opening a link and opening or saving an attachment read the note only.
    if (doc->GetReadOnlySource() && !ReadsOnly(command))
        enabled = false;
    state.enabled = enabled;
    // theTypingFont is shared and not the note's own, so the font display is updated for this note
    // before the check mark is read from it.
    if (IsFontToggle(command)) {
        doc->UpdateFontDisplay(false);
        state.checked = theTypingFont.IsCommandChecked(command);
    }
    // Undo and redo also bring their own menu text, taken from the note.
    if (command == ID_EDIT_UNDO || command == ID_EDIT_REDO)
        state.text = doc->GetUndoRedoMenuText(command == ID_EDIT_REDO);
    if (command == ID_WRAP_TO_SCREEN)
        state.checked = doc->GetWrapMode() == DOC_WRAP_SCREEN;
    return true;
}

namespace {

// The editing commands on the text: deleting, paragraphs and lists, case, lines, undo and the
// clipboard; none for another command.
std::optional<bool> RunTextCommand(CDocData* doc, int command, IDocEditHost& host)
{
    // An empty optional means that the command is not one of these and the next runner should be
    // tried. A value is the final result for RunEditorCommand, and false there is still a
    // decision, not a sign to go on searching.
    switch (command) {
    case ID_DELETE_LINE: doc->DeleteLine(); return true;
    case ID_DELETE_WORD: host.TraceUserAction("Delete word"); doc->DeleteWord(); return true;
    case ID_REMOVE_PREVIOUS_WORD: doc->DeletePreviousWord(); return true;
    // Deleting the selection takes the same path as the Delete key, including the modifier keys
    // held at that moment.
    case ID_DELETE_SELECTION: doc->OnKeyDown(VK_DELETE, DocumentHost().editor.Get().HeldKeys()); return true;
    case ID_PARAGRAPH_DIALOG:
    case ID_CENTER:
    case ID_LEFT_JUSTIFY: doc->ParagraphCommand(command); return true;
    case ID_TABS_DIALOG: doc->TabsCommand(); return true;
    case ID_BULLETS_AND_NUMBERING: doc->OnBulletsAndNumbering(); return true;
    case ID_SET_NUMBERING:
    case ID_SET_MULTI_LEVEL_NUMBERING:
    case ID_SET_BULLETING: doc->CycleNumbering(command); return true;
    case ID_PRINT_ON:
    case ID_PRINT_OFF:
    case ID_INSERT_PAGE_BREAK: doc->InsertPrintCommand(command); return true;
    case ID_MAKE_UPPER_CASE:
    case ID_MAKE_LOWER_CASE: doc->ChangeCase(command); return true;
    case ID_JOIN_LINES: doc->JoinLines(); return true;
    case ID_SORT_LINES: host.TraceUserAction("Sort lines"); doc->SortLines(); return true;
    case ID_CONVERT_LINE_DRAW: doc->ConvertLineDraw(); return true;
    case ID_AUTO_INDENT: host.TraceUserAction("Auto indent Paragraph"); doc->Indent(); return true;
    case ID_AUTO_UNINDENT: host.TraceUserAction("Auto unindent Paragraph"); doc->Unindent(); return true;
    case ID_EDIT_SELECT_ALL: host.TraceUserAction("Select All"); doc->SelectAll(); return true;
    // The note's own result is passed on, unlike for redo, because a false lets the caller go on
    // to another undo.
    case ID_EDIT_UNDO: return doc->OnEditUndo();
    case ID_EDIT_REDO: doc->OnEditRedo(); return true;
    case ID_SUM_NUMBERS: host.TraceUserAction("Sum "); doc->SumNumbers(); return true;
    case ID_FIX_LINE_ENDS:
    case ID_WRAP_TO_SCREEN: return false; // the view's own, with its lines
    case ID_EDIT_COPY: doc->CopySelection(); return true;
    case ID_EDIT_CUT: doc->CutSelection(); return true;
    case ID_EDIT_PASTE: doc->Paste(false); return true;
    case ID_PASTE_PLAIN_TEXT: doc->Paste(true); return true;
    default: return std::nullopt;
    }
}

// Attachments, stamps, links and symbols; none for another command.
std::optional<bool> RunInsertCommand(CDocData* doc, int command, IDocEditHost& host)
{
    switch (command) {
    case ID_INSERT_ATTACHMENT:
    case ID_INSERT_IMAGE_FROM_FILE: {
        const bool images = command == ID_INSERT_IMAGE_FROM_FILE;
        host.TraceUserAction(images ? "Insert Image from File" : "Insert Attachment");
        std::vector<std::string> paths;
        // Cancelling the dialog leaves the note alone, yet the command still counts as done, so
        // the caller does not look for another handler. The folder and symbol dialogs below work
        // the same way.
        if (DocumentHost().attachmentDialogs.Get().ChooseFiles(images, paths))
            doc->InsertAttachmentFiles(paths, images);
        return true;
    }
    case ID_SAVE_ALL_ATTACHMENTS: {
        std::string folder;
        if (DocumentHost().attachmentDialogs.Get().ChooseFolder(folder))
            doc->SaveAllAttachments(folder);
        return true;
    }
    case ID_STAMP_DATE:
    case ID_STAMP_TIME:
    case ID_STAMP_COUNT:
    case ID_STAMP_CALL_DURATION: doc->InsertStamp(StampKindFromCommand(command)); return true;
    case ID_RESET_CALL_TIMER: ResetCallTimer(); return true;
    // A failed append is reported with a beep only; the command still counts as answered.
    case ID_APPEND_TO_CLIPBOARD:
        if (!doc->Append())
            host.Beep();
        return true;
    case ID_EDIT_HYPERTEXT: {
        host.TraceUserAction("Edit Hypertext");
        std::string link;
        // The enabling has already tested the selection; the call is made again to get the link's
        // text, which EditLinkAt needs along with its position.
        if (SelectedLink(doc, link))
            doc->EditLinkAt(link, doc->GetSelectionStart());
        return true;
    }
    case ID_CONVERT_TO_HYPERLINK:
        host.TraceUserAction("Convert selected text to hyperlink");
        doc->ConvertSelectionToLink(-1, -1);
        return true;
    case ID_OPEN_ATTACHMENT: OpenSelectedAttachment(doc); return true;
    case ID_INSERT_SYMBOL: {
        std::string symbols;
        if (ViewsHost().symbols.Get().PickSymbols(symbols))
            InsertSymbolText(doc, symbols);
        return true;
    }
    case ID_FILE_SAVE_AS: SaveSelectedAttachmentAs(doc); return true;
    case ID_VIEW_AS_IMAGE:
    case ID_VIEW_AS_THUMBNAIL:
    case ID_RESET_ATTACHMENT_SIZE: SwitchSelectedAttachmentForm(doc, command); return true;
    case ID_PGP_ENCRYPT_ATTACHMENT:
    case ID_PGP_DECRYPT_ATTACHMENT: PgpProcessSelectedAttachment(doc, command == ID_PGP_ENCRYPT_ATTACHMENT); return true;
    case ID_OPEN_LINK_IN_NEW_WINDOW: {
        std::string link;
        // Only a hyperlink is accepted here, not a recipient. Field 1 of the command is the
        // target, the same field FollowLinkAt uses.
        if (SelectedLink(doc, link, CK_HYPERLINK))
            OpenLinkTarget(doc, CCommentCmd(link).GetField(1));
        return true;
    }
    default: return std::nullopt;
    }
}

} // namespace

// True means that the command is dealt with, which includes a beep for a disabled one; false means
// that the caller may offer it elsewhere. A null doc gives false.
bool RunEditorCommand(CDocData* doc, bool inEditMode, int command)
{
    // This is handled before the edit mode is tested, so it works in both modes. The setting is
    // shared by the notes, which is why all of them are laid out again and not just this one.
    if (doc && command == ID_SHOW_PARAGRAPH_MARKS) {
        CItemCommandState state;
        UpdateEditorCommand(doc, inEditMode, command, state);
        if (state.enabled) {
            theDocSettings.showParagraphs = !theDocSettings.showParagraphs;
            RelayoutAllNotes();
        }
        return true;
    }
    // Insert Attachment in a header field of an e-mail attaches to its message.
    if (doc && inEditMode && command == ID_INSERT_ATTACHMENT && doc->GetParentElement() &&
        doc->GetParentElement()->AsEMail()) {
        CDocData* message = EMailMessageField(doc);
        if (!message)
            return false;
        // The message has to be current and in edit mode before the command runs on it, because
        // the call below is made as for a note being edited. When doc is the message, the normal
        // path below is taken.
        if (message != doc) {
            message->MakeCurrent(false, false, 0);
            message->EnterEditMode();
            return RunEditorCommand(message, true, command);
        }
    }
    // Field commands come before the edit mode test, since a field need not be in edit mode to run
    // them.
    if (doc && ViewsHost().fieldMenu.Get().RunFieldCommand(*doc, command))
        return true;
    if (!doc || !inEditMode)
        return false;
    const CEditorCommand* entry = FindEditorCommand(command);
    if (!entry || !AnswersInEditMode(doc, command))
        return false;
    // The enabling is worked out again at this point, so a disabled command is not carried out
    // however it was requested, for instance by a key from EditorCommandOfKey.
    CItemCommandState state;
    if (!UpdateEditorCommand(doc, true, command, state) || !state.enabled) {
        // Undo without a note step goes on to the item-level undo of the main window.
        if (command == ID_EDIT_UNDO)
            return false;
        // The beep answers the command, and true keeps it from being offered elsewhere.
        DocumentHost().editor.Get().Beep();
        return true;
    }
    IDocEditHost& host = DocumentHost().editor.Get();
    // The optional itself is tested here, not the bool in it, so a false result also ends the
    // search.
    if (const std::optional<bool> done = RunTextCommand(doc, command, host))
        return *done;
    if (const std::optional<bool> done = RunInsertCommand(doc, command, host))
        return *done;
    // Caption colours become text colours while the note is edited.
    if (command >= ID_CAPTION_COLOR_FIRST && command <= ID_CAPTION_COLOR_LAST)
        command += ID_COLOR_FIRST - ID_CAPTION_COLOR_FIRST;
    // Font and colour commands arrive here because neither runner has a case for them. A new table
    // entry without a case in a runner would end up here too. For caption colours the offset in
    // the range is kept, so ID_CAPTION_COLOR_FIRST + 2 becomes ID_COLOR_FIRST + 2; both id ranges
    // must therefore list their colours in the same order.
    doc->FontCommand(command);
    return true;
}

// Returns 0 when the key stands for no command. Whether Ctrl is held is not passed in, so testing
// it is left to the caller.
int EditorCommandOfKey(int virtualKey, bool shift, bool alt)
{
    if (alt)
        return 0;
    struct Key { int key; bool shift; int command; };
    static constexpr Key kKeys[] = {
        {'B', false, ID_BOLD},          {'I', false, ID_ITALIC},         {'U', false, ID_UNDERLINE},
        {'K', true, ID_STRIKEOUT},      {'E', false, ID_CENTER},         {'L', false, ID_LEFT_JUSTIFY},
        {'W', false, ID_MAKE_LOWER_CASE}, {'Z', false, ID_EDIT_UNDO},    {'Z', true, ID_EDIT_REDO},
        {'A', false, ID_EDIT_SELECT_ALL}, {'P', true, ID_PARAGRAPH_DIALOG},
        {'C', false, ID_EDIT_COPY},     {'X', false, ID_EDIT_CUT},       {'V', false, ID_EDIT_PASTE},
        {'V', true, ID_PASTE_PLAIN_TEXT},
    };
    // Shift has to match exactly: Z gives undo without it and redo with it, while B with Shift
    // gives 0.
    for (const Key& k : kKeys)
        if (k.key == virtualKey && k.shift == shift)
            return k.command;
    return 0;
}

// Sorts a target into open, ask or refuse without opening anything. An empty attachmentFolder
// means that no local file can be opened without asking.
LinkAction ClassifyLinkTarget(const std::string& target, const std::string& attachmentFolder)
{
    // A target that starts with a dash could be taken for an option by a program that receives it
    // as an argument.
    if (target.empty() || target[0] == '-')
        return LinkAction::Refuse;
    // The characters are read as unsigned, so the bytes of UTF-8 letters, 0x80 and above, are not
    // negative and do not fall under the test for control characters.
    for (unsigned char c : target)
        if (c < 0x20 || c == 0x7F)
            return LinkAction::Refuse;
    // The program's one rule for addresses that open unasked (web, ftp, mail and news).
    if (IsPlainWebAddress(target))
        return LinkAction::Open;
    std::string path = target;
    if (StartsWithNoCase(path, "file://"))
        path = path.substr(7);
    if (attachmentFolder.empty() || path.empty() || path[0] != '/')
        return LinkAction::Ask;
    // realpath resolves symbolic links and ".." parts, so the two real locations are compared. A
    // link in the attachment folder that points elsewhere is therefore not counted as inside it. A
    // path that does not exist cannot be resolved and leads to a question.
    char resolvedTarget[PATH_MAX], resolvedFolder[PATH_MAX];
    if (!realpath(path.c_str(), resolvedTarget) || !realpath(attachmentFolder.c_str(), resolvedFolder))
        return LinkAction::Ask;
    // The added slash keeps sibling folders apart: "/notes/att-old/x" begins with "/notes/att" but
    // not with "/notes/att/".
    const std::string folder = std::string(resolvedFolder) + "/";
    // Being inside the folder is not enough; a directory or other special file there still leads
    // to a question.
    struct stat info {};
    if (std::string(resolvedTarget).rfind(folder, 0) == 0 && stat(resolvedTarget, &info) == 0 &&
        S_ISREG(info.st_mode))
        return LinkAction::Open;
    return LinkAction::Ask;
}

namespace {

// Hands a checked target to the desktop; asks first for anything that is not plainly safe and
// never opens an executable file or a launcher. A mail link may become an e-mail here instead.
void OpenLinkTarget(CDocData* doc, const std::string& target)
{
    // Without file data the folder stays empty, and local paths are then asked about.
    std::string folder;
    if (CFileData* file = doc->GetFileData())
        folder = GetAttachmentFolder(file->GetPathString());
    const LinkAction action = ClassifyLinkTarget(target, folder);
    // Mail links leave here before the switch, so they bring up no question even when the
    // classification says Ask. A refused one goes on to the switch and gets its message there.
    if (action != LinkAction::Refuse && StartsWithNoCase(target, "mailto:")) {
        if (!OpenMailAddress(target))
            SafeMessageBox("\"" + target + "\" could not be opened.", Msg::IconStop);
        return;
    }
    switch (action) {
    case LinkAction::Open:
        break;
    case LinkAction::Refuse:
        SafeMessageBox("This link cannot be opened:\n" + target, Msg::IconStop);
        return;
    case LinkAction::Ask: {
        if (SafeMessageBox("Open \"" + target + "\" with the program the desktop chooses for it?",
                           Msg::YesNo | Msg::IconQuestion) != Msg::IdYes)
            return;
        // The path is needed without its prefix for stat; the target itself is handed to the
        // desktop unchanged.
        std::string path = StartsWithNoCase(target, "file://") ? target.substr(7) : target;
        struct stat info {};
        // The ending ".desktop" has 8 characters, and the size test keeps the subtraction from
        // running below zero. The regular file test on the next line is needed because directories
        // normally carry execute bits as well.
        const bool launcher = path.size() > 8 && strcasecmp(path.c_str() + path.size() - 8, ".desktop") == 0;
        if (launcher || (stat(path.c_str(), &info) == 0 && (info.st_mode & 0111) && S_ISREG(info.st_mode))) {
            SafeMessageBox("\"" + target + "\" is a program and is not started from a link.", Msg::IconStop);
            return;
        }
        break;
    }
    }
    if (!OpenWithDesktop(target))
        SafeMessageBox("\"" + target + "\" could not be opened.", Msg::IconStop);
}

} // namespace

// False means that there is no comment command at pos and the click or key is still unanswered.
// Once there is one, the result is true even if the target was refused or could not be opened.
bool FollowLinkAt(CDocData* doc, int32_t pos)
{
    const std::string& t = doc->GetTextRef();
    if (!DocText::IsCommandOfKind(t, pos, 'C'))
        return false;
    const CCommentCmd cmd(DocText::GetCommandAt(t, pos));
    const char kind = cmd.GetKind();
    if (kind == CK_RECIPIENT) {
        // The prefix is added so that OpenLinkTarget takes its mail branch; an address that
        // already has it is left as it is.
        std::string address = cmd.GetField(1);
        if (!StartsWithNoCase(address, "mailto:"))
            address = "mailto:" + address;
        OpenLinkTarget(doc, address);
        return true;
    }
    if (kind == CK_HYPERLINK) {
        OpenLinkTarget(doc, cmd.GetField(1));
        doc->RedrawRange(pos, pos + cmd.GetLength());
        return true;
    }
    // Other kinds of comment open nothing: the caret goes just behind the command, which is then
    // redrawn.
    doc->SetCaret(pos + cmd.GetLength());
    doc->RedrawRange(pos, pos + cmd.GetLength());
    return true;
}

// Gives row, column and page of the caret, with row and column counted from 1. The page stays 0
// when pageHeight is not positive.
std::string PositionIndicatorText(CDocLayout& layout, CDocData* doc, int pageHeight)
{
    const std::string& t = doc->GetTextRef();
    const int32_t last = static_cast<int32_t>(t.size()) - 1;
    int32_t caret = doc->GetCaret();
    ASSERT(caret <= last);
    // The column loop below indexes the text up to the caret, so the caret is kept within it
    // first.
    caret = std::clamp(caret, 0, std::max(last, 0));
    // The layout has to reach the caret before its line can be looked up.
    layout.LayOutTo(caret);
    // If no line is found for the caret, the last one is taken. Without any lines the index
    // becomes -1, which the code below treats as text start 0 and row 1.
    int line = layout.CaretLineIndex(caret);
    if (line < 0)
        line = layout.m_lines.GetSize() - 1;
    int column = 1;
    // Counts what the reader sees from the line's start. With "ab", a hidden command of 5
    // characters and "c" before the caret, the column goes 1, 2, 3, stays 3 and ends at 4,
    // although the caret is 8 characters into the line.
    for (int32_t p = line >= 0 ? layout.m_lines[line].start : 0; p < caret;) {
        if (t[static_cast<size_t>(p)] != kCmdStart) {
            ++column;
            ++p;
            continue;
        }
        // At least 1 is taken so that the loop moves on even if no command length is reported.
        const int32_t n = std::max(DocText::CommandLengthAt(t, p), 1);
        // An 'A' command takes one column. A 'C' command does so only if it has a fifth character
        // other than '\x03'; the test n > 4 comes first so that this character is read within the
        // command.
        const bool shown = DocText::IsCommandOfKind(t, p, 'A') ||
                           (DocText::IsCommandOfKind(t, p, 'C') && n > 4 && t[static_cast<size_t>(p) + 4] != '\x03');
        column += shown;
        p += n;
    }
    int page = 0;
    if (pageHeight > 0) {
        // The heights are summed through the caret's own line, so the page is that of the line's
        // lower edge. Thirty lines of height 20 on pages of 500 give 600 / 500 + 1 = 2.
        int64_t y = 0;
        for (int n = 0; n <= line; ++n)
            y += layout.m_lines[n].height;
        page = static_cast<int>(y / pageHeight) + 1;
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "R:%d C:%d P:%d", std::max(line, 0) + 1, column, page);
    std::string text = buffer;
    CenterTextWithBlanks(text, 30, 2);
    return text;
}

// Turns the line breaks of the current layout into real ones and drops blanks and tabs at line
// ends. The new text is built completely before the note is touched, so a result of 0, for a text
// that would be too long, leaves the note unchanged; 1 also covers a text that needed nothing.
int FixLineEnds(CDocLayout& layout, CDocData* doc)
{
    const std::string& t = doc->GetTextRef();
    // The loop below copies the text line by line from the layout, so the layout has to cover all
    // of it.
    layout.LayOutTo(-1);
    // A line gains at most one CR, so the old length plus the number of lines is the most that can
    // result, capped at the document limit.
    const size_t limit = std::min<size_t>(kMaxDocumentLength, t.size() + static_cast<size_t>(layout.m_lines.GetSize()));
    std::string out;
    int32_t caret = doc->GetCaret(), anchor = doc->GetAnchor();
    // The old positions are kept because shift is called with places in the old text. With the
    // caret at 10 and blanks removed at 8 and 9, both count and the caret ends at 8; compared with
    // the moved caret, which is 9 after the first step, the second blank would be missed.
    const int32_t oldCaret = caret, oldAnchor = anchor;
    // A position at the changed place itself stays; only those behind it move. An anchor of -1 is
    // behind nothing and stays -1.
    auto shift = [&](int32_t at, int delta) {
        if (oldCaret > at)
            caret += delta;
        if (oldAnchor > at)
            anchor += delta;
    };
    for (int n = 0; n < layout.m_lines.GetSize(); ++n) {
        const LineDescription& line = layout.m_lines[n];
        // The line's end is cut to the text's length, so the loops below do not read past it.
        const int32_t start = line.start, end = std::min<int32_t>(line.End(), static_cast<int32_t>(t.size()));
        // The content runs to the last character that is no blank, tab, line end or command.
        int32_t content = start;
        // Commands are stepped over without moving content, so a command after the last word
        // belongs to the tail, where it is kept while the blanks around it go.
        for (int32_t p = start; p < end;) {
            const char c = t[static_cast<size_t>(p)];
            if (c == kCmdStart) {
                p += std::max(DocText::CommandLengthAt(t, p), 1);
                continue;
            }
            ++p;
            if (c != ' ' && c != '\t' && c != '\r' && c != kEndMarker)
                content = p;
        }
        // Blanks within the content, including those at the start of the line, are copied as they
        // are. For a line of blanks only, content equals start and nothing is copied here.
        out.append(t, static_cast<size_t>(start), static_cast<size_t>(content - start));
        bool ended = false;
        // The tail loses its blanks and tabs but keeps its commands: "ab", a blank, a command, a
        // blank and a CR become "ab", the command and the CR.
        for (int32_t p = content; p < end;) {
            const char c = t[static_cast<size_t>(p)];
            if (c == kCmdStart) {
                const int32_t k = std::max(DocText::CommandLengthAt(t, p), 1);
                out.append(t, static_cast<size_t>(p), static_cast<size_t>(k));
                p += k;
                continue;
            }
            if (c == ' ' || c == '\t') {
                shift(p, -1);
                ++p;
                continue;
            }
            // In the tail only a CR or the end marker can still turn up here, because any other
            // character would have counted as content.
            out += c;
            ++p;
            if (c == '\r' || c == kEndMarker) {
                ended = true;
                break;
            }
        }
        // The line ended by wrapping alone, so it gets a CR. If one trailing blank was dropped as
        // well, the two shifts cancel out, and a caret at the start of the next line keeps its
        // position.
        if (!ended) {
            shift(end - 1, 1);
            out += '\r';
        }
        // Checked after each line, so an overlong result is given up early.
        if (out.size() > limit)
            return 0;
    }
    if (out.empty() || out.back() != kEndMarker) {
        // The last line ended with the end marker: the CR added after it goes.
        if (out.size() >= 2 && out.back() == '\r' && out[out.size() - 2] == kEndMarker)
            out.pop_back();
        else
            out += kEndMarker;
    }
    if (out.size() > kMaxDocumentLength)
        return 0;
    // An unchanged text makes no undo step and does not mark the note as changed.
    if (out == t)
        return 1;
    // One undo step over the whole text, so that earlier steps keep their positions.
    CElementAutoLock lock(doc);
    doc->BeginUndoStep("Fix line ends", false);
    // The length is read before DeleteRaw changes the text that t refers to.
    const int32_t length = static_cast<int32_t>(t.size());
    // The end marker stays in place throughout: with a length of 10 it stands at 9, and the
    // deletion ends at 8. For the same reason the inserted text leaves out its last character,
    // which is the marker of out.
    doc->DeleteRaw(0, length - 2);
    doc->InsertRaw(0, out.substr(0, out.size() - 1));
    doc->EndTypingStep(true);
    doc->NotifyTextChange(0, static_cast<int32_t>(out.size()) - 1, false);
    // A negative anchor is passed on as -1 and not clamped, since clamping would turn it into
    // position 0. The upper bound is the place of the end marker.
    doc->SetAnchor(anchor >= 0 ? std::clamp<int32_t>(anchor, 0, static_cast<int32_t>(out.size()) - 1) : -1);
    doc->SetCaret(std::clamp<int32_t>(caret, 0, static_cast<int32_t>(out.size()) - 1));
    doc->SetChanged(true, true);
    return 1;
}

namespace {

// The attachment's bytes are missing: the note tidies its text.
bool HasAttachmentData(CDocData* doc, const IDocAttachmentList& list, int number)
{
    // The user is told here, so callers need no message of their own when the result is false.
    if (list.HasData(number))
        return true;
    SafeMessageBox(kNoAttachmentData, Msg::IconStop);
    doc->ResetText(false);
    return false;
}

// Runs command on the selected file attachment when its bytes are there. False when no file
// attachment is selected (the command is not for one), else true.
template <class Command>
bool OnSelectedAttachment(CDocData* doc, Command command)
{
    int number = 0;
    std::string fileName;
    IDocAttachmentList* list = SelectedFileAttachment(doc, number, fileName);
    if (!list)
        return false;
    // The result does not tell whether the work succeeded: missing bytes and failures inside
    // command also end in true, because the command was meant for this attachment.
    if (HasAttachmentData(doc, *list, number))
        command(*list, number, fileName);
    return true;
}

// The note shows an attachment's new form or bytes.
void ShowChangedAttachment(CDocData* doc)
{
    doc->SetChanged(true, true);
    doc->ResetText(false);
    doc->RedrawView();
}

std::string ExtensionOf(const std::string& name)
{
    // A dot before the last slash belongs to a folder: "/a.b/file" has no extension, while
    // "/a.b/file.pdf" gives ".pdf". The dot is part of the result.
    const size_t slash = name.find_last_of('/');
    const size_t dot = name.rfind('.');
    return dot == std::string::npos || (slash != std::string::npos && dot < slash) ? std::string() : name.substr(dot);
}

} // namespace

// False means that nothing selected could be opened here. Once a file attachment is selected the
// result is true, even if a message had to report a failure.
bool OpenSelectedAttachment(CDocData* doc)
{
    int number = 0;
    std::string fileName;
    IDocAttachmentList* list = SelectedFileAttachment(doc, number, fileName);
    if (!list) {
        // An embedded item or object opens itself.
        IDocAttachmentList* any = number > 0 ? doc->GetAttachments() : nullptr;
        // The number comes from SelectedFileAttachment, which sets it even when it returns null.
        // It is checked against the list before the attachment is opened.
        return any && any->Contains(number) && any->Open(number);
    }
    DocumentHost().editor.Get().TraceUserAction("Open File Attachment");
    if (!HasAttachmentData(doc, *list, number))
        return true;
    // The attachments open their own copies; a list that cannot gets a private copy here.
    if (list->Open(number))
        return true;
    // A copy in the attachment folder is preferred; the temporary file is made only when there is
    // none.
    std::string path = list->GetFolderCopyPath(number);
    if (path.empty()) {
        // A copy of the bytes that only the user may read; it is not executable.
        const std::string folder = GetPrivateTempFolder();
        // Without a private folder the path stays empty, and the test below then reports the
        // failure without trying to write.
        path = folder.empty() ? std::string() : CreateExclusiveFile(folder, fileName);
        if (path.empty() || !list->SaveToFile(number, path)) {
            SafeMessageBox(kAttachmentNotSaved, Msg::IconStop);
            return true;
        }
    }
    if (!OpenWithDesktop(path))
        SafeMessageBox("\"" + fileName + "\" could not be opened.", Msg::IconStop);
    return true;
}

bool SwitchSelectedAttachmentForm(CDocData* doc, int command)
{
    return OnSelectedAttachment(doc, [&](IDocAttachmentList& list, int number, const std::string&) {
        if (command == ID_VIEW_AS_IMAGE) {
            // The command toggles. A failure is reported only when the image form was being turned
            // on, as the message speaks of an invalid image.
            const bool on = !list.IsShownAsImage(number);
            if (!list.SetShowAsImage(number, on) && on)
                SafeMessageBox(kInvalidImage, Msg::IconStop);
        } else if (command == ID_VIEW_AS_THUMBNAIL) {
            // If the thumbnail form cannot be turned on, it is turned off instead, without a
            // message.
            if (!list.SetShowAsThumbnail(number, true))
                list.SetShowAsThumbnail(number, false);
        } else {
            list.ResetSize(number);
        }
        ShowChangedAttachment(doc);
    });
}

bool PgpProcessSelectedAttachment(CDocData* doc, bool encrypt)
{
    return OnSelectedAttachment(doc, [&](IDocAttachmentList& list, int number, const std::string&) {
        // The note is marked as changed and redrawn only if the processing reports success.
        if (list.PgpProcess(number, encrypt))
            ShowChangedAttachment(doc);
    });
}

bool SaveSelectedAttachmentAs(CDocData* doc)
{
    return OnSelectedAttachment(doc, [&](IDocAttachmentList& list, int number, const std::string& fileName) {
        // The attachment's name may hold characters that do not suit a file name, so the dialog
        // gets a cleaned one. The same variable carries the suggestion in and the user's choice
        // out; a cancelled dialog or an empty path ends the command quietly.
        const std::string suggested = SanitiseFileName(fileName);
        std::string path = suggested;
        if (!DocumentHost().attachmentDialogs.Get().ChooseSaveFile("Save Attachment As", path) || path.empty())
            return;
        // A name typed without an extension takes that of the attachment: for "report.pdf",
        // "/tmp/letter" becomes "/tmp/letter.pdf", while "/tmp/letter.txt" stays.
        if (ExtensionOf(path).empty())
            path += ExtensionOf(suggested);
        if (!list.SaveToFile(number, path))
            SafeMessageBox(kAttachmentNotSaved, Msg::IconStop);
    });
}

void RunQuickText(CDocData* doc, int character)
{
    if (doc)
        ViewsHost().quickText.Get().RunQuickText(doc, character);
}

// Inserts the symbols in Courier New and returns to the font around them. False without any
// insertion when there is no note or no symbol.
bool InsertSymbolText(CDocData* doc, const std::string& symbols)
{
    if (!doc || symbols.empty())
        return false;
    DocumentHost().editor.Get().TraceUserAction("Insert Special Symbol");
    CFontCmd around;
    // With a selection, the font is taken at its end, otherwise at the caret; this is the font
    // that the text after the symbols goes on with.
    doc->GetFontOfRange(around, doc->HasSelection() ? doc->GetSelectionEnd() : doc->GetCaret(), -1);
    // The symbol font starts as a copy of the surrounding font command, and its face name is then
    // replaced.
    std::string courier = around.GetText();
    FontCmdSetFaceName(courier, "Courier New");
    CFontCmd symbolFont(courier);
    symbolFont.UpdateStates(4);
    ASSERT(symbolFont.IsValid() && around.IsValid());
    // The closing font command is what keeps later text from staying in the symbol font. Since the
    // string carries font commands, it is handed over as formatted text.
    std::string text = symbolFont.GetText() + symbols + around.GetText();
    return doc->InsertClipboardText(text, nullptr, -1, ClipFormats().formattedText, false);
}
