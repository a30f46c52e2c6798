#pragma once
// CRtfExport: a note's rich text (or a topic's notes, top line first) as Rich Text Format, with
// a font table, a colour table, paragraphs, character formats and tab stops. Text bytes are
// written for the system code page, which the head declares.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CCollectionData;
class CDocData;
class CElementData;
class COurWaitCursor;

class CRtfExport
{
public:
    // Answers true when it took the attachment: (text characters before the marker, the
    // marker's command text, the hook's two values).
    using AttachmentHook = std::function<bool(int position, const std::string& command, intptr_t value, intptr_t value2)>;

    struct FontTableStruct {
        int32_t number = 0;
        std::string face;
        std::string family; // "fnil ", "froman ", ... with its blank
        int32_t charset = 1;
    };

    // Mode 0 for file export; otherwise paragraphs get space after them and a blank line between
    // paragraphs is dropped.
    explicit CRtfExport(int mode);
    virtual ~CRtfExport();
    CRtfExport(const CRtfExport&) = delete;
    CRtfExport& operator=(const CRtfExport&) = delete;

    virtual void BeginDocument(CElementData* element);
    virtual void ExportElement(CElementData* element);
    virtual void ExportChildren(CCollectionData* topic);
    virtual void ConvertText(const std::string& text);
    virtual void Write(const char* characters, size_t count);
    void Write(const std::string& text) { Write(text.data(), text.size()); }

    void SetAttachmentHook(AttachmentHook hook, intptr_t value, intptr_t value2);
    // Head, font table, colour table and body; false when the file could not be written.
    bool SaveToFile(const std::string& path) const;
    std::string GetRtf() const;
    size_t GetPieceCount() const { return m_pieces.size() + (m_body.empty() ? 0 : 1); }
    const std::vector<FontTableStruct>& GetFontTable() const { return m_fonts; }

    // The most characters one body piece holds.
    static constexpr size_t kPieceSize = 102400;

private:
    void ClosePiece();
    std::string FontTableText() const;
    std::string ColorTableText() const;
    void WriteFontChange(const std::string& command);
    void WriteLayout(const std::string& command);
    void WriteAttachment(const std::string& command, int position);
    int FontIndex(const std::string& face, const std::string& family, int charset);
    int ColorIndex(uint32_t color);
    void WriteEscaped(const std::string& text);

    AttachmentHook m_hook;
    intptr_t m_hookValue = 0;
    intptr_t m_hookValue2 = 0;
    std::string m_head;
    std::string m_body;
    std::vector<std::string> m_pieces;
    std::vector<FontTableStruct> m_fonts;
    int m_fontCounter = 0;
    int m_font = 0;
    int m_size = 0;
    int m_color = 0;
    int m_background = 0;
    bool m_bold = false, m_underline = false, m_italic = false, m_strike = false, m_super = false, m_sub = false;
    std::vector<uint32_t> m_colors;
    int m_mode;
    CDocData* m_document = nullptr;
    std::unique_ptr<COurWaitCursor> m_wait;
};

// The family control word of a pitch-and-family byte.
const char* RtfFamilyWord(unsigned pitchAndFamily);
// The font character set of a code page, by which readers decode a font's bytes; the font table
// writes it for a font of the system's default set (1), which names no code page to them.
int RtfCharsetOfCodePage(unsigned codePage);

// Writes a note or a topic to an RTF file; false when the file could not be written.
bool ExportRtf(CElementData* element, const std::string& path);
// The RTF text of a note, or of a topic's notes top line first, as a file holds it.
std::string RtfOfElement(CElementData* element);
