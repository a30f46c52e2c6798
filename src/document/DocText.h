#pragma once
// Operations on a whole document text (characters, in-text commands, the end marker 0x17):
// scanning for commands, insertion positions, repair of damaged texts, font at a position and
// tidying. The document item runs them on its own text; every scan stays inside the text.

#include <cstdint>
#include <string>
#include <string_view>

class IDocAttachmentList;
class CFontCmd;

namespace DocText {

bool IsCommandStart(std::string_view text, int32_t pos);
// kind 'C' also compares the sub-kind (third byte) unless subKind is '?'.
bool IsCommandOfKind(std::string_view text, int32_t pos, char kind, char subKind = '?');
int32_t CommandLengthAt(std::string_view text, int32_t pos); // -1 outside or unknown kind
std::string GetCommandAt(std::string_view text, int32_t pos);

int32_t FindFirstCommand(const std::string& text, char kind);  // text length when none
int32_t FindLastCommand(const std::string& text, char kind);   // -1 when none
// to < 0: the end-marker position. Text length when none.
int32_t FindCommandForward(const std::string& text, char kind, int32_t from, int32_t to);
// At or before pos, not below bound; bound - 1 when none.
int32_t FindCommandBackward(std::string_view text, char kind, int32_t pos, char subKind,
                            int32_t bound);
int32_t FindCommandStartBackward(std::string_view text, int32_t pos, int32_t bound);
int32_t BackOverCommands(std::string_view text, int32_t pos);
// kind 'T' (text), 'F', 'C', 'L', 'P' or 0x02; -1 for any other kind.
int32_t PositionForInsertion(std::string_view text, int32_t pos, char kind);
// The range [start, end) is one or more commands of the kind (0: any) and sub-kind.
bool IsCommandSelected(const std::string& text, int32_t start, int32_t end, char kind,
                       char subKind = '?');

// Makes any byte sequence a valid document text; caret and anchor follow the bytes they
// stood on. Attachment commands must name an attachment of the list that holds data.
void RepairDocumentText(std::string& text, IDocAttachmentList* attachments, int32_t& caret,
                        int32_t& anchor, bool appendEnd);

// The font at pos, or combined over [pos, end) when end >= 0.
void GetFontOfRange(const std::string& text, CFontCmd& font, int32_t pos, int32_t end);

// Appends the font command at the start of source with its default size and face made
// explicit; answers the source bytes consumed.
int32_t MakeFontExplicit(std::string& out, std::string_view source, const std::string& sizeDigits,
                         const std::string& face);
// The text with every font command made explicit and one explicit default font command in
// front; false (text unchanged) when it would pass maxLength bytes.
bool MakeFontsExplicit(std::string& text, const std::string& sizeDigits, const std::string& face,
                       size_t maxLength);

// Drops redundant font and layout commands, blanks before line ends and the empty tail;
// answers whether anything was dropped. caret follows.
bool CompactCommandText(std::string& text, int32_t& caret);

} // namespace DocText

// The font commands of text[0, length) inserted into output at the same positions.
void MergeFontCommands(std::string& output, const std::string& text, int32_t length);

inline constexpr size_t kMaxDocumentLength = 102400;

// The most text a note takes in from outside (pastes, drops, imports), in bytes with the end
// marker: a note grows to this size through them and no further.
inline constexpr size_t kMaxNoteText = 1024000;
