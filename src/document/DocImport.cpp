// Plain text and RTF brought into a note from a file: read as far as the note takes it (about
// 1,024,000 characters), command bytes turned into blanks, line ends made CRs.
#include <algorithm>
#include <vector>

#include "document/DocData.h"
#include "document/DocText.h"
#include "document/DocViewIface.h"
#include "document/RtfReader.h"
#include "foundation/AppUtil.h"
#include "foundation/ClipFormats.h"
#include "foundation/UtilFiles.h"
#include "foundation/WaitCursor.h"
#include "platform/File.h"
#include "topics/TopicsHost.h"

namespace {

// Brings the content of a text or RTF file into the note at its caret. The two file-level methods
// open the file, pass it to a stream-level method and set the caption from the file name after
// that has succeeded. Plain text joins what the note already holds, while an RTF file first
// replaces it. The stream-level methods size their buffer by the room left in the note.
// ImportAscii leaves the stream where its piece ended, so it can be called again for the next one.
constexpr int32_t kImportLimit = static_cast<int32_t>(kMaxNoteText);
constexpr int32_t kMinimumImport = 512;

bool IsFilteredByte(unsigned char c) { return c == 0x00 || c == 0x01 || c == 0x02 || c == 0x17; }

// Whether the file starts (after white space) with the RTF signature; the file is rewound.
bool HasRtfSignature(CFile& file)
{
    // The signature must lie whole within these 64 bytes: after 59 blanks it is still found, after
    // 60 just four of its five bytes were read and the answer is no.
    char head[64] = {};
    const UINT n = file.Read(head, sizeof head);
    file.SeekToBegin();
    size_t i = 0;
    while (i < n && (head[i] == ' ' || head[i] == '\t' || head[i] == '\r' || head[i] == '\n'))
        ++i;
    return n - i >= 5 && std::string(head + i, 5) == "{\\rtf";
}

} // namespace

int32_t CDocData::GetImportBufferSize() const
{
    // The floor of 512 holds even for a full note. ImportAscii needs a size above zero: with 0, an
    // empty read would count as a full buffer and more would stay true.
    return std::max(kImportLimit - static_cast<int32_t>(m_strText.size()), kMinimumImport);
}

// On entry split asks for a cut at the note delimiter from the settings; on return it tells
// whether one was found. An empty read returns before that and leaves split as it was passed.
HRESULT CDocData::ImportAscii(CFile& stream, bool& more, bool& split)
{
    EnsureBodyLoaded();
    const int32_t size = GetImportBufferSize();
    std::vector<char> input(static_cast<size_t>(size) + 1);
    UINT got = 0;
    try {
        got = stream.Read(input.data(), static_cast<UINT>(size));
    } catch (const CFileException& e) {
        TraceOut("CDocData::ImportAscii unable to lpStream->Read\n");
        // Packs the system's error number into an HRESULT of the Win32 facility: error 5 becomes
        // 0x80070005.
        return e.m_lOsError ? static_cast<HRESULT>(0x80070000u | (static_cast<uint32_t>(e.m_lOsError) & 0xFFFF)) : E_FAIL;
    }
    // A full buffer counts as more to come even if the file ends exactly there; the next call then
    // reads nothing and answers S_OK with more false.
    more = static_cast<int32_t>(got) == size;
    if (got == 0)
        return S_OK;
    const std::string delimiter = TopicsHost().settings.Get().GetNoteDelimiter();
    const bool searching = split && !delimiter.empty();
    split = searching;

    std::string out;
    out.reserve(got);
    size_t matched = 0;
    size_t matchOutStart = 0;
    bool found = false;
    size_t cutOut = 0, resumeIn = 0;   // the delimiter's
    bool lineEnd = false;
    size_t lineOut = 0, lineIn = 0;    // the last line end's: its CR, the input after it
    for (size_t i = 0; i < got; ++i) {
        const unsigned char c = static_cast<unsigned char>(input[i]);
        if (IsFilteredByte(c)) {
            out += ' ';
            matched = 0;
            continue;
        }
        if (searching) {
            if (c == static_cast<unsigned char>(delimiter[matched])) {
                if (matched == 0)
                    matchOutStart = out.size();
                ++matched;
            } else {
                // The byte that breaks a match may begin the next one: with the delimiter "=-" and
                // the input "==-", the second "=" starts afresh and the "-" completes it.
                matched = c == static_cast<unsigned char>(delimiter[0]) ? 1 : 0;
                matchOutStart = out.size();
            }
            if (matched == delimiter.size()) {
                found = true;
                cutOut = matchOutStart;
                resumeIn = i + 1;
                // A CR LF right after the delimiter goes with it, or the next piece would begin
                // with an empty line.
                if (resumeIn + 1 < got && input[resumeIn] == '\r' && input[resumeIn + 1] == '\n')
                    resumeIn += 2;
                break;
            }
        }
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < got && input[i + 1] == '\n')
                ++i;
            lineEnd = true;
            // Both positions are kept because they drift apart: a CR LF takes two bytes of input
            // and one of output.
            lineOut = out.size();
            lineIn = i + 1;
            out += '\r';
            continue;
        }
        out += static_cast<char>(c);
    }
    if (found)
        more = true;
    else
        split = false;
    if (more && (found || lineEnd)) {
        const size_t resume = found ? resumeIn : lineIn;
        try {
            // The offset is negative or zero, counted back from the end of what was read. With 512
            // bytes read and the last line end finished at 502, the stream goes back 10 bytes and
            // the broken line is read whole next time. A buffer without any line end is taken as
            // it is.
            stream.Seek(static_cast<LONGLONG>(resume) - static_cast<LONGLONG>(got), CFile::current);
        } catch (const CFileException&) {
            TraceOut("CDocData::ImportAscii unable to lpStream->Seek\n");
            return E_FAIL;
        }
        out.resize(found ? cutOut : lineOut);
    }
    if (out.empty())
        return S_OK;
    const int32_t at = m_nCaret;
    {
        CElementAutoLock lock(this);
        InsertRaw(at, out);
    }
    NotifyTextChange(at, at + static_cast<int32_t>(out.size()), false);
    SetChanged(true, true);
    return S_OK;
}

bool CDocData::ImportAsciiFile(const std::string& path)
{
    CFile file;
    if (!file.Open(path.c_str(), CFile::modeRead | CFile::shareDenyWrite)) {
        TraceOut("CDocData::ImportAscii unable to StreamFile.Open (%s)\n", path.c_str());
        return false;
    }
    COurWaitCursor wait("Importing ASCII file " + path + " ...");
    bool more = false, split = false;
    if (ImportAscii(file, more, split) != S_OK) {
        TraceOut("CDocData::ImportAscii unable to ImportAscii\n");
        return false;
    }
    SetCaption(GetFileNamePart(path));
    return true;
}

HRESULT CDocData::ImportRtfStream(CRTFImportToPtr& reader, bool& truncated)
{
    EnsureBodyLoaded();
    std::vector<char> buffer(static_cast<size_t>(GetImportBufferSize()) + 1);
    reader.SetCharFilter(&CRTFImport::DocumentCharFilter);
    truncated = false;
    const int32_t n = reader.Import(buffer.data(), buffer.data() + buffer.size() - 1, truncated);
    if (n <= 0)
        return E_UNEXPECTED;
    std::string text(buffer.data(), static_cast<size_t>(n));
    // Taken before the insertion, as the notification below needs the place where the new text
    // begins.
    const int32_t at = m_nCaret;
    {
        CElementAutoLock lock(this);
        if (!InsertClipboardText(text, nullptr, -1, ClipFormats().formattedText, false))
            return E_FAIL;
    }
    NotifyTextChange(at, at + n, false);
    return S_OK;
}

bool CDocData::ImportRtfFile(const std::string& path)
{
    CFile file;
    if (!file.Open(path.c_str(), CFile::modeRead | CFile::shareDenyWrite))
        return false;
    COurWaitCursor wait("Importing RTF file " + path + " ...");
    // Anything else would come in as its first character; the note keeps its text.
    try {
        if (!HasRtfSignature(file)) {
            TraceOut("CDocData::ImportRtfFile: %s is no RTF file\n", path.c_str());
            return false;
        }
    } catch (const CFileException&) {
        return false;
    }
    CRTFStreamImport reader(file);
    EnsureBodyLoaded();
    // The text shrinks to its end marker, which gives the import nearly the whole limit as its
    // buffer. This has to come after the signature test, so that a file of another kind costs the
    // note nothing.
    m_strText.assign(1, kEndMarker);
    m_nAnchor = -1;
    ResetText(false);
    bool truncated = false;
    if (ImportRtfStream(reader, truncated) != S_OK)
        return false;
    CompactCommands();
    SetCaret(0);
    SetCaption(GetFileNamePart(path));
    return true;
}
