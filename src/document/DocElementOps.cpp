// How a note answers the element operations that other parts of the program ask of every item:
// its text forms, statistics, comparison, sizes and its external file.

#include <atomic>
#include <cerrno>
#include <algorithm>
#include <cctype>
#include <strings.h>

#include "document/DocAttachments.h"
#include "document/DocCmd.h"
#include "document/DocData.h"
#include "document/DocSettings.h"
#include "document/DocTextUtil.h"
#include "document/DocumentHost.h"
#include "document/RtfReader.h"
#include "foundation/RtfString.h"
#include "foundation/UtilFiles.h"
#include "foundation/UtilNumbers.h"
#include "platform/CompactInt.h"
#include "platform/CodePage.h"
#include "platform/File.h"
#include "platform/SafeFile.h"
#include "topics/Undo.h"

using DocText::CmdLen;
using DocText::IsCmd;
using DocText::Len;

namespace {

// Letters, digits and punctuation; bytes of the upper half count as letters.
bool IsWordByte(unsigned char c)
{
    // The test for the upper half comes first, so the C locale has no say over those bytes; the
    // unsigned parameter keeps them from reaching std::isgraph as negative values.
    return c >= 0x80 || std::isgraph(c);
}

bool IsPrintableByte(unsigned char c)
{
    return c >= 0x80 || std::isprint(c);
}

} // namespace

bool IsTextFileExtension(const std::string& extension)
{
    // Without this test an empty extension would match an empty entry of the list.
    if (extension.empty())
        return false;
    const std::string list = theTextFileExtensions;
    for (size_t start = 0; start <= list.size();) {
        // For the last entry find gives npos, which std::min turns into the list size; start then
        // becomes size + 1 and ends the loop. Lengths are compared before letters, so in "txt;c;h"
        // the extension "c" matches and "cs" does not.
        const size_t end = std::min(list.find(';', start), list.size());
        if (end - start == extension.size() && strncasecmp(list.c_str() + start, extension.c_str(), extension.size()) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

CTextStatistics CountTextStatistics(const std::string& text)
{
    CTextStatistics counts;
    unsigned char previous = 0;
    bool paragraphDue = true;
    for (unsigned char c : text) {
        // A word is counted where a word byte follows a byte that is none, and a paragraph at the
        // first word after a carriage return. "Hi all.\r\rBye" gives 3 words, 2 paragraphs, 9
        // characters and 10 with spaces; the blank line adds no paragraph.
        if (IsWordByte(c) && !IsWordByte(previous)) {
            ++counts.words;
            if (paragraphDue) {
                ++counts.paragraphs;
                paragraphDue = false;
            }
        }
        if (c == '\r')
            paragraphDue = true;
        if (IsPrintableByte(c)) {
            ++counts.charactersWithSpaces;
            if (c != ' ')
                ++counts.characters;
        }
        previous = c;
    }
    return counts;
}

std::string CDocData::GetInfoText()
{
    std::string body = GetBodyText();
    // Formatting commands have to go first, or their bytes would be counted as words and
    // characters.
    StripFormatting(body);
    const CTextStatistics counts = CountTextStatistics(body);
    std::string text = CElementData::GetInfoText();
    text += "\r\nText Statistics:\r\n";
    text += "    Paragraphs: " + FormatWithThousands(counts.paragraphs) + "\r\n";
    text += "    Words: " + FormatWithThousands(counts.words) + "\r\n";
    text += "    Characters: " + FormatWithThousands(counts.characters) + "\r\n";
    text += "    Characters (with spaces): " + FormatWithThousands(counts.charactersWithSpaces) + "\r\n";
    text += "\r\n";
    return text;
}

// ---- text forms ------------------------------------------------------------------------------------

std::string CDocData::GetText(uint32_t flags, int32_t limit)
{
    const std::string& t = GetTextRef();
    const bool selection = (flags & TF_SELECTION) != 0;
    if (selection && !HasSelection())
        return {};
    const int32_t first = selection ? GetSelectionStart() : 0;
    const int32_t end = selection ? GetSelectionEnd() : Len(t);
    if (flags & TF_RAW) {
        std::string out = t.substr(static_cast<size_t>(first), static_cast<size_t>(end - first));
        // A limited raw read is cut at the limit and then at the first NUL byte, and returns
        // before TF_NO_END and TF_CLEAN are looked at.
        if (limit >= 0) {
            out.resize(std::min(out.size(), static_cast<size_t>(limit)));
            out.resize(strnlen(out.c_str(), out.size()));
            return out;
        }
        // Dropping end markers and attachment commands applies to the whole text only; a raw
        // selection is returned exactly as it stands.
        if (!selection && (flags & TF_NO_END))
            while (!out.empty() && out.back() == kEndMarker)
                out.pop_back();
        if (!selection && (flags & TF_CLEAN) && m_pAttachments)
            RemoveAttachmentCommandsFrom(out);
        return out;
    }
    // Display form: commands removed, links and numbering shown as their text.
    const int32_t stop = selection ? end : std::max(0, Len(t) - 1);
    // The room is a budget, not an exact length. A limit of 100 allows 200, or 400 with TF_CLEAN.
    // A plain byte costs one, a link or number the length of its shown text, and other commands
    // nothing.
    int64_t room = (limit < 0 ? stop - first : limit);
    room *= (flags & TF_CLEAN) ? 4 : 2;
    std::string out;
    // With TF_SYSTEM_CP the bytes of a run in another code page wait here until the run ends.
    std::string run;
    UINT runCodePage = CP_ACP;
    const auto endRun = [&] {
        if (!run.empty())
            out += ConvertCodePage(run, runCodePage, CP_ACP);
        run.clear();
    };
    for (int32_t p = first; p < stop && room > 0;) {
        const char c = t[static_cast<size_t>(p)];
        if (c == kCmdStart) {
            const int32_t n = CmdLen(t, p);
            if ((flags & TF_SYSTEM_CP) && DocText::IsFontAt(t, p)) {
                UINT next = static_cast<UINT>(
                    CodePageOfFontCharset(FontCmdGetCharset(t.substr(static_cast<size_t>(p), static_cast<size_t>(n)))));
                // The system code page is folded into CP_ACP, so such text goes straight to the
                // output without conversion.
                if (next == GetSystemCodePage())
                    next = CP_ACP;
                // A font change that keeps the code page does not end the run, so only a real
                // change of page causes a conversion.
                if (next != runCodePage) {
                    endRun();
                    runCodePage = next;
                }
            } else if (IsCmd(t, p, 'C')) {
                const std::string command = t.substr(static_cast<size_t>(p), static_cast<size_t>(n));
                std::string shown;
                if (IsCmd(command + ' ', 0, 'C', CK_NUMBERING)) {
                    CNumberCmd number(command);
                    shown = number.GetField(0);
                    double indent = number.GetIndent();
                    // Numbering without a usable indent takes 1.625, which times 4 is 6.5 and
                    // gives 6 spaces after the number.
                    if (indent <= 0)
                        indent = 1.625;
                    shown.append(static_cast<size_t>(indent * 4), ' ');
                } else {
                    CCommentCmd link(command);
                    shown = (flags & TF_TARGETS) ? link.GetDisplayText(true) : link.GetField(0);
                }
                (runCodePage == CP_ACP ? out : run) += shown;
                room -= static_cast<int64_t>(shown.size());
            }
            p += n;
            continue;
        }
        if ((c == '\r' || c == '\n') && (flags & TF_CLEAN)) {
            // The waiting bytes must go out before the line end, or it would overtake the text in
            // front of it.
            endRun();
            out += "\r\n";
        } else {
            (runCodePage == CP_ACP ? out : run) += c;
        }
        --room;
        ++p;
    }
    endRun();
    return out;
}

// Brings foreign text into the form the editing code relies on: each command start has its end, no
// NUL bytes, and one end marker, at the very end. Offending bytes become spaces.
void CDocData::SetText(const std::string& source, bool convertLineEnds)
{
    std::string text;
    text.reserve(source.size() + 1);
    size_t open = std::string::npos; // the 0x01 of the command being copied
    // These are exactly the bytes that the branches below treat specially. A new special case
    // there must be excluded here too, or the fast copy would pass it by.
    const auto plain = [](char c) {
        return c != '\r' && c != '\n' && c != kCmdStart && c != kCmdEnd && c != kEndMarker && c != '\0';
    };
    for (size_t i = 0; i < source.size(); ++i) {
        // A run of bytes that need no care goes over at once.
        size_t run = i;
        while (run < source.size() && plain(source[run]))
            ++run;
        if (run > i) {
            text.append(source, i, run - i);
            i = run;
            if (i == source.size())
                break;
        }
        const char c = source[i];
        const bool lineEnd = c == '\r' && i + 1 < source.size() && source[i + 1] == '\n';
        // Inside an open command a CR LF pair is left as it is unless convertLineEnds asks for it,
        // as it may be part of the command's data.
        if (lineEnd && (open == std::string::npos || convertLineEnds)) {
            text += '\r';
            ++i;
            continue;
        }
        if (convertLineEnds && c == '\n') {
            text += '\r';
            continue;
        }
        if (c == kCmdStart) {
            // Commands do not nest. When a second start arrives before an end, the earlier start
            // is blanked and its text turns into plain text; only the later one can still become a
            // command.
            if (open != std::string::npos)
                text[open] = ' ';
            open = text.size();
            text += c;
        } else if (c == kCmdEnd) {
            // An end without a start would be a stray command byte, so it becomes a space.
            text += open == std::string::npos ? ' ' : c;
            open = std::string::npos;
        } else if ((c == kEndMarker && i + 1 < source.size()) || c == '\0') {
            // Received mail, imports and the handheld's records may hold NUL bytes: no note does.
            text += ' ';
        } else {
            text += c;
        }
    }
    // The source ended inside a command, so its start is blanked as well.
    if (open != std::string::npos)
        text[open] = ' ';
    if (text.empty() || text.back() != kEndMarker)
        text += kEndMarker;
    m_strText = std::move(text);
    // Runs after the new text is in place, since whatever was derived from the old text no longer
    // fits.
    ResetText(false);
    SetChanged(true, true);
}

bool CDocData::AppendText(const std::string& source)
{
    // The stored body has to be there first, or the new text would be added to an incomplete one.
    EnsureBodyLoaded();
    // The marker is taken off so that it does not end up in the middle, and is put back after the
    // loop unless the source brought one along.
    if (!m_strText.empty() && m_strText.back() == kEndMarker)
        m_strText.pop_back();
    for (size_t i = 0; i < source.size(); ++i) {
        const char c = source[i];
        if (c == '\r' && i + 1 < source.size() && source[i + 1] == '\n') {
            m_strText += '\r';
            ++i;
        } else {
            // Only line ends are converted here, inside commands too; the repairs that SetText
            // makes to command bytes and NULs are not repeated.
            m_strText += c == '\n' ? '\r' : c;
        }
    }
    if (m_strText.empty() || m_strText.back() != kEndMarker)
        m_strText += kEndMarker;
    ResetText(false);
    SetChanged(true, true);
    return true;
}

void CDocData::ClearText()
{
    // An empty note is one end marker, not an empty string. Unlike SetText, this does not mark the
    // note as changed.
    m_strText.assign(1, kEndMarker);
    ResetText(false);
}

void CDocData::SetRectAndText(const std::string& text, int width, int height)
{
    SetRectRaw(CRect(0, 0, width, 2 * height));
    SetText(text, false);
}

// ---- comparison and sizes ---------------------------------------------------------------------------

bool CDocData::IsSameAs(CElementData* other)
{
    if (!CElementData::IsSameAs(other))
        return false;
    CDocData* doc = other->AsDocument();
    if (!doc)
        return false;
    const std::string& mine = GetTextRef();
    const std::string& theirs = doc->GetTextRef();
    // Equal sizes let one index run through both texts below.
    if (mine.size() != theirs.size())
        return false;
    const IDocAttachmentList* myList = m_pAttachments;
    const IDocAttachmentList* theirList = doc->m_pAttachments;
    for (size_t p = 0; p < mine.size(); ++p) {
        const int number = mine[p] == kCmdStart ? ParseAttachmentCommand(mine.data() + p, mine.size() - p) : 0;
        // The same attachment may carry different numbers in two notes, so the numbers are not
        // compared as bytes. The two leading command bytes must agree, and the lists then compare
        // what the numbers refer to.
        if (number && theirs.compare(p, 2, mine, p, 2) == 0 && p + 4 < mine.size()) {
            const int theirNumber = ParseAttachmentCommand(theirs.data() + p, theirs.size() - p);
            if (!myList || !theirList || !myList->IsSameAs(number, *theirList, theirNumber))
                return false;
            // Together with the loop's own ++p this steps over the five bytes of the attachment
            // command.
            p += 4;
            continue;
        }
        if (mine[p] != theirs[p])
            return false;
    }
    return true;
}

int32_t CDocData::GetArchiveSize()
{
    // A positive value is a known size and is returned without the lock. The read is atomic
    // because another thread may be storing the size at that moment.
    if (const int32_t known = std::atomic_ref<int32_t>(m_nArchiveSize).load(std::memory_order_relaxed); known > 0)
        return known;
    // Saving threads ask while the note may be edited: a busy lock is waited for (the wait is
    // sliced and logged), so that the answer is never a false 0.
    CElementLocker lock(this);
    if (!lock.Lock(100)) {
        if (m_nArchiveSize > 0)
            return m_nArchiveSize;
        if (!lock.Lock())
            return m_nArchiveSize;
    }
    // Asked again under the lock, since another thread may have worked out the size during the
    // wait.
    if (m_nArchiveSize > 0)
        return m_nArchiveSize;
    // A record size of 0 is handed on without being stored, so the next call tries again.
    const int32_t own = GetRecordArchiveSize();
    if (own == 0)
        return 0;
    int64_t size = int64_t(own) + 6;
    // A note bound to an external file counts neither text nor attachments here, and a field
    // leaves out its text.
    if (!IsBoundToExternalFile()) {
        if (!AsField())
            size += int64_t(ArchiveStringSize(m_strText.Str()));
        if (m_pAttachments)
            size += m_pAttachments->GetArchiveSize();
    }
    // The sum is built in 64 bits and capped, so a huge note cannot turn into a negative size,
    // which would read as unknown.
    m_nArchiveSize = int32_t(std::min<int64_t>(size, INT32_MAX));
    return m_nArchiveSize;
}

int32_t CDocData::GetMemorySize(bool countSelf)
{
    // The base class is asked with false so that the object itself is not counted twice.
    int64_t size = int64_t(m_strText.size()) + (countSelf ? 220 : 0) + CElementData::GetMemorySize(false);
    if (m_pAttachments)
        size += m_pAttachments->GetMemorySize();
    return int32_t(std::min<int64_t>(size, INT32_MAX));
}

// ---- the external file ------------------------------------------------------------------------------

namespace {

// The bytes are UTF-8 with at least one character beyond ASCII.
bool IsUtf8Text(const std::string& bytes)
{
    bool wide = false;
    for (size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        // The leading bits give the length. For 0xC3 0xA9 the first byte shifted right by 5 is 6,
        // so two bytes, and 0xA9 & 0xC0 is 0x80, a proper continuation. A continuation byte in the
        // lead position gives 0 and ends the test.
        size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // Also refuses a character cut off by the end of the data, which keeps the loop below
        // inside the string.
        if (length == 0 || i + length > bytes.size())
            return false;
        for (size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80)
                return false;
        wide |= length > 1;
        i += length;
    }
    // Pure ASCII answers false, as it reads the same in either encoding and needs no conversion.
    return wide;
}

// Every group that opens closes again, and nothing follows the outer one but white space.
bool IsWholeRtf(const std::string& bytes)
{
    int depth = 0;
    bool closed = false;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (closed) {
            if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\0')
                return false;
            continue;
        }
        // The byte after a backslash is skipped, so the escaped braces \{ and \} do not count. In
        // "{\rtf1 a\}" the depth stays at 1 and the text is not whole.
        if (c == '\\')
            ++i;
        else if (c == '{')
            ++depth;
        else if (c == '}' && --depth == 0)
            closed = true;
    }
    return closed;
}

// Beyond any note's text: such a file is refused before it is read.
constexpr size_t kLargestBoundFile = 64u << 20;

// Type 0 is plain text whatever its name, while type 254 also needs a listed extension. Loading
// and saving both ask here, so they agree on which files count as text.
bool IsPlainTextBinding(const std::string& path, int type)
{
    // The extension is compared whole: "c" is a text file, "cs" or "doc" is not.
    return type == 0 || (type == 254 && IsTextFileExtension(GetExtension(path)));
}

} // namespace

bool CDocData::LoadExternalFile()
{
    const std::string& path = GetExternalFilePath();
    const int type = GetExternalFileType();
    // Cleared first, so that after a successful load no old reason remains; each failure below
    // stores its own.
    m_pExternalLoadError.reset();
    auto fail = [&](const char* reason) {
        m_pExternalLoadError = std::make_unique<std::string>(reason);
        return false;
    };
    const bool rtf = type == 7;
    if (path.empty() || (!rtf && !IsPlainTextBinding(path, type)))
        return fail("The file is of no kind a note shows.");
    std::string bytes;
    const int error = ReadRegularFile(path, bytes, kLargestBoundFile, true);
    if (error == EFBIG)
        return fail("The file is larger than a note holds.");
    if (error != 0)
        return fail("The file cannot be read.");
    // Filling the note from its file is not an edit, so undo recording is suspended until the
    // function returns.
    CUndoSuspender quiet;
    // From here on the old body is gone. The failures above leave the note's text as it was.
    m_strText.assign(1, kEndMarker);
    m_nAnchor = -1;
    SetCaret(0);
    if (rtf) {
        const size_t start = bytes.find_first_not_of(" \t\r\n");
        if (start == std::string::npos || bytes.compare(start, 5, "{\\rtf") != 0)
            return fail("The file is no RTF file.");
        // Checked before the import, so that a file cut off halfway is refused rather than shown
        // as if it were complete.
        if (!IsWholeRtf(bytes))
            return fail("The RTF file is cut short: a group is not closed.");
        CRTFPtrImport reader(bytes);
        bool truncated = false;
        // E_UNEXPECTED: no text at all, an empty note.
        const HRESULT read = ImportRtfStream(reader, truncated);
        if (read != S_OK && read != E_UNEXPECTED)
            return fail("The RTF file cannot be read.");
        if (truncated) {
            // The part that did fit is thrown away, so it cannot be taken for the whole file.
            m_strText.assign(1, kEndMarker);
            return fail("The file is larger than a note holds.");
        }
        CompactCommands();
    } else {
        // Looked at before any conversion. UTF-16 text with ASCII letters holds NUL bytes and is
        // refused here as well.
        if (bytes.find('\0') != std::string::npos)
            return fail("The file holds binary data, not text.");
        // A byte order mark settles the encoding, and its three bytes are not passed on. Without
        // one the bytes must prove to be UTF-8; otherwise they are taken as they are.
        if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
            bytes = Utf8ToCodePage(std::string_view(bytes).substr(3));
        else if (IsUtf8Text(bytes))
            bytes = Utf8ToCodePage(bytes);
        // The file object reads from the buffer of bytes, which must therefore stay unchanged
        // until the import is done.
        CMemFile file(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size());
        bool more = false, split = false;
        // An empty file skips the import and leaves the empty note set up above.
        if (!bytes.empty() && ImportAscii(file, more, split) != S_OK)
            return fail("The text file cannot be read.");
        if (more) {
            m_strText.assign(1, kEndMarker);
            return fail("The file is larger than a note holds.");
        }
    }
    SetCaret(0);
    return true;
}

bool CDocData::CloseForExternalFile()
{
    CElementData::CloseForExternalFile();
    // A body that is not the file's must not be written over it.
    m_strText.assign(1, kEndMarker);
    // Anchor and caret are offsets into the text just dropped, so they go back to none and 0.
    m_nAnchor = -1;
    m_nCaret = 0;
    DeleteAttachments();
    return true;
}

bool CDocData::SaveExternalFile()
{
    const std::string& path = GetExternalFilePath();
    const int type = GetExternalFileType();
    const bool plain = IsPlainTextBinding(path, type);
    // A body that was never read from the file must not overwrite it.
    if ((!plain && type != 7) || path.empty() || !HasState(State::ExternalOpen))
        return false;
    std::string text;
    // The whole output is built in memory first. If the export fails, the function returns before
    // WriteWholeFile and the file on disk stays untouched.
    if (plain ? !ExportAsText(text, 0) : !DocumentHost().rtfWriter.Get().RtfOfNote(*this, text))
        return false;
    return WriteWholeFile(path, text);
}
