#include "mail_protocols/InternetMessage.h"

#include "crypto/Smime.h"
#include "foundation/AppUtil.h"
#include "foundation/UtilText.h"
#include "mail_protocols/MailDates.h"
#include "mail_protocols/MimeCodecs.h"
#include "platform/TempFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

constexpr std::string_view kEndMarker = "\r\n.\r\n";

bool EndsWithMarker(std::string_view text) { return text.ends_with(kEndMarker) || text == ".\r\n"; }

// Removes the "." that the server put in front of every line beginning with one.
void RemoveDotStuffing(std::string& text) {
    size_t in = text.starts_with('.') ? 1 : 0, out = 0;
    while (true) {
        const size_t stuffed = text.find("\r\n.", in);
        const size_t end = stuffed == std::string::npos ? text.size() : stuffed + 2;
        if (out != in) std::memmove(text.data() + out, text.data() + in, end - in);
        out += end - in;
        if (stuffed == std::string::npos) break;
        in = end + 1;
    }
    text.resize(out);
}

// Bare LF line ends become CR LF (a decrypted entity may come with either).
std::string WithCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 32);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
}

// The last-message file (0600) in the private folder, kept open and rewritten in place for
// every message: it is read after a crash of the program, never as the store of a message. A
// link in its place is removed, never followed; a file no longer at the path is opened anew.
// The kept file is at the path while the path's device and inode are its own (an inode held
// open is not reused), and then the path's length is its length.
bool WriteLastMessageFile(const std::string& text) {
    static std::mutex lock;
    static int fd = -1;
    static std::string openPath;
    static dev_t openDevice = 0;
    static ino_t openInode = 0;
    const std::string path = GetLastMessageFilePath();
    if (path.empty()) return false;
    const std::lock_guard<std::mutex> hold(lock);
    struct stat st {};
    const bool present = lstat(path.c_str(), &st) == 0;
    if (fd >= 0 && (path != openPath || !present || st.st_ino != openInode || st.st_dev != openDevice)) {
        ::close(fd);
        fd = -1;
    }
    off_t length = st.st_size;
    if (fd < 0) {
        if (present && !S_ISREG(st.st_mode) && unlink(path.c_str()) != 0) return false;
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        struct stat opened {};
        if (fchmod(fd, 0600) != 0 || fstat(fd, &opened) != 0) {
            ::close(fd);
            fd = -1;
            return false;
        }
        openPath = path;
        openDevice = opened.st_dev;
        openInode = opened.st_ino;
        length = opened.st_size;
    }
    for (size_t at = 0; at < text.size();) {
        const ssize_t n = pwrite(fd, text.data() + at, text.size() - at, off_t(at));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += size_t(n);
    }
    // Only a shorter text leaves old bytes behind it.
    return off_t(text.size()) >= length || ftruncate(fd, off_t(text.size())) == 0;
}

}  // namespace

std::string GetLastMessageFilePath() {
    const std::string folder = GetPrivateTempFolder();
    return folder.empty() ? std::string() : folder + "kvlm.txt";
}

CInternetMessage::CInternetMessage(std::string_view text) { ParsePart(text); }

bool CInternetMessage::ParseOverviewLine(std::string_view line) { return ::ParseOverviewLine(line, m_headers); }

bool CInternetMessage::WriteTo(IMailLineWriter* connection, IMailProgress* progress) {
    return CInternetMessagePart::WriteTo(connection, progress) && connection->WriteString(".");
}

bool CInternetMessage::Fail(const std::string& error) {
    m_errorText = error;
    return false;
}

bool CInternetMessage::ReadResponse(IMailLineReader& reader, IMailLineWriter* writer, bool headersOnly,
                                    long messageNumber, IMailProgress* progress, std::string& text) {
    std::vector<char> block(kReadBlock + 1);
    size_t count = reader.ReadAvailable(block.data(), kReadBlock);
    if (count == 0) {
        ASSERT_FAILED();
        return Fail("The server sent no message text.");
    }
    // Past the limit only the last bytes are kept, to see the end marker; the rest is read and dropped.
    bool tooLarge = false;
    auto append = [&](std::string_view bytes) {
        if (!tooLarge && text.size() + bytes.size() > kMaxMessageSize) {
            tooLarge = true;
            text = text.substr(text.size() - std::min(text.size(), kEndMarker.size()));
        }
        text.append(bytes);
        if (tooLarge && text.size() > kEndMarker.size()) text.erase(0, text.size() - kEndMarker.size());
    };
    append(std::string_view(block.data(), count));
    if (progress && !headersOnly) progress->AddBytes(count);
    uint64_t arrived = count;
    while (!EndsWithMarker(text)) {
        count = reader.ReadAvailable(block.data(), kReadBlock);
        if (reader.AbortRequested()) return Fail("The transfer was cancelled.");
        if (count == 0) break;
        arrived += count;
        if (progress && !headersOnly) progress->AddBytes(count);
        append(std::string_view(block.data(), count));
    }
    // Only the end line makes a message whole: a response cut short is no message.
    if (!EndsWithMarker(text)) {
        return Fail("The server stopped sending after " + std::to_string(arrived) +
                    " bytes of the message, before its end line; the message was not received.");
    }
    if (messageNumber >= 0) {
        // Lines still on their way belong to the message; the LIST reply ends them.
        if (!writer || !writer->WriteString("LIST " + std::to_string(messageNumber))) {
            ASSERT_FAILED();
            return Fail("The connection failed after the message was read.");
        }
        std::string line;
        while (true) {
            if (!reader.ReadLine(line)) {
                ASSERT_FAILED();
                return Fail("The connection failed after the message was read.");
            }
            if (StartsWithNoCase(line, "+OK") || StartsWithNoCase(line, "-ERR")) break;
            append(line);
            append("\r\n");
        }
    }
    if (tooLarge) {
        return Fail("The message is larger than " + std::to_string(kMaxMessageSize >> 20) +
                    " MB and was not read; it stays on the server.");
    }
    if (text.ends_with(kEndMarker)) {
        text.resize(text.size() - 3);
    } else if (text == ".\r\n") {
        text.clear();
    }
    return true;
}

void CInternetMessage::Clear() {
    m_strHeaderText.clear();
    m_errorText.clear();
    m_headers = CMimeHeaderMap();
    m_mainType = MIME_MAIN_NONE;
    m_subtype = MIME_SUB_NONE;
    m_encoding = MIME_ENC_BINARY;
    m_parseProblem.clear();
    ClearMessage();
}

bool CInternetMessage::ReadFrom(IMailLineReader* reader, IMailLineWriter* writer, bool headersOnly,
                                long messageNumber, IMailProgress* progress) {
    Clear();
    if (!reader) return Fail("There is no connection to read the message from.");
    std::string text;
    if (!ReadResponse(*reader, writer, headersOnly, messageNumber, progress, text)) return false;
    return Take(std::move(text), headersOnly, progress);
}

bool CInternetMessage::TakeResponse(std::string text, bool headersOnly, IMailProgress* progress) {
    Clear();
    return Take(std::move(text), headersOnly, progress);
}

bool CInternetMessage::Take(std::string text, bool headersOnly, IMailProgress* progress) {
    RemoveDotStuffing(text);

    std::string pending;
    bool havePending = false;
    auto storePending = [&] {
        if (!havePending) return;
        havePending = false;
        const size_t colon = pending.find(':');
        if (colon != std::string::npos) SetHeader(pending.substr(0, colon), std::string_view(pending).substr(colon + 1));
    };
    size_t at = 0;
    while (true) {
        const size_t end = text.find("\r\n", at);
        if (end == std::string::npos) break;  // the body is what follows the last line end
        const std::string_view line = std::string_view(text).substr(at, end - at);
        at = end + 2;
        if (line.empty()) break;
        if (line == ".") return true;
        m_strHeaderText.append(line).append("\r\n");
        // As in a part: unfolding removes the line break and keeps the folding blank.
        if (IsSpaceOrTab(line[0])) {
            if (havePending) pending.append(line);
            continue;
        }
        storePending();
        pending.assign(line);
        havePending = true;
    }
    storePending();
    if (headersOnly) return true;

    const std::string from = GetHeader("From");
    if (progress && !from.empty()) progress->SetStatusText("Message from:" + from);

    std::string boundary;
    const bool hasContentType = m_headers.Find("Content-Type") != nullptr;
    if (hasContentType) {
        m_mainType = ParseContentType(GetHeader("Content-Type"), &m_subtype, &boundary);
        m_encoding = ParseTransferEncoding(GetHeader("Content-Transfer-Encoding"));
    } else {
        m_mainType = MIME_MAIN_TEXT;
        m_subtype = MIME_SUB_PLAIN;
    }
    if (!hasContentType || !m_headers.Find("Content-Transfer-Encoding")) m_encoding = MIME_ENC_8BIT;

    if (!WriteLastMessageFile(text)) ASSERT_FAILED();

    text.erase(0, at);
    if (m_mainType == MIME_MAIN_MULTIPART) {
        m_parts = SplitToParts(text, boundary, 0);
        const bool anyDelimiter = text.starts_with("--" + boundary) || text.find("\r\n--" + boundary) != std::string::npos;
        if (!anyDelimiter && text.find_first_not_of(" \t\r\n") != std::string::npos) {
            m_mainType = MIME_MAIN_TEXT;
            NoteProblem("The boundary \"" + boundary + "\" of a multipart part never appears; its text is kept as it is.");
            SetBody(std::move(text));
        }
    } else {
        SetBody(std::move(text));
        if (m_subtype == MIME_SUB_PKCS7_MIME) OpenEncryptedBody();
    }
    m_errorText = m_parseProblem;
    return true;
}

void CInternetMessage::OpenEncryptedBody() {
    std::string bytes;
    switch (m_encoding) {
        case MIME_ENC_BASE64: bytes = DecodeBase64(m_body); break;
        case MIME_ENC_QUOTED_PRINTABLE: bytes = DecodeQuotedPrintable(m_body); break;
        default: bytes = m_body; break;
    }
    const std::string decrypted =
        SmimeDecrypt(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    if (decrypted.empty()) return;
    const std::string entity = WithCrLf(decrypted);
    if (!entity.starts_with("\r\n") && entity.find("\r\n\r\n") == std::string::npos) {
        NoteProblem("The decrypted message has no header section; the message is kept as it came.");
        return;
    }
    // The decrypted headers, type and body replace the outer ones; outer names it lacks stay, but
    // for the Content- fields, which described the enveloped data.
    const CMimeHeaderMap outer = m_headers;
    ParsePart(entity);
    const auto outerEntries = outer.InWireOrder();
    for (auto it = outerEntries.rbegin(); it != outerEntries.rend(); ++it) {
        if (!StartsWithNoCase((*it)->name, "Content-") && !m_headers.Find((*it)->name))
            m_headers.Set((*it)->name, (*it)->value);
    }
}

void CInternetMessage::SetSMimeBody(std::string_view type, std::string_view name, std::string_view description,
                                    std::string_view bytes) {
    m_parts.clear();
    SetHeader("Content-Type", "application/" + std::string(type) + "; name=" + std::string(name));
    SetHeader("Content-Disposition", "attachment; filename=" + std::string(name));
    if (!description.empty()) SetHeader("Content-Description", description);
    SetHeader("Content-Transfer-Encoding", "base64");
    SetBody(EncodeBase64(bytes, 76));
    RefreshType();
}
