#pragma once
// Program-wide editing state of notes and the text helpers of typing: word separators and the
// recognition of web, mail and file addresses. The editing operations themselves are members
// of CDocData (DocEdit.cpp, DocCaret.cpp, DocTyping.cpp, DocDelete.cpp, DocEditMode.cpp,
// DocTrackChanges.cpp, DocFontChange.cpp).

#include <cstdint>
#include <string>

#include "foundation/RtfString.h" // IsWordSeparator, theWordPunctuation

class CDocData;
// A note that goes away is no longer the note in edit mode.
void ForgetDocumentInEditMode(CDocData* doc);

// Deletion flags of CDocData::DeleteRange.
enum : int {
    DRF_KEEP_NEIGHBOURS = 1,      // commands after the range are never joined to it
    DRF_NO_PARAGRAPH_CARRY = 2,   // print and layout commands of the range are not carried on
};

class CUndo;

extern bool theSourceLineChanged; // a line was edited since the source formatting ran
extern int32_t theMarkPosition;     // Ctrl+Shift+1; -1 when none
extern int32_t thePreviousPosition; // caret before the last Ctrl+Home or Ctrl+End; -1 when none
extern CUndo* theEditUndoRecord; // the element-level record of the edit in progress
extern bool theSourceCodeEdit;


// Address recognition at text (bounded by end). Answers whether an address starts there.
bool DetectAddressAt(const char* text, const char* end, int32_t& length, bool& isMail);
bool IsMailAddressAt(const char* text, const char* end, int32_t& length);
bool FindAddressHost(const char* text, const char* end, int32_t& length, bool allowPath);
