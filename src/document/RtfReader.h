#pragma once
// The RTF reader: Rich Text Format becomes document text, that is characters with font, layout,
// hyperlink and table-mark commands, and whatever marker text the caller's object handler gives
// for pictures and objects. It reads only what a note can show and drops the rest. A group stack
// saves the formatting at every '{'; a destination per group decides where characters go.
// Bytes (and "\'hh") are characters of the system code page.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CFile;

class CRTFImport
{
public:
    // Picture kinds handed to the object handler.
    enum PictureKind { PK_NONE, PK_DIBITMAP, PK_PNG, PK_JPEG, PK_EMF, PK_WMF, PK_OBJEMB, PK_OBJLINK };

    // May replace a character before it goes to the output.
    using CharFilter = std::function<void(char&)>;
    // kind: a picture kind for a finished picture or object (data holds its bytes), or the
    // placeholder's number (data null). Answers whether text is to be written.
    using ObjectHandler = std::function<bool(int kind, std::string& text, std::string* data)>;

    CRTFImport();
    virtual ~CRTFImport();
    CRTFImport(const CRTFImport&) = delete;
    CRTFImport& operator=(const CRTFImport&) = delete;

    void SetCharFilter(CharFilter filter) { m_filter = std::move(filter); }
    // withData: pictures and objects are offered too (placeholders always are).
    void SetObjectHandler(ObjectHandler handler, bool withData)
    {
        m_handler = std::move(handler);
        m_offerData = withData;
    }
    void SetTablesAsMarks(bool on) { m_tablesAsMarks = on; }
    // Characters of the input consumed so far.
    virtual uint64_t InputPosition() const = 0;

    // The document model's filter: command bytes and the end marker become blanks.
    static void DocumentCharFilter(char& c);

protected:
    virtual void Reset();
    virtual bool ResumeFormatting();
    // Input.
    virtual bool GetChar(char& c) = 0;
    // The next count characters into destination, or passed over when it is null.
    void ReadBytes(int64_t count, std::string* destination);
    virtual void SetMark(int back) = 0;
    virtual void StepBack(int count) = 0; // -1: back to the mark
    // Output.
    virtual bool PutChar(char c) = 0;
    virtual bool PutString(const std::string& text) = 0;
    virtual int32_t GetOutputSize() const = 0;

    // Reads until the outermost group closes, the input ends or the output is full.
    void Run(bool& more);

private:
    enum Destination {
        D_TEXT, D_FIELD, D_FIELD_INSTRUCTION, D_LINK_RESULT, D_SKIP, D_FONT_TABLE, D_COLOR_TABLE,
        D_STYLE_SHEET, D_REVISION_TABLE, D_INFO, D_LIST_TEXT, D_PICTURE, D_OBJECT
    };
    struct CSaved
    {
        Destination destination;
        std::string layout;
        std::string font;
        int unicodeSkip;
    };
    struct CFontEntry
    {
        int number;
        std::string name;
        int charset;
    };
    struct CColor
    {
        bool automatic = true;
        unsigned char red = 0, green = 0, blue = 0;
    };
    struct CWord;
    using Handler = bool (CRTFImport::*)(const CWord& word);
    struct CWord
    {
        std::string_view name;
        bool hasParameter;
        int32_t parameter;
    };
    struct CEntry
    {
        const char* name;
        Handler handler;
    };
    static const CEntry kWords[];

    bool HandleChar(char c);
    bool ReadControl();
    bool Dispatch(const CWord& word);
    void Push();
    bool Pop();
    bool EndField();
    bool EndPicture();

    // The text output: layout at paragraph starts, font before text when it changed.
    bool WriteText(const std::string& text);
    bool WriteChar(char c);
    bool Emit(const std::string& text); // to the redirect or the output, as it stands
    bool EmitListOrOut(const std::string& text);
    bool WriteMark(const char* word);

    void FlushDecodeBuffer();
    bool StartPicture(int kind, Destination destination);

    bool OnPard(const CWord&);
    bool OnPar(const CWord&);
    bool OnLine(const CWord&);
    bool OnTab(const CWord&);
    bool OnAlign(const CWord&);
    bool OnIndent(const CWord&);
    bool OnLeader(const CWord&);
    bool OnTabStop(const CWord&);
    bool OnTabBar(const CWord&);
    bool OnPlain(const CWord&);
    bool OnAttribute(const CWord&);
    bool OnCharsetParam(const CWord&);
    bool OnFontTable(const CWord&);
    bool OnFont(const CWord&);
    bool OnNothing(const CWord&);
    bool OnFontCharset(const CWord&);
    bool OnDefaultFont(const CWord&);
    bool OnFontSize(const CWord&);
    bool OnColorTable(const CWord&);
    bool OnColorComponent(const CWord&);
    bool OnTextColor(const CWord&);
    bool OnBackColor(const CWord&);
    bool OnOptional(const CWord&);
    bool OnHex(const CWord&);
    bool OnQuote(const CWord&);
    bool OnUnicode(const CWord&);
    bool OnUnicodeSkip(const CWord&);
    bool OnSpecialChar(const CWord&);
    // A character given by its code point, as its bytes in the system code page; written is
    // false when the code page has none for it. False when the output is full.
    bool WriteCodePoint(char32_t c, bool& written);
    bool OnPlaceholder(const CWord&);
    bool OnPicture(const CWord&);
    bool OnBlip(const CWord&);
    bool OnObjectKind(const CWord&);
    bool OnBin(const CWord&);
    bool OnResult(const CWord&);
    bool OnRowStart(const CWord&);
    bool OnRow(const CWord&);
    bool OnLastRow(const CWord&);
    bool OnCell(const CWord&);
    bool OnListText(const CWord&);
    bool OnStyleSheet(const CWord&);
    bool OnSkipGroup(const CWord&);
    bool OnField(const CWord&);
    bool OnFieldInstruction(const CWord&);
    bool OnFieldResult(const CWord&);
    bool OnRevisionTable(const CWord&);
    bool OnInfo(const CWord&);

    bool m_started = false;
    bool m_opened = false; // a group was opened
    CharFilter m_filter;
    ObjectHandler m_handler;
    bool m_offerData = false;
    Destination m_destination = D_TEXT;
    std::vector<CSaved> m_stack;
    int64_t m_unsavedGroups = 0; // groups opened beyond the stack's limit
    int m_placeholders = 0;
    bool m_skipNextChar = false;
    int m_unicodeSkip = 1;     // \ucN: characters of the fallback that follow a \uN
    int m_fallbackLeft = 0;    // fallback characters still to pass over
    char16_t m_highSurrogate = 0;
    bool m_optional = false;
    std::vector<CFontEntry> m_fonts;
    int m_definedFont = -1;
    std::vector<CColor> m_colors;
    std::string m_fieldInstruction;
    std::string m_linkText;
    std::string m_fontAtFieldStart;
    bool m_redirect = false;
    std::string m_lastLayout;
    std::string m_layout;
    char m_tabLeader = ' ';
    std::string m_lastFont;
    std::string m_font;
    bool m_fontChanged = false;
    bool m_paragraphStart = true;
    std::string m_pendingList;
    int m_defaultFont = -1;
    std::unique_ptr<std::string> m_picture;
    int m_pictureKind = PK_NONE;
    std::string m_decode;
    int m_halfByte = -1; // a first hex digit waiting for its second
    bool m_objectInserted = false;
    bool m_tablesAsMarks = false;
};

// Writes the output into a caller's buffer.
class CRTFImportToPtr : public CRTFImport
{
public:
    // Converts into [start, end) and answers the characters written; more is set when the RTF
    // goes on and the next call with a fresh buffer continues it.
    int32_t Import(char* start, char* end, bool& more);

protected:
    bool PutChar(char c) override;
    bool PutString(const std::string& text) override;
    int32_t GetOutputSize() const override { return static_cast<int32_t>(m_write - m_start); }
    // The readers keep a read position and a mark in their characters.
    void SetMark(int back) override;
    void StepBack(int count) override;
    size_t m_read = 0;
    size_t m_mark = 0;

private:
    char* m_start = nullptr;
    char* m_end = nullptr;
    char* m_write = nullptr;
};

// Reads RTF from a file, 10,240 bytes at a time, keeping 30 characters for going back.
class CRTFStreamImport : public CRTFImportToPtr
{
public:
    explicit CRTFStreamImport(CFile& file) : m_file(file) {}
    // Whether reading the file failed (the import then ends as at the end of the input).
    bool ReadFailed() const { return m_readFailed; }
    uint64_t InputPosition() const override;

protected:
    bool GetChar(char& c) override;

private:
    bool Refill();

    static constexpr size_t kBlock = 10240;
    static constexpr size_t kKeep = 30;
    CFile& m_file;
    char m_buffer[kBlock + kKeep + 30] = {};
    size_t m_size = 0;
    uint64_t m_consumedBefore = 0;
    bool m_endSeen = false;
    bool m_readFailed = false;
};

// Reads RTF from memory; a zero byte or the end of the text ends it.
class CRTFPtrImport : public CRTFImportToPtr
{
public:
    explicit CRTFPtrImport(std::string_view text) : m_text(text) {}
    uint64_t InputPosition() const override { return m_read; }

protected:
    bool GetChar(char& c) override;

private:
    std::string_view m_text;
};

// The whole output of a reader, imported in buffers of bufferSize, appended; at most limit
// characters (the last piece cut back to what fits), truncated set when the RTF went on.
std::string ReadAllRtf(CRTFImportToPtr& reader, size_t limit, bool& truncated, size_t bufferSize = 65536);
