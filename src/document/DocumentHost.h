#pragma once
// What the document model asks of the attachments, the views, the cipher and the dialogs above
// it: one slot a concern, installed by the folders' install entries and the views where they are
// made. A MAY method's default, the least behaviour without a user interface, holds until a
// provider is installed; the conversions of notes into other kinds are MUST.

#include <cstdint>
#include <string>
#include <vector>

#include "document/DocKeyState.h"
#include "elements/ElemReplace.h"
#include "platform/HostSlot.h"
#include "platform/Types.h"

class IDocAttachmentList;
class CElementData;
class CDocData;
class CNoteKey;
class CPrintContext;
class CFontCmd;
class CLayoutCmd;
struct CDocNumberingRequest;


// The attachments subsystem, as the notes see it.
class IDocAttachmentHost
{
public:
    virtual ~IDocAttachmentHost() = default;
    // MAY: a new, empty attachment list of the note (the caller owns it); by default none (null),
    // so a note has no attachment list and a record that carries one cannot be read.
    virtual IDocAttachmentList* NewAttachmentList(CDocData* /*owner*/) { return nullptr; }
    // MAY: copies each attachment that text names from source into destination (made when
    // null), writing the copies' numbers into the text and dropping markers whose attachment
    // cannot be copied; with deleteOriginals the copied ones leave source. By default nothing
    // is copied (false).
    virtual bool CopyAttachmentsInText(IDocAttachmentList*& /*destination*/, std::string& /*text*/,
                                       IDocAttachmentList* /*source*/, bool /*deleteOriginals*/)
    {
        return false;
    }
};

// The dialogs of the attachment commands.
class IAttachmentDialogs
{
public:
    virtual ~IAttachmentDialogs() = default;
    // MAY: existing files to attach, pictures for asImages; false when cancelled. By default
    // cancelled (false).
    virtual bool ChooseFiles(bool /*asImages*/, std::vector<std::string>& /*paths*/) { return false; }
    // MAY: a file to save into: path holds the suggested name before and the chosen path after;
    // false when cancelled. By default cancelled (false).
    virtual bool ChooseSaveFile(const std::string& /*title*/, std::string& /*path*/) { return false; }
    // MAY: the folder to save all attachments in, shown first at folder; false when cancelled.
    // By default cancelled (false).
    virtual bool ChooseFolder(std::string& /*folder*/) { return false; }
};

// A note's editor view, as the document model tells it of changes. By default a note has no
// view, and nothing is told.
class IDocViewLink
{
public:
    virtual ~IDocViewLink() = default;
    // MAY: whether the note is shown in an editor view; by default not.
    virtual bool IsEditorView(CDocData*) { return false; }
    // MAY: the view forgets its ESC-command state; by default nothing.
    virtual void ResetEscState(CDocData*) {}
    // MAY: the view lays the note out again; by default nothing.
    virtual void DiscardLayout(CDocData*) {}
    // MAY: the view redraws with its frame; by default nothing.
    virtual void RedrawWithFrame(CDocData*) {}
    // MAY: the caret must be placed again; by default nothing.
    virtual void CaretMoved(CDocData*) {}
    // MAY: the text changed in [first, last] by an insertion or a deletion; by default nothing.
    virtual void NoteTextChange(CDocData*, int32_t /*first*/, int32_t /*last*/, bool /*insertion*/) {}
    // MAY: ends the in-place editing of an embedded object; by default there is none.
    virtual void DeactivateInPlaceObject() {}
    // MAY: the current view's font boxes, shown unless the focus lies in them; by default none.
    virtual void ShowFontDisplay(const std::string& /*sizeText*/, const std::string& /*face*/) {}
    // MAY: whether the note's view is in edit mode; by default not.
    virtual bool IsInEditMode(CDocData*) { return false; }
    // MAY: the view's ruler shows the caret's paragraph; by default there is no ruler.
    virtual void UpdateRuler(CDocData*) {}
    // MAY: an error of an editing operation is shown; by default it is not.
    virtual void ShowError(const std::string& /*text*/) {}
    // MAY: the note printed into the job through its view (one made for the pass when it has
    // none): 0 when printing must stop. By default there is no view to print through (0).
    virtual int PrintNote(CDocData*, CPrintContext&) { return 0; }
    // MAY: the note's text measured at the job's cell width, and drawn into a rectangle of the
    // job; by default nothing is measured (0 by 0) or drawn.
    virtual void MeasureForPrint(CDocData*, CPrintContext&, int* width, int* height) { *width = *height = 0; }
    virtual void DrawForPrint(CDocData*, CPrintContext&, const RECT&) {}
};

// The spelling entries of a note's right-click menu: the choices for the word at the caret
// (none without a word) and whether no dictionary holds the word.
struct CDocSpellingChoices
{
    bool hasWord = false;
    std::vector<std::string> choices;
    bool unknownWord = false;
};

// What the editing operations of a note ask of its editor view and of the application: the
// caret line's bounds and the position above it for the commands that work on screen lines,
// the keys held during a command, the read-only state of the active item and posted commands.
// By default a note is laid out as one line per paragraph, with no key held and nothing posted.
class IDocEditHost
{
public:
    virtual ~IDocEditHost() = default;

    // MAY: scrolls the caret line into view, false when it cannot; by default it is in view.
    virtual bool MakeCaretLineVisible(CDocData*) { return true; }
    // MAY: the caret line's start and last position (its line end or the end marker), and the
    // caret's position on the line above (on the first line, the caret's own); by default the
    // paragraph is the line.
    virtual int32_t CaretLineStart(CDocData* doc);
    virtual int32_t CaretLineEnd(CDocData* doc);
    virtual int32_t PositionOnLineAbove(CDocData* doc);
    // MAY: caret and drawing of the view; by default nothing.
    virtual void HideCaret(CDocData*) {}
    virtual void RenewCaretShape(CDocData*) {}
    virtual void RedrawTextRange(CDocData*, int32_t, int32_t) {}
    // MAY: lays out everything after the position again; by default nothing.
    virtual void LayoutAfter(CDocData*, int32_t) {}

    // MAY: the view's ESC-command state (0 none, 1 armed by Esc, 2 a paste chosen with Esc P);
    // by default kept here, one for all notes.
    virtual int GetEscState(CDocData*) { return m_escState; }
    virtual void SetEscState(CDocData*, int state) { m_escState = state; }
    // MAY: the armed caret keys resize the note window (or move it, with Ctrl) in layout units;
    // by default there is no window (false, nothing).
    virtual bool CanResizeNoteWindow(CDocData*) { return false; }
    virtual void ResizeNoteWindow(CDocData*, int /*virtualKey*/, bool /*move*/) {}
    // MAY: opens the attachment at the position; by default nothing opens.
    virtual void OpenAttachment(CDocData*, int32_t /*pos*/) {}
    // MAY: edit mode: the note window grows to its topic's height (unless maximised or pinned
    // up) or shrinks to its text; a click that started edit mode is replayed to place the caret.
    // By default there is no window (nothing).
    virtual void ExpandNoteWindow(CDocData*) {}
    virtual void ContractNoteWindow(CDocData*) {}
    virtual void ReplayEditClick(CDocData*) {}
    // MAY: inserts the quick text of the character; by default there is none (false).
    virtual bool InsertQuickText(CDocData*, int /*character*/) { return false; }
    // MAY: the Paragraph, Tabs and Font dialogs: true on OK with the dialog's values in the
    // command (mixed attributes left mixed). By default cancelled (false).
    virtual bool EditParagraph(CDocData*, CLayoutCmd&) { return false; }
    virtual bool EditTabs(CDocData*, CLayoutCmd&, int /*selectedTab*/) { return false; }
    virtual bool ChooseFont(CDocData*, CFontCmd&) { return false; }
    // MAY: the "Bullets and Numbering" sheet: true on OK with the active page's answer in
    // request. By default cancelled (false).
    virtual bool EditNumbering(CDocData*, CDocNumberingRequest&) { return false; }
    // MAY: the link dialog: label and address under the title; false when cancelled. By default
    // cancelled (false).
    virtual bool AskForLink(CDocData*, const std::string& /*title*/, std::string& /*label*/, std::string& /*address*/)
    {
        return false;
    }
    // MAY: the spelling choices at the caret; false without a spelling session that has a
    // dictionary open, as by default.
    virtual bool GetSpellingChoices(CDocData*, CDocSpellingChoices&) { return false; }
    // MAY: the modifiers and the left button held now, for the commands that come without an
    // input event of their own (menu and accelerator commands, searches, drops); the key calls
    // get theirs as arguments. By default none.
    virtual CDocKeyState HeldKeys() { return {}; }

    // MAY: whether the active item is read-only; by default not.
    virtual bool IsActiveElementReadOnly() { return false; }
    // MAY: the application's beep, posted commands, leaving edit mode, hiding the mouse pointer
    // and the trace of user actions; by default nothing.
    virtual void Beep() {}
    virtual void PostCommand(int /*command*/) {}
    virtual void LeaveEditMode(CDocData*) {}
    virtual void HideMouseCursor() {}
    virtual void TraceUserAction(const std::string&) {}

private:
    int m_escState = 0;
};

// The cipher of Encrypt and Decrypt. By default a note can be neither encrypted nor decrypted.
class INoteCipher
{
public:
    virtual ~INoteCipher() = default;
    // MAY: the text replaced by its armoured form, after asking for the password; false when
    // nothing changed. By default nothing changes (false).
    virtual bool Encrypt(CDocData& /*note*/) { return false; }
    // MAY: the same under a known password, without any question (while no question can be
    // shown); by default nothing changes (false).
    virtual bool EncryptWith(CDocData& /*note*/, const CNoteKey& /*key*/) { return false; }
    // MAY: the first armoured block deciphered in place, after asking for the password when
    // needed; the note is then shown decrypted (CDocData::SetShownDecrypted) before its clear
    // text is in. By default nothing changes (false).
    virtual bool Decrypt(CDocData& /*note*/) { return false; }
    // MAY: the armoured block of text under key, without any question (a password key gets the
    // note's text without attachment commands, with its end marker; a PGP key its display text);
    // false when it cannot be made, as by default.
    virtual bool Seal(const std::string& /*text*/, const CNoteKey& /*key*/, std::string& /*armour*/)
    {
        return false;
    }
};

// The questions of the note model to the user.
class INoteQuestions
{
public:
    virtual ~INoteQuestions() = default;
    // MAY: whether a note left while shown decrypted is encrypted again; by default yes.
    virtual bool AskReencryption() { return true; }
};

// What a replace run asks of the user interface.
class IReplaceHost
{
public:
    virtual ~IReplaceHost() = default;
    // MAY: the note is about to show its first hit (made current unless it is being edited); by
    // default nothing is shown.
    virtual void ShowNote(CDocData* /*note*/) {}
    // MAY: the hit is the note's selection. found holds the text shown, with [rangeStart,
    // rangeEnd) selected in it (rangeEnd -1: all); replacement may be edited. Answers a
    // REPLACE_ANSWER_. By default Close, so that no text changes without a dialog.
    virtual int ConfirmReplace(CDocData* /*note*/, const std::string& /*found*/, std::string& /*replacement*/,
                               int32_t /*rangeStart*/, int32_t /*rangeEnd*/)
    {
        return REPLACE_ANSWER_CLOSE;
    }
};

// The kinds of folders above that a note can change into (list and check-box fields).
class INoteConversions
{
public:
    virtual ~INoteConversions() = default;
    // MUST: whether ConvertNote makes the kind of the type code from this note.
    virtual bool ConvertsNote(CDocData& note, int typeCode) = 0;
    // MUST: the note replaced in its place by an item of the type code made from it; true when
    // the kind is one of those, with the conversion's answer in result.
    virtual bool ConvertNote(CDocData& note, int typeCode, int& result) = 0;
};

// The HTML reader under the notes' paste of "HTML Format".
class IDocHtmlReader
{
public:
    virtual ~IDocHtmlReader() = default;
    // MAY: a pasted page (UTF-8) that came from sourceAddress (may be empty) as document text; its
    // pictures become attachments of the list (null: none). By default the parsed page's text,
    // without pictures.
    virtual bool ConvertPastedHtml(const std::string& utf8Page, const std::string& sourceAddress,
                                   IDocAttachmentList* attachments, std::string& text);
};

// Pictures pasted or dropped into a note, answered by the image kind: each becomes a file
// attachment shown as a picture.
class IDocPictures
{
public:
    virtual ~IDocPictures() = default;
    // MAY: whether pictures are taken at all; by default not.
    virtual bool TakesPictures() { return false; }
    // MAY: an image item's picture as the file a note holds (its name and bytes); false when the
    // item is no image or holds no picture, as by default.
    virtual bool PictureOfItem(CElementData& /*item*/, std::string& /*name*/, std::string& /*bytes*/) { return false; }
    // MAY: a packed bitmap (CF_DIB) as such a file; false when it cannot be taken, as by default.
    virtual bool PictureOfBitmap(const std::vector<BYTE>& /*dib*/, std::string& /*name*/, std::string& /*bytes*/)
    {
        return false;
    }
};

// The RTF writer, for a note bound to an RTF file.
class IDocRtfWriter
{
public:
    virtual ~IDocRtfWriter() = default;
    // MAY: the note as the bytes of an RTF file; false when there is no writer, as by default (the
    // bound file is then not written and the note stays changed).
    virtual bool RtfOfNote(CDocData& /*note*/, std::string& /*rtf*/) { return false; }
};

struct CDocumentHost {
    CHostSlot<IDocAttachmentHost> attachments{"document: attachments"};
    CHostSlot<IAttachmentDialogs> attachmentDialogs{"document: attachment dialogs"};
    CHostSlot<IDocViewLink> viewLink{"document: view link"};
    CHostSlot<IDocEditHost> editor{"document: editor view"};
    CHostSlot<INoteCipher> cipher{"document: note cipher"};
    CHostSlot<INoteQuestions> questions{"document: questions"};
    CHostSlot<IReplaceHost> replace{"document: replace"};
    CHostSlot<INoteConversions> conversions{"document: conversions"};
    CHostSlot<IDocHtmlReader> htmlReader{"document: HTML reader"};
    CHostSlot<IDocPictures> pictures{"document: pictures"};
    CHostSlot<IDocRtfWriter> rtfWriter{"document: RTF writer"};
};

CDocumentHost& DocumentHost();
