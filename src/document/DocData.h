#pragma once
// Lock rule: the user-interface thread alone edits a live note's text, under its lock; saving threads read under it.
// CDocData: the note item and the base of every item whose content is formatted text. One
// byte string holds the characters, the in-text commands and the end marker 0x17; a caret, a
// selection anchor, the document flags and an optional attachment list go with it.

#include <cstdint>
#include <ctime>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "document/DocCmd.h"
#include "document/DocKeyState.h"
#include "document/DocumentHost.h"
#include "document/GapText.h"
#include "elements/ElemData.h"
#include "foundation/LogFont.h"

class CCollectionData;
class IDocAttachmentList;
class CArchive;
struct CKeywordTable;
struct SourceLineClass;
class CFile;
class CRTFImportToPtr;
class COleDataSource;
class CNoteKey;

// Document flags.
enum : uint32_t {
    DOCF_WORD_SELECTION = 0x1,   // the selection was made by a double click
    DOCF_TEXT_FORMS = 0x2,       // form markers; Tab moves between them
    DOCF_WRAP_MASK = 0xC,        // 1 wrap to the window, 2 to the printer's page
    DOCF_UNUSED_10 = 0x10,
    DOCF_NUMERIC_ONLY = 0x20,
    DOCF_LISTED = 0x40,          // form reply note, kept in theListedDocuments
    DOCF_TRACK_CHANGES = 0x80,
    DOCF_LINKS_DUE = 0x100,      // text changed since addresses became links
    DOCF_SHOWN_DECRYPTED = 0x200,
    DOCF_ARMOURED = 0x400,       // holds an armoured block that may not be edited
    DOCF_CELL_EDITOR = 0x800,    // the edit buffer of a grid cell
};
inline constexpr int DOC_WRAP_SCREEN = 1;
inline constexpr int DOC_WRAP_PRINTER = 2;

// Forms of CDocData::GetText.
enum : uint32_t {
    TF_WHOLE = 0x1,
    TF_SELECTION = 0x2,
    TF_RAW = 0x4,
    TF_DISPLAY = 0x8,
    TF_CLEAN = 0x10,   // raw: attachment commands cut; display: line ends as CR LF
    TF_NO_END = 0x20,  // raw whole: trailing end markers cut
    TF_SYSTEM_CP = 0x40, // display: runs of other code pages converted to the system's ('?' for what it lacks)
    TF_TARGETS = 0x80, // display: links with their targets
};

struct CTextStatistics
{
    int64_t paragraphs = 0, words = 0, characters = 0, charactersWithSpaces = 0;
};
// Counts of a text without commands: a word starts at a printable byte after a blank, control
// byte or the start; paragraphs are counted at the first word after each CR.
CTextStatistics CountTextStatistics(const std::string& text);
// Replaces from by to (letter case ignored) outside commands; the number replaced, or -1 when
// from is empty or, without allowPartial, when the text would grow past maximumLength (with it,
// only the replacements that fit are made).
int ReplaceTextNoCase(std::string& text, const std::string& from, const std::string& to, bool allowPartial,
                      size_t maximumLength);
// The extension (without ".") is one of the plain-text extensions, compared whole.
bool IsTextFileExtension(const std::string& extension);
// Whether text holds a whole armoured block: the program's encrypted text or a PGP message.
bool HoldsArmour(const std::string& text);

class CDocData : public CElementData
{
    KV_DECLARE_SERIAL(CDocData)

public:
    CDocData();
    explicit CDocData(const CElementData& other); // takes the other item's common fields
    CDocData(const CDocData& other);
    ~CDocData() override;

    // Framework and copying.
    void Serialize(CArchive& ar) override;
    CElementData* Clone() const override { return new CDocData(*this); }
    CElementData* CreateSameType() const override { return new CDocData; }
    void CopyAttributes(CElementData* other) override;
    void CopyDocAttributes(const CDocData& other, bool contexts);
    void CopyContentFrom(const CDocData& other, bool contexts);

    // Kind answers.
    CDocData* AsDocument() override { return this; }
    int GetTypeCode() const override { return ET_NOTE; }
    int GetTypeGroup() const override { return EG_TEXT; }
    int GetDefaultTemplateIndex() const override { return DEFTPL_NOTE; }
    int GetSettingsType() const override { return ET_NOTE; }
    std::string GetTitle() override;
    std::string GetTypeName() const override; // "Field" inside a form, else "Note"
    int GetListImageNumber() const { return 4; }
    // The note's item toolbar: its buttons with the font-name and font-size boxes.
    int GetItemToolbarFlags() override;
    // An empty or bracketed caption shows the beginning of the text.
    void AppendContentCaption(std::string& out, int maxLength) override;
    // The selector line shows it too.
    std::string GetSelectorCaption() override;
    int GetItemToolbarButtonCount() override;
    const CItemToolbarButton* GetItemToolbarButton(int index) override;

    // Text state.
    void ResetText(bool reset);
    // Bound to an external plain-text file: formatting is not kept.
    virtual bool IsPlainTextOnly() const
    {
        return HasState(State::ExternalInForce) && HasState(State::ExternalOpen) && GetExternalFileType() == 0;
    }
    virtual std::string GetBodyText();
    // Without loading the body; closes the text's gap.
    const std::string& GetTextRef() const { return m_strText.Str(); }
    const CGapText& GetGapText() const { return m_strText; }
    std::string GetText() override { return m_strText.Str(); }
    // The text exchanged for another for the span of a print pass (only the selection prints),
    // nothing marked changed; answers the text that stood.
    std::string ExchangeTextForPrint(std::string text);

    // Printing hooks (DocPrint.cpp): the note prints through its view (one made for the pass
    // when it has none), at most 16 passes nested; measuring and drawing for print.
    int PrintItem(CPrintContext& context) override;
    void MeasureForPrint(CPrintContext& context, int* width, int* height);
    void DrawForPrint(CPrintContext& context, const RECT& rect);
    // With a selection the print dialog offers and checks "Se&lection".
    void InitPrintScope(CPrintScope& scope) override;

    // The caption and the text are held whole: the search reads them in place. Final, so that
    // no kind built on notes offers other ones than its views.
    std::string GetSearchCaption() final { return m_strCaption; }
    void GetSearchText(std::string& out) final { out = m_strText.Str(); }
    bool GetSearchCaptionView(std::string_view& out) override
    {
        out = m_strCaption;
        return true;
    }
    bool GetSearchTextView(std::string_view& out) override
    {
        out = m_strText.Str();
        return true;
    }
    void PrefetchSearchData(int step) const override;
    // A note answers the search's "Note" kind (a form reply its own); kinds built on notes keep theirs.
    int GetSearchType() const override
    {
        if (GetTypeCode() != ET_NOTE)
            return CElementData::GetSearchType();
        return IsListed() ? int(0x80020000u) : 0x20;
    }
    // The text in a form of the TF_ flags (DocElementOps.cpp); limit -1 for none.
    std::string GetText(uint32_t flags, int32_t limit);
    // Replaces the text: CR LF outside commands becomes CR (every LF with convertLineEnds), stray
    // command bytes become blanks, and the end marker is added.
    void SetText(const std::string& text, bool convertLineEnds);
    bool AppendText(const std::string& text);
    void ClearText();
    void SetRectAndText(const std::string& text, int width, int height);
    std::string GetInfoText() override;
    bool IsSameAs(CElementData* other) override;
    // The caption's text tickler, else the text's (the body loaded first).
    bool MarkDueTextTicklers(CCalDate date) override;
    int32_t GetArchiveSize() override;
    int32_t GetMemorySize(bool countSelf) override;
    bool SaveExternalFile() override;
    // A note may show a text or RTF file; a field may not.
    bool CanUseExternalFile() const override { return !const_cast<CDocData*>(this)->AsField(); }
    bool LoadExternalFile() override;
    bool CloseForExternalFile() override;
    // Why the last load of the bound file failed (empty after a good one).
    std::string GetExternalLoadError() const override
    {
        return m_pExternalLoadError ? *m_pExternalLoadError : std::string();
    }
    int GetTextLength() override;
    // The text without commands (links and comments as they show), lines indented under the
    // caption line.
    bool ExportAsText(std::string& out, uint32_t flags) override;
    bool IsModified(bool contentOnly) const override;
    bool IsParentWritable(); // a cell editor's parent is never written through it
    bool SetSupportTextForms(bool on);
    bool GetSupportTextForms() const { return (m_dwFlags & DOCF_TEXT_FORMS) != 0; }
    void SetWrapMode(int mode);
    int GetWrapMode() const { return static_cast<int>((m_dwFlags & DOCF_WRAP_MASK) >> 2); }
    bool ExitEditMode() override;
    bool HasEditMode() const override { return true; }
    void SetTrackChanges(bool on);
    bool GetTrackChanges() const { return (m_dwFlags & DOCF_TRACK_CHANGES) != 0; }
    // Sets or clears the form reply mark without an undo record or redraw.
    void SetListed(bool on) override;
    bool IsListed() const override { return (m_dwFlags & DOCF_LISTED) != 0; }
    // The conversions to a form reply note and back to a plain note: one undo step each (147,
    // 148), the Selector line redrawn. Nothing on a read-only note or one already so.
    int SetFormReply();
    int ClearFormReply();
    int GetIconCount() override;
    void AppendKindStatusIcons(std::string& line) override;
    // The mark and the list entry alone, as a note being read or copied takes them.
    void TakeListedMark(bool on);

    uint32_t GetDocFlags() const { return m_dwFlags; }
    void SetDocFlags(uint32_t flags) { m_dwFlags = flags; }
    int32_t GetCaret() const { return m_nCaret; }
    int32_t GetAnchor() const { return m_nAnchor; }
    void SetAnchor(int32_t anchor) { m_nAnchor = anchor; }
    virtual void SetCaret(int32_t pos);
    IDocAttachmentList* GetAttachments() const { return m_pAttachments; }
    IDocAttachmentList* EnsureAttachments();
    // Attachments of the note (DocAttachmentOps.cpp).
    bool IsAttachmentSelected() const;
    // Copies every attachment of list in and inserts their commands at position (-1: in
    // place of the selection); answers how many went in.
    int InsertAttachments(const IDocAttachmentList& list, int32_t position);
    // Attaches the files at paths in place of the selection, or at position when it is 0 or more
    // (shown as pictures with asImages); answers how many went in, with the messages for files
    // that could not be read or found no room.
    int InsertAttachmentFiles(const std::vector<std::string>& paths, bool asImages, int32_t position = -1,
                              bool fromOutside = false);
    // The virtual files a data object carries become attachments at position (-1: the caret);
    // false when none could be read or inserted.
    bool InsertVirtualFiles(const COleDataSource* object, int32_t position);
    // One file (a pasted picture) as an attachment shown as a picture at position (-1: the
    // caret); false when it could not be inserted.
    bool InsertPictureFile(const std::string& name, const std::string& bytes, int32_t position);
    // Writes every file attachment into folder, asking before it replaces a file; false when
    // the user cancelled.
    bool SaveAllAttachments(const std::string& folder);
    void DeleteAllAttachments();
    // Another note's text with its attachments, appended as a new paragraph or inserted at
    // position; any formatted text of a clipboard format appended (DocAttachmentOps.cpp).
    bool AppendDocument(CDocData& other);
    bool InsertDocument(CDocData& other, int32_t position);
    bool AppendFormattedText(std::string text, IDocAttachmentList* attachments, UINT format);
    // A parent that takes attachments: not a database or file link.
    bool CanHoldAttachments() const;
    // Stamps, links and old cards (DocStamps.cpp).
    void InsertStamp(int kind);
    // Addresses in the text become link commands; unforced only when enabled and changed.
    void ConvertUrlsToLinks(bool force);
    static std::string GetRecipientAddress(const std::string& command);
    bool EditLinkDialog(std::string& command);
    bool EditLinkAt(const std::string& command, int32_t pos);
    bool ConvertSelectionToLink(int32_t first, int32_t last);
    bool DetectWebAddress() override;
    // Changing into another kind (DocChangeKind.cpp): into a topic named by a one-line text,
    // holding the pieces between note delimiters, or the outline of the paragraphs.
    int ConvertInto(int typeCode, int arg) override;
    // The kinds of the folders above that the note may change into (DocumentHost().conversions).
    bool IsOperationAllowed(const COperationQuery& query, bool* answered) override;
    int ConvertToTopic();
    // A plain note becomes an Attachment item holding it as the RTF file "<caption>.rtf".
    bool CanBecomeAttachment() override;
    int ConvertToAttachment();
    // Asks before attachments are lost; true to go on.
    bool ConfirmAttachmentsLost();
    // Mail addresses of the text and its recipient links (DocUtilities.cpp).
    void CollectEMailAddresses(std::set<std::string>& addresses);
    // The caption's addresses, then the text's (a std::set<std::string>).
    bool CollectAddressesVisitor(void* list) override;
    // A "To", "from", "reply-to", "reply to", "Cc" or "Bcc" note of an e-mail.
    bool IsAddressField() const;
    // The text as a handheld shows it: display form, no end marker, trailing blanks cut.
    std::string GetHandheldText();
    bool RangeHasFontOrLayoutCommand(int32_t first, int32_t last);
    int32_t GetRawTextLength();
    // One card of the previous format; false when the card is dropped.
    bool ImportOldCard(const std::string& card, const std::string& sourcePath, int cardNumber, int width,
                       int height);
    // The view's request to take the caret's column as its remembered column.
    bool GetTakeCaretColumn() const { return m_bTakeCaretColumn; }
    void SetTakeCaretColumn(bool on) { m_bTakeCaretColumn = on; }

    // The journal's records of text changes (DocJournal.cpp): the GUID, the splices since
    // SetJournalBase(base) and the note's record without its text; false (nothing written) when
    // they are not known against that base. Reading answers the note that takes this one's
    // place, or null when the record does not fit this note's text.
    bool WriteJournalChanges(CArchive& ar, uint64_t base);
    void SetJournalBase(uint64_t base);
    CElementData* ReadJournalChanges(CArchive& ar);

    // Loading.
    void RepairAfterLoad();
    virtual HRESULT ReadDamagedBody(CArchive& ar, bool& incomplete);
    // Raw insertion of text at a position (under the element lock).
    void InsertTextAt(int32_t pos, const std::string& text);

    // Default font, font at a position and tidying.
    LOGFONT& SelectDefaultFont();
    COLORREF GetDefaultTextColor();
    void GetFontOfRange(CFontCmd& font, int32_t pos, int32_t end);
    void UpdateFontDisplay(bool force);
    bool FixFonts();
    void CompactCommands();

    // Command scanning.
    bool IsCommandStart(int32_t pos);
    bool IsCommandOfKind(int32_t pos, char kind, char subKind = '?');
    int32_t CommandLengthAt(int32_t pos);
    std::string GetCommandAt(int32_t pos);
    void CopyCommandAt(std::string& out, int32_t pos) { out = GetCommandAt(pos); }
    int32_t FindFirstCommand(char kind);
    int32_t FindLastCommand(char kind);
    int32_t FindCommandForward(char kind, int32_t from, int32_t to);
    int32_t FindCommandBackward(char kind, int32_t pos, char subKind, int32_t bound);
    int32_t FindCommandStartBackward(int32_t pos, int32_t bound);
    int32_t BackOverCommands(int32_t pos);
    int32_t PositionForInsertion(int32_t pos, char kind);
    bool IsCommandSelected(char kind, char subKind = '?');
    int32_t DeleteCommandAt(int32_t pos);
    int32_t ReplaceCommandAt(int32_t pos, const std::string& command);
    void ReplaceAttachmentsByNames();
    void RemoveAttachmentCommands();

    // ---- Editing: undo steps, selection, primitives, caret, keys, edit mode, track changes ----
    void BeginUndoStep(const std::string& name, bool recordCaret);
    bool EndTypingStep(bool keep);
    void RecordCaretState(bool tryMerge);
    void RecordResizeAttachment(int32_t number, int32_t width, int32_t height);
    bool RequestViewRefresh();

    bool HasSelection() const { return m_nAnchor >= 0 && m_nAnchor != m_nCaret; }
    int32_t GetSelectionStart() const;
    int32_t GetSelectionEnd() const;
    int32_t GetSelectionLast() const;
    void SetSelection(int32_t first, int32_t last, bool caretAtStart);
    void SelectAll();
    void ClearSelection();
    void DropSelection();
    void MoveCaretTo(int32_t pos, bool formatLine, const CDocKeyState& keys = {});
    int32_t ParagraphStart(int32_t pos) const;
    int32_t NextParagraphStart(int32_t pos) const;
    void RedrawRange(int32_t a, int32_t b);
    void NotifyTextChange(int32_t first, int32_t last, bool deleted);

    void InsertRaw(int32_t pos, const std::string& text);
    void DeleteRaw(int32_t first, int32_t last);
    void ReplaceRange(int32_t first, int32_t last, const char* source, int32_t length);
    void RemoveRange(int32_t first, int32_t last);
    int32_t ReplaceRangeWithText(int32_t first, int32_t last, const std::string& text);
    void InsertTextAndShift(const std::string& text, int32_t pos);
    void InsertChar(char ch);
    void TypeOverwrite(char ch);
    void TypeOverwriteText(const std::string& text);
    int32_t InsertTextAt(const std::string& text, int32_t pos, bool select);
    void ReplaceSelection(const std::string& text);
    void DeleteRange(int32_t first, int32_t last, int flags);
    void DeleteSelection(int flags);
    void ApplyFontChange(uint32_t change, int value, const std::string& face, bool restore);

    void SetChanged(bool contentChanged, bool notifyClones) override;
    void RedrawView() override;
    void OnEnterEditMode() override { OnEnterEdit(); }
    void OnExitEditMode() override { OnExitEdit(); }

    bool CaretRight();
    bool CaretLeft();
    bool WordRight();
    bool WordLeft();
    void SelectWordAt(int32_t pos);
    int32_t GetPlainTextCaret();
    int32_t FindParagraphNumbering(int32_t pos);
    int32_t ParagraphTextStart(int32_t pos);
    int32_t ParagraphTextStartAtLeast(int32_t pos);

    // The key calls get the modifiers of their input event.
    bool PreTranslateKey(int virtualKey, bool systemKey, int character, const CDocKeyState& keys);
    virtual bool OnKeyDown(int virtualKey, const CDocKeyState& keys);
    bool OnKeyUp() { return true; }
    virtual void OnChar(int character, const CDocKeyState& keys = {});
    bool TypeChar(char ch, const CDocKeyState& keys = {});
    bool TypeNumericChar(char ch, const CDocKeyState& keys = {});
    // A caret key: Shift or the held button starts a selection at the caret, else the
    // selection goes. Left and Right step by character (a word with Ctrl); the line keys are
    // the editor view's.
    void HandleSelectionForKey(const CDocKeyState& keys);
    void KeyLeft(const CDocKeyState& keys);
    void KeyRight(const CDocKeyState& keys);
    int32_t FindBlockEnd(int32_t pos, char ch);
    int32_t FindBlockStart(int32_t pos, char ch);
    bool IsInsideCommand(int32_t pos);
    bool IsInEncryptedText(int32_t pos);

    void DeleteChar(const CDocKeyState& keys = {});
    void Backspace(const CDocKeyState& keys = {});
    void InsertTab(const CDocKeyState& keys = {});
    void DeletePreviousWord();
    void DeleteWord();
    void DeleteLine();

    void OnEnterEdit();
    bool OnExitEdit();

    bool MarkDeleted(int32_t first, int32_t last, const CDocKeyState& keys);
    int AcceptOrRejectTrackChanges(bool accept);

    // ---- Paragraphs: indents, joins, case, print commands, layouts (DocParagraph.cpp) ----
    void Indent();
    void Unindent();
    void ShiftIndent(double change); // inches added to the left indents
    double NextTabStop(int32_t pos, double x); // x <= 0: the paragraph's left indent
    double PrevTabStop(int32_t pos, double x);
    int JoinLines();
    int ChangeCase(int command); // 0 when the note is not being edited
    int InsertPrintCommand(int command); // 0 with a selection or an unknown command
    bool HasPrintCommandIn(int32_t first, int32_t last);
    int ConvertLineDraw();
    int32_t GetLayoutAt(CLayoutCmd& layout); // answers the paragraph's layout position
    void GetLayoutOfRange(CLayoutCmd& first, CLayoutCmd& combination);
    void ApplyLayoutAtCaret(const CLayoutCmd& change, const std::string& oldText, bool keepRuler, bool restore);
    void ApplyLayoutToRange(const CLayoutCmd& change);
    void ResetParagraphIndents();
    int ParagraphCommand(int command); // 703, 704, 712; 0 when the note is not being edited
    int TabsCommand();
    int SumNumbers(); // the numbers of the selection or the caret's column, asked, then inserted

    // ---- Font formatting commands (DocFontCommands.cpp) ----
    int FontCommand(int command); // 0 for an unknown command
    void FontDialogAtCaret();
    void FontDialogOverSelection();
    int RemoveFormatting(uint32_t flags);
    // Remove formatting of the whole note outside edit mode: the caption (scope 0x100), the text (0x200).
    bool ResetAppearanceVisitor(void* options) override;
    int ChangeFontSize(int step); // answers the typing font's size

    // ---- Undo and Redo of the text (DocEditorCommands.cpp) ----
    bool OnUpdateEditUndoRedo(int command); // whether this note's stack has the step
    std::string GetUndoRedoMenuText(bool redo);
    bool OnEditUndo(); // false when the main window's item-level undo is to run
    bool OnEditRedo();

    // ---- The right-click menu (DocContextMenu.cpp) ----
    // The link, spelling and attachment entries of the text under the mouse (while editing),
    // the item's entries, the formatting and encryption commands.
    bool BuildContextMenu(CKorvaneMenu* menu) override;
    // At least three characters on one line are selected.
    bool IsSelectionLinkText() const;
    // The number of the attachment command that is exactly the selection; 0 for none.
    int SelectedAttachmentNumber() const;

    // ---- Encrypt and Decrypt (DocEncryption.cpp) ----
    bool EncryptNote();
    bool DecryptNote();
    // Shown decrypted: the note keeps its key (a password, or the PGP keys it was encrypted to)
    // and is stored encrypted under it.
    bool IsShownDecrypted() const { return (m_dwFlags & DOCF_SHOWN_DECRYPTED) && m_pShownKey; }
    void SetShownDecrypted(const std::string& password); // empty: no longer
    void SetShownDecrypted(std::shared_ptr<CNoteKey> key); // null: no longer
    void OnSelected() override; // leaving a decrypted note encrypts it again or asks

    // ---- Joining and splitting notes (DocSplit.cpp) ----
    // Appends another note's caption and text after the note delimiter, with copies of its
    // attachments; false for any other item and when the result would pass kMaxDocumentLength.
    bool MergeFrom(CElementData* other) override;
    // Cuts the text at every occurrence of the delimiter (commands between its characters
    // skipped) into new notes inserted below this one in its parent, in order; the note stays.
    // Answers the number of notes inserted.
    int SplitAtDelimiter(const std::string& delimiter);

    // ---- Finding and replacing (DocFind.cpp) ----
    int FindReplace(CSearchQuery* search, std::string& replacement, uint32_t& flags) override;
    // Whether the font at pos, and every font command in the length after it, has the styles
    // (search-key style bits), the face (empty: any) and the colour (-1 any, 17 any but default).
    bool MatchStyleAt(uint32_t styles, const std::string& face, int32_t color, int32_t pos, int32_t length) override;
    int32_t GetStyledTextLength() override;
    // Only an attachment list that already holds attachments is asked.
    bool GetAttachmentFileName(int number, std::string& name) override;
    // Find Next in the note (DocFindNext.cpp): true when the caller should stop (a hit was shown
    // at the caret, or the end was passed for the first time and theFindPassedEnd raised).
    bool FindNextInText(CSearchKey& key) override;

    // ---- Keyword colouring and sorting lines (DocKeywords.cpp, DocSortLines.cpp) ----
    // One undo step "Colorize" when a keyword got its colour; nothing for a read-only note.
    void Colorize(const CKeywordTable& table, std::set<int32_t>* found);
    // The Sort command: the data lines sorted by the column a header line marks.
    void SortLines();
    // "C BREAK" (DocFunctionNotes.cpp): every piece ending at a back-quote becomes a note named
    // by its function in the topic after the note; false when a piece failed.
    bool SplitIntoFunctionNotes();
    bool AddFunctionNote(const std::string& piece);
    // "CMDS": a copy whose command bytes show as brackets, inserted right after the note.
    void ShowCommandsCopy();

    // ---- Program source and line ends (DocSourceCode.cpp) ----
    void ClassifySourceLine(int32_t lineStart, SourceLineClass& out);
    // Classes of the position's line and of the line its indentation follows; answers the
    // line's start.
    int32_t FindIndentReference(int32_t pos, SourceLineClass& own, SourceLineClass& reference);
    // The line's leading blanks and tabs become columns blanks; answers the change of length.
    int32_t SetLineIndent(int32_t lineStart, int32_t columns);
    // Re-indents the position's line when it changed; its end afterwards, or -1.
    int32_t FormatSourceLine(int32_t pos);
    // The follow-up of a typed line end at pos: numbering, Shift's paragraph, indentation.
    void OnLineEndTyped(int32_t pos, const CDocKeyState& keys = {});
    // The follow-up of '/', ';', '{' or '}' typed into program source.
    void OnSourceCharTyped(char ch);

    // ---- Bullets and numbering (DocLists.cpp, DocBullets.cpp) ----
    // Finding numbering commands: positions, or -1 (cmd then holds a new command's text).
    int32_t FindNumberingInPreviousParagraph(int32_t pos);
    // Forward from pos up to end (-1: the text's end); listId 0 takes any list.
    int32_t FindNextNumbering(int32_t pos, CNumberCmd& cmd, uint32_t listId, int32_t end);
    // Backward from pos down to 0.
    int32_t FindPreviousNumbering(int32_t pos, CNumberCmd& cmd, uint32_t listId);
    // Puts cmd into the paragraph at pos (which holds none) after its print, layout and font
    // commands; with renumber the rest of the list counts on from it.
    void InsertNumbering(int32_t pos, const CNumberCmd& cmd, bool renumber);
    // Takes the paragraph's numbering out; the next item of its list takes over its number.
    void RemoveNumbering(int32_t pos);
    // From pos on, the items of the list at level count from first; deeper items take the new
    // counter of that level; an item at a lower level ends the run.
    void Renumber(int32_t pos, uint32_t listId, int first, int level);
    // The paragraph starting at pos gets the next number of the list above it.
    void ContinueNumbering(int32_t pos);
    // Styles 1-9 numbers, 17-23 bullets, 0 none; over the selected paragraphs, one undo step.
    void ApplyNumbering(int style, bool continued, double indent);
    // Types 1 outline, 2 legal, 3 bullets per level, 0 none; the level comes from the indents.
    void ApplyMultiLevelNumbering(int type, bool continued, double indent);
    // The "Bullets and Numbering" sheet at the caret; 0 when the note is not being edited.
    int OnBulletsAndNumbering();
    // The toolbar's numbering (61544), multi-level (61545) and bullets (61546) buttons.
    int CycleNumbering(int commandId);

    // ---- Importing text and RTF (DocImport.cpp) ----
    // At most this many characters come in by one import: 1,024,000 less the text, at least 512.
    int32_t GetImportBufferSize() const;
    // Reads plain text from the file's position and inserts it at the caret (caret and anchor
    // stay). more: the caller should import the rest into a new note; split asks to stop at
    // the note delimiter and tells whether it was found. S_OK or the read's error.
    HRESULT ImportAscii(CFile& stream, bool& more, bool& split);
    bool ImportAsciiFile(const std::string& path); // one buffer's worth; the caption is the file name
    // The reader's text at the caret, replacing the selection; E_UNEXPECTED when it made none.
    HRESULT ImportRtfStream(CRTFImportToPtr& reader, bool& truncated);
    // The note's text becomes the file's; false (the note keeps its text) for a file that is no RTF.
    bool ImportRtfFile(const std::string& path);
    // Rich Text Format text read and inserted at position (-1: in place of the selection); false,
    // with the cause traced, for text that is no RTF or reads to nothing or too much.
    bool InsertRichText(const std::string& rtf, int32_t position);
    bool InsertPastedHtml(const std::string& data, int32_t position);

    // ---- Clipboard: the selection's text in a format, copying and pasting (DocClipboard.cpp,
    // DocPaste.cpp) ----
    // The own format (commands, attachments renumbered into *attachments) or CF_TEXT.
    bool GetSelectionInFormat(std::string& text, UINT format, IDocAttachmentList** attachments);
    bool CopySelectionToDataSource(COleDataSource& source);
    bool CopySelection(); // the Copy command; false (and a message) when nothing was copied
    int CutSelection();   // 1 when the selection was copied and deleted
    bool RenderClipboardData(COleDataSource& source, UINT format) override;
    // Reads one format of an object (null: the clipboard); the own text also brings its list.
    static bool PasteInto(const COleDataSource* object, UINT format, std::string& text,
                          IDocAttachmentList** attachments);
    bool ChoosePasteFormat(const COleDataSource* object, UINT* format);
    // Whether a dropped object holds a format the note takes (the format in *format).
    bool CanAcceptData(const COleDataSource& object, UINT* format) { return ChoosePasteFormat(&object, format); }
    bool InsertDataObject(const COleDataSource* object, UINT format, int32_t position, bool tables);
    bool InsertDroppedFiles(const COleDataSource* object, int32_t position);
    // "Korvane Element": a note with its caption as a heading, a topic as its summary.
    bool InsertDroppedItem(const COleDataSource* object, int32_t position);
    // A bitmap (CF_DIB) as a picture attachment.
    bool InsertPastedBitmap(const COleDataSource* object, int32_t position);
    bool InsertDroppedNote(CDocData& note, int32_t position);
    bool InsertTopicSummary(CCollectionData& topic, int32_t position);
    // position -1 replaces the selection. Answers true also for an empty text.
    bool InsertClipboardText(std::string& text, IDocAttachmentList* attachments, int32_t position, UINT format,
                             bool tables);
    bool Paste(bool plain);
    bool Append(); // adds the selection to the text on the clipboard

protected:
    void EnsureBodyLoaded();
    bool IsBoundToExternalFile() const { return HasState(State::ExternalInForce); }
    bool IsInForm() const;

    // Ordered so that no padding lies between them (the first fills the item's last bytes).
    bool m_bTakeCaretColumn = false;
    int32_t m_nCaret = 0;
    int32_t m_nAnchor = -1;
    uint32_t m_dwFlags = 0;
    CGapText m_strText;
    IDocAttachmentList* m_pAttachments = nullptr;

private:
    // Set only for a note bound to a file that could not be read.
    std::unique_ptr<std::string> m_pExternalLoadError;
    // The next stretch in the key's styles from a position; from the caret, the caret's own
    // stretch is no hit.
    int32_t FindStyledStretch(const CSearchKey& key, int32_t from, bool fromCaret);
    void SetUpDocument();
    bool PrepareOwnText(std::string& text, IDocAttachmentList* attachments, int32_t position, std::string& restoreLayout);
    void RenumberListsAfterDeletion(int32_t first, int32_t last);
    // Replaces length bytes at pos by text (either may be empty) with undo; caret and anchor
    // behind the edit follow it, and at pos too for an insertion.
    void SpliceText(int32_t pos, int32_t length, const std::string& text);
    // The numbering command at the caret's paragraph, else the previous paragraph's; the
    // counter a new item there would start from.
    struct CaretNumbering;
    CaretNumbering FindCaretNumbering();
    void WriteNumberingLayout(int32_t paragraph, const CLayoutCmd& wanted, const CLayoutCmd& current,
                              const std::string& passedOn);
    void FinishNumbering(int32_t next, const std::string& inherited, const std::string& passedOn);
    // Walks count paragraphs from first: each (paragraph start, layout in effect there) answers the
    // layout it gets; the paragraph after them keeps what it had.
    template <class Each>
    void RewriteParagraphLayouts(int32_t first, int count, const std::string& before, Each each);
    CCollectionData* BuildTopicOfText();
    // Topics named by the paragraphs from pos on at this indent, deeper indents below the last
    // one; answers where a shallower paragraph starts.
    int32_t BuildOutline(int32_t pos, CCollectionData* topic, double indent);
    void TakeRecordFlags(uint16_t flags);
    void TakeFlagsFrom(const CDocData& other);
    void TakeAttachmentsFrom(const CDocData& other);
    void DeleteAttachments();
    // The text as it is written while the note is shown decrypted; false when it is not.
    bool GetSealedText(std::string& sealed);

    std::shared_ptr<CNoteKey> m_pShownKey; // shared by copies
};

// The two default fonts of documents (inside form-family items and elsewhere) with their
// colours; the application sets them from its settings.
struct CDocDefaultFonts
{
    LOGFONT note;
    COLORREF noteColor;
    LOGFONT form;
    COLORREF formColor;
};
CDocDefaultFonts& DocumentDefaultFonts();

// Process-wide state of the document model.
extern std::vector<CDocData*> theListedDocuments;
extern CFontCmd theTypingFont;
extern bool theRedisplayRequested; // the editor's global redisplay request
extern bool theOverwriteMode;
// The note between entering and leaving edit mode (null for none).
CDocData* GetDocumentInEditMode();
extern time_t theCallTimerStart;

// Text of the typing-mode pane: "R/O", "ESC", "OVR" or "INS".
std::string GetEditModeIndicator(bool activeReadOnly, bool escapeMode);

// Clipboard helpers of notes (DocClipboard.cpp, DocPaste.cpp).
bool CacheDocTextOnDataSource(COleDataSource& source, UINT format, const std::string& text, IDocAttachmentList* list,
                              bool withFiles);
// The offset past the print and layout commands that may stand before a command of the kind.
size_t PositionForInsertionInText(const std::string& text, char kind);
bool CanPasteFromClipboard();

// The function name of a "C BREAK" piece: the identifier before its first "(", or
// "Fun. name is not defined".
std::string GetFunctionName(const std::string& piece);

// Registers the note with the element factory and its text changes with the journal. Called
// once at start-up.
void RegisterDocumentModel();
// The note kind's answers to the topics (TopicsHost().notes); the program installs them.
class ITopicNotes;
ITopicNotes& DocumentTopicNotes();
