#pragma once
// In-text commands of document texts: 0x01, a kind letter, parameters, 0x02; the text ends
// with 0x17. Command objects (font, layout, print, comment links and numbering) and the text
// routines that find, measure and remove commands. Texts are bytes of the system code page.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/RtfString.h" // kCmdStart, kCmdEnd, kEndMarker, kDefaultFontCommand
#include "platform/Archive.h"
#include "platform/Types.h"

struct LOGFONT;

inline constexpr char kFieldSeparator = '\x03';

// Default texts of the command kinds (the font command's is kDefaultFontCommand).
inline constexpr const char* kDefaultLayoutCommand = "\x01" "LL000000\x02";
inline constexpr const char* kDefaultPrintCommand = "\x01" "P1\x02";

// One command held as an object, detached from any document.
class CDocCmd : public CObject
{
public:
    CDocCmd() = default;
    explicit CDocCmd(const std::string& text);
    virtual ~CDocCmd() = default;

    virtual bool IsValid() const;
    virtual const std::string& GetText() const { return m_text; }
    virtual void SetText(const std::string& text);

    int32_t GetLength() const { return static_cast<int32_t>(m_text.size()); }
    char GetKind() const { return m_kind; }
    int32_t GetCommandState() const { return m_state; }
    void SetState(int32_t n);
    bool IsCombined() const { return m_state == 2; }

protected:
    // Stores the text and computes kind and state as SetText does, without the derived parts.
    void StoreText(const std::string& text);

    std::string m_text;
    char m_kind = 0;
    int32_t m_state = 0;
};

// Text routines; positions are byte indexes, anything outside the text answers false or -1.
bool IsCommandAt(std::string_view text, int32_t pos, char kind);
int32_t FindCommand(const std::string& text, char kind);
int32_t FindCommandInRange(const std::string& text, int32_t from, char kind, int32_t to);
bool RemoveCommandAt(std::string& text, int32_t pos);
bool RemoveAllCommands(std::string& text);
// CommandLength lives with the rich-text helpers of foundation (RtfString.h).

// Syntax checks of whole command texts (what the classes' IsValid test).
bool IsValidPrintCommand(std::string_view text);
bool IsValidCommentCommand(std::string_view text);
bool IsValidLayoutCommand(std::string_view text);

// ---- Font commands ----------------------------------------------------------------------

// Attribute indexes and their mask bits.
enum FontAttribute {
    FA_SIZE, FA_COLOR, FA_BOLD, FA_ITALIC, FA_UNDERLINE, FA_STRIKEOUT,
    FA_SUPERSCRIPT, FA_SUBSCRIPT, FA_CHARSET, FA_BACKGROUND, FA_FACE, FA_COUNT
};
inline constexpr uint32_t kFontAttributeMask[FA_COUNT] = {
    0x001, 0x002, 0x008, 0x010, 0x020, 0x040, 0x080, 0x100, 0x200, 0x400, 0x004};
inline constexpr uint32_t kAllFontAttributes = 0x7FF;

// Attribute states.
enum { FS_NOT_COMPUTED = 0, FS_SET = 1, FS_MIXED = 2, FS_DEFAULT = 99 };

// Change word of ApplyChange.
enum : uint32_t {
    FC_SIZE = 0x001, FC_COLOR = 0x002, FC_FACE = 0x004, FC_BOLD = 0x008, FC_ITALIC = 0x010,
    FC_UNDERLINE = 0x020, FC_STRIKEOUT = 0x040, FC_SUPERSCRIPT = 0x080, FC_SUBSCRIPT = 0x100,
    FC_BACKGROUND = 0x400, FC_MARK_INSERTED = 0x1000, FC_TOGGLE_DELETED = 0x2000,
    FC_CHARSET = 0x10000, FC_RESET = 0x8000000,
};
inline uint32_t FontChangePaletteIndex(uint32_t index) { return (index & 0xF) << 28; }
inline uint32_t FontChangeCharsetRow(uint32_t row) { return (row & 0x1F) << 17; }

// The 16 palette entries shared by text ('A'..'P') and background ('a'..'p') letters.
inline constexpr int kPaletteSize = 16;
inline constexpr int kDefaultColorIndex = 16;

// The document defaults that default attributes stand for; the document's SelectDefaultFont
// chooses them before commands are read.
extern LOGFONT theDefaultFont;
extern COLORREF theDefaultTextColor;
extern COLORREF theDefaultBackground;

// Palette indexes of the colour set's markup entries ("Markup Mode Inserted Text" and
// "Markup Mode Deleted Text"); the application sets them from the user's colour set.
void SetMarkupColorIndexes(int inserted, int deleted);
int GetMarkupInsertedIndex();
int GetMarkupDeletedIndex();

// Character-set codes 0xC0..0xD2 and the sets they stand for.
inline constexpr int kCharsetCodeCount = 19;
int CharsetFromCode(unsigned char code); // 1 (default) for a byte that is no code
unsigned char CharsetCodeFromCharset(int charset); // 0 when the set has no code
int CharsetOfRow(int row); // row of the code table, -1 outside 0..18

// Functions on a font command text.
bool IsValidFontCommand(std::string_view text);
bool IsFontFaceChar(char c); // no control byte (line ends, command and field bytes, end marker)
bool FontCmdHasAttribute(const std::string& text, char letter);
int FontCmdGetSize(const std::string& text);
void FontCmdSetSize(std::string& text, int points, bool toDefault);
char FontCmdGetColorLetter(const std::string& text);
void FontCmdSetColorLetter(std::string& text, char letter, bool toDefault);
int FontColorIndexFromLetter(char letter);
COLORREF FontColorFromLetter(char letter);
COLORREF FontCmdGetColor(const std::string& text);
char ColorLetterFromColor(COLORREF color);
char FontCmdFindAttribute(const std::string& text, char letter);
void FontCmdToggleAttribute(std::string& text, char letter);
void FontCmdSetAttribute(std::string& text, char letter, bool on);
char FontCmdGetBackgroundLetter(const std::string& text);
COLORREF BackColorFromLetter(char letter);
void FontCmdSetBackground(std::string& text, char letter, bool removeOnly);
unsigned char FontCmdGetCharsetCode(const std::string& text);
int FontCmdGetCharset(const std::string& text);
void FontCmdSetCharset(std::string& text, int charset);
std::string FontCmdGetFaceName(const std::string& text);
void FontCmdSetFaceName(std::string& text, const std::string& face);
inline bool IsBoldWeight(int weight) { return weight > 550; }

class CFontCmd : public CDocCmd
{
public:
    CFontCmd();
    explicit CFontCmd(const std::string& text);
    CFontCmd(const CFontCmd& other);
    CFontCmd& operator=(const CFontCmd& other);

    bool IsValid() const override;
    void SetText(const std::string& text) override;

    int32_t GetState(int index) const;
    int32_t& StateAt(int index);
    void UpdateStates(uint32_t mask);
    void ResetAttributes(uint32_t mask);

    // Sets one attribute: size (points, -1 default), colour (palette index, 16 default),
    // the six on/off attributes, character set; background is ignored. Face takes a text.
    void SetAttribute(int index, long value);
    void SetAttribute(int index, const std::string& value); // size text or face
    void SetAttributeMixed(int index);

    bool AttributeEquals(int index, const CFontCmd& other) const;
    void CombineWith(const CFontCmd& other);
    void TakeDeterminedFrom(const CFontCmd& other);
    void ApplyChange(uint32_t change, const CFontCmd& rangeFont, int sizeStep,
                     const std::string& face);
    bool IsCommandChecked(int command) const;
    int GetColorIndex() const;

private:
    void CopyAttribute(int index, const CFontCmd& other);
    bool ToggleOn(int index, const CFontCmd& rangeFont) const;

    int32_t m_states[FA_COUNT] = {};
};

// Conversions between a font command and a logical font.
void FontCmdToLogFont(const std::string& text, LOGFONT& font);
void FontCmdFromLogFont(std::string& text, const LOGFONT& font);

// ---- Layout commands --------------------------------------------------------------------

struct TabDescription
{
    double position = 0; // inches
    char fill = ' ';
};
using CTabArray = std::vector<TabDescription>;

enum LayoutAttribute { LA_ALIGNMENT, LA_LEFT, LA_RIGHT, LA_FIRST_LINE, LA_TABS, LA_COUNT };

class CLayoutCmd : public CDocCmd
{
public:
    CLayoutCmd();
    explicit CLayoutCmd(const std::string& text);
    CLayoutCmd& operator=(const std::string& text);

    bool IsValid() const override;
    void SetText(const std::string& text) override;

    using CDocCmd::SetState;
    void SetState(int index, int32_t value);
    int32_t GetAttributeState(int index) const;
    bool IsMixed(int index) const;

    bool IsLeftAligned() const { return At(2) == 'L'; }
    bool IsCentered() const { return At(2) == 'C'; }
    bool IsRightAligned() const { return At(2) == 'R'; }
    void SetLeftAligned() { SetAlignment('L'); }
    void SetCentered() { SetAlignment('C'); }
    void SetRightAligned() { SetAlignment('R'); }

    std::string GetIndentText(bool left) const;
    double GetLeftIndent() const;
    double GetRightIndent() const;
    void SetIndentDigits(const std::string& text, bool left);
    void SetLeftIndentText(const std::string& text);
    void SetLeftIndent(double inches);
    void SetRightIndent(double inches);
    void AddToLeftIndent(double inches);

    bool HasFirstLineIndent() const;
    std::string GetFirstLineIndentText() const;
    double GetFirstLineIndent() const;
    void SetFirstLineIndentText(const std::string& text);
    void SetFirstLineIndent(double inches);
    void MarkIndentsMixed();

    int GetTabs(CTabArray& tabs) const;
    void SetTabs(const CTabArray& tabs);

    void CombineWith(const CLayoutCmd& other);
    void TakeDeterminedFrom(const CLayoutCmd& other);
    void NormalizeFirstLineIndent(bool moveLeft);
    void ExchangeWithParagraphDialog(int& alignment, std::string& left, std::string& right,
                                     std::string& firstLine, bool toCommand);

private:
    char At(size_t i) const { return i < m_text.size() ? m_text[i] : '\0'; }
    void SetAlignment(char letter);
    void WriteIndent(double inches, bool left);
    size_t TabStart() const;

    int32_t m_states[LA_COUNT] = {1, 1, 1, 1, 1};
};

// ---- Print, comment-link and numbering commands ----------------------------------------

class CPrintCmd : public CDocCmd
{
public:
    CPrintCmd();
    explicit CPrintCmd(const std::string& text);
    bool IsValid() const override;
    void SetText(const std::string& text) override;
};

// Sub-kinds of comment commands.
enum : char { CK_HYPERLINK = 'H', CK_RECIPIENT = 'R', CK_TABLE = 'T', CK_NUMBERING = 'N' };

class CCommentCmd : public CDocCmd
{
public:
    // From a document text: length -1 means up to and including the next 0x02.
    CCommentCmd(std::string_view text, int32_t length);
    explicit CCommentCmd(const std::string& text);
    explicit CCommentCmd(char subKind);

    bool IsValid() const override;
    char GetKind() const;
    void SetKind(char subKind);
    std::string GetField(int n) const;
    void SetField(const std::string& value, int n);
    std::string GetDisplayText(bool withTargets) const;

protected:
    CCommentCmd() = default;
    int FieldCount() const;
};

std::string StripScheme(const std::string& text);

class CNumberCmd : public CCommentCmd
{
public:
    CNumberCmd();
    explicit CNumberCmd(const std::string& text);

    int GetStyle() const;
    void SetStyle(int style);
    uint32_t GetListId() const;
    void SetListId(uint32_t value);
    double GetIndent() const;
    void SetIndent(double inches);
    int GetLevel() const;
    int GetListKind() const;
    int GetCounter(int level) const;
    void SetCounter(int value, int level);
    void UpdateLabel();
    void SetListKind(int kind);
    void SetLevel(int level);
    void TruncateFields(int n);

    static int DefaultStyle(int kind, int level);
};

// Styles 17..23 draw a bullet character in a symbol font.
struct BulletGlyph { const char* font; unsigned char character; };
BulletGlyph BulletOfStyle(int style); // style outside 17..23: Symbol, 0xB7
