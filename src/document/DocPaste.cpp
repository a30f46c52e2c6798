// Pasting into a note: choosing a format of the clipboard or a dropped object, reading it, and
// turning plain text or the program's own text into document text at the caret.

#include <algorithm>
#include <cstring>
#include <memory>

#include "document/DocAttachments.h"
#include "document/DocData.h"
#include "document/DocEdit.h"
#include "document/DocTextUtil.h"
#include "document/DocViewIface.h"
#include "document/HtmlClipboard.h"
#include "foundation/HtmlTidy.h"
#include "document/RtfReader.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/ClipFormats.h"
#include "foundation/Messages.h"
#include "foundation/Threads.h"
#include "foundation/WaitCursor.h"
#include "platform/Archive.h"
#include "platform/DataSource.h"
#include "platform/DropFiles.h"
#include "platform/File.h"
#include "platform/PlatformHost.h"
#include "topics/CollData.h"
#include "topics/Undo.h"

using DocText::CmdLen;
using DocText::IsCmd;
using DocText::Len;

namespace {

// Shown by Paste when ChoosePasteFormat finds nothing this note can take. A format that was chosen
// but could not be inserted gets the size message instead.
const char kNoFormatMessage[] = "Pasting from the clipboard failed.\nCheck that the information copied is available "
                                "in a format\nwhich Korvane recognizes (such as text).";
const char kTooLargeMessage[] = "Pasting from the clipboard failed.\nCheck that the size of the information is not "
                                "too large\nand consider copying it in smaller pieces.";

// Set when a refusal for size was reported, so that the paste command does not report it again.
bool g_tooLargeReported = false;

// Called where a text would exceed kMaxNoteText: by InsertClipboardText for the joined size and by
// InsertRichText for a truncated read. The flag it raises stays up until Paste clears it, so a
// caller that wants to test it must clear it before inserting.
void ReportTooLarge()
{
    g_tooLargeReported = true;
    SafeMessageBox(kTooLargeMessage, Msg::IconInformation);
}

// The heading of a dropped note's caption is bold in the default font.
const char kBoldDefaultFontCommand[] = "\x01" "F---B:-\x02";

// Registering a name that is already registered returns the same number on Windows, so these four
// can be called repeatedly and their results compared with the formats an object offers.
UINT UrlFormat() { return RegisterClipboardFormat("UniformResourceLocator"); }
UINT RtfFormat() { return RegisterClipboardFormat("Rich Text Format"); }
UINT FileContentsFormat() { return RegisterClipboardFormat("FileContents"); }
UINT HtmlFormat() { return RegisterClipboardFormat("HTML Format"); }

// A null object means the clipboard, here and in the other helpers that take one. False means that
// the format is missing or could not be read; a present but empty block still returns true from an
// object, so callers that need content must check for it.
bool ReadBytes(const COleDataSource* object, UINT format, std::vector<BYTE>& bytes)
{
    if (object) {
        const std::vector<BYTE>* data = object->GetData(format);
        if (!data)
            return false;
        bytes = *data;
        return true;
    }
    return PlatformHost().clipboard.Get().GetClipboardData(format, bytes);
}

bool Offers(const COleDataSource* object, UINT format)
{
    return object ? object->HasFormat(format) : PlatformHost().clipboard.Get().IsClipboardFormatAvailable(format);
}

// The formats of the object in its own order; the clipboard is asked for the ones a note reads.
std::vector<UINT> OfferedFormats(const COleDataSource* object)
{
    // The source's order is kept because ChoosePasteFormat takes the first format it accepts.
    if (object)
        return object->GetFormats();
    // For the clipboard the order of the pushes below is the order of preference. Rich text is not
    // asked for, so the rich-text choice arises only with a data object.
    std::vector<UINT> offered;
    // Copied files come before the text that names them.
    IClipboardHost& clipboard = PlatformHost().clipboard.Get();
    for (UINT format : {ClipFormats().formattedText, ClipFormats().attachments, UrlFormat(), FileContentsFormat(),
                        CF_HDROP, HtmlFormat()})
        if (clipboard.IsClipboardFormatAvailable(format))
            offered.push_back(format);
    // A copied image item, or a bitmap, before the text.
    std::vector<BYTE> type;
    int32_t typeCode = 0;
    // The item format is offered from the clipboard only when the type carried beside it reads as
    // an image. Notes and topics copied as items are therefore pasted through their other formats.
    if (clipboard.IsClipboardFormatAvailable(ClipFormats().element) &&
        clipboard.GetClipboardData(ClipFormats().type, type) && ReadDataSourceInt(type, typeCode) &&
        typeCode == ET_IMAGE)
        offered.push_back(ClipFormats().element);
    for (UINT format : {CF_DIB, CF_TEXT})
        if (clipboard.IsClipboardFormatAvailable(format))
            offered.push_back(format);
    return offered;
}

// Plain text as document text: the bytes of commands and the end marker become blanks, CR LF
// and lone LFs become CRs.
void CleanPlainText(std::string& text)
{
    // The result is never longer than the input: each byte yields one byte, except a CR directly
    // before an LF, which is dropped so that the LF alone produces the line end. "a", CR, LF, "b",
    // LF, "c" becomes "a", CR, "b", CR, "c"; a lone CR passes unchanged.
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c <= 0x03 || c == 0x17)
            out += ' ';
        else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        else if (c == '\n')
            out += '\r';
        else
            out += static_cast<char>(c);
    }
    text.swap(out);
}

// Reads the attachment list that goes with the own text; null when it cannot be read.
IDocAttachmentList* ReadAttachmentList(const COleDataSource* object)
{
    std::vector<BYTE> bytes;
    if (!ReadBytes(object, ClipFormats().attachments, bytes) || bytes.empty())
        return nullptr;
    // Held by a unique_ptr until the end, so a list that was only partly read is freed when
    // Serialize throws. On success the caller receives ownership.
    std::unique_ptr<IDocAttachmentList> list(DocumentHost().attachments.Get().NewAttachmentList(nullptr));
    if (!list)
        return nullptr;
    // Stays at 69 when the source carries no archive version.
    int32_t version = 69;
    std::vector<BYTE> versionBytes;
    if (ReadBytes(object, ClipFormats().archiveVersion, versionBytes))
        ReadDataSourceInt(versionBytes, version);
    // Must be in place before Serialize runs, as the list's stored layout is read according to the
    // version that came with the data, not the current one.
    CThreadContextScope readVersion(GetReadVersion, SetReadVersion, version);
    // The bytes come from another program or another run, so every exception is turned into a null
    // result. PasteInto then goes on with the text alone, while InsertDataObject reports failure
    // for a bare attachment list.
    try {
        CMemFile memory(bytes.data(), bytes.size());
        CArchive ar(&memory, CArchive::load, 4096);
        list->Serialize(ar);
    } catch (...) {
        TraceOut("Error loading object list\n");
        return nullptr;
    }
    return list.release();
}

// Returns the given absent value when the source does not hold the format, which lets callers
// choose their own default, such as 0 for a type or 69 for an archive version.
int32_t ReadCarriedInt(const COleDataSource* object, UINT format, int32_t absent)
{
    int32_t value = absent;
    std::vector<BYTE> bytes;
    if (ReadBytes(object, format, bytes))
        ReadDataSourceInt(bytes, value);
    return value;
}

int32_t CarriedItemType(const COleDataSource* object) { return ReadCarriedInt(object, ClipFormats().type, 0); }

} // namespace

// Reads text in the given format and, for the own format, the attachment list its commands refer
// to. The list is fetched only after non-empty text was read, so a false result never leaves the
// caller with a new list to free. After true, the caller owns whatever is in *attachments.
bool CDocData::PasteInto(const COleDataSource* object, UINT format, std::string& text, IDocAttachmentList** attachments)
{
    text.clear();
    std::vector<BYTE> bytes;
    if (!ReadBytes(object, format, bytes))
        return false;
    text = TextUpToZero(bytes);
    if (!text.empty() && format == ClipFormats().formattedText && attachments && Offers(object, ClipFormats().attachments)) {
        IDocAttachmentList* list = ReadAttachmentList(object);
        // A list the caller already holds is kept and the new one is freed, so *attachments is
        // never overwritten.
        if (list && !*attachments)
            *attachments = list;
        else
            delete list;
    }
    return !text.empty();
}

// Walks the offered formats in order and stops at the first one this note accepts. Plain text is
// only remembered on the way: with CF_TEXT offered before CF_HDROP, a note that can hold
// attachments takes the files, and a restricted one falls back to the text. The format pointer may
// be null when only the answer matters; otherwise it is written in both cases, with 0 for no
// match.
bool CDocData::ChoosePasteFormat(const COleDataSource* object, UINT* format)
{
    const CClipFormats& formats = ClipFormats();
    // Restricted notes still accept the own format, an address, rich text, and note or topic
    // items; they pass over pictures, attachment lists, files and HTML.
    const bool restricted = IsPlainTextOnly() || (m_dwFlags & DOCF_CELL_EDITOR) != 0;
    bool textSeen = false;
    UINT chosen = 0;
    for (UINT offered : OfferedFormats(object)) {
        if (offered == CF_TEXT)
            textSeen = true;
        if (offered == formats.formattedText || offered == UrlFormat() || offered == RtfFormat()) {
            chosen = offered;
            break;
        }
        // An item: a note comes with its caption as a heading, a topic as its summary; other
        // kinds by their other formats.
        if (offered == formats.element &&
            (CarriedItemType(object) == ET_NOTE || CarriedItemType(object) == ET_TOPIC)) {
            chosen = offered;
            break;
        }
        // A picture (an image item or a bitmap) becomes a picture attachment.
        const bool pictures = !restricted && CanHoldAttachments() && DocumentHost().pictures.Get().TakesPictures();
        if (pictures && ((offered == formats.element && CarriedItemType(object) == ET_IMAGE) || offered == CF_DIB)) {
            chosen = offered;
            break;
        }
        // The list made here is a probe and is destroyed at once. If the host cannot make one, the
        // attachments could not be read later, so the search goes on to the next format.
        if (offered == formats.attachments && !restricted && CanHoldAttachments() &&
            std::unique_ptr<IDocAttachmentList>(DocumentHost().attachments.Get().NewAttachmentList(nullptr))) {
            chosen = offered;
            break;
        }
        if (offered == CF_HDROP && !restricted && CanHoldAttachments()) {
            chosen = offered;
            break;
        }
        if (offered == HtmlFormat() && !restricted) {
            chosen = offered;
            break;
        }
        // Virtual files, unless they stand for an address.
        if (offered == FileContentsFormat() && !restricted && CanHoldAttachments()) {
            chosen = Offers(object, UrlFormat()) ? UrlFormat() : offered;
            break;
        }
    }
    // Reached with nothing chosen only if no richer format was acceptable, which is what makes
    // plain text the last resort whatever its place in the order.
    if (!chosen && textSeen)
        chosen = CF_TEXT;
    // The setting turns rich text into the object's plain text, or into nothing without one.
    if (chosen == RtfFormat() && ElementsHost().application.Get().PasteRichTextAsPlainText())
        chosen = Offers(object, CF_TEXT) ? CF_TEXT : 0;
    if (format)
        *format = chosen;
    return chosen != 0;
}

// Asks only what is available, without reading data or looking at a particular note. Paste can
// therefore still refuse after a true answer, for example when the note is restricted and the
// clipboard holds only files.
bool CanPasteFromClipboard()
{
    IClipboardHost& clipboard = PlatformHost().clipboard.Get();
    return clipboard.IsClipboardFormatAvailable(CF_TEXT) ||
           clipboard.IsClipboardFormatAvailable(ClipFormats().formattedText) ||
           clipboard.IsClipboardFormatAvailable(ClipFormats().attachments) ||
           clipboard.IsClipboardFormatAvailable(FileContentsFormat()) ||
           clipboard.IsClipboardFormatAvailable(CF_HDROP) || clipboard.IsClipboardFormatAvailable(HtmlFormat()) ||
           (DocumentHost().pictures.Get().TakesPictures() && clipboard.IsClipboardFormatAvailable(CF_DIB));
}

// This base version extracts text only: it ignores the source address and leaves the picture list
// untouched. InsertPastedHtml copes with that by dropping a list that stayed empty.
bool IDocHtmlReader::ConvertPastedHtml(const std::string& utf8Page, const std::string&, IDocAttachmentList*,
                                       std::string& text)
{
    CHtmlNode root;
    if (!ParseHtmlUtf8(utf8Page, root))
        return false;
    text = HtmlTreeText(root);
    return true;
}

// Pasted HTML as document text, its pictures copied in as the own format's attachments are.
bool CDocData::InsertPastedHtml(const std::string& data, int32_t position)
{
    std::string page, sourceAddress;
    if (!ReadHtmlFormat(data, page, sourceAddress))
        return false;
    std::unique_ptr<IDocAttachmentList> pictures;
    if (CanHoldAttachments())
        pictures.reset(DocumentHost().attachments.Get().NewAttachmentList(nullptr));
    std::string text;
    if (!DocumentHost().htmlReader.Get().ConvertPastedHtml(page, sourceAddress, pictures.get(), text))
        return false;
    // An empty list is treated as none, so the insertion does not set up attachment storage for
    // nothing.
    if (pictures && pictures->GetCount() == 0)
        pictures.reset();
    // The converted text goes in as the own format, because InsertClipboardText has no HTML branch
    // and because only the own format may bring attachments. It thus passes through
    // PrepareOwnText, which repairs it and renumbers its pictures.
    return InsertClipboardText(text, pictures.get(), position, ClipFormats().formattedText, false);
}

// Steps of the own text before its insertion: repair, paragraph commands in the middle of a
// paragraph, attachment numbers, and the font and layout that the text after it keeps.
bool CDocData::PrepareOwnText(std::string& text, IDocAttachmentList* attachments, int32_t position,
                              std::string& restoreLayout)
{

    // Damaged or hostile own text becomes a valid document text; attachment commands that name
    // nothing of the text's list go.
    int32_t caret = 0, anchor = -1;
    // Runs before everything else, since the steps below measure and cut commands and rely on them
    // being well formed. The caret and anchor are dummies that the call requires.
    DocText::RepairDocumentText(text, attachments, caret, anchor, false);
    // The note has its own end marker, and a second one must not land in the middle of its text.
    if (!text.empty() && text.back() == kEndMarker)
        text.pop_back();
    if (text.empty())
        return true;
    // Creates the note's list before the loop below copies into it. Without a list the copy count
    // stays 0 and the attachment commands are removed from the text.
    if (attachments && attachments->GetCount() > 0 && CanHoldAttachments())
        EnsureAttachments();

    const CGapText& t = m_strText;
    // Where the new text will begin: the given position, else the start of the selection it
    // replaces, else the caret.
    const int32_t at = position >= 0 ? position : (HasSelection() ? GetSelectionStart() : m_nCaret);
    const int32_t before = DocText::BackOverCommands(t, at);
    // True when the insertion point is inside a paragraph, that is, when the nearest character
    // before it, commands skipped, is not a CR. At the start of the note or of a paragraph the
    // leading commands are kept.
    if (before > 0 && t[static_cast<size_t>(before - 1)] != '\r') {
        // Print and layout commands belong to the start of a paragraph.
        if (IsCmd(text + ' ', 0, 'P'))
            text.erase(0, static_cast<size_t>(CmdLen(text + ' ', 0)));
        if (IsCmd(text + ' ', 0, 'L'))
            text.erase(0, static_cast<size_t>(CmdLen(text + ' ', 0)));
    }

    // Where the text that follows the insertion begins now, past any selection to be replaced.
    // With anchor 4 and caret 10 the new text begins at 4, but the font to preserve is the one in
    // effect at 10. Without a selection the anchor does not exceed the caret, and the caret
    // counts.
    const int32_t later = position >= 0 ? position : std::max(m_nCaret, m_nAnchor);
    const int32_t insertedEnd = PositionForInsertion(later, 'T');
    std::string lastFont, lastLayout;
    for (int32_t p = 0; p < Len(text);) {
        if (text[static_cast<size_t>(p)] != kCmdStart) {
            ++p;
            continue;
        }
        // The end marker was removed above, so a blank stands in as the character after a command
        // that ends the text. Being appended, it shifts no offset.
        const std::string padded = text + ' ';
        const int32_t n = CmdLen(padded, p);
        if (IsCmd(padded, p, 'A')) {
            int copied = 0;
            if (attachments && m_pAttachments)
                copied = m_pAttachments->CopyAttachmentFrom(*attachments, DocText::AttachmentNumberAt(text, p));
            if (copied > kMaxNoteAttachments)
                SafeMessageBox(kTooManyAttachmentsMessage, Msg::IconStop);
            // Nothing was copied, or the note is full: the command is cut out, and p stays where
            // it is because the next piece of text has moved there.
            if (copied < 1 || copied > kMaxNoteAttachments) {
                text.erase(static_cast<size_t>(p), static_cast<size_t>(n));
                continue;
            }
            // The number named an entry of the source's list; from here on it names the copy in
            // this note's list.
            DocText::SetAttachmentNumberAt(text, p, copied);
        } else if (IsCmd(padded, p, 'F')) {
            lastFont = text.substr(static_cast<size_t>(p), static_cast<size_t>(n));
        } else if (IsCmd(padded, p, 'L')) {
            lastLayout = text.substr(static_cast<size_t>(p), static_cast<size_t>(n));
        }
        p += n;
    }
    std::string restoreFont;
    // A font command in the inserted text would otherwise run on into the text behind it. The font
    // in effect there is read now, before the insertion changes it, and is restored only if it
    // differs and the following text does not open with a font command of its own.
    if (!lastFont.empty() && !IsCmd(t, insertedEnd, 'F')) {
        CFontCmd inEffect;
        GetFontOfRange(inEffect, insertedEnd, -1);
        if (inEffect.GetText() != lastFont)
            restoreFont = inEffect.GetText();
    }
    // The layout is handed back instead of being appended like the font, since a layout command
    // belongs at a paragraph's start and the next paragraph begins only after the coming CR.
    if (!lastLayout.empty() && !IsCmd(t, insertedEnd, 'L')) {
        const int32_t layoutAt = DocText::FindCommandBackward(t, 'L', at, '?', 0);
        restoreLayout = layoutAt >= 0 ? DocText::GetCommandAt(t, layoutAt) : std::string(kDefaultLayoutCommand);
    }
    text += restoreFont;

    return true;
}

// The common last step of the text, rich-text, HTML and item paths. A negative position replaces
// the selection or inserts at the caret. The text is modified in place, attachments stay the
// caller's property, and an empty text counts as success without a change.
bool CDocData::InsertClipboardText(std::string& text, IDocAttachmentList* attachments, int32_t position, UINT format,
                                   bool tables)
{
    (void)tables; // tables come only from rich-text readers
    const UINT own = ClipFormats().formattedText;
    if (GetReadOnlySource() || IsInEncryptedText(m_nCaret))
        return false;
    if (text.empty())
        return true;
    if (attachments && format != own)
        return false;
    // Measured on the text as it arrived, before cleaning or repair, and with a selection that is
    // about to be replaced still counted.
    if (m_strText.size() + text.size() > kMaxNoteText) {
        TraceOut("Text refused: too large for the note\n");
        ReportTooLarge();
        return false;
    }
    std::string restoreLayout;
    if (format == CF_TEXT || format == UrlFormat())
        CleanPlainText(text);
    else if (format != own || !PrepareOwnText(text, attachments, position, restoreLayout))
        return false; // no rich-text or HTML reader in the document model
    if (text.empty())
        return true;

    // A reference, not a copy: the searches below see the note after the insertion.
    const CGapText& t = m_strText;
    int32_t end = 0;
    if (position < 0) {
        ReplaceSelection(text);
        end = m_nCaret;
    } else {
        end = InsertTextAt(text, position, false);
    }
    if (!restoreLayout.empty()) {
        // The paragraph that holds the last inserted character ends at the next CR.
        const int32_t last = std::max(DocText::BackOverCommands(t, end) - 1, 0);
        const size_t cr = t.find('\r', static_cast<size_t>(last));
        // Without a further CR this is the end marker's index, so the test below fails: no later
        // paragraph exists whose layout could change.
        int32_t next = cr == std::string::npos ? Len(t) - 1 : static_cast<int32_t>(cr) + 1;
        if (next < Len(t) - 1) {
            // A print command comes before the layout command at a paragraph's start, so the
            // layout goes in behind it.
            if (IsCmd(t, next, 'P'))
                next += CmdLen(t, next);
            if (!IsCmd(t, next, 'L')) {
                // The stored positions are not moved by this call, so those at or behind the
                // insertion are shifted by hand. With next at 6 and a command of 5 characters, an
                // anchor at 8 moves to 13, while an anchor of -1 stays. In the caret case,
                // SetCaret below brings the caret to the shifted end.
                InsertRaw(next, restoreLayout);
                const int32_t n = Len(restoreLayout);
                if (m_nAnchor >= next)
                    m_nAnchor += n;
                if (position >= 0 && m_nCaret >= next)
                    m_nCaret += n;
                if (end >= next)
                    end += n;
                NotifyTextChange(next, next + n, false);
                if (position < 0 && m_nCaret != end)
                    SetCaret(end);
            }
        }
    }
    // Marks the note when the inserted text holds a complete encrypted message. The end line is
    // searched from the begin line onwards, so a stray end line before it does not count, and both
    // lines must be of the same kind.
    if (theDocEditSettings.lockEncryptedText && !(m_dwFlags & DOCF_ARMOURED)) {
        auto holds = [&](const char* begin, const char* finish) {
            const size_t b = text.find(begin);
            return b != std::string::npos && text.find(finish, b) != std::string::npos;
        };
        if (text.find("-----BEGIN ") != std::string::npos &&
            (holds("-----BEGIN KORVANE ENCRYPTED MESSAGE-----", "-----END KORVANE ENCRYPTED MESSAGE-----") ||
             holds("-----BEGIN PGP MESSAGE-----", "-----END PGP MESSAGE-----")))
            m_dwFlags |= DOCF_ARMOURED;
    }
    return true;
}

// The single entry for clipboard and drops: a format of 0 is chosen here, then each format goes to
// its reader, and the readers that yield text meet again in InsertClipboardText. A null object
// stands for the clipboard and a negative position for the selection or caret. A caller may name
// the format itself, so the readers cannot assume that ChoosePasteFormat has checked the note.
bool CDocData::InsertDataObject(const COleDataSource* object, UINT format, int32_t position, bool tables)
{
    if (format == 0 && !ChoosePasteFormat(object, &format))
        return false;
    CElementAutoLock lock(this);
    const CClipFormats& formats = ClipFormats();
    if (format == formats.attachments) {
        std::unique_ptr<IDocAttachmentList> list(ReadAttachmentList(object));
        return list && InsertAttachments(*list, position) > 0;
    }
    if (format == formats.formattedText || format == CF_TEXT || format == UrlFormat()) {
        IDocAttachmentList* attachments = nullptr;
        std::string text;
        if (!PasteInto(object, format, text, &attachments))
            return false;
        const bool inserted = InsertClipboardText(text, attachments, position, format, tables);
        // InsertClipboardText copies what it needs into the note's own list, so the list is freed
        // here whether or not the insertion succeeded.
        delete attachments;
        return inserted;
    }
    if (format == formats.element)
        return InsertDroppedItem(object, position);
    if (format == CF_DIB)
        return InsertPastedBitmap(object, position);
    if (format == CF_HDROP)
        return InsertDroppedFiles(object, position);
    if (format == FileContentsFormat()) {
        if (object)
            return InsertVirtualFiles(object, position);
        // InsertVirtualFiles needs an object to read from, so the clipboard's contents are
        // gathered into a local one that lives until the call returns.
        const COleDataSource clipboard = ReadClipboardDataObject();
        return InsertVirtualFiles(&clipboard, position);
    }
    if (format == RtfFormat()) {
        std::vector<BYTE> bytes;
        if (!ReadBytes(object, format, bytes))
            return false;
        return InsertRichText(TextUpToZero(bytes), position);
    }
    if (format == HtmlFormat()) {
        std::vector<BYTE> bytes;
        if (!ReadBytes(object, format, bytes))
            return false;
        // Passed whole, not cut at a zero byte as text is, because the header of this format
        // locates the page by byte offsets.
        return InsertPastedHtml(std::string(bytes.begin(), bytes.end()), position);
    }
    return false;
}

// A note's item: a heading with its caption, then its whole text with its attachments; its
// caption alone when it has no text.
bool CDocData::InsertDroppedNote(CDocData& note, int32_t position)
{
    // The caption cannot bring commands or line breaks into the heading.
    std::string caption = note.GetCaption();
    CleanPlainText(caption);
    std::replace(caption.begin(), caption.end(), '\r', ' ');
    // Anchor at 0 and caret on the end marker select the whole text without the marker. Changing
    // the selection is harmless, as the note is a temporary item that InsertDroppedItem deletes.
    note.SetAnchor(0);
    note.SetCaret(Len(note.GetTextRef()) - 1);
    IDocAttachmentList* attachments = nullptr;
    std::string text;
    bool inserted = false;
    if (note.GetSelectionInFormat(text, ClipFormats().formattedText, &attachments)) {
        if (!caption.empty())
            text = "\r" + std::string(kBoldDefaultFontCommand) + caption + kDefaultFontCommand + "\r\r" + text;
        inserted = InsertClipboardText(text, attachments, position, ClipFormats().formattedText, false);
    } else {
        // Without text the caption goes in as plain text, with no heading format.
        inserted = InsertClipboardText(caption, nullptr, position, CF_TEXT, false);
    }
    delete attachments;
    return inserted;
}

// A topic's item: the notes of its summary, each whole at the position, the bottom one first so
// that they stand in their order; a note without text by its caption.
bool CDocData::InsertTopicSummary(CCollectionData& topic, int32_t position)
{
    std::unique_ptr<CCollectionData> summary(BuildTopicSummary(topic));
    if (!summary)
        return false;
    // Becomes true as soon as one part was inserted; a part that fails does not undo or stop the
    // others.
    bool inserted = false;
    for (int i = 0; i < summary->GetChildCount(1); ++i) {
        CDocData* part = summary->GetChild(i, 1)->AsDocument();
        if (!part)
            continue;
        part->SetAnchor(0);
        part->SetCaret(Len(part->GetTextRef()) - 1);
        IDocAttachmentList* attachments = nullptr;
        std::string text;
        if (part->GetSelectionInFormat(text, ClipFormats().formattedText, &attachments)) {
            inserted |= InsertClipboardText(text, attachments, position, ClipFormats().formattedText, false);
        } else {
            std::string caption = part->GetCaption();
            CleanPlainText(caption);
            inserted |= InsertClipboardText(caption, nullptr, position, CF_TEXT, false);
        }
        delete attachments;
    }
    CUndoSuspender suspend(true);
    // Freed explicitly because locals are destroyed in reverse order: left to the end of the
    // function, the summary would outlive the suspender declared after it.
    summary.reset();
    return inserted;
}

bool CDocData::InsertDroppedItem(const COleDataSource* object, int32_t position)
{
    std::vector<BYTE> block;
    if (!ReadBytes(object, ClipFormats().element, block))
        return false;
    // The item is created here and owned by this method. A null result falls through all the
    // branches below and returns false.
    CElementData* item = ReadElementFromGlobalMemory(block, ReadCarriedInt(object, ClipFormats().archiveVersion, 69));
    bool inserted = false;
    std::string pictureName, pictureBytes;
    if (CDocData* note = item ? item->AsDocument() : nullptr)
        inserted = InsertDroppedNote(*note, position);
    else if (item && DocumentHost().pictures.Get().PictureOfItem(*item, pictureName, pictureBytes))
        inserted = InsertPictureFile(pictureName, pictureBytes, position);
    else if (CCollectionData* topic = item ? item->AsCollection() : nullptr)
        inserted = InsertTopicSummary(*topic, position);
    // The temporary item is deleted while undo is suspended, since its removal is no change the
    // user made. Deleting null is allowed.
    CUndoSuspender suspend(true);
    delete item;
    return inserted;
}

bool CDocData::InsertPastedBitmap(const COleDataSource* object, int32_t position)
{
    std::vector<BYTE> dib;
    std::string name, bytes;
    if (!ReadBytes(object, CF_DIB, dib) || !DocumentHost().pictures.Get().PictureOfBitmap(dib, name, bytes))
        return false;
    return InsertPictureFile(name, bytes, position);
}

// Files become attachments; they are always copied (a move would delete a file whose bytes the
// note holds only in memory until it is saved).
bool CDocData::InsertDroppedFiles(const COleDataSource* object, int32_t position)
{
    // Checked again here because a caller of InsertDataObject may pass CF_HDROP directly.
    if (!CanHoldAttachments())
        return false;
    std::vector<BYTE> block;
    if (!ReadBytes(object, CF_HDROP, block))
        return false;
    std::vector<std::string> paths;
    std::string cause;
    if (!ReadDropFilesBlock(block, paths, cause)) {
        TraceOut("Dropped files refused: %s\n", cause.c_str());
        return false;
    }
    COurWaitCursor wait("Inserting files ...");
    // Dropped pictures show as pictures; the files come from another program.
    return InsertAttachmentFiles(paths, true, position, true) > 0;
}

bool CDocData::InsertRichText(const std::string& rtf, int32_t position)
{
    // Blanks and line ends before the signature are tolerated: with a CR and an LF in front, start
    // is 2 and the reader begins at the brace.
    const size_t start = rtf.find_first_not_of(" \t\r\n");
    if (start == std::string::npos || rtf.compare(start, 5, "{\\rtf") != 0) {
        TraceOut("Rich text refused: no RTF signature\n");
        return false;
    }
    // The reader works on a view into rtf, which stays valid because the caller's string outlives
    // this call.
    CRTFPtrImport reader(std::string_view(rtf).substr(start));
    reader.SetCharFilter(&CRTFImport::DocumentCharFilter);
    bool truncated = false;
    std::string text = ReadAllRtf(reader, kMaxNoteText, truncated);
    // A text cut off at kMaxNoteText is refused as a whole, so that no partial paste passes for a
    // complete one.
    if (truncated || text.empty()) {
        TraceOut(truncated ? "Rich text refused: too large\n" : "Rich text refused: no text\n");
        if (truncated)
            ReportTooLarge();
        return false;
    }
    // No list comes with rich text, so attachment commands in the result would be removed by
    // PrepareOwnText.
    return InsertClipboardText(text, nullptr, position, ClipFormats().formattedText, false);
}

bool CDocData::Paste(bool plain)
{
    IDocEditHost& host = DocumentHost().editor.Get();
    host.TraceUserAction(plain ? "Paste as Plain Text" : "Paste from clipboard");
    COurWaitCursor wait;
    const bool changeable = host.IsActiveElementReadOnly() ? CanModify() : CanEditInEMail();
    if (!changeable || GetReadOnlySource() || IsInEncryptedText(m_nCaret)) {
        host.Beep();
        return false;
    }
    BeginUndoStep("paste", false);
    // Stays CF_TEXT for a plain paste, which skips the choice altogether.
    UINT format = CF_TEXT;
    bool pasted = false;
    if (!plain && !ChoosePasteFormat(nullptr, &format)) {
        SafeMessageBox(kNoFormatMessage, Msg::IconInformation);
    } else {
        // Cleared just before the insertion, so that after a failure the flag tells whether
        // ReportTooLarge has already shown its message; if not, one is shown here.
        g_tooLargeReported = false;
        pasted = InsertDataObject(nullptr, format, -1, false);
        if (!pasted && !g_tooLargeReported)
            SafeMessageBox(kTooLargeMessage, Msg::IconInformation);
    }
    // Closes the step opened above on every path from there, including a paste that failed.
    EndTypingStep(true);
    if (pasted) {
        theRedisplayRequested = true;
        SetChanged(true, true);
    }
    return pasted;
}

// Joins the clipboard's text and the selection, in that order, and puts the result back as a new
// clipboard object: "ab" held and "cd" selected give "abcd". Only the own format and plain text
// can be joined; no selection is a success that leaves the clipboard alone.
bool CDocData::Append()
{
    DocumentHost().editor.Get().TraceUserAction("Add selection to existing text on the Clipboard");
    if (!HasSelection())
        return true;
    UINT format = 0;
    if (!ChoosePasteFormat(nullptr, &format) || (format != ClipFormats().formattedText && format != CF_TEXT))
        return false;
    IDocAttachmentList* attachments = nullptr;
    std::string held, selected;
    PasteInto(nullptr, format, held, format == CF_TEXT ? nullptr : &attachments);
    // Receives the list that came with the held text, if any, so that held and selected text share
    // one list in the joined result.
    GetSelectionInFormat(selected, format, format == CF_TEXT ? nullptr : &attachments);
    auto source = std::make_unique<COleDataSource>();
    bool cached = CacheDocTextOnDataSource(*source, format, held + selected, attachments, false);
    delete attachments;
    if (cached && format == ClipFormats().formattedText) {
        // Other programs see the joined text too.
        std::string plainHeld, plainSelected;
        // Has to be read before SetClipboard below replaces the contents it comes from.
        PasteInto(nullptr, CF_TEXT, plainHeld, nullptr);
        GetSelectionInFormat(plainSelected, CF_TEXT, nullptr);
        PutTextOnDataSource(*source, plainHeld + plainSelected);
    }
    return cached && COleDataSource::SetClipboard(std::move(source));
}
