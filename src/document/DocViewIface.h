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
#include "document/DocumentHost.h"

class CDocData;
class CFontCmd;
class CLayoutCmd;
struct CDocNumberingRequest;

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
