/*
 * Turns a note, a file item or a topic's items into one RTF text, built in memory. BeginDocument
 * resets the format state and sends the element through ExportElement, which reaches ConvertText
 * directly or, for a topic, through ExportChildren. ConvertText splits the stored text into plain
 * runs and embedded commands and passes both to Write, which collects the body in pieces. Fonts
 * and colours are added to their tables as the body meets them, so GetRtf and SaveToFile give a
 * complete document only after BeginDocument has run.
 */
#include "selector/RtfWriter.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "document/DocCmd.h"
#include "document/DocData.h"
#include "foundation/AppUtil.h"
#include "foundation/FontUtil.h"
#include "foundation/LogFont.h"
#include "foundation/WaitCursor.h"
#include "platform/CodePage.h"
#include "platform/SafeFile.h"
#include "topics/CollData.h"

namespace {

constexpr int kShown = 2;

// The length is bounded by the array, so a name that fills it without a closing zero is still read
// correctly.
std::string FaceOf(const LOGFONT& font) { return std::string(font.lfFaceName, strnlen(font.lfFaceName, sizeof font.lfFaceName)); }

// RTF measures in twips, 1440 to the inch: 0.5 gives 720. The fraction is cut towards zero.
int Twips(double inches) { return int(inches * 1440); }

// The leader word applies to the \tx that follows it, so WriteLayout puts it in front. Any other
// fill gives a plain tab stop.
const char* TabLeader(char fill)
{
    switch (fill) {
    case '-': return "\\tlhyph";
    case '.': return "\\tldot";
    case '=': return "\\tleq";
    case '_': return "\\tlul";
    default: return "";
    }
}

// Gives \'hh, so 0xE9 becomes \'e9. The parameter is unsigned because a negative char would index
// outside the digits.
std::string HexByte(unsigned char c)
{
    static const char digits[] = "0123456789abcdef";
    return std::string{'\\', '\'', digits[c >> 4], digits[c & 15]};
}

} // namespace

const char* RtfFamilyWord(unsigned pitchAndFamily)
{
    // Larger values are turned away before the mask, which would otherwise reduce 0x110 to 0x10
    // and answer "froman ".
    if (pitchAndFamily > 0x5F)
        return "fnil ";
    // The low four bits hold the pitch and play no part: 0x22 gives "fswiss ".
    switch (pitchAndFamily & 0xF0) {
    case 0x10: return "froman ";
    case 0x20: return "fswiss ";
    case 0x30: return "fmodern ";
    case 0x40: return "fscript ";
    case 0x50: return "fdecor ";
    default: return "fnil ";
    }
}

int RtfCharsetOfCodePage(unsigned codePage)
{
    // Code pages outside the list, 1252 among them, get 0, the ANSI set.
    switch (codePage) {
    case 874: return 222;
    case 932: return 128;
    case 936: return 134;
    case 949: return 129;
    case 950: return 136;
    case 1250: return 238;
    case 1251: return 204;
    case 1253: return 161;
    case 1254: return 162;
    case 1255: return 177;
    case 1256: return 178;
    case 1257: return 186;
    case 1258: return 163;
    default: return 0;
    }
}

CRtfExport::CRtfExport(int mode)
    // The code page is declared so that readers decode the \'hh bytes of the text as written.
    : m_head("{\\rtf1\\ansi\\ansicpg" + std::to_string(GetSystemCodePage()) + "\\deff0\\deflang1024"),
      m_mode(mode), m_wait(std::make_unique<COurWaitCursor>("Exporting..."))
{
}

CRtfExport::~CRtfExport() = default;

void CRtfExport::SetAttachmentHook(AttachmentHook hook, intptr_t value, intptr_t value2)
{
    m_hook = std::move(hook);
    m_hookValue = value;
    m_hookValue2 = value2;
}

// Moves the collected text to the finished pieces. Empty text adds no piece, so a second call in a
// row changes nothing.
void CRtfExport::ClosePiece()
{
    if (m_body.empty())
        return;
    m_pieces.push_back(std::move(m_body));
    // A moved-from string has no specified content, so it is cleared before it collects again.
    m_body.clear();
}

void CRtfExport::Write(const char* characters, size_t count)
{
    // The open piece is closed before the append, so one write is not split over two pieces.
    if (m_body.size() + count > kPieceSize)
        ClosePiece();
    m_body.append(characters, count);
}

void CRtfExport::WriteEscaped(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // These three have a meaning of their own in RTF and need a backslash to appear as text.
        if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += c;
        } else if (byte > 127 || byte < 0x20) {
            // Control bytes too, which readers take for no text when they come raw.
            out += HexByte(byte);
        } else {
            out += c;
        }
    }
    Write(out);
}

// Starts with the default font as entry 0 and writes it out as the opening format. The members
// must match that opening, since later font commands write only what differs from them. A null
// element still gives a complete, empty document in the note font.
void CRtfExport::BeginDocument(CElementData* element)
{
    const LOGFONT& noteFont = DocumentDefaultFonts().note;
    m_fonts = {FontTableStruct{0, FaceOf(noteFont), "fnil ", 1}};
    // Entry 0 stands for the automatic colour and only keeps the place; ColorTableText writes it
    // as the empty first entry.
    m_colors = {0};
    m_color = m_background = m_font = 0;
    m_bold = m_underline = m_italic = m_strike = m_super = m_sub = false;
    if (CDocData* document = element ? element->AsDocument() : nullptr) {
        const LOGFONT& base = document->SelectDefaultFont();
        m_fonts[0].face = FaceOf(base);
        m_fonts[0].family = RtfFamilyWord(base.lfPitchAndFamily);
        m_fonts[0].charset = base.lfCharSet;
        m_size = HeightToPoints(base.lfHeight);
    } else {
        m_size = HeightToPoints(noteFont.lfHeight);
    }
    // \fs counts half points, so a size of 12 is written as \fs24. \sa120 adds 120 twips, or 6
    // points, after a paragraph.
    Write("\\pard\\f0\\fs" + std::to_string(2 * m_size) + (m_mode ? "\\sa120" : "") + " ");
    ExportElement(element);
    // Closes the group that m_head opened.
    Write("}", 1);
    ClosePiece();
}

// A topic is tested first and leads back here for each shown child, so nested topics come out in
// place. An element that is no topic, note or file writes nothing.
void CRtfExport::ExportElement(CElementData* element)
{
    if (!element)
        return;
    if (CCollectionData* topic = element->AsCollection()) {
        ExportChildren(topic);
    } else if (CDocData* document = element->AsDocument()) {
        m_document = document;
        ConvertText(document->GetBodyText());
    } else if (element->GetSelectorFile()) {
        // An item that is one file: its text, or the file as an attachment of a note.
        CDocData note;
        if (element->FillNoteFromAttachment(&note)) {
            CDocData* before = m_document;
            m_document = &note;
            ConvertText(note.GetBodyText());
            // The temporary note ends with this block, so the member must not keep pointing at it.
            m_document = before;
        }
    }
}

// Child indices run from the bottom line up, so counting down from the last visible one gives the
// top line first.
void CRtfExport::ExportChildren(CCollectionData* topic)
{
    for (int i = topic->GetLastVisibleChild(kShown); i >= 0; i = topic->GetPrevVisibleChild(i, kShown)) {
        ExportElement(topic->GetChild(i, kShown));
        Write("\\f0 \\ql ");
        // What the reader now has in force, so that the next font command writes its face.
        m_font = 0;
    }
}

// Plain characters gather in run, which must be flushed before anything else is written, or text
// and commands would change places. position counts line ends and tabs as one character each, and
// it leaves out commands and end markers.
void CRtfExport::ConvertText(const std::string& text)
{
    int position = 0; // text characters so far, commands not counted
    char last = 0;
    std::string run;
    auto flush = [&] {
        if (!run.empty())
            WriteEscaped(run);
        run.clear();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == kCmdStart) {
            flush();
            const int32_t length = CommandLength(std::string_view(text).substr(i));
            // A command needs at least its start byte and a letter. For a shorter one only the
            // start byte is skipped, and the bytes after it are read as text.
            if (length < 2) {
                ASSERT_FAILED();
                continue;
            }
            const std::string command = text.substr(i, size_t(length));
            switch (command[1]) {
            case 'F': WriteFontChange(command); break;
            case 'L': WriteLayout(command); break;
            case 'P':
                if (command == "\x01PE\x02")
                    Write("\\pagebb ");
                break;
            // A comment appears as its display text, escaped like the rest of the note.
            case 'C': WriteEscaped(CCommentCmd(command, -1).GetDisplayText(true)); break;
            case 'A': WriteAttachment(command, position); break;
            default: ASSERT_FAILED(); break;
            }
            // The loop adds the last step: a command of 5 bytes at 10 sets i to 14, and reading
            // goes on at 15.
            i += size_t(length) - 1;
            continue;
        }
        if (c == kEndMarker)
            continue;
        if (c == kCmdEnd) {
            ASSERT_FAILED();
            continue;
        }
        ++position;
        if (c == '\r') {
            // With a mode other than 0, "a\r\rb" gives one \par instead of two. Commands leave
            // last alone, so one standing between the two returns does not bring the blank line
            // back.
            const bool skip = m_mode != 0 && last == '\r';
            last = c;
            if (skip)
                continue;
            flush();
            Write("\\par ");
            continue;
        }
        last = c;
        if (c == '\n') {
            flush();
            Write("\\line ");
        } else if (c == '\t') {
            flush();
            Write("\\tab ");
        } else {
            run += c;
        }
    }
    flush();
    // Text without a closing return, empty text included, still ends its paragraph, so the next
    // item starts on a new line.
    if (last != '\r')
        Write("\\par ");
}

// Face, family and character set must all agree, so one face in two character sets gets two
// entries. The result is the index in m_fonts, while the text uses the entry's number.
int CRtfExport::FontIndex(const std::string& face, const std::string& family, int charset)
{
    for (size_t i = 0; i < m_fonts.size(); ++i)
        if (m_fonts[i].face == face && m_fonts[i].family == family && m_fonts[i].charset == charset)
            return int(i);
    m_fonts.push_back({++m_fontCounter, face, family, charset});
    return int(m_fonts.size()) - 1;
}

int CRtfExport::ColorIndex(uint32_t color)
{
    // The search stops before entry 0, so an explicit black, also value 0, gets an entry of its
    // own instead of the automatic colour.
    for (size_t i = m_colors.size(); i-- > 1;)
        if (m_colors[i] == color)
            return int(i);
    m_colors.push_back(color);
    return int(m_colors.size()) - 1;
}

// Compares the command with the format in force and writes only the differences: going from 10
// point plain to 12 point bold gives "\fs24\b ". A command that changes nothing writes nothing.
void CRtfExport::WriteFontChange(const std::string& command)
{
    LOGFONT font;
    FontCmdToLogFont(command, font);
    std::string out;
    const int index = FontIndex(FaceOf(font), RtfFamilyWord(font.lfPitchAndFamily), font.lfCharSet);
    if (index != m_font) {
        out += "\\f" + std::to_string(m_fonts[size_t(index)].number);
        m_font = index;
    }
    const int size = FontCmdGetSize(command);
    if (size != m_size) {
        out += "\\fs" + std::to_string(2 * size);
        m_size = size;
    }
    const char letter = FontCmdGetColorLetter(command);
    // The letter '-' means the automatic colour, entry 0, and adds nothing to the table.
    const int color = letter == '-' ? 0 : ColorIndex(FontColorFromLetter(letter));
    if (color != m_color) {
        out += "\\cf" + std::to_string(color);
        m_color = color;
    }
    const char backLetter = FontCmdGetBackgroundLetter(command);
    const int background = backLetter == 0 ? 0 : ColorIndex(BackColorFromLetter(backLetter));
    if (background != m_background) {
        out += "\\chcbpat" + std::to_string(background);
        m_background = background;
    }
    struct Flag {
        char letter;
        bool* current;
        const char* on;
        const char* off;
    };
    const Flag flags[] = {{'B', &m_bold, "\\b", "\\b0"},       {'U', &m_underline, "\\ul", "\\ul0"},
                          {'I', &m_italic, "\\i", "\\i0"},     {'X', &m_strike, "\\strike", "\\strike0"},
                          {'S', &m_super, "\\super", "\\nosupersub"}, {'s', &m_sub, "\\sub", "\\nosupersub"}};
    for (const Flag& flag : flags) {
        const bool on = FontCmdHasAttribute(command, flag.letter);
        if (on != *flag.current) {
            out += on ? flag.on : flag.off;
            *flag.current = on;
        }
    }
    // The blank ends the last control word, so text that follows is not read as part of it.
    if (!out.empty())
        Write(out + " ");
}

// \pard first clears the paragraph's earlier settings, so zero indents and left alignment need no
// words of their own.
void CRtfExport::WriteLayout(const std::string& command)
{
    const CLayoutCmd layout(command);
    std::string out = "\\pard";
    if (layout.IsCentered())
        out += "\\qc";
    else if (layout.IsRightAligned())
        out += "\\qr";
    if (const int left = Twips(layout.GetLeftIndent()); left > 0)
        out += "\\li" + std::to_string(left);
    if (const int right = Twips(layout.GetRightIndent()); right > 0)
        out += "\\ri" + std::to_string(right);
    // Unlike the side indents, this one may be negative for a hanging first line: -0.25 inch gives
    // \fi-360.
    if (const int first = layout.HasFirstLineIndent() ? Twips(layout.GetFirstLineIndent()) : 0; first != 0)
        out += "\\fi" + std::to_string(first);
    CTabArray tabs;
    layout.GetTabs(tabs);
    for (const TabDescription& tab : tabs)
        out += std::string(TabLeader(tab.fill)) + "\\tx" + std::to_string(Twips(tab.position));
    Write(out + " ");
}

// Without a hook, or when the hook declines, the attachment leaves nothing in the text. An
// accepted one leaves a placeholder where its marker stood.
void CRtfExport::WriteAttachment(const std::string& command, int position)
{
    // Pictures and objects need the image and object kinds; only a hook takes attachments.
    if (m_hook && m_hook(position, command, m_hookValue, m_hookValue2))
        Write("\\objattph\\'20");
}

// An entry looks like {\f1\fcharset0\fswiss Arial;}. The blank that ends the family word separates
// it from the face.
std::string CRtfExport::FontTableText() const
{
    std::string out = "{\\fonttbl";
    for (const FontTableStruct& font : m_fonts) {
        const int charset = font.charset == DEFAULT_CHARSET ? RtfCharsetOfCodePage(GetSystemCodePage()) : font.charset;
        out += "{\\f" + std::to_string(font.number) + "\\fcharset" + std::to_string(charset) + "\\" + font.family;
        for (char c : font.face) {
            const auto byte = static_cast<unsigned char>(c);
            // A semicolon ends the entry, so one inside a face name is written as hex like the
            // braces and the backslash.
            if (c == '\\' || c == '{' || c == '}' || c == ';')
                out += HexByte(byte);
            else if (byte > 127)
                out += HexByte(byte);
            else
                out += c;
        }
        out += ";}";
    }
    return out + "}";
}

std::string CRtfExport::ColorTableText() const
{
    // The semicolon right after \colortbl is entry 0, so the indices written by \cf and \chcbpat
    // match those of m_colors.
    std::string out = "{\\colortbl;";
    for (size_t i = 1; i < m_colors.size(); ++i) {
        const uint32_t c = m_colors[i];
        // Red sits in the lowest byte: 0x0080FF gives red 255, green 128, blue 0.
        out += "\\red" + std::to_string(c & 0xFF) + "\\green" + std::to_string((c >> 8) & 0xFF) + "\\blue" +
               std::to_string((c >> 16) & 0xFF) + ";";
    }
    return out + "}";
}

// The tables must stand before the body that refers to them, so they are put together here, once
// the body has filled them.
std::string CRtfExport::GetRtf() const
{
    std::string out = m_head + FontTableText() + ColorTableText();
    for (const std::string& piece : m_pieces)
        out += piece;
    return out + m_body;
}

bool CRtfExport::SaveToFile(const std::string& path) const
{
    return WriteWholeFile(path, GetRtf());
}

bool ExportRtf(CElementData* element, const std::string& path)
{
    CRtfExport writer(0);
    writer.BeginDocument(element);
    return writer.SaveToFile(path);
}

std::string RtfOfElement(CElementData* element)
{
    CRtfExport writer(0);
    writer.BeginDocument(element);
    return writer.GetRtf();
}
