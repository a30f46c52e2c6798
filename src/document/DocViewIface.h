#pragma once
// What the editing operations of a note ask of its editor view and of the application: the
// caret line's bounds and the position above it for the commands that work on screen lines,
// the keys held during a command, the read-only state of the active item and posted commands.
// The caret keys that move by lines and pages are the editor view's own (views/DocEditor).
// The views subsystem and the application register the real one; the default lays a note out
// as one line per paragraph, with no key held and nothing posted.

#include <cstdint>
#include <string>
#include <vector>

#include "document/DocKeyState.h"

class CDocData;
class CFontCmd;
class CLayoutCmd;
struct CDocNumberingRequest;

// The spelling entries of a note's right-click menu: the choices for the word at the caret
// (none without a word) and whether no dictionary holds the word.
struct CDocSpellingChoices
{
    bool hasWord = false;
    std::vector<std::string> choices;
    bool unknownWord = false;
};

class IDocEditHost
{
public:
    virtual ~IDocEditHost() = default;

    // Line layout of the editor view, for Tab's blanks, Delete Line and the column of Sum.
    virtual bool MakeCaretLineVisible(CDocData*) { return true; }
    virtual int32_t CaretLineStart(CDocData* doc);
    virtual int32_t CaretLineEnd(CDocData* doc); // the line's last position (its line end or the end marker)
    virtual int32_t PositionOnLineAbove(CDocData* doc);  // the caret's position when on the first line
    virtual void HideCaret(CDocData*) {}
    virtual void RenewCaretShape(CDocData*) {}
    virtual void RedrawTextRange(CDocData*, int32_t, int32_t) {}
    virtual void LayoutAfter(CDocData*, int32_t) {} // lay out everything after the position again

    // The view's ESC-command state (0 none, 1 armed by Esc, 2 a paste chosen with Esc P).
    virtual int GetEscState(CDocData*) { return m_escState; }
    virtual void SetEscState(CDocData*, int state) { m_escState = state; }
    // The armed caret keys of the editor view resize the note window (or move it, with Ctrl)
    // in layout units.
    virtual bool CanResizeNoteWindow(CDocData*) { return false; }
    virtual void ResizeNoteWindow(CDocData*, int /*virtualKey*/, bool /*move*/) {}
    virtual void OpenAttachment(CDocData*, int32_t /*pos*/) {}
    // Edit mode: the note window grows to its topic's height (unless maximised or pinned up)
    // or shrinks to its text; a click that started edit mode is replayed to place the caret.
    virtual void ExpandNoteWindow(CDocData*) {}
    virtual void ContractNoteWindow(CDocData*) {}
    virtual void ReplayEditClick(CDocData*) {}
    virtual bool InsertQuickText(CDocData*, int /*character*/) { return false; }
    // The Paragraph, Tabs and Font dialogs: true on OK with the dialog's values in the command
    // (mixed attributes left mixed). Without a user interface they are cancelled.
    virtual bool EditParagraph(CDocData*, CLayoutCmd&) { return false; }
    virtual bool EditTabs(CDocData*, CLayoutCmd&, int /*selectedTab*/) { return false; }
    virtual bool ChooseFont(CDocData*, CFontCmd&) { return false; }
    // The "Bullets and Numbering" sheet: true on OK with the active page's answer in request.
    virtual bool EditNumbering(CDocData*, CDocNumberingRequest&) { return false; }
    // The link dialog: label and address under the title; false when cancelled.
    virtual bool AskForLink(CDocData*, const std::string& /*title*/, std::string& /*label*/, std::string& /*address*/)
    {
        return false;
    }

    // False without a spelling session that has a dictionary open.
    virtual bool GetSpellingChoices(CDocData*, CDocSpellingChoices&) { return false; }

    // The modifiers and the left button held now, for the commands that come without an input
    // event of their own (menu and accelerator commands, searches, drops); the key calls get
    // theirs as arguments.
    virtual CDocKeyState HeldKeys() { return {}; }

    // Application.
    virtual bool IsActiveElementReadOnly() { return false; }
    virtual void Beep() {}
    virtual void PostCommand(int /*command*/) {}
    virtual void LeaveEditMode(CDocData*) {}
    virtual void HideMouseCursor() {}
    virtual void TraceUserAction(const std::string&) {}

private:
    int m_escState = 0;
};

IDocEditHost& GetDocEditHost();
IDocEditHost* SetDocEditHost(IDocEditHost* host); // null restores the default; answers the previous

// What the editor view found under the mouse before a note's right-click menu is built.
enum : uint32_t {
    EPC_COMMAND = 0x40,       // a comment command (link, recipient, numbering)
    EPC_IN_SELECTION = 0x80,  // plain text inside the selection
    EPC_HYPERLINK = 0x400,
    EPC_RECIPIENT = 0x800,
    EPC_NUMBERING = 0x1000,
};
extern uint32_t theEditorPointerContext;

// Editing settings of the application (exchanged with its settings file).
struct CDocEditSettings
{
    bool doubleEscape = false;      // DoubleEscape
    bool autoHyperlinking = true;   // AutoHyperlinking
    bool warnMisspelledWords = false;
    int tabType = 0;                // TabType: non-zero inserts blanks
    int spacesPerTab = 4;           // nSpacesPerTab
    double basicTabInches = 0.5;    // BasicTabInches: width of the default tab stops
    uint32_t defaultAttributes = 0x8000000; // DefaultAttributes: the remove-formatting change word
    bool lockEncryptedText = true;  // m_bLockEncryptedText
    bool expandNotes = false;       // ExpandNotes
    bool contractNotes = false;     // ContractNotes
    bool showRuler = false;         // ShowRuler: the editor's ruler bar (the application's default is on)
    bool rulerSnap = true;          // RulerSnap: dragged ruler markers stop on sixteenths of an inch
};
extern CDocEditSettings theDocEditSettings;
