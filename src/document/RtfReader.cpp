// The RTF reader's scanner, its control-word table and its inputs and outputs.
#include "document/RtfReader.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "document/DocCmd.h"
#include "foundation/AppUtil.h"
#include "foundation/ColorUtil.h"
#include "foundation/RtfString.h"
#include "platform/File.h"
#include "platform/AsciiText.h"
#include "platform/CodePage.h"

namespace {

constexpr size_t kMaxWord = 40;          // a control word's buffer, its terminating zero included
constexpr size_t kMaxGroups = 4096;      // deeper groups are counted, not saved
// Picture bytes gathered in m_decode before they move to m_picture, and the largest piece OnBin
// asks for at once.
constexpr size_t kMaxDecode = 16384;
constexpr size_t kMaxFieldText = 65536;  // instruction and link text kept of one field
// The characters of a longer name are dropped from here on.
constexpr size_t kMaxFontName = 255;
// Bounds the font table and the colour table alike, so the input cannot make either grow without
// end.
constexpr size_t kMaxTableEntries = 4096;

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Builds a CK_TABLE comment command with the word in field 0. WriteMark puts it into the text
// where a row or cell begins or ends.
std::string TableMark(const char* word)
{
    CCommentCmd mark(CK_TABLE);
    mark.SetField(word, 0);
    return mark.GetText();
}

} // namespace

// The control words in lookup order.
const CRTFImport::CEntry CRTFImport::kWords[] = {
    {"pard", &CRTFImport::OnPard},
    {"par", &CRTFImport::OnPar},
    {"line", &CRTFImport::OnLine},
    {"tab", &CRTFImport::OnTab},
    {"ql", &CRTFImport::OnAlign},
    {"qc", &CRTFImport::OnAlign},
    {"qr", &CRTFImport::OnAlign},
    {"li", &CRTFImport::OnIndent},
    {"ri", &CRTFImport::OnIndent},
    {"fi", &CRTFImport::OnIndent},
    {"tldot", &CRTFImport::OnLeader},
    {"tlhyph", &CRTFImport::OnLeader},
    {"tlul", &CRTFImport::OnLeader},
    {"tleq", &CRTFImport::OnLeader},
    {"tx", &CRTFImport::OnTabStop},
    {"tb", &CRTFImport::OnTabBar},
    {"plain", &CRTFImport::OnPlain},
    {"b", &CRTFImport::OnAttribute},
    {"i", &CRTFImport::OnAttribute},
    {"ul", &CRTFImport::OnAttribute},
    {"strike", &CRTFImport::OnAttribute},
    {"super", &CRTFImport::OnAttribute},
    {"sub", &CRTFImport::OnAttribute},
    {"cchs", &CRTFImport::OnCharsetParam},
    {"fonttbl", &CRTFImport::OnFontTable},
    {"f", &CRTFImport::OnFont},
    {"fnil", &CRTFImport::OnNothing},
    {"froman", &CRTFImport::OnNothing},
    {"fswiss", &CRTFImport::OnNothing},
    {"fmodern", &CRTFImport::OnNothing},
    {"fscript", &CRTFImport::OnNothing},
    {"fdecor", &CRTFImport::OnNothing},
    {"ftech", &CRTFImport::OnNothing},
    {"fbidi", &CRTFImport::OnNothing},
    {"fcharset", &CRTFImport::OnFontCharset},
    {"deff", &CRTFImport::OnDefaultFont},
    {"fs", &CRTFImport::OnFontSize},
    {"colortbl", &CRTFImport::OnColorTable},
    {"red", &CRTFImport::OnColorComponent},
    {"green", &CRTFImport::OnColorComponent},
    {"blue", &CRTFImport::OnColorComponent},
    {"cf", &CRTFImport::OnTextColor},
    {"cb", &CRTFImport::OnBackColor},
    {"chcfpat", &CRTFImport::OnBackColor},
    {"cfpat", &CRTFImport::OnBackColor},
    {";", &CRTFImport::OnNothing},
    {"*", &CRTFImport::OnOptional},
    {"'", &CRTFImport::OnHex},
    {"lquote", &CRTFImport::OnQuote},
    {"rquote", &CRTFImport::OnQuote},
    {"u", &CRTFImport::OnUnicode},
    {"uc", &CRTFImport::OnUnicodeSkip},
    {"emdash", &CRTFImport::OnSpecialChar},
    {"endash", &CRTFImport::OnSpecialChar},
    {"bullet", &CRTFImport::OnSpecialChar},
    {"~", &CRTFImport::OnSpecialChar},
    {"objattph", &CRTFImport::OnPlaceholder},
    {"pict", &CRTFImport::OnPicture},
    {"object", &CRTFImport::OnPicture},
    {"pngblip", &CRTFImport::OnBlip},
    {"jpegblip", &CRTFImport::OnBlip},
    {"emfblip", &CRTFImport::OnBlip},
    {"wmetafile", &CRTFImport::OnBlip},
    {"dibitmap", &CRTFImport::OnBlip},
    {"objemb", &CRTFImport::OnObjectKind},
    {"objlink", &CRTFImport::OnObjectKind},
    {"bin", &CRTFImport::OnBin},
    {"objdata", &CRTFImport::OnNothing},
    {"result", &CRTFImport::OnResult},
    {"trowd", &CRTFImport::OnRowStart},
    {"intbl", &CRTFImport::OnRowStart},
    {"row", &CRTFImport::OnRow},
    {"lastrow", &CRTFImport::OnLastRow},
    {"cell", &CRTFImport::OnCell},
    {"pntext", &CRTFImport::OnListText},
    {"listtext", &CRTFImport::OnListText},
    {"stylesheet", &CRTFImport::OnStyleSheet},
    {"sbasedon", &CRTFImport::OnSkipGroup},
    {"field", &CRTFImport::OnField},
    {"fldinst", &CRTFImport::OnFieldInstruction},
    {"fldrslt", &CRTFImport::OnFieldResult},
    {"revtbl", &CRTFImport::OnRevisionTable},
    {"info", &CRTFImport::OnInfo},
};

// The wanted and the last written formatting start out equal, so no command is put out before the
// input asks for something other than the defaults.
CRTFImport::CRTFImport() : m_lastLayout(kDefaultLayoutCommand), m_layout(kDefaultLayoutCommand),
                           m_lastFont(kDefaultFontCommand), m_font(kDefaultFontCommand)
{
}

CRTFImport::~CRTFImport() = default;

void CRTFImport::DocumentCharFilter(char& c)
{
    // The same bytes that WriteChar turns into spaces: 0 to 2 and 0x17.
    if (static_cast<unsigned char>(c) < 3 || c == '\x17')
        c = ' ';
}

void CRTFImport::Reset()
{
    m_definedFont = -1;
    m_stack.clear();
    m_unsavedGroups = 0;
    m_destination = D_TEXT;
    m_placeholders = 0;
    m_colors.clear();
    m_skipNextChar = false;
    m_optional = false;
    m_tabLeader = ' ';
    m_unicodeSkip = 1;
    m_fallbackLeft = 0;
    m_highSurrogate = 0;
    m_started = true;
}

// Opens a further output buffer with the layout and font in force. Setting them as last written
// keeps WriteText from putting them out a second time. False when not even these two fit.
bool CRTFImport::ResumeFormatting()
{
    m_fontChanged = false;
    m_lastLayout = m_layout;
    m_lastFont = m_font;
    return PutString(m_layout) && PutString(m_font);
}

// Reads until the outermost group closes, the input ends or the output is full. In the last case
// more is true, the element that did not fit has been given back to the input, and the caller goes
// on by calling again with an empty buffer.
void CRTFImport::Run(bool& more)
{
    more = false;
    if (!m_started)
        Reset();
    else if (!ResumeFormatting()) {
        more = true;
        return;
    }
    char c = 0;
    do {
        SetMark(0);
        if (!GetChar(c))
            break;
        // Line ends are no text; those before the first group do not end the reading.
        if (c == '\r' || c == '\n') {
            // The continue leads to the loop's condition, where c == 0 keeps the reading alive
            // although no group is open yet. Once a group has been opened, the open groups alone
            // decide.
            if (!m_opened)
                c = 0;
            continue;
        }
        // Input whose first character is no line end and no '{' stops after that one element,
        // since no group is open then.
        m_opened = m_opened || c == '{';
        if (c == '{') {
            m_skipNextChar = false;
            Push();
        } else if (c == '}') {
            m_skipNextChar = false;
            if (!Pop()) {
                // Goes back to the mark in front of the '}', so the next call closes the group
                // again. Pop leaves the stack as it is when it fails.
                StepBack(-1);
                more = true;
            }
        } else if (c == '\\') {
            m_skipNextChar = false;
            // The mark stands on the backslash, so a word whose output did not fit is read again
            // as a whole, with its parameter.
            SetMark(1);
            if (!ReadControl()) {
                StepBack(-1);
                more = true;
            }
        } else if (!HandleChar(c)) {
            StepBack(1);
            more = true;
        }
    } while ((c == 0 || !m_stack.empty() || m_unsavedGroups > 0) && !more);
}

// Reads one control word or symbol behind its backslash and passes it on. The name in CWord only
// points into a local buffer, so a handler must not keep it beyond its call.
bool CRTFImport::ReadControl()
{
    char c = 0;
    if (!GetChar(c))
        return true; // cut off by the end of the input: dropped
    if (c == '\\' || c == '{' || c == '}')
        return HandleChar(c);
    // A symbol takes no parameter and no delimiter: what follows is left in the input, either as
    // text or, for \', as the digits that OnHex reads.
    if (!IsLetter(c)) {
        const char symbol[2] = {c, 0};
        return Dispatch(CWord{std::string_view(symbol, 1), true, 0});
    }
    char name[kMaxWord];
    size_t length = 0;
    bool more = true;
    while (more && IsLetter(c)) {
        if (length + 1 < kMaxWord)
            name[length++] = c;
        else
            length = kMaxWord; // too long for any word of the table
        more = GetChar(c);
    }
    // The zero in front makes an overlong name match no entry of kWords, so it is handled like an
    // unknown word. Names of up to 39 letters are kept in full.
    if (length >= kMaxWord)
        length = kMaxWord - 1, name[0] = '\0';
    bool hasParameter = false;
    int64_t value = 0;
    bool negative = false;
    if (more && c == '-') {
        more = GetChar(c);
        if (more && IsAsciiDigit(c))
            negative = true;
        else if (more) {
            // This gives back the character behind the '-'. With c set to '-', the step below
            // gives back the '-' too, so both are read again as text.
            StepBack(1); // the '-' is text
            c = '-';
        }
    }
    while (more && IsAsciiDigit(c)) {
        hasParameter = true;
        // The cap is applied at each digit, so a long run of digits overflows neither the 64-bit
        // value nor the later cast to 32 bits, even when negated.
        value = std::min<int64_t>(value * 10 + (c - '0'), 1000000000);
        more = GetChar(c);
    }
    // One space ends a word and belongs to it; another character is given back. In "\b0 x" the
    // space vanishes, in "\b0\i" the second backslash is read next.
    if (more && c != ' ')
        StepBack(1);
    const int32_t parameter = static_cast<int32_t>(negative ? -value : value);
    return Dispatch(CWord{std::string_view(name, length), hasParameter, parameter});
}

bool CRTFImport::Dispatch(const CWord& word)
{
    // A skipped group ignores its words altogether; the skipping ends when Pop restores the
    // destination saved at the group's '{'.
    if (m_destination == D_SKIP)
        return true;
    // A control word stands for one character of a \uN's fallback; "\'hh" counts as its character.
    if (m_fallbackLeft > 0 && word.name != "'") {
        --m_fallbackLeft;
        return true;
    }
    for (const CEntry& entry : kWords)
        if (word.name == entry.name) {
            // Cleared before the handler runs, because the handler of \* sets it for the word that
            // follows.
            m_optional = false;
            return (this->*entry.handler)(word);
        }
    // An unknown word behind \* skips the rest of its group. Without the \* an unknown word is
    // merely ignored, and the text of its group is still read.
    if (m_optional) {
        m_optional = false;
        m_destination = D_SKIP;
    }
    return true;
}

void CRTFImport::Push()
{
    // Groups beyond the limit are only counted, so each '}' still finds its partner. What they
    // change stays in force until the innermost saved group closes.
    if (m_stack.size() >= kMaxGroups) {
        if (m_unsavedGroups == 0)
            TraceOut("PushRtfState: no mem\n");
        ++m_unsavedGroups;
        return;
    }
    // A fallback ends at a group's border, so characters still to be skipped do not carry over
    // into the new group.
    m_fallbackLeft = 0;
    m_stack.push_back(CSaved{m_destination, m_layout, m_font, m_unicodeSkip});
}

bool CRTFImport::Pop()
{
    // Uncounted state comes first: groups that were not saved are the innermost ones and must
    // close before the stack is touched.
    if (m_unsavedGroups > 0) {
        --m_unsavedGroups;
        return true;
    }
    if (m_stack.empty()) {
        TraceOut("PopRtfState: underflow\n");
        return true;
    }
    const CSaved& saved = m_stack.back();
    bool written = true;
    // Groups inside a field saved D_FIELD themselves, so only the field's own group ends it.
    // Picture data is handed over at the first closing group that still finds m_picture set. For
    // an object this can be the group around its data, so that a later \result already knows
    // whether the object was inserted.
    if (m_destination == D_FIELD && saved.destination != D_FIELD)
        written = EndField();
    else if ((m_destination == D_PICTURE || m_destination == D_OBJECT) && m_picture)
        written = EndPicture();
    // Returns before the state is restored, so that Run can read the '}' again with the group
    // still open.
    if (!written)
        return false;
    m_fallbackLeft = 0;
    m_destination = saved.destination;
    m_layout = saved.layout;
    m_font = saved.font;
    m_unicodeSkip = saved.unicodeSkip;
    // m_lastLayout and m_lastFont are not restored, as they describe what was written and not what
    // the group wants. The flag makes WriteText compare the fonts at the next text.
    m_fontChanged = true;
    m_stack.pop_back();
    return true;
}

bool CRTFImport::EndField()
{
    // From here on Emit writes to the output again; otherwise the finished link would be added to
    // its own collected text.
    m_redirect = false;
    std::string instruction = m_fieldInstruction;
    const size_t lead = instruction.find_first_not_of(' ');
    instruction.erase(0, lead == std::string::npos ? instruction.size() : lead);
    // OnFieldResult collects the result for the bare word HYPERLINK, but a link needs the space
    // behind it as well. Without that space the collected text is put out as ordinary text.
    if (instruction.compare(0, 10, "HYPERLINK ") != 0) {
        if (instruction.empty())
            return true;
        return m_linkText.empty() || Emit(m_linkText);
    }
    // WriteText sent layout and font commands into the collected text too; the link's display
    // field takes it after MakePlainText.
    std::string display = m_linkText;
    MakePlainText(display);
    std::string target = instruction.substr(10);
    while (!target.empty() && target.back() == ' ')
        target.pop_back();
    while (!target.empty() && target.front() == ' ')
        target.erase(0, 1);
    if (target.empty())
        return true;
    // While the result was collected, m_lastFont followed fonts that went into m_linkText and not
    // into the output. Setting it back to the font at the field's start lets WriteText see the
    // true difference to the font around the field.
    m_font = m_stack.back().font;
    m_lastFont = m_fontAtFieldStart;
    m_fontChanged = true;
    // The instruction HYPERLINK "a.b" leaves "a.b" with its quotes at this point; they are cut off
    // here, and the link's field 1 gets a.b.
    if (target.size() >= 2 && target.front() == '"' && target.back() == '"') {
        target = target.substr(1, target.size() - 2);
        MakePlainText(target);
    }
    // A target that starts with javascript, in upper or lower case, or that has no dot gives no
    // link command.
    if (strncasecmp(target.c_str(), "javascript", 10) == 0 || target.find('.') == std::string::npos)
        return true;
    CCommentCmd link(CK_HYPERLINK);
    link.SetField(display, 0);
    link.SetField(target, 1);
    return WriteText(link.GetText());
}

// Hands the collected data to the handler and puts out the text it returns. The local pointer
// frees the data when the method ends, so the handler must not keep the address it gets.
bool CRTFImport::EndPicture()
{
    FlushDecodeBuffer();
    std::unique_ptr<std::string> data = std::move(m_picture);
    if (!m_handler || !m_offerData)
        return true;
    std::string text;
    if (!m_handler(m_pictureKind, text, data.get()))
        return true;
    // OnResult reads this to decide whether the object's substitute content is skipped.
    if (m_destination == D_OBJECT)
        m_objectInserted = true;
    return text.empty() || Emit(text);
}

void CRTFImport::FlushDecodeBuffer()
{
    // Bytes that come without a picture to take them are dropped.
    if (m_picture)
        m_picture->append(m_decode);
    m_decode.clear();
}

// Sends one character to where the group's destination wants it. False means that the output is
// full, and the caller must then see to it that the character is read again.
bool CRTFImport::HandleChar(char c)
{
    if (m_fallbackLeft > 0) {
        --m_fallbackLeft;
        return true;
    }
    switch (m_destination) {
    case D_TEXT:
    case D_FIELD:
    case D_LINK_RESULT:
    case D_LIST_TEXT:
        // Set by OnPlaceholder: the character behind the placeholder stands for the object and
        // must not show up as text beside what the handler gave.
        if (m_skipNextChar) {
            m_skipNextChar = false;
            return true;
        }
        if (m_filter)
            m_filter(c);
        return WriteChar(c);
    case D_FIELD_INSTRUCTION:
        if (m_fieldInstruction.size() < kMaxFieldText)
            m_fieldInstruction += c;
        return true;
    case D_FONT_TABLE:
        // The ';' only ends a name. Characters that come before the table's first \f have no entry
        // to go to and are dropped.
        if (c != ';' && m_definedFont >= 0 && m_fonts[static_cast<size_t>(m_definedFont)].name.size() < kMaxFontName)
            m_fonts[static_cast<size_t>(m_definedFont)].name += c;
        return true;
    case D_COLOR_TABLE:
        // Each ';' closes one entry by opening the next. In "{\colortbl;\red255;}" entry 0 stays
        // automatic, entry 1 is red, and the last ';' leaves an unused entry 2.
        if (c == ';' && m_colors.size() < kMaxTableEntries)
            m_colors.emplace_back();
        return true;
    case D_PICTURE:
    case D_OBJECT: {
        if (!m_picture)
            return true;
        // Two digits make a byte: '4' then 'D' give 0x4D. A character that is no digit drops a
        // waiting half. Run skips line ends before this point, so a pair split by one is still
        // joined.
        const int digit = HexDigitValue(c);
        if (digit < 0) {
            m_halfByte = -1;
            return true;
        }
        if (m_halfByte < 0) {
            m_halfByte = digit;
            return true;
        }
        m_decode += static_cast<char>(m_halfByte * 16 + digit);
        m_halfByte = -1;
        if (m_decode.size() >= kMaxDecode)
            FlushDecodeBuffer();
        return true;
    }
    case D_STYLE_SHEET:
    case D_REVISION_TABLE:
    case D_INFO:
        m_skipNextChar = false;
        return true;
    case D_SKIP:
        return true;
    }
    return true;
}

// ---- output ------------------------------------------------------------------------------

bool CRTFImport::Emit(const std::string& text)
{
    // A link's result is gathered for EndField. A piece that would pass the limit is left out
    // whole, so no command is cut in two.
    if (m_redirect) {
        if (m_linkText.size() + text.size() <= kMaxFieldText)
            m_linkText += text;
        return true;
    }
    return PutString(text);
}

bool CRTFImport::EmitListOrOut(const std::string& text)
{
    // The label of a list item waits in m_pendingList until the paragraph's first text, because
    // the paragraph's layout command has to come before it.
    if (m_destination == D_LIST_TEXT) {
        if (m_pendingList.size() + text.size() <= kMaxFieldText)
            m_pendingList += text;
        return true;
    }
    return Emit(text);
}

bool CRTFImport::WriteChar(char c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    // The command bytes and the end mark; a field separator outside commands is plain text.
    return WriteText(std::string(1, u < 3 || u == 23 ? ' ' : c));
}

bool CRTFImport::WriteText(const std::string& text)
{
    // The order of output is layout, waiting list label, font, text. The text counts as written
    // only when this returns true.
    if (text.empty())
        return true;
    if (m_destination != D_LIST_TEXT) {
        // A layout command goes out only in front of a paragraph's first text, so a change in
        // mid-paragraph waits for the next one. m_lastLayout is set before the write; should that
        // fail, ResumeFormatting puts the layout out at the start of the next buffer.
        if (m_paragraphStart && m_layout != m_lastLayout) {
            m_lastLayout = m_layout;
            if (!Emit(m_lastLayout))
                return false;
        }
        m_paragraphStart = false;
        if (!m_pendingList.empty()) {
            if (!Emit(m_pendingList))
                return false;
            m_pendingList.clear();
        }
    }
    // The flag says that the font may have changed; the comparison keeps a group that returns to
    // the same font from writing a needless command.
    if (m_fontChanged && m_font != m_lastFont) {
        m_lastFont = m_font;
        if (!EmitListOrOut(m_lastFont))
            return false;
    }
    m_fontChanged = false;
    return EmitListOrOut(text);
}

bool CRTFImport::WriteMark(const char* word) { return WriteText(TableMark(word)); }

// ---- control words -------------------------------------------------------------------------

bool CRTFImport::OnPard(const CWord&)
{
    m_layout = kDefaultLayoutCommand;
    m_tabLeader = ' ';
    // Shading words such as \cfpat are kept as the font's background, so resetting the paragraph
    // has to clear that as well. The other font settings stay.
    FontCmdSetBackground(m_font, 0, true);
    m_fontChanged = true;
    return true;
}

bool CRTFImport::OnPar(const CWord&)
{
    // The paragraph flag below is set only once the line end is written, since a failed \par is
    // read again.
    if (!WriteChar('\r'))
        return false;
    m_paragraphStart = true;
    // WriteChar has already put out a waiting label, unless this \par stands inside the label
    // itself; in that case the label gathered so far is dropped.
    m_pendingList.clear();
    return true;
}

bool CRTFImport::OnLine(const CWord&) { return WriteChar('\n'); }
bool CRTFImport::OnTab(const CWord&) { return WriteChar('\t'); }

bool CRTFImport::OnAlign(const CWord& word)
{
    // The layout is kept as command text, so it is parsed, changed and turned back into text.
    // WriteText puts it out at the next paragraph's start.
    CLayoutCmd layout(m_layout);
    if (word.name == "qc") layout.SetCentered();
    else if (word.name == "qr") layout.SetRightAligned();
    else layout.SetLeftAligned();
    m_layout = layout.GetText();
    return true;
}

bool CRTFImport::OnIndent(const CWord& word)
{
    CLayoutCmd layout(m_layout);
    // RTF measures in twips, 1440 to the inch, so \li720 gives 0.5.
    const double inches = word.parameter / 1440.0;
    if (word.name == "li") layout.SetLeftIndent(inches);
    else if (word.name == "ri") layout.SetRightIndent(inches);
    else layout.SetFirstLineIndent(inches);
    m_layout = layout.GetText();
    return true;
}

bool CRTFImport::OnLeader(const CWord& word)
{
    if (m_destination == D_LIST_TEXT)
        return true;
    // The leader is meant for the next \tx alone, which uses it and sets it back to a space.
    m_tabLeader = word.name == "tldot" ? '.' : word.name == "tlhyph" ? '-' : word.name == "tlul" ? '_' : '=';
    return true;
}

bool CRTFImport::OnTabStop(const CWord& word)
{
    if (m_destination == D_LIST_TEXT)
        return true;
    CLayoutCmd layout(m_layout);
    CTabArray tabs;
    layout.GetTabs(tabs);
    const double position = word.parameter / 1440.0;
    // Finds the first stop at or behind the new position, which keeps the list in rising order. A
    // stop already at that position is left as it is, with its leader.
    const auto at = std::find_if(tabs.begin(), tabs.end(), [&](const TabDescription& t) { return t.position >= position; });
    if (at == tabs.end() || at->position != position) {
        tabs.insert(at, TabDescription{position, m_tabLeader});
        layout.SetTabs(tabs);
        m_layout = layout.GetText();
    }
    m_tabLeader = ' ';
    return true;
}

bool CRTFImport::OnTabBar(const CWord&)
{
    if (m_destination == D_LIST_TEXT)
        return true;
    CLayoutCmd layout(m_layout);
    layout.SetTabs(CTabArray());
    m_layout = layout.GetText();
    m_tabLeader = ' ';
    return true;
}

bool CRTFImport::OnPlain(const CWord&)
{
    m_font = kDefaultFontCommand;
    // Searched from the end, so the later of two entries with the same number wins. When the
    // default font is not in the table, the built-in font command stands unchanged.
    for (auto it = m_fonts.rbegin(); it != m_fonts.rend(); ++it)
        if (it->number == m_defaultFont) {
            FontCmdSetFaceName(m_font, it->name);
            FontCmdSetCharset(m_font, it->charset);
            break;
        }
    m_fontChanged = true;
    return true;
}

bool CRTFImport::OnAttribute(const CWord& word)
{
    static const struct { const char* name; char letter; } kLetters[] = {
        {"b", 'B'}, {"i", 'I'}, {"ul", 'U'}, {"strike", 'X'}, {"super", 'S'}, {"sub", 's'}};
    for (const auto& l : kLetters)
        if (word.name == l.name)
            FontCmdSetAttribute(m_font, l.letter, !word.hasParameter || word.parameter != 0);
    m_fontChanged = true;
    return true;
}

bool CRTFImport::OnCharsetParam(const CWord& word)
{
    // Without a parameter it takes 1, the charset a new font table entry starts with.
    FontCmdSetCharset(m_font, word.hasParameter ? word.parameter : 1);
    m_fontChanged = true;
    return true;
}

bool CRTFImport::OnFontTable(const CWord&)
{
    m_destination = D_FONT_TABLE;
    return true;
}

bool CRTFImport::OnFont(const CWord& word)
{
    // Inside the font table \f opens a new entry, which the following \fcharset and name
    // characters fill. Elsewhere it selects an entry by number, not by index, and a number that is
    // not found leaves the font as it was.
    if (m_destination == D_FONT_TABLE) {
        if (m_fonts.size() < kMaxTableEntries) {
            m_fonts.push_back(CFontEntry{word.parameter, std::string(), 1});
            m_definedFont = static_cast<int>(m_fonts.size()) - 1;
        }
        return true;
    }
    for (auto it = m_fonts.rbegin(); it != m_fonts.rend(); ++it)
        if (it->number == word.parameter) {
            FontCmdSetFaceName(m_font, it->name);
            FontCmdSetCharset(m_font, it->charset);
            m_fontChanged = true;
            return true;
        }
    TraceOut("GetFontNum: wrong font number!!!\n");
    return true;
}

bool CRTFImport::OnNothing(const CWord&) { return true; }

bool CRTFImport::OnFontCharset(const CWord& word)
{
    if (m_definedFont >= 0)
        m_fonts[static_cast<size_t>(m_definedFont)].charset = word.parameter;
    return true;
}

bool CRTFImport::OnDefaultFont(const CWord& word)
{
    m_defaultFont = word.parameter;
    return true;
}

bool CRTFImport::OnFontSize(const CWord& word)
{
    // The parameter counts half points: \fs24 and a bare \fs give 12. The bounds apply after
    // halving, so \fs5 gives 2 and becomes 3.
    const int points = std::clamp((word.hasParameter ? word.parameter : 24) / 2, 3, 99);
    FontCmdSetSize(m_font, points, false);
    m_fontChanged = true;
    return true;
}

bool CRTFImport::OnColorTable(const CWord&)
{
    m_destination = D_COLOR_TABLE;
    // Starts with one automatic entry and discards an earlier table.
    m_colors.assign(1, CColor{});
    return true;
}

bool CRTFImport::OnColorComponent(const CWord& word)
{
    if (m_colors.empty())
        return true;
    CColor& color = m_colors.back();
    const unsigned char value = static_cast<unsigned char>(word.parameter);
    if (word.name == "red") color.red = value;
    else if (word.name == "green") color.green = value;
    else color.blue = value;
    // One component is enough to make the entry a real colour, so \red0\green0\blue0 is black and
    // not automatic.
    color.automatic = false;
    return true;
}

bool CRTFImport::OnTextColor(const CWord& word)
{
    const int32_t n = word.hasParameter ? word.parameter : 0;
    // A number outside the table leaves the colour as it is. This also covers a document without a
    // colour table.
    if (n < 0 || static_cast<size_t>(n) >= m_colors.size())
        return true;
    const CColor& color = m_colors[static_cast<size_t>(n)];
    // Text colours are stored as the nearest standard colour, counted from 'A': index 2 gives 'C'.
    // An automatic entry is written as '-'.
    if (!color.automatic)
        FontCmdSetColorLetter(m_font, static_cast<char>('A' + NearestStandardColor(color.red, color.green, color.blue)),
                              false);
    else if (FontCmdGetColorLetter(m_font) != '-')
        FontCmdSetColorLetter(m_font, '-', true);
    m_fontChanged = true;
    return true;
}

bool CRTFImport::OnBackColor(const CWord& word)
{
    const int32_t n = word.hasParameter ? word.parameter : 0;
    if (n < 0 || static_cast<size_t>(n) >= m_colors.size())
        return true;
    const CColor& color = m_colors[static_cast<size_t>(n)];
    // Backgrounds use small letters counted from 'a', and a zero letter stands for no background.
    if (!color.automatic)
        FontCmdSetBackground(m_font, static_cast<char>('a' + NearestStandardColor(color.red, color.green, color.blue)),
                             false);
    else if (FontCmdGetBackgroundLetter(m_font) != 0)
        FontCmdSetBackground(m_font, 0, true);
    m_fontChanged = true;
    return true;
}

bool CRTFImport::OnOptional(const CWord&)
{
    // Only notes that \* was seen; Dispatch acts on it when it looks up the next word.
    m_optional = true;
    return true;
}

bool CRTFImport::OnHex(const CWord&)
{
    char high = 0, low = 0;
    if (!GetChar(high))
        return true;
    // What is no hex digit is given back and read as ordinary input. Below, a bad second digit
    // gives both characters back.
    if (HexDigitValue(high) < 0) {
        StepBack(1);
        return true;
    }
    if (!GetChar(low))
        return true;
    if (HexDigitValue(low) < 0) {
        StepBack(2);
        return true;
    }
    // \'e9 gives 14 * 16 + 9 = 233. A zero byte is dropped. Going through HandleChar makes the
    // whole \'hh count as one fallback character and takes it to the group's destination.
    const int code = HexDigitValue(high) * 16 + HexDigitValue(low);
    return code == 0 || HandleChar(static_cast<char>(code));
}

bool CRTFImport::OnQuote(const CWord& word)
{
    // The single curly quotes of Windows code page 1252.
    char c = word.name == "lquote" ? '\x91' : '\x92';
    if (m_filter)
        m_filter(c);
    return WriteChar(c);
}

bool CRTFImport::WriteCodePoint(char32_t c, bool& written)
{
    // Two results are kept apart: false means that the output is full, while written stays false
    // when the code page lacks the character, so that the caller can pick a substitute.
    written = false;
    std::u16string unit;
    if (c > 0xFFFF) {
        // UTF-16 needs a pair above 0xFFFF: 0x1F600 leaves v = 0xF600, which gives 0xD83D and
        // 0xDE00.
        const char32_t v = c - 0x10000;
        unit = {char16_t(0xD800 + (v >> 10)), char16_t(0xDC00 + (v & 0x3FF))};
    } else {
        unit = {char16_t(c)};
    }
    bool lossy = false;
    const std::string bytes = Utf16ToCodePage(unit, CP_ACP, &lossy);
    if (lossy || bytes.empty())
        return true;
    // Each byte goes where a character of the group goes (text, a font name, a field's text).
    for (size_t i = 0; i < bytes.size(); ++i)
        if (!HandleChar(bytes[i]))
            return false;
    written = true;
    return true;
}

bool CRTFImport::OnUnicode(const CWord& word)
{
    if (!word.hasParameter)
        return true;
    // The parameter is a signed 16-bit value: code points above 32767 come negative.
    const char16_t unit = char16_t(word.parameter < 0 ? word.parameter + 65536 : word.parameter);
    char32_t c = unit;
    if (unit >= 0xD800 && unit < 0xDC00) {
        // The first half of a pair: its fallback stands for the whole character, read with the second half.
        m_highSurrogate = unit;
        m_fallbackLeft = m_unicodeSkip;
        return true;
    }
    if (unit >= 0xDC00 && unit < 0xE000) {
        // A second half without a first is ignored. As m_fallbackLeft is not set, its fallback is
        // then read as text.
        if (!m_highSurrogate)
            return true;
        c = 0x10000 + ((char32_t(m_highSurrogate) - 0xD800) << 10) + (unit - 0xDC00);
    }
    // A character the code page lacks becomes its '?', as in every conversion to it: the writer's
    // fallback is in a code page of its own choice (LibreOffice gives double-byte ones).
    bool written = false;
    if (!WriteCodePoint(c, written) || (!written && !HandleChar('?')))
        return false;
    // Both fields change only after the write went through. When the output is full the word is
    // read again, and a second half still needs its first.
    m_highSurrogate = 0;
    m_fallbackLeft = m_unicodeSkip;
    return true;
}

bool CRTFImport::OnUnicodeSkip(const CWord& word)
{
    m_unicodeSkip = word.hasParameter ? std::clamp<int32_t>(word.parameter, 0, 16) : 1;
    return true;
}

bool CRTFImport::OnSpecialChar(const CWord& word)
{
    static const struct { const char* name; char32_t code; char fallback; } kChars[] = {
        {"emdash", 0x2014, '-'}, {"endash", 0x2013, '-'}, {"bullet", 0x2022, '*'}, {"~", 0x00A0, ' '}};
    for (const auto& k : kChars) {
        if (word.name != k.name)
            continue;
        bool written = false;
        // Where the code page lacks the character, the plain fallback from the table is written
        // instead, such as '-' for a dash.
        if (!WriteCodePoint(k.code, written))
            return false;
        return written || HandleChar(k.fallback);
    }
    return true;
}

bool CRTFImport::OnPlaceholder(const CWord&)
{
    if (!m_handler)
        return true;
    std::string text;
    // Placeholders are numbered in the order they come, and the null pointer tells the handler
    // that there is no data. When the text does not fit, the number is taken back, so the same
    // placeholder gets it again on the second reading.
    if (m_handler(m_placeholders++, text, nullptr)) {
        if (!text.empty() && !Emit(text)) {
            --m_placeholders;
            return false;
        }
        m_skipNextChar = true;
    }
    return true;
}

// From here HandleChar decodes hex digits and OnBin adds raw bytes, both through m_decode, until
// EndPicture takes m_picture away.
bool CRTFImport::StartPicture(int kind, Destination destination)
{
    m_destination = destination;
    m_pictureKind = kind;
    m_picture = std::make_unique<std::string>();
    m_decode.clear();
    m_halfByte = -1;
    return true;
}

bool CRTFImport::OnPicture(const CWord& word)
{
    if (word.name == "object") {
        // Cleared for each object, so that an earlier object's success does not hide this one's
        // result.
        m_objectInserted = false;
        return StartPicture(PK_OBJEMB, D_OBJECT);
    }
    return StartPicture(PK_NONE, D_PICTURE);
}

bool CRTFImport::OnBlip(const CWord& word)
{
    // Outside a picture these words say nothing about data being collected. A picture without one
    // of them keeps PK_NONE.
    if (m_destination != D_PICTURE)
        return true;
    static const struct { const char* name; int kind; } kKinds[] = {
        {"pngblip", PK_PNG}, {"jpegblip", PK_JPEG}, {"emfblip", PK_EMF}, {"wmetafile", PK_WMF}, {"dibitmap", PK_DIBITMAP}};
    for (const auto& k : kKinds)
        if (word.name == k.name)
            m_pictureKind = k.kind;
    return true;
}

bool CRTFImport::OnObjectKind(const CWord& word)
{
    if (m_destination == D_OBJECT)
        m_pictureKind = word.name == "objemb" ? PK_OBJEMB : PK_OBJLINK;
    return true;
}

// Takes the raw bytes straight from the input, because a brace or backslash among them would
// otherwise be read as markup. Outside a picture or object they are read and dropped.
bool CRTFImport::OnBin(const CWord& word)
{
    // Without a length the rest of the input is raw data.
    const int64_t count = word.hasParameter ? std::max<int32_t>(word.parameter, 0) : INT64_MAX;
    if ((m_destination == D_PICTURE || m_destination == D_OBJECT) && m_picture) {
        std::string raw;
        for (int64_t left = count; left > 0;) {
            raw.clear();
            const int64_t piece = std::min<int64_t>(left, static_cast<int64_t>(kMaxDecode));
            ReadBytes(piece, &raw);
            if (raw.empty())
                break;
            m_decode += raw;
            if (m_decode.size() >= kMaxDecode)
                FlushDecodeBuffer();
            left -= static_cast<int64_t>(raw.size());
            // Fewer bytes than asked for mean that the input has ended.
            if (static_cast<int64_t>(raw.size()) < piece)
                break;
        }
        return true;
    }
    ReadBytes(count, nullptr);
    return true;
}

bool CRTFImport::OnResult(const CWord&)
{
    // The result only stands in for an object that was not inserted. When it is read, a \pict
    // inside it can still start a picture of its own.
    if (m_objectInserted)
        m_destination = D_SKIP;
    else
        m_destination = D_OBJECT;
    return true;
}

// With m_tablesAsMarks the structure of a table becomes comment commands. Without it, "a\cell
// b\cell\row" gives a, tab, b, tab and a paragraph end, while the words that start a row give
// nothing.
bool CRTFImport::OnRowStart(const CWord&) { return !m_tablesAsMarks || WriteMark("StartRow"); }
bool CRTFImport::OnRow(const CWord& word) { return m_tablesAsMarks ? WriteMark("EndRow") : OnPar(word); }
bool CRTFImport::OnLastRow(const CWord&) { return !m_tablesAsMarks || WriteMark("LastRow"); }
bool CRTFImport::OnCell(const CWord&) { return m_tablesAsMarks ? WriteMark("EndCell") : WriteChar('\t'); }

bool CRTFImport::OnListText(const CWord&)
{
    // A label inside a link's result is skipped, since it would otherwise become part of the
    // link's display text.
    if (m_destination == D_LINK_RESULT) {
        m_destination = D_SKIP;
        return true;
    }
    m_destination = D_LIST_TEXT;
    m_pendingList.clear();
    return true;
}

bool CRTFImport::OnStyleSheet(const CWord&)
{
    // HandleChar drops the text of this group. Its words still run and change the layout and font,
    // which Pop restores at the group's end.
    m_destination = D_STYLE_SHEET;
    return true;
}

bool CRTFImport::OnSkipGroup(const CWord&)
{
    m_destination = D_SKIP;
    return true;
}

bool CRTFImport::OnField(const CWord&)
{
    m_destination = D_FIELD;
    m_fieldInstruction.clear();
    m_linkText.clear();
    // EndField needs the font last written before the field, since collecting a link's result
    // changes m_lastFont without writing to the output.
    m_fontAtFieldStart = m_lastFont;
    return true;
}

bool CRTFImport::OnFieldInstruction(const CWord&)
{
    m_destination = D_FIELD_INSTRUCTION;
    return true;
}

bool CRTFImport::OnFieldResult(const CWord&)
{
    const size_t lead = m_fieldInstruction.find_first_not_of(' ');
    // Only a link's result is held back until the field ends. The result of another field is read
    // as normal text, and its instruction has no further effect.
    if (lead != std::string::npos && m_fieldInstruction.compare(lead, 9, "HYPERLINK") == 0) {
        m_destination = D_LINK_RESULT;
        m_redirect = true;
    } else {
        m_destination = D_TEXT;
    }
    return true;
}

bool CRTFImport::OnRevisionTable(const CWord&)
{
    m_destination = D_REVISION_TABLE;
    return true;
}

bool CRTFImport::OnInfo(const CWord&)
{
    m_destination = D_INFO;
    return true;
}

// ---- output into a buffer; the position in the input's characters ------------------------

void CRTFImport::ReadBytes(int64_t count, std::string* destination)
{
    // Stops early at the end of the input, so the caller has to compare the lengths. A null
    // destination only moves the input forward.
    char c = 0;
    for (int64_t i = 0; i < count && GetChar(c); ++i)
        if (destination)
            *destination += c;
}

// The mark is an index into the buffered input, so whatever moves that buffer has to move the mark
// with it, as Refill does.
void CRTFImportToPtr::SetMark(int back) { m_mark = m_read >= static_cast<size_t>(back) ? m_read - back : 0; }

// A negative count returns to the mark, a positive one goes back that many characters; neither
// goes below the buffer's start.
void CRTFImportToPtr::StepBack(int count)
{
    if (count < 0)
        m_read = m_mark;
    else
        m_read = m_read >= static_cast<size_t>(count) ? m_read - count : 0;
}

// Fills one buffer from start to end and returns the number of characters written. The reader's
// state lasts between calls, so while more is true the next call carries on with the same input.
int32_t CRTFImportToPtr::Import(char* start, char* end, bool& more)
{
    m_start = m_write = start;
    m_end = end;
    Run(more);
    return GetOutputSize();
}

bool CRTFImportToPtr::PutChar(char c)
{
    if (m_write >= m_end)
        return false;
    *m_write++ = c;
    return true;
}

bool CRTFImportToPtr::PutString(const std::string& text)
{
    // All or nothing, so a command is never split between two buffers. Asking for one place more
    // than the text leaves the last one free.
    if (static_cast<size_t>(m_end - m_write) < text.size() + 1)
        return false;
    std::memcpy(m_write, text.data(), text.size());
    m_write += text.size();
    return true;
}

// ---- input from a file ---------------------------------------------------------------------

bool CRTFStreamImport::Refill()
{
    if (m_endSeen)
        return false;
    // Keep the last characters for going back; the mark follows them.
    const size_t keep = m_read >= kKeep ? kKeep : 0;
    // All but the kept characters leave the buffer and are added to m_consumedBefore, so
    // InputPosition gives the same value before and after a refill.
    const size_t from = m_read - keep;
    m_consumedBefore += from;
    if (keep > 0) {
        std::memmove(m_buffer, m_buffer + from, keep);
        // The mark moves down with the characters. One that lay before the kept part has nothing
        // left to point to and is set to the read position.
        m_mark = m_mark >= from ? m_mark - from : keep;
        m_read = keep;
        m_size = keep;
    } else {
        m_read = m_size = 0;
        m_mark = 0;
    }
    UINT got = 0;
    try {
        // A block goes in behind the kept characters, so m_buffer must have room for kKeep +
        // kBlock.
        got = m_file.Read(m_buffer + m_size, static_cast<UINT>(kBlock));
    } catch (const CFileException&) {
        // A failed read ends the input like the end of the file does; m_readFailed tells the two
        // apart.
        m_readFailed = true;
        got = 0;
    }
    m_size += got;
    // A short block counts as the end, so later calls return at once and do not touch the file
    // again.
    if (got < kBlock)
        m_endSeen = true;
    return got > 0;
}

uint64_t CRTFStreamImport::InputPosition() const { return m_consumedBefore + m_read; }

bool CRTFStreamImport::GetChar(char& c)
{
    if (m_read >= m_size && !Refill())
        return false;
    if (m_read >= m_size)
        return false;
    c = m_buffer[m_read++];
    return true;
}

// ---- input from memory ---------------------------------------------------------------------

bool CRTFPtrImport::GetChar(char& c)
{
    // A NUL ends the input as the end of the text does. The read position stays on it, so further
    // calls also return false.
    if (m_read >= m_text.size() || m_text[m_read] == '\0')
        return false;
    c = m_text[m_read++];
    return true;
}

// Joins the output of as many Import calls as the input needs, up to limit characters. The
// truncated flag is set when input or output was left over.
std::string ReadAllRtf(CRTFImportToPtr& reader, size_t limit, bool& truncated, size_t bufferSize)
{
    std::string out;
    std::vector<char> buffer(std::max<size_t>(bufferSize, 256) + 1);
    truncated = false;
    uint64_t position = reader.InputPosition();
    for (;;) {
        bool more = false;
        const int32_t n = reader.Import(buffer.data(), buffer.data() + buffer.size() - 1, more);
        // The text never grows past limit, so the difference below cannot wrap around. With limit
        // 10, 8 characters held and 5 new ones, 2 are added.
        if (out.size() + static_cast<size_t>(n) > limit) {
            out.append(buffer.data(), limit - out.size());
            truncated = true;
            return out;
        }
        out.append(buffer.data(), static_cast<size_t>(n));
        if (!more)
            return out;
        // A piece too large for any buffer stops the reading instead of repeating forever.
        if (reader.InputPosition() == position) {
            truncated = true;
            return out;
        }
        position = reader.InputPosition();
        // Reaching limit exactly counts as truncated only here, where more input is waiting; text
        // that ends right at limit has already been returned above.
        if (out.size() >= limit) {
            truncated = true;
            return out;
        }
    }
}
