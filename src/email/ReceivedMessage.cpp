/*
 * Turns a parsed Internet message into the fields, attachments and inner e-mails of an e-mail
 * item, in two stages. CMessageReader walks the MIME tree and writes addresses, body, files and
 * embedded data into a CReceivedMessage, touching no item. FillEMailFromMessage then passes that
 * result through TakeEmbeddedData and FillFromReceived, which put it into the item. The stages
 * meet in the document, a list of text pieces and attachment markers; a marker is an index into
 * the attachment list, so the two lists have to change together. A message inside a message goes
 * through both stages with a reader and an item of its own.
 */
#include "email/ReceivedMessage.h"

#include <algorithm>
#include <exception>
#include <optional>

#include "app/App.h"
#include "app/AppSettings.h"
#include "app/ThreadSettings.h"
#include "document/DocAttachments.h"
#include "document/DocData.h"
#include "email/AddressBook.h"
#include "email/EMailData.h"
#include "crypto/Smime.h"
#include "datafiles/FileData.h"
#include "email/EmbeddedData.h"
#include "email/MailText.h"
#include "email/Recipients.h"
#include "email/Tnef.h"
#include "forms/FieldData.h"
#include "forms/HtmlField.h"
#include "foundation/AppUtil.h"
#include "foundation/CalDate.h"
#include "foundation/DateUtil.h"
#include "foundation/HtmlSanitiser.h"
#include "mail_protocols/InternetMessage.h"
#include "mail_protocols/MailCharsets.h"
#include "mail_protocols/MailDates.h"
#include "mail_protocols/MimeCodecs.h"
#include "mail_protocols/MimePart.h"
#include "platform/AsciiText.h"
#include "platform/CodePage.h"

// ---- the body document -------------------------------------------------------------------------

void CReceivedDocument::SetText(std::string text)
{
    // The caret is put before the text, so files inserted afterwards stand at the top of the body.
    // SetText("Hi"), InsertMarker(0), InsertMarker(1) and InsertText("\r") give the picture
    // "[0][1]\rHi". Pieces held before the call are dropped, markers included.
    m_pieces.clear();
    if (!text.empty()) m_pieces.push_back({-1, std::move(text)});
    m_caret = 0;
}

// Moves the caret past the new piece, so that pieces inserted one after another keep their order
// instead of coming out reversed.
void CReceivedDocument::Insert(Piece piece)
{
    m_pieces.insert(m_pieces.begin() + static_cast<std::ptrdiff_t>(m_caret), std::move(piece));
    ++m_caret;
}

void CReceivedDocument::InsertMarker(size_t attachment) { Insert({static_cast<int>(attachment), {}}); }

void CReceivedDocument::InsertText(std::string text)
{
    if (!text.empty()) Insert({-1, std::move(text)});
}

// Goes to the end of the list and leaves the caret where it is, so later insertions still land at
// the top. The leading "\r" separates the text from the paragraph before it.
void CReceivedDocument::AppendParagraph(std::string text) { m_pieces.push_back({-1, "\r" + std::move(text)}); }

void CReceivedDocument::AppendMarker(size_t attachment) { m_pieces.push_back({static_cast<int>(attachment), {}}); }

std::string CReceivedDocument::Picture() const
{
    // A marker shows as its attachment index in brackets, counted from 0. Body text that itself
    // holds "[0]" looks the same, so a picture cannot be turned back into pieces.
    std::string picture;
    for (const Piece& piece : m_pieces)
        picture += piece.attachment >= 0 ? "[" + std::to_string(piece.attachment) + "]" : piece.text;
    return picture;
}

namespace {

bool StartsNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && CompareNoCase(text.substr(0, prefix.size()), prefix) == 0;
}

// A part without a Content-Type is text/plain.
bool IsPlainText(const CInternetMessagePart& part)
{
    return part.MainType() == MIME_MAIN_NONE || (part.MainType() == MIME_MAIN_TEXT && part.Subtype() == MIME_SUB_PLAIN);
}

bool IsHtml(const CInternetMessagePart& part)
{
    return part.MainType() == MIME_MAIN_TEXT && part.Subtype() == MIME_SUB_HTML;
}

// HTML of a code page in the system code page: a character the system code page lacks becomes
// its numeric character reference, which the HTML field shows as that character.
std::string HtmlInSystemCodePage(const std::string& bytes, int codePage)
{
    // Page 0, or a page the system does not know, leaves the bytes as they came.
    if (codePage == 0 || !IsCodePageValid(codePage)) return bytes;
    const std::u16string wide = CodePageToUtf16(bytes, static_cast<UINT>(codePage));
    // The whole text is converted at once first; the slower walk, one character at a time, is
    // needed only when that conversion lost something.
    bool lossy = false;
    std::string html = Utf16ToCodePage(wide, CP_ACP, &lossy);
    if (!lossy) return html;
    html.clear();
    for (size_t i = 0; i < wide.size();) {
        // The two halves of a surrogate pair have to be converted together, as neither is a
        // character by itself. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600 and is
        // written as "&#128512;".
        const bool pair = wide[i] >= 0xD800 && wide[i] < 0xDC00 && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 &&
                          wide[i + 1] < 0xE000;
        const size_t length = pair ? 2 : 1;
        bool missing = false;
        const std::string one = Utf16ToCodePage(std::u16string_view(wide).substr(i, length), CP_ACP, &missing);
        if (missing) {
            const char32_t c = pair ? 0x10000 + ((char32_t(wide[i]) - 0xD800) << 10) + (char32_t(wide[i + 1]) - 0xDC00)
                                    : char32_t(wide[i]);
            html += "&#" + std::to_string(static_cast<unsigned long>(c)) + ";";
        } else {
            html += one;
        }
        i += length;
    }
    return html;
}

// As the attachment name is found: "filename=" in the Content-Disposition, "name=" in the
// Content-Type, or either in the extended forms.
bool HasFileName(const CInternetMessagePart& part)
{
    // A text part that carries a name counts as a file: ReadMultiPart passes over it when it looks
    // for the body and attaches it later.
    const std::string disposition = part.GetHeader("Content-Disposition");
    const std::string type = part.GetHeader("Content-Type");
    std::string name;
    return disposition.find("filename=") != std::string::npos || type.find("name=") != std::string::npos ||
           ReadExtendedParameter(disposition, "filename", name) || ReadExtendedParameter(type, "name", name);
}

std::string StripAngles(std::string id)
{
    // "<a@b>" becomes "a@b". For "<>" the first kept position is 1 and the last is 0, which makes
    // a length of 0 and so an empty id.
    const auto first = id.find_first_not_of(" \t<");
    const auto last = id.find_last_not_of(" \t>");
    return first == std::string::npos ? std::string() : id.substr(first, last - first + 1);
}

void CollectContentIds(const CInternetMessagePart& part, std::vector<std::string>& ids)
{
    // Gathers the ids of the whole tree, nested multiparts included, because a picture used by the
    // HTML can sit in a different branch from the HTML part. FillHtmlBody gives the list to the
    // sanitiser as the message's own ids.
    const std::string id = StripAngles(part.GetHeader("Content-ID"));
    if (!id.empty()) ids.push_back(id);
    for (const auto& sub : part.Parts()) CollectContentIds(*sub, ids);
}

int DepthOf(const CInternetMessagePart& part)
{
    // The root has depth 0. Parts built here from decoded text are given their parent and this
    // depth plus one, so the nesting limit also counts levels that were hidden in an envelope or
    // an attached message.
    int depth = 0;
    for (const CInternetMessagePart* up = part.Parent(); up; up = up->Parent()) ++depth;
    return depth;
}

std::vector<CReceivedAddress> ReadAddresses(const std::string& header, int codePage)
{
    std::vector<CReceivedAddress> list;
    std::string_view rest = header;
    // Each step takes at least one byte of the list, so the walk ends.
    while (!rest.empty()) {
        std::string name;
        std::optional<std::string_view> next;
        // An entry without an address is left out, but the walk goes on with the text after it.
        std::string address = ParseAddress(rest, &name, &next, true);
        if (!address.empty()) {
            // Decoding comes before trimming, since quotes and blanks may only appear once the
            // encoded words are decoded. A name with nothing left after trimming is replaced by
            // the address, so an entry in the list has a text to show.
            DecodeEncodedWords(name, codePage);
            const auto first = name.find_first_not_of(" \t\"");
            const auto last = name.find_last_not_of(" \t\"");
            name = first == std::string::npos ? std::string() : name.substr(first, last - first + 1);
            list.push_back({name.empty() ? address : name, address});
        }
        if (!next || next->size() >= rest.size()) break;
        rest = *next;
    }
    return list;
}

// The reading of one message: its unnamed-attachment counter and body choice.
class CMessageReader {
public:
    // Holds references to the settings and the result, so both must outlive the reader. A reader
    // serves one message; ReadMessage makes a new one for an inner message, which keeps the file
    // numbering and the body choice of the two apart.
    CMessageReader(const CReceivedSettings& settings, CReceivedMessage& out) : m_settings(settings), m_out(out)
    {
    }

    bool FillMessageBody(const CInternetMessagePart& message)
    {
        m_unnamed = 0;
        // Has to be set before any part is read, because text, HTML, files and embedded data are
        // all deciphered through it.
        m_decryption = SenderDecryption(message);
        // Embedded data is not opened by the reader; the password travels with the result until
        // TakeEmbeddedData loads the items and overwrites it.
        if (m_decryption.Method() == AutoEncryptionSettings::kPassword) m_out.dataPassword = m_decryption.Password();
        if (WasOpenedByModel(message)) m_out.receivedEncrypted = true;
        // An envelope the model did not open (a message read from a file) is opened here.
        if (IsEnvelope(message)) {
            // An envelope that cannot be opened falls through to ReadBody, which attaches it
            // whole, so the user still receives the encrypted file.
            std::string entity = OpenEnvelope(message);
            if (!entity.empty()) {
                CInternetMessagePart inner(entity, const_cast<CInternetMessagePart*>(&message), DepthOf(message) + 1);
                m_out.receivedEncrypted = true;
                return ReadBody(inner);
            }
        }
        return ReadBody(message);
    }

private:
    static CDecryptionContext SenderDecryption(const CInternetMessagePart& message)
    {
        // The settings are looked up by the first address in "From" that ParseAddress returns.
        // Without a usable address the reader works with a default context.
        const std::string from = message.GetHeader("From");
        if (from.empty()) return {};
        std::string name;
        std::optional<std::string_view> next;
        const std::string address = ParseAddress(from, &name, &next, true);
        if (address.empty()) return {};
        return CDecryptionContext(ReceivedMessageHost().encryption.Get().FindAutoEncryptionOfAddress(address));
    }

    static bool IsEnvelope(const CInternetMessagePart& part)
    {
        return part.MainType() == MIME_MAIN_APPLICATION && part.Subtype() == MIME_SUB_PKCS7_MIME && part.HasBody();
    }

    // The envelope's entity with CR LF line ends; empty when it is not for this user.
    static std::string OpenEnvelope(const CInternetMessagePart& part)
    {
        std::string bytes;
        // The transfer encoding has to be undone first, since the decryption works on the binary
        // envelope.
        switch (part.Encoding()) {
        case MIME_ENC_BASE64: bytes = DecodeBase64(part.Body()); break;
        case MIME_ENC_QUOTED_PRINTABLE: bytes = DecodeQuotedPrintable(part.Body()); break;
        default: bytes = part.Body(); break;
        }
        const std::string clear = SmimeDecrypt(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        std::string entity;
        entity.reserve(clear.size() + clear.size() / 32);
        for (size_t i = 0; i < clear.size(); ++i) {
            // Only a line feed without a carriage return before it gets one: "A\nB\r\nC" becomes
            // "A\r\nB\r\nC". The header scan that follows and the search for the blank line both
            // look for CR LF.
            if (clear[i] == '\n' && (i == 0 || clear[i - 1] != '\r')) entity += '\r';
            entity += clear[i];
        }
        // An entity needs a blank line between header and body, or starts with one when it has no
        // header. Text without it, and the empty result of a failed decryption, are reported as
        // not opened.
        if (!entity.starts_with("\r\n") && entity.find("\r\n\r\n") == std::string::npos) return {};
        return entity;
    }

    // A whole message whose received Content-Type was an S/MIME envelope that the model replaced
    // by the entity inside it.
    static bool WasOpenedByModel(const CInternetMessagePart& message)
    {
        // Compares the Content-Type as received, taken from the raw header text, with the type the
        // message has now. If the message still has the envelope's subtype, nothing was replaced.
        // An inner part that is not a whole message has no such raw text and answers false.
        const auto* whole = dynamic_cast<const CInternetMessage*>(&message);
        if (!whole || message.Subtype() == MIME_SUB_PKCS7_MIME) return false;
        const std::string& header = whole->GetHeaderText();
        for (size_t at = 0; at < header.size();) {
            size_t end = header.find("\r\n", at);
            if (end == std::string::npos) end = header.size();
            std::string_view line(header.data() + at, end - at);
            // On the last line this can point two past the end of the text; both loops compare it
            // with the size before they read.
            at = end + 2;
            if (!StartsNoCase(line, "Content-Type:")) continue;
            std::string value(line.substr(13));
            // Folded continuation lines belong to the value.
            while (at < header.size() && (header[at] == ' ' || header[at] == '\t')) {
                end = header.find("\r\n", at);
                if (end == std::string::npos) end = header.size();
                value.append(header, at, end - at);
                at = end + 2;
            }
            // A value made of blanks alone is erased entirely, because the search then returns
            // npos.
            value.erase(0, value.find_first_not_of(" \t"));
            int subtype = MIME_SUB_NONE;
            std::string boundary;
            // The first Content-Type line decides; later ones are not looked at.
            return ParseContentType(value, &subtype, &boundary) == MIME_MAIN_APPLICATION && subtype == MIME_SUB_PKCS7_MIME;
        }
        return false;
    }

    bool ReadBody(const CInternetMessagePart& message)
    {
        // The ids must be there before FillHtmlBody runs, as it passes them on. For an opened
        // envelope they come from the entity inside, since ReadBody is given that part.
        CollectContentIds(message, m_contentIds);
        if (IsPlainText(message)) return FillPlainTextBody(message);
        if (IsHtml(message) && !m_settings.processHtmlAsAttachment) {
            // HTML without a body, or of which the sanitiser leaves nothing, is kept as a file
            // where it can be, and the message still counts as read.
            if (!FillHtmlBody(message)) AttachWhole(message);
            return true;
        }
        if (message.MainType() == MIME_MAIN_MULTIPART) return GetMultiPartBody(message, true);
        AttachWhole(message);
        return true;
    }

    void Decrypted() { m_out.receivedEncrypted = true; }
    void AttachWhole(const CInternetMessagePart& part)
    {
        // No marker is set for a part without a body or for an attached message, which goes into
        // the children instead.
        if (const auto index = GetMailAttachment(part)) m_out.document.InsertMarker(*index);
    }

    std::string ToSystem(std::string text, int codePage)
    {
        if (codePage != 0) ConvertCodePageInPlace(text, 0, codePage);
        return text;
    }

    size_t AddAttachment(CReceivedAttachment attachment)
    {
        // Returns the position in the list. Callers keep this number and no reference, because the
        // next attachment can move the vector's elements.
        m_out.attachments.push_back(std::move(attachment));
        return m_out.attachments.size() - 1;
    }

    bool FillPlainTextBody(const CInternetMessagePart& part)
    {
        if (!part.HasBody()) return false;
        const int codePage = part.GetCodePage();
        // A body in base64 or quoted-printable is taken as text alone. Uuencoded blocks are looked
        // for only in a body sent in another encoding, where they stand among the lines of the
        // text.
        if (part.Encoding() == MIME_ENC_BASE64 || part.Encoding() == MIME_ENC_QUOTED_PRINTABLE) {
            const std::string decoded = part.Encoding() == MIME_ENC_BASE64 ? DecodeBase64(part.Body())
                                                                          : DecodeQuotedPrintable(part.Body());
            std::string text = DocumentTextOfBytes(decoded, codePage);
            if (m_decryption.DecryptDocumentText(text)) Decrypted();
            m_out.document.SetText(std::move(text));
            return true;
        }
        std::string text = DocumentTextOfBytes(part.Body(), codePage);
        std::vector<size_t> blocks;
        std::string bytes, name;
        // The loop hands in the same text each time, so it ends only because a call takes the
        // block it returns out of that text. What remains afterwards is the body.
        while (DecodeUuencodedBlock(text, bytes, &name)) {
            CReceivedAttachment file;
            file.fileName = MendReceivedFileName(ToSystem(name, codePage), m_unnamed);
            file.bytes = std::move(bytes);
            blocks.push_back(AddAttachment(std::move(file)));
            bytes.clear();
            name.clear();
        }
        // The deciphering comes after the blocks are gone, so that it sees the message text alone.
        if (m_decryption.DecryptDocumentText(text)) Decrypted();
        m_out.document.SetText(std::move(text));
        // The markers follow SetText because it drops the pieces held so far. Two blocks give
        // "[0][1]\r" and then the text; the "\r" sets the files apart from the first line.
        for (size_t index : blocks) m_out.document.InsertMarker(index);
        if (!blocks.empty()) m_out.document.InsertText("\r");
        return true;
    }

    // A false answer leaves the result's HTML fields untouched, so the caller can still use the
    // text part or attach the HTML.
    bool FillHtmlBody(const CInternetMessagePart& part)
    {
        if (!part.HasBody()) return false;
        const int codePage = part.GetCodePage();
        std::string html;
        if (part.Encoding() == MIME_ENC_BASE64)
            html = HtmlInSystemCodePage(DecodeBase64(part.Body()), codePage);
        else if (part.Encoding() == MIME_ENC_QUOTED_PRINTABLE)
            html = HtmlInSystemCodePage(DecodeQuotedPrintable(part.Body()), codePage);
        else
            html = HtmlInSystemCodePage(part.Body(), codePage);
        if (m_decryption.DecryptHtml(html)) Decrypted();
        // Each line end becomes one blank, so words on two lines do not run together: "a\r\nb"
        // becomes "a b".
        for (size_t at = 0; (at = html.find("\r\n", at)) != std::string::npos;) html.replace(at, 2, " ");
        CHtmlSanitiseOptions options;
        options.showExternalImages = true;  // the field's own switch holds them back when shown
        options.ownContentIds = m_contentIds;
        // Sanitising comes after the deciphering, so markup that arrived encrypted is filtered
        // like any other.
        std::string clean = SanitiseHtml(html, options);
        if (clean.empty() && !html.empty()) return false;
        m_out.htmlBody = true;
        m_out.html = std::move(clean);
        return true;
    }

    bool GetMultiPartBody(const CInternetMessagePart& part, bool topLevel)
    {
        // What was read before an exception stays in the result. For a nested multipart the caller
        // ignores the answer and goes on with the next part; at the top level false makes the
        // whole body count as unread.
        try {
            return ReadMultiPart(part, topLevel);
        } catch (const std::exception&) {
            TraceOut("catch in CEMailData::GetMultiPartBody\n");
            return false;
        }
    }

    void AddName(const CReceivedAttachment& attachment)
    {
        // Does nothing unless the setting asks for the list of names. The separator is written
        // before the second and later names, which gives "a.pdf, b.png".
        if (!m_settings.includeAttachmentAsText || attachment.fileName.empty()) return;
        if (m_namesHaveOne) m_names += ", ";
        m_names += attachment.fileName;
        m_namesHaveOne = true;
    }

    bool ReadMultiPart(const CInternetMessagePart& part, bool topLevel)
    {
        const auto& parts = part.Parts();
        // The choice and the main attachment are members because nested multiparts share them:
        // once a branch has supplied the body, the others add files only. They are cleared at the
        // top level alone.
        if (topLevel) {
            m_chosenText = m_chosenHtml = nullptr;
            m_mainAttachment.reset();
        }
        const CInternetMessagePart* mainPart = nullptr;
        const bool alternative = part.Subtype() == MIME_SUB_ALTERNATIVE;
        // A nested multipart looks for a body only while none is chosen. With
        // mixed(alternative(text, HTML), PDF) the top level finds no text among its own parts, and
        // the alternative inside supplies the body.
        if (topLevel || (!m_chosenText && !m_chosenHtml)) {
            for (const auto& sub : parts) {
                const bool text = IsPlainText(*sub), html = IsHtml(*sub);
                if ((!text && !html) || HasFileName(*sub)) continue;
                const CInternetMessagePart*& chosen = text ? m_chosenText : m_chosenHtml;
                // The first candidate of each kind is taken, unless a later one is marked
                // "inline"; of several inline parts the last one stays.
                if (!chosen || StartsNoCase(sub->GetHeader("Content-Disposition"), "inline")) chosen = sub.get();
            }
            if (m_chosenHtml) {
                // The text part stays the body beside the attached HTML.
                if (m_settings.processHtmlAsAttachment) {
                    mainPart = m_chosenHtml;
                    m_chosenHtml = nullptr;
                } else if (FillHtmlBody(*m_chosenHtml)) {
                    // In an alternative the other parts are versions of the same content, so
                    // nothing more is read from it.
                    if (alternative) return true;
                    // Outside an alternative the text is content of its own. With the choice
                    // cleared, the loop below no longer skips this part and attaches it.
                    m_chosenText = nullptr;
                } else {
                    m_chosenHtml = nullptr;
                }
            }
            if (m_chosenText) {
                FillPlainTextBody(*m_chosenText);
                // The early return must not happen while the HTML is waiting to become an
                // attachment, which is done further down.
                if (alternative && !mainPart) return true;
                m_chosenHtml = nullptr;
            }
        }
        if (topLevel && m_settings.includeAttachmentAsText) {
            // Set once, before the first name is added; nested multiparts append to the same list
            // during the loop below.
            m_names = "\rAttachments: ";
            m_namesHaveOne = false;
        }
        if (mainPart) {
            // The HTML goes in ahead of the other files, so its index is known when the pictures
            // that belong to it are met.
            if (const auto index = GetMailAttachment(*mainPart)) {
                m_mainAttachment = *index;
                m_out.document.InsertMarker(*index);
                AddName(m_out.attachments[*index]);
            }
        }
        bool readData = false;
        for (const auto& owned : parts) {
            const CInternetMessagePart& sub = *owned;
            // These parts have been dealt with above; without the test the body would appear a
            // second time as a file.
            if (&sub == m_chosenText || &sub == m_chosenHtml || &sub == mainPart) continue;
            if (sub.MainType() == MIME_MAIN_MULTIPART) {
                GetMultiPartBody(sub, false);
                continue;
            }
            // At most one data part of a multipart is taken as embedded data. Further ones, and
            // one that is refused, go on to the code below and end up as ordinary attachments.
            if (!readData && (!sub.GetHeader("X-Korvane-Data").empty() || !sub.GetHeader("X-Korvane-Data-PGP").empty())) {
                if (GetMsgBodyKorvaneData(sub)) {
                    readData = true;
                    continue;
                }
            }
            if (sub.MainType() == MIME_MAIN_APPLICATION && sub.Subtype() == MIME_SUB_MS_TNEF && GetTnefAttachments(sub))
                continue;
            const auto index = GetMailAttachment(sub);
            if (!index) continue;
            CReceivedAttachment& attachment = m_out.attachments[*index];
            // A part with a content id belongs to the attached HTML, so it is linked to that file
            // and gets neither a marker nor a place in the list of names. This also works when the
            // HTML was found in a nested alternative, because the index is a member.
            if (m_mainAttachment && !attachment.contentId.empty()) {
                m_out.attachments[*m_mainAttachment].related.push_back(*index);
            } else {
                m_out.document.InsertMarker(*index);
                AddName(m_out.attachments[*index]);
            }
        }
        // The caret stands after the markers, so this puts the text that follows into a new
        // paragraph: "[0]\rHi".
        m_out.document.InsertText("\r");
        if (!topLevel) return true;
        if (m_settings.includeAttachmentAsText && m_namesHaveOne) {
            // The list begins with "\r", and AppendParagraph adds one as well, so the first
            // character is cut off.
            m_out.document.AppendParagraph(m_names.substr(1));
            m_names.clear();
            m_namesHaveOne = false;
        }
        return true;
    }

    // A TNEF stream that cannot be read is kept as the attachment it came as.
    bool GetTnefAttachments(const CInternetMessagePart& part)
    {
        std::vector<CTnefFile> files;
        if (!GetTnefFiles(part, files, m_unnamed)) return false;
        for (CTnefFile& file : files) {
            CReceivedAttachment attachment;
            attachment.fileName = std::move(file.name);
            attachment.bytes = std::move(file.bytes);
            m_out.document.InsertMarker(AddAttachment(std::move(attachment)));
        }
        return true;
    }

    bool GetMsgBodyKorvaneData(const CInternetMessagePart& part)
    {
        if (part.Encoding() != MIME_ENC_BASE64) return false;
        // Four base64 characters hold three bytes, so 4,000 characters are counted as 3,000 bytes.
        // This turns an oversized part away before memory is spent on decoding it; the exact
        // length is checked afterwards.
        if (part.Body().size() / 4 * 3 > CReceivedMessage::kMaxEmbeddedData + 3) return false;
        std::string bytes = DecodeBase64(part.Body());
        if (bytes.empty() || bytes.size() > CReceivedMessage::kMaxEmbeddedData) return false;
        // PGP-encrypted bytes need the sender's PGP settings.
        if (!part.GetHeader("X-Korvane-Data-PGP").empty()) {
            if (m_decryption.Method() != AutoEncryptionSettings::kPgp || !m_decryption.DecryptBytes(bytes)) return false;
            // Deciphering changes the length, so the limit is applied again. The result is marked
            // as encrypted only after this, and a refused part adds nothing to it.
            if (bytes.empty() || bytes.size() > CReceivedMessage::kMaxEmbeddedData) return false;
            Decrypted();
        }
        bool isInline = false, generated = false;
        std::string name = part.GetAttachmentName(&isInline, &generated);
        if (generated) name = MendReceivedFileName("", m_unnamed, "KVB");
        DropEncryptedExtension(name);
        m_out.embeddedData.push_back({std::move(name), std::move(bytes)});
        return true;
    }

    static void DropEncryptedExtension(std::string& name)
    {
        // "report.pdf.pgp" becomes "report.pdf". A name that is just ".pgp" stays, and so does one
        // whose shortened form IsSafeBaseName does not accept.
        if (name.size() > 4 && (EndsNoCase(name, ".pgp") || EndsNoCase(name, ".asc")) &&
            IsSafeBaseName(std::string_view(name).substr(0, name.size() - 4)))
            name.resize(name.size() - 4);
    }

    static bool EndsNoCase(std::string_view text, std::string_view suffix)
    {
        return text.size() >= suffix.size() && CompareNoCase(text.substr(text.size() - suffix.size()), suffix) == 0;
    }

    // A file deciphered in place by the sender's settings loses its ".pgp" or ".asc".
    void DecryptFile(CReceivedAttachment& file)
    {
        if (!m_decryption.DecryptFileAttachment(file.bytes)) return;
        Decrypted();
        DropEncryptedExtension(file.fileName);
    }

    // The part's own name, or one numbered in this message.
    std::string AttachmentName(const CInternetMessagePart& part, bool& isInline, bool& generated)
    {
        const std::string name = part.GetAttachmentName(&isInline, &generated);
        return generated ? MendReceivedFileName("", m_unnamed, part.GetTypeExtension()) : name;
    }

    // Returns the index of the new attachment, or nothing for a multipart, a part without a body
    // and an attached message. If decoding throws, the part is kept undecoded, so its content is
    // not lost.
    std::optional<size_t> GetMailAttachment(const CInternetMessagePart& part)
    {
        if (part.MainType() == MIME_MAIN_MULTIPART || !part.HasBody()) return std::nullopt;
        try {
            return ReadAttachment(part);
        } catch (const std::exception&) {
            TraceOut("catch in CEMailData::GetMailAttachment; Type=%i, SubType=%i\n", part.MainType(), part.Subtype());
            return KeepRaw(part);
        }
    }

    size_t KeepRaw(const CInternetMessagePart& part)
    {
        CReceivedAttachment raw;
        raw.fileName = AttachmentName(part, raw.isInline, raw.generatedName);
        // AttachmentName has just set this flag from the part. It is cleared because the bytes now
        // begin with header lines and cannot be shown as a picture.
        raw.isInline = false;
        raw.rawPart = true;
        // Header lines in their received order, a blank line and the undecoded body: the part can
        // be read again from this file.
        for (const CMimeHeaderMap::Entry* entry : part.Headers().InWireOrder())
            raw.bytes += entry->name + ": " + entry->value + "\r\n";
        raw.bytes += "\r\n" + part.Body();
        return AddAttachment(std::move(raw));
    }

    std::optional<size_t> ReadAttachment(const CInternetMessagePart& part)
    {
        if (part.MainType() == MIME_MAIN_APPLICATION && part.Subtype() == MIME_SUB_MAC_BINHEX40) {
            CReceivedAttachment file;
            std::string name;
            file.bytes = DecodeBinHex(part.Body(), &name);
            // An empty file that has a name is a valid result; only when both are missing is the
            // part kept undecoded.
            if (file.bytes.empty() && name.empty()) return KeepRaw(part);  // cut short: nothing lost
            file.fileName = MendReceivedFileName(ToSystem(name, part.GetCodePage()), m_unnamed);
            DecryptFile(file);
            return AddAttachment(std::move(file));
        }
        if (part.MainType() == MIME_MAIN_MESSAGE && part.Subtype() == MIME_SUB_RFC822) {
            // The nested message's parts count their levels through this part.
            const int depth = DepthOf(part) + 1;
            // Ends the recursion: a message nested too deeply is kept as a raw file and not read.
            if (depth >= CInternetMessagePart::kMaxNesting) return KeepRaw(part);
            CInternetMessagePart nested(part.Body(), const_cast<CInternetMessagePart*>(&part), depth);
            CReceivedMessage child;
            if (ReadMessage(nested, child, m_settings)) {
                TraceOut("Message in message");
                m_out.children.push_back(std::move(child));
            }
            return std::nullopt;
        }
        CReceivedAttachment file;
        file.fileName = AttachmentName(part, file.isInline, file.generatedName);
        switch (part.Encoding()) {
        case MIME_ENC_BASE64: file.bytes = DecodeBase64(part.Body()); break;
        case MIME_ENC_QUOTED_PRINTABLE: file.bytes = DecodeQuotedPrintable(part.Body()); break;
        case MIME_ENC_UUENCODE: {
            std::string text = part.Body();
            // Works on a copy, because the call changes its text. A part that holds no block,
            // despite its declared encoding, is kept as it came.
            if (!DecodeUuencodedBlock(text, file.bytes)) file.bytes = part.Body();
            break;
        }
        default: file.bytes = part.Body(); break;
        }
        DecryptFile(file);
        // Stored as received, angle brackets included, unlike the ids that CollectContentIds
        // strips.
        file.contentId = part.GetHeader("Content-ID");
        return AddAttachment(std::move(file));
    }

public:
    static bool ReadMessage(const CInternetMessagePart& message, CReceivedMessage& out,
                            const CReceivedSettings& settings)
    {
        // The message's own code page is handed on for header text that names none itself. The
        // header fields are filled before the body is read, so they are there even when the body
        // fails.
        const int codePage = message.GetCodePage();
        out.to = ReadAddresses(message.GetHeader("To"), codePage);
        out.cc = ReadAddresses(message.GetHeader("Cc"), codePage);
        out.bcc = ReadAddresses(message.GetHeader("Bcc"), codePage);
        out.from = ReadAddresses(message.GetHeader("From"), codePage);
        const std::string replyTo = message.GetHeader("Reply-To");
        out.hasReplyTo = !replyTo.empty();
        out.replyTo = ReadAddresses(replyTo, codePage);
        // A missing or unreadable date is replaced by the time of reading.
        if (!ParseRfc822Date(message.GetHeader("Date"), out.time)) out.time = std::time(nullptr);
        std::u16string subject = DecodeEncodedWordsWide(message.GetHeader("Subject"), codePage);
        // Removes line breaks, tabs and other control characters, which an encoded subject can
        // contain: "Hi\r\n there" becomes "Hi there".
        std::erase_if(subject, [](char16_t c) { return c >= 1 && c <= 31; });
        out.subject = DocumentTextOfCharacters(subject, codePage);
        out.receiptTo = message.GetHeader("Disposition-Notification-To");
        CMessageReader reader(settings, out);
        return reader.FillMessageBody(message);
    }

private:
    const CReceivedSettings& m_settings;
    CReceivedMessage& m_out;
    // Counts the files of this message that came without a usable name; MendReceivedFileName
    // numbers them with it.
    int m_unnamed = 0;
    CDecryptionContext m_decryption;
    std::vector<std::string> m_contentIds;
    // Not owned: this and the next pointer lead into the tree being read, which for an opened
    // envelope lives only until ReadBody returns.
    const CInternetMessagePart* m_chosenText = nullptr;
    const CInternetMessagePart* m_chosenHtml = nullptr;
    std::optional<size_t> m_mainAttachment;
    std::string m_names;
    bool m_namesHaveOne = false;
};

}  // namespace

bool ReadReceivedMessage(const CInternetMessagePart& message, CReceivedMessage& out, const CReceivedSettings& settings)
{
    return CMessageReader::ReadMessage(message, out, settings);
}

// ---- the e-mail item ------------------------------------------------------------------------------

std::string IReceivedItemMaker::LinkedPath(CElementData& item)
{
    // The first kind that fits decides, and an item that is neither file nor folder link answers
    // with its external file name. TakeEmbeddedData passes this to the loader through
    // LinkedPathOfItem.
    if (CFileData* file = item.AsFile()) return file->GetPathString();
    // A folder link's tip for an icon of no kind of its own is its folder path.
    if (item.AsFolderLink()) return item.GetIconTip(-1);
    return item.GetExternalFileName();
}

CReceivedMessageHost& ReceivedMessageHost()
{
    // Made on the first call and shared by all callers; C++ guarantees that threads arriving
    // together construct it once. The reader takes the encryption settings from it, the filling
    // code the maker of attachment items.
    static CReceivedMessageHost host;
    return host;
}

CReceivedSettings GetReceivedSettings()
{
    // A copy, so one message is read and filled under the same settings from start to end.
    CReceivedSettings settings;
    const CAppSettings& app = ThreadAppSettings();
    settings.processHtmlAsAttachment = app.processHtmlAsAttachment != 0;
    settings.includeAttachmentAsText = app.includeAttachmentAsText != 0;
    return settings;
}

namespace {

bool IsTextField(CElementData* child)
{
    CFieldData* field = child ? child->AsField() : nullptr;
    return field && field->GetKind() == FK_TEXT;
}

bool CaptionIs(const CElementData* child, std::string_view caption)
{
    // The whole caption has to match, without regard to case: "message" finds "Message" but not
    // "Messages".
    return child->GetCaption().size() == caption.size() && CompareNoCase(child->GetCaption(), caption) == 0;
}

CElementData* FindMessageChild(CEMailData& email)
{
    // Searches from the end, so of several children with this caption the last one is found.
    for (int i = email.GetChildCount() - 1; i >= 0; --i)
        if (CElementData* child = email.GetChildAt(i); child && CaptionIs(child, "message")) return child;
    return nullptr;
}

// Inserts the new item (at the end for index -1); deleted when the topic does not take it.
bool InsertOwned(CCollectionData& topic, int index, CElementData* item)
{
    const int answer = index < 0 ? topic.AppendChildWithClones(item) : topic.InsertChildWithClones(index, item);
    // Ownership passes to this function. The item is deleted only when the answer is a refusal and
    // it has no parent either, since one that has a parent belongs to the tree. After a false
    // answer the pointer must not be used.
    if (answer < INSERT_NO_SELECTOR_ROOM && !item->GetParentElement()) {
        delete item;
        return false;
    }
    return true;
}

std::string RecipientText(const std::vector<CReceivedAddress>& list)
{
    std::string text;
    // Entries are joined by "; ", without one at the end; an empty list gives an empty text.
    for (const CReceivedAddress& entry : list) {
        if (!text.empty()) text += "; ";
        text += BuildRecipientReference(entry.name, "", entry.address, nullptr);
    }
    return text;
}

std::string TimeText(std::time_t time, const std::string& picture)
{
    if (!picture.empty()) {
        std::tm local{};
        localtime_r(&time, &local);
        char buffer[256];
        // strftime returns 0 when the result does not fit into 256 bytes with its end mark, or is
        // empty; the standard date and time text is used then.
        const size_t length = std::strftime(buffer, sizeof buffer, picture.c_str(), &local);
        if (length > 0) return std::string(buffer, length);
    }
    CCalDate date;
    date.SetFromTime(time);
    return FormatDate(date, false) + " at " + FormatTimeOfDay(time);
}

// The document's text with a marker for every attachment the list takes; a note holds at most
// 99, further files become attachment items of the e-mail.
void FillDocument(CDocData& document, const CReceivedMessage& message, CEMailData& email,
                  std::vector<bool>* taken = nullptr)
{
    std::string text;
    for (const auto& piece : message.document.Pieces()) {
        if (piece.attachment < 0) {
            text += piece.text;
            continue;
        }
        const CReceivedAttachment& file = message.attachments[static_cast<size_t>(piece.attachment)];
        IDocAttachmentList* list = document.EnsureAttachments();
        // Numbers from 1 to 99 go into the text as a command at the marker's place. A 0 means that
        // there is no list or that it did not take the file.
        const int number = list ? list->AddVirtualFile(file.fileName, file.bytes, file.isInline) : 0;
        if (number > kMaxNoteAttachments) {
            // If no item can be made or the e-mail refuses it, the code below logs the file's name
            // and leaves it out.
            CElementData* item = ReceivedMessageHost().items.Get().NewAttachmentItem(file);
            if (item && InsertOwned(email, -1, item)) {
                if (taken) (*taken)[static_cast<size_t>(piece.attachment)] = true;
                continue;
            }
        }
        if (number <= 0 || number > kMaxNoteAttachments) {
            TraceOut("Received attachment not kept: %s\n", file.fileName.c_str());
            continue;
        }
        text += FormatAttachmentCommand(number);
        if (taken) (*taken)[static_cast<size_t>(piece.attachment)] = true;
    }
    document.SetText(text, true);
}

void FillFromReceived(CEMailData& email, const CReceivedMessage& message, const CReceivedSettings& settings);

std::string LinkedPathOfItem(CElementData& item) { return ReceivedMessageHost().items.Get().LinkedPath(item); }

// The embedded data parts loaded as items, made inert; a part that does not load stays a file
// after the body's last paragraph.
std::vector<std::unique_ptr<CElementData>> TakeEmbeddedData(CReceivedMessage& message)
{
    // Must run before FillFromReceived, because data that does not load is added to the message as
    // an attachment with a marker and reaches the document only that way.
    std::vector<std::unique_ptr<CElementData>> taken;
    for (CReceivedData& data : message.embeddedData) {
        std::vector<std::unique_ptr<CElementData>> items;
        // On failure, items already loaded from this part are released with the local list, so a
        // part is taken as a whole or kept as a file.
        if (LoadEmbeddedDataItems(data.bytes, message.dataPassword, items, LinkedPathOfItem)) {
            for (auto& item : items) taken.push_back(std::move(item));
            continue;
        }
        CReceivedAttachment file;
        // Numbering goes on from the number of attachments present: with three files, the counter
        // for an unnamed one starts at 3.
        int unnamed = static_cast<int>(message.attachments.size());
        file.fileName = MendReceivedFileName(data.fileName, unnamed, "KVB");
        file.bytes = std::move(data.bytes);
        message.attachments.push_back(std::move(file));
        message.document.AppendParagraph("");
        message.document.AppendMarker(message.attachments.size() - 1);
    }
    message.embeddedData.clear();
    // Overwrites the characters of the password in this message once the last data part has been
    // tried.
    std::fill(message.dataPassword.begin(), message.dataPassword.end(), '\0');
    return taken;
}

void AppendItems(CEMailData& email, std::vector<std::unique_ptr<CElementData>>& items)
{
    // The pointer is released first because InsertOwned takes ownership and deletes an item that
    // the e-mail refuses.
    for (auto& item : items) InsertOwned(email, -1, item.release());
    items.clear();
}

// The HTML body: the field takes the text; the files become attachment items where the program
// makes them (pictures with a content id go into the field), the others stay in "Attachments".
void FillHtmlMessage(CEMailData& email, const CReceivedMessage& message)
{
    // Also renames the text note to "Attachments", which is why the holder is looked up after this
    // call.
    CHTMLField* field = MakeMessageField(email, true);
    if (!field) return;
    field->SetHtml(message.html);
    CElementData* holder = email.FindChildByCaption("Attachments", 0, 1, true);
    // A copy that keeps the full attachment list, so the markers moved over below still carry the
    // right index; only the document starts empty.
    CReceivedMessage rest = message;
    rest.document = CReceivedDocument();
    std::vector<CReceivedDocument::Piece> kept;
    for (const auto& piece : message.document.Pieces()) {
        if (piece.attachment >= 0) {
            const CReceivedAttachment& file = message.attachments[static_cast<size_t>(piece.attachment)];
            CElementData* item = ReceivedMessageHost().items.Get().NewAttachmentItem(file);
            // A picture with a content id goes to the end of the field's own image list, any other
            // file to the front of the e-mail. A refused item has been deleted by then, and its
            // marker is kept for the note.
            if (item && InsertOwned(file.contentId.empty() ? static_cast<CCollectionData&>(email) : field->GetImageTopic(),
                                    file.contentId.empty() ? 0 : -1, item))
                continue;
        }
        kept.push_back(piece);
    }
    bool anyFile = false;
    for (const auto& piece : kept) {
        if (piece.attachment >= 0) {
            rest.document.InsertMarker(static_cast<size_t>(piece.attachment));
            anyFile = true;
        } else {
            rest.document.InsertText(piece.text);
        }
    }
    if (!holder) return;
    // Without a file left the note has no purpose. It is removed together with any text pieces
    // that were meant for it.
    if (!anyFile) {
        email.RemoveChildWithClones(holder, true);
        return;
    }
    if (CDocData* document = holder->AsDocument()) FillDocument(*document, rest, email);
}

void FillFromReceived(CEMailData& email, const CReceivedMessage& message, const CReceivedSettings& settings)
{
    // Walks from the last child to the first, so that removing "Reply To" does not shift the
    // children still to be visited.
    for (int i = email.GetChildCount() - 1; i >= 0; --i) {
        CElementData* child = email.GetChildAt(i);
        if (!IsTextField(child)) continue;
        CDocData* document = child->AsDocument();
        if (CaptionIs(child, "Reply To") && !message.hasReplyTo) {
            email.RemoveChildWithClones(child, true);
            continue;
        }
        const std::vector<CReceivedAddress>* list = CaptionIs(child, "To")         ? &message.to
                                                    : CaptionIs(child, "Cc")       ? &message.cc
                                                    : CaptionIs(child, "Bcc")      ? &message.bcc
                                                    : CaptionIs(child, "From")     ? &message.from
                                                    : CaptionIs(child, "Reply To") ? &message.replyTo
                                                                                   : nullptr;
        if (list) {
            document->SetText(RecipientText(*list), false);
        } else if (CaptionIs(child, "Time")) {
            // The text already in the field serves as the picture for strftime, so it is read
            // before it is replaced. With a time of 0 or -1 the field is left alone.
            if (message.time != 0 && message.time != -1)
                document->SetText(TimeText(message.time, GetFieldText(child)), false);
        } else if (CaptionIs(child, "Subject")) {
            document->SetText(message.subject, false);
        } else if (CaptionIs(child, "Message")) {
            document->ClearText();
            if (message.htmlBody)
                FillHtmlMessage(email, message);
            else
                FillDocument(*document, message, email);
        }
    }
    // Works on the finished recipient texts and so has to follow the loop.
    ResolveRecipientFields(&email);
    for (const CReceivedMessage& inner : message.children) {
        auto* child = new CEMailData;
        child->CreateStandardFields(true);
        child->SetFlag(CEMailData::EF_RECEIVED, true);
        // A copy, because TakeEmbeddedData changes the message it is given and the inner one is
        // const here.
        CReceivedMessage taken = inner;
        auto items = TakeEmbeddedData(taken);
        // Repeats the whole filling for the inner message, including messages inside that one. The
        // depth is limited by the reader, which keeps messages nested too deeply as files.
        FillFromReceived(*child, taken, settings);
        AppendItems(*child, items);
        InsertOwned(email, -1, child);
    }
    if (message.receivedEncrypted) email.SetFlag(CEMailData::EF_RECEIVED_ENCRYPTED, true);
    email.SetReceiptRequestAddress(message.receiptTo);
    email.SetFlag(CEMailData::EF_READ, false);
    email.SetTodo(true);
}

}  // namespace

CHTMLField* MakeMessageField(CEMailData& email, bool html, const CHTMLField* copy)
{
    // Switches the body between a text note and an HTML field. With html true it returns the HTML
    // field, whether found or new, or null if there can be none. With html false it returns null
    // in every case, so the answer does not tell whether the change was made.
    CElementData* message = FindMessageChild(email);
    if (!message) return nullptr;
    const int index = email.IndexOfChild(message);
    if (!html) {
        if (message->GetTypeCode() != ET_HTML_FIELD) return nullptr;
        auto* htmlField = static_cast<CHTMLField*>(message);
        auto* text = new CStringField;
        htmlField->CopyTextToDocument(*text, 0, 0);
        // Pictures that would not fit into the note keep the HTML field as it is.
        if (!htmlField->CopyAttachmentsToDocument(*text)) {
            delete text;
            return nullptr;
        }
        text->CopyAttributes(htmlField);
        text->SetTodo(false);
        // Takes this single bit from the HTML field and leaves the note's other layout flags as
        // they are.
        text->SetLayoutFlagsRaw((text->GetLayoutFlags() & ~LayoutFlag::RoundUnits) |
                                (htmlField->GetLayoutFlags() & LayoutFlag::RoundUnits));
        text->SetCaptionPosition(0);
        text->SetCaption("Message");
        // The copying is finished by now, so the old field can go. The index was taken beforehand,
        // which puts the note in the same place.
        email.RemoveChildWithClones(htmlField, true);
        InsertOwned(email, index, text);
        return nullptr;
    }
    if (message->GetTypeCode() == ET_HTML_FIELD) return static_cast<CHTMLField*>(message);
    if (!IsTextField(message)) return nullptr;
    // Gives up the caption before the new field takes it; later searches for "Message" then find
    // the HTML field.
    message->SetCaption("Attachments");
    message->SetLayoutFlagsRaw(message->GetLayoutFlags() & ~LayoutFlag::RoundUnits);
    message->SetCaptionPosition(2);
    auto* field = copy ? new CHTMLField(*copy) : new CHTMLField;
    field->SetCaption("Message");
    field->SetLayoutFlagsRaw(field->GetLayoutFlags() | LayoutFlag::RoundUnits);
    field->SetCaptionPosition(0);
    field->SetRectRaw(message->GetRect());
    return InsertOwned(email, index, field) ? field : nullptr;
}

bool FillEMailFromMessage(CEMailData& email, const CInternetMessagePart& message, const CReceivedSettings& settings)
{
    // An HTML body from an earlier filling is turned back into a note first, because
    // FillFromReceived writes the body through a text field.
    MakeMessageField(email, false);
    if (const auto* whole = dynamic_cast<const CInternetMessage*>(&message)) {
        std::string header = whole->GetHeaderText();
        // A message without stored header text gets one rebuilt from its parsed headers, in the
        // order they were received.
        if (header.empty())
            for (const CMimeHeaderMap::Entry* entry : message.Headers().InWireOrder())
                header += entry->name + ": " + entry->value + "\r\n";
        email.SetRawHeader(header);
    }
    CReceivedMessage received;
    const bool read = ReadReceivedMessage(message, received, settings);
    if (!read) {
        // The fields before the body (walking from the last child) are filled; the body is not.
        received.document = CReceivedDocument();
        // Markers are indexes into this list, so document and attachments are cleared together; a
        // marker left behind would point outside the list.
        received.attachments.clear();
        received.htmlBody = false;
        received.children.clear();
        received.embeddedData.clear();
    }
    auto items = TakeEmbeddedData(received);
    FillFromReceived(email, received, settings);
    // The loaded items are added last. Added earlier, one captioned "To" or "Reply To" would be
    // taken for a field of the e-mail and overwritten or removed.
    AppendItems(email, items);
    return read;
}

bool CEMailData::FillFromMessage(const CInternetMessagePart& message)
{
    // Uses the settings of the calling thread. False means that the body could not be read; the
    // address, time and subject fields are filled even so.
    return FillEMailFromMessage(*this, message, GetReceivedSettings());
}
