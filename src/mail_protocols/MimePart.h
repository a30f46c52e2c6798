// One MIME entity: its header fields, content type and transfer encoding, and either a body
// text or owned sub-parts; parsed from received text and written as wire text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

enum MIME_MAIN_TYPE {
    MIME_MAIN_NONE = 0,
    MIME_MAIN_TEXT = 2,
    MIME_MAIN_IMAGE = 3,
    MIME_MAIN_AUDIO = 4,
    MIME_MAIN_VIDEO = 5,
    MIME_MAIN_APPLICATION = 6,
    MIME_MAIN_MULTIPART = 7,
    MIME_MAIN_MESSAGE = 8,
};

enum MIME_SUBTYPE {
    MIME_SUB_NONE = 0,
    MIME_SUB_OTHER = 1,
    MIME_SUB_PLAIN = 9,
    MIME_SUB_ENRICHED,
    MIME_SUB_HTML,
    MIME_SUB_JPEG,
    MIME_SUB_GIF,
    MIME_SUB_BMP,
    MIME_SUB_PNG,
    MIME_SUB_BASIC,
    MIME_SUB_MPEG,
    MIME_SUB_OCTET_STREAM,
    MIME_SUB_POSTSCRIPT,
    MIME_SUB_MS_TNEF,
    MIME_SUB_MAC_BINHEX40,
    MIME_SUB_PKCS7_MIME,
    MIME_SUB_PKCS7_SIGNATURE,
    MIME_SUB_MIXED,
    MIME_SUB_ALTERNATIVE,
    MIME_SUB_PARALLEL,
    MIME_SUB_DIGEST,
    MIME_SUB_RFC822,
    MIME_SUB_PARTIAL,
    MIME_SUB_EXTERNAL_BODY,
};

enum MIME_ENCODING {
    MIME_ENC_7BIT = 0,
    MIME_ENC_8BIT = 1,
    MIME_ENC_BINARY = 2,
    MIME_ENC_QUOTED_PRINTABLE = 3,
    MIME_ENC_BASE64 = 4,
    MIME_ENC_UUENCODE = 5,
};

// The line writer of a server connection: each call sends the text and CR LF.
class IMailLineWriter {
public:
    virtual ~IMailLineWriter() = default;
    virtual bool WriteString(std::string_view text) = 0;
};

// The reading side of a server connection, through which a message is read in.
class IMailLineReader {
public:
    virtual ~IMailLineReader() = default;
    // One line without its end; false at the end of the stream or on a failure.
    virtual bool ReadLine(std::string& line) = 0;
    // Up to size bytes, as soon as some are there; 0 at the end of the stream or on a failure.
    virtual size_t ReadAvailable(char* buffer, size_t size) = 0;
    // Whether the transfer group of the connection was told to stop (the mail or the news abort,
    // by the connection's kind). A read ended by an abort must not pass for a complete message.
    virtual bool AbortRequested() = 0;
};

// The mail engine's progress while a message is sent or received: the characters that went by,
// and the status text. Worker threads call it; the engine takes the texts to the window.
class IMailProgress {
public:
    virtual ~IMailProgress() = default;
    virtual void AddBytes(size_t count) = 0;
    virtual void SetStatusText(const std::string& /*text*/) {}
};

// Header fields in 17 buckets by HashHeaderName, walked bucket by bucket, newest entry first.
// Names compare without regard to case; one name holds one value and keeps its first spelling.
class CMimeHeaderMap {
public:
    static constexpr size_t kBuckets = 17;
    struct Entry {
        std::string name;
        std::string value;
    };
    void Set(std::string_view name, std::string_view value);
    const std::string* Find(std::string_view name) const;
    bool Remove(std::string_view name);
    // The entries in the order they are written.
    std::vector<const Entry*> InWireOrder() const;
    bool Empty() const;

private:
    std::vector<Entry> m_buckets[kBuckets];  // each bucket oldest first
};

uint32_t HashHeaderName(std::string_view name);

// The main type of a Content-Type value, its subtype and (for multipart) its boundary.
int ParseContentType(std::string_view value, int* subtype, std::string* boundary);
int ParseTransferEncoding(std::string_view value);
// A name a sender chose that can be used as it is as a file name in a folder of the user's: at
// most 255 bytes (also as the file system spells it), no separator, "..", leading dot, control
// byte, and not blanks only. The rule for filename=, name= and every other received name.
bool IsSafeBaseName(std::string_view name);
// A parameter of a header value given in the forms of RFC 2231 (name*=charset'language'text, or
// in numbered pieces name*0*=, name*1=, ...), converted from its charset into the system code
// page; false when the header gives the parameter in none of these forms.
bool ReadExtendedParameter(std::string_view header, std::string_view name, std::string& value);

class CInternetMessagePart {
public:
    // Past this many levels of nesting a multipart part keeps its text as its body.
    static constexpr int kMaxNesting = 32;
    // A body longer than this is written in pieces, each counted in the progress.
    static constexpr size_t kWritePiece = 100000;

    CInternetMessagePart() = default;
    CInternetMessagePart(std::string_view text, CInternetMessagePart* parent, int depth = 0);
    virtual ~CInternetMessagePart() = default;
    CInternetMessagePart(const CInternetMessagePart&) = delete;
    CInternetMessagePart& operator=(const CInternetMessagePart&) = delete;

    void ParsePart(std::string_view text, int depth = 0);
    // The sub-parts between the delimiters of the boundary.
    std::vector<std::unique_ptr<CInternetMessagePart>> SplitToParts(std::string_view text, const std::string& boundary,
                                                                    int depth);

    void ClearMessage();
    void SetBody(std::string body);
    void AddPart(std::unique_ptr<CInternetMessagePart> part);
    // Trims the value; control bytes but tab become blanks.
    void SetHeader(std::string_view name, std::string_view value);
    std::string GetHeader(std::string_view name) const;
    void RemoveNumberedHeaders(std::string_view name);
    void ReplaceHeader(std::string_view name, std::string_view value);
    // Every header of the name, numbered ones included.
    void RemoveHeader(std::string_view name);

    void GetAsText(std::string& text);
    // The same text appended to text.
    void AppendAsText(std::string& text);
    virtual bool WriteTo(IMailLineWriter* connection, IMailProgress* progress = nullptr);
    size_t EstimateSize() const;

    int GetCharsetCodePage() const;
    int GetCodePage() const;

    // A three-letter file extension for the part's type codes.
    std::string GetTypeExtension() const;
    // The file name for the part: the Content-Disposition's filename= or the Content-Type's name=,
    // decoded. A name that is no safe base name (more than 255 bytes, a separator, "..", a leading
    // dot, a control byte) is replaced by a generated one, "ATT" and a number of the run.
    std::string GetAttachmentName(bool* isInline = nullptr, bool* generated = nullptr) const;
    // Makes the part a base64 attachment of type application/subtype.
    void MakeAttachment(std::string_view subtype, std::string_view fileName, std::string_view description,
                        std::string_view bytes, int sendingCodePage = 0);

    int MainType() const { return m_mainType; }
    int Subtype() const { return m_subtype; }
    int Encoding() const { return m_encoding; }
    bool HasBody() const { return m_hasBody; }
    const std::string& Body() const { return m_body; }
    const std::vector<std::unique_ptr<CInternetMessagePart>>& Parts() const { return m_parts; }
    CInternetMessagePart* Parent() const { return m_parent; }
    const CMimeHeaderMap& Headers() const { return m_headers; }
    // What was wrong with the text this part was parsed from (a part that never closed, nesting
    // too deep), found here or in a sub-part; empty when nothing was. What was valid is kept.
    const std::string& ParseProblem() const { return m_parseProblem; }

protected:
    std::string RefreshType();
    void NoteProblem(const std::string& problem);

    CMimeHeaderMap m_headers;
    int m_mainType = MIME_MAIN_NONE;
    int m_subtype = MIME_SUB_NONE;
    int m_encoding = MIME_ENC_BINARY;
    bool m_hasBody = false;
    std::string m_body;
    std::vector<std::unique_ptr<CInternetMessagePart>> m_parts;
    CInternetMessagePart* m_parent = nullptr;
    std::string m_parseProblem;
};
