/*
 * Turns an e-mail item into an Internet message. BuildMessageBody is the entry for the content: it
 * turns file items into attachments, gathers what goes along, and makes either a single body part
 * or a multipart/mixed message with the body first and the embedded data file last.
 * SetOutgoingHeaders fills the address, reply and subject lines separately. Texts are encrypted
 * first, then given a charset and at last a transfer encoding, and later steps rely on that order.
 * A failed body or data part stops the message, while an attachment that cannot be built is left
 * out.
 */
#include "email/MailCompose.h"

#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <memory>

#include "app/AppSettings.h"
#include "datafiles/FileData.h"
#include "datafiles/FileError.h"
#include "datafiles/FileFormat.h"
#include "document/DocAttachments.h"
#include "document/DocData.h"
#include "elements/ElemTypes.h"
#include "email/EMailData.h"
#include "email/MailText.h"
#include "email/ReceivedDecryption.h"
#include "email/ReceivedMessage.h"
#include "email/Recipients.h"
#include "forms/FormsHost.h"
#include "forms/HtmlField.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "foundation/ProductVersion.h"
#include "foundation/UtilFiles.h"
#include "foundation/UtilText.h"
#include "mail_protocols/InternetMessage.h"
#include "mail_protocols/MailAccount.h"
#include "mail_protocols/MailCharsets.h"
#include "mail_protocols/MimeCodecs.h"
#include "platform/AsciiText.h"
#include "platform/CodePage.h"
#include "platform/File.h"
#include "platform/SafeFile.h"
#include "platform/TempFolder.h"
#include "platform/Types.h"
#include "topics/CollData.h"

namespace {

// Sent as the value of the data part's own X- header; whether the part is PGP encrypted is told by
// the header's name, not by this value.
constexpr const char kDataMarkerValue[] = KV_VERSION_TEXT;
constexpr const char kMakerSite[] = "www.korvane.example";
constexpr const char kEncryptionFailed[] =
    "An error has occured during encryption. Check the \"Encryption Options\" in the Delivery.";
constexpr const char kElementAttachmentsQuestion[] =
    "Korvane does not support sending of other\nmessages inside the message body.\n\nSend the message without "
    "such attachments?\n\n(Note: you can send file-attachments, via\nInsert | Attachment)";
constexpr const char kUnencryptedAttachmentsQuestion[] = "File attachments and images will not be encrypted. Continue?";
constexpr const char kDataPartFailed[] = "Error during saving attached Korvane data into temporary file.";

// What one composition carries from part to part.
struct CComposition {
    // References to the caller's settings, so a composition must not outlive the call that made
    // it.
    const AutoEncryptionSettings& encryption;
    const CComposeSettings& settings;
    CEMailData* email = nullptr;
    int renderedImages = 0;  // numbers "ATT%.5i.PNG"
};

bool EncryptsBody(const AutoEncryptionSettings& encryption)
{
    // The password method without a password counts as no encryption, here and in the other places
    // that test for it.
    return encryption.method == AutoEncryptionSettings::kPgp ||
           (encryption.method == AutoEncryptionSettings::kPassword && !encryption.password.empty());
}

void ShowError(const std::string& text) { SafeMessageBox(text, Msg::Ok | Msg::IconStop); }

bool AskOkCancel(const std::string& text)
{
    return SafeMessageBox(text, Msg::OkCancel | Msg::IconQuestion) == Msg::IdOk;
}

// The child of the e-mail with the caption that is a text field (or, with acceptHtml, an HTML
// field): the one nearest the start.
CElementData* FindHeaderField(CEMailData& email, const char* caption, bool acceptHtml)
{
    for (int i = 0; i < email.GetChildCount(); ++i) {
        CElementData* child = email.GetChildAt(i);
        if (!child || !EqualsNoCaseAscii(child->GetCaption(), caption))
            continue;
        // A child with the right caption but of another kind is passed over and the search goes
        // on. With acceptHtml off the result has a document for certain, which the subject code in
        // SetOutgoingHeaders relies on.
        if (CDocData* document = child->AsDocument(); document && child->IsFormFieldKind())
            return child;
        if (acceptHtml && dynamic_cast<CHTMLField*>(child))
            return child;
    }
    return nullptr;
}

std::string NameWithAddress(const std::string& displayName, const std::string& address, int codePage)
{
    // Without a name the address stands alone in its brackets. The name is encoded for the header,
    // the address never is.
    if (displayName.empty())
        return "<" + address + ">";
    std::string name = displayName;
    EncodeHeaderWord(name, true, codePage);
    return name + " <" + address + ">";
}

// Code pages whose characters may take more than one byte.
bool IsMultiByteCodePage(int codePage)
{
    static constexpr int kMultiByte[] = {932, 936, 949, 950, 1361, 20932, 51932, 51936, 51949, 52936, 54936, 65001};
    return std::find(std::begin(kMultiByte), std::end(kMultiByte), codePage) != std::end(kMultiByte);
}

std::string CharsetNameOf(int codePage) { return OutgoingCharsetName(codePage); }

// The text converted into the code page and the charset that names it, as the content type's
// parameter; empty when the text goes out as it is without one. An 8-bit text always names a
// charset: the system code page's when it is not converted.
std::string ChooseCharset(std::string& text, int codePage)
{
    // A multi-byte code page is converted to and named even for plain ASCII text, while a
    // single-byte one is tried only when there are 8-bit characters. An ASCII text sent under 1252
    // thus gets no charset, under 65001 it does.
    if (codePage != 0 && IsCodePageValid(codePage) && (IsMultiByteCodePage(codePage) || HasEightBitChars(text))) {
        // A text with characters the code page lacks does not convert.
        bool lossy = false;
        const std::string name = CharsetNameOf(codePage);
        std::string converted = ConvertCodePage(text, CP_ACP, static_cast<UINT>(codePage), &lossy);
        // The text is replaced only by a full conversion. After a lossy one, or without a charset
        // name, it keeps its bytes and falls through to the system code page's name.
        if (!name.empty() && !lossy) {
            text = std::move(converted);
            return name;
        }
    }
    if (HasEightBitChars(text))
        return CharsetNameOf(static_cast<int>(GetSystemCodePage()));
    return {};
}

// Characters as bytes of the first of the sending code page, the system code page and UTF-8 that
// holds them all, with the charset that names it (empty for ASCII text).
std::string CharactersInCharset(const std::u16string& text, int sendingCodePage, std::string& charset)
{
    for (int codePage : {sendingCodePage, static_cast<int>(GetSystemCodePage())}) {
        // A code page that has no charset name for mail is skipped, because the receiver could not
        // be told how to read the bytes.
        if (codePage == 0 || !IsCodePageValid(codePage) || OutgoingCharsetName(codePage).empty())
            continue;
        bool lossy = false;
        std::string bytes = Utf16ToCodePage(text, static_cast<UINT>(codePage), &lossy);
        if (!lossy) {
            charset = HasEightBitChars(bytes) || IsMultiByteCodePage(codePage) ? OutgoingCharsetName(codePage) : "";
            return bytes;
        }
    }
    // UTF-8 comes last and needs no loss test, since it can hold the characters of any script.
    std::string bytes = Utf16ToCodePage(text, CP_UTF8);
    charset = HasEightBitChars(bytes) ? "utf-8" : "";
    return bytes;
}

// SMTP ends a message at a line holding just a dot, so dots at the start of a line need care. The
// search expects CR LF line ends; a dot after a bare LF would not be found.
bool StartsLineWithDot(const std::string& text) { return (!text.empty() && text[0] == '.') || text.find("\r\n.") != std::string::npos; }

// Transfer encoding and body of a text part.
void SetTextBody(CInternetMessagePart& part, std::string text, bool dotTest, bool html, bool enable8bit)
{
    // Short ASCII lines go out as 7bit. 8-bit characters go out as 8bit when that is allowed and
    // neither a long line nor a leading dot is in the way. The rest becomes quoted-printable.
    const bool e8 = HasEightBitChars(text);
    // Every character counted, the last line's as well.
    const size_t lastLineEnd = text.rfind("\r\n");
    // The text behind the last CR LF is measured apart. For "abc", CR LF, "xyz" the line end is
    // found at 3, and 8 - 3 - 2 gives a last line of 3 characters.
    const size_t lastLine = lastLineEnd == std::string::npos ? text.size() : text.size() - lastLineEnd - 2;
    const bool longLines = lastLine > 76 || HasLineLongerThan(text, 76);
    const bool dot = dotTest && StartsLineWithDot(text);
    if (!e8 && !longLines && !dot) {
        part.SetHeader("Content-Transfer-Encoding", "7bit");
        part.SetBody(std::move(text));
        return;
    }
    // This and the next test must agree, or the header would name another encoding than the body
    // has. They do: without 8-bit characters this point is reached only through a long line or a
    // dot.
    const bool quoted = !enable8bit || longLines || dot;
    part.SetHeader("Content-Transfer-Encoding", quoted ? "quoted-printable" : "8bit");
    if ((e8 && !enable8bit) || longLines || dot) {
        // An HTML text has not been through WithCrLfLineEnds as plain text has. Only the CR of a
        // CR LF pair is dropped here; a CR on its own stays.
        if (html) {
            std::string lf;
            lf.reserve(text.size());
            for (size_t i = 0; i < text.size(); ++i)
                if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
                    lf += text[i];
            text = std::move(lf);
        }
        part.SetBody(EncodeQuotedPrintable(text));
    } else {
        part.SetBody(std::move(text));
    }
}

// CR LF, bare LF and bare CR all become CR LF.
std::string WithCrLfLineEnds(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 32);
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find_first_of("\r\n", at);
        if (end == std::string::npos) {
            out.append(text, at, std::string::npos);
            break;
        }
        out.append(text, at, end - at).append("\r\n", 2);
        // A CR directly followed by LF is stepped over as one line end. Two CRs in a row are two
        // line ends and give a blank line, and a text without a final line end does not get one.
        at = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
    return out;
}

void SetSentEncrypted(CEMailData* email, bool on)
{
    if (email)
        email->SetFlag(CEMailData::EF_SENT_ENCRYPTED, on);
}

// The text is encrypted before attachment names and footer are put behind it, so these lines are
// not part of the encrypted block. On a failed encryption the user is told and false stops the
// message.
bool BuildPlainTextBodyPart(CInternetMessagePart& part, CDocData& document, CComposition& c, const std::string& names)
{
    const bool encrypting = EncryptsBody(c.encryption);
    std::string text = encrypting ? document.GetText(TF_WHOLE | TF_RAW | TF_CLEAN | TF_NO_END, -1)
                                  : document.GetText(TF_WHOLE | TF_DISPLAY | TF_TARGETS, -1);
    // Differs from encrypting for an empty text, which is not encrypted. Such a message still gets
    // the footer, and the e-mail's flag is cleared.
    bool encrypted = false;
    if (encrypting && !text.empty()) {
        std::string error;
        if (!c.encryption.EncryptText(text, error)) {
            ShowError(error.empty() ? kEncryptionFailed : error);
            return false;
        }
        encrypted = true;
    }
    SetSentEncrypted(c.email, encrypted);
    std::string added;
    if (c.settings.addAttachNamesToText && !names.empty())
        added += "\r\rAttachments: " + names;
    if (!encrypted && c.settings.enableDefaultFooter)
        added += std::string("\r\rPowered by the E-mail PIM - Korvane - ") + kMakerSite;
    text += added;
    std::string charset;
    // Not for an encrypting message: its text is no longer the document's, and this branch builds
    // the characters anew from the document. For the same reason the added lines have to be joined
    // on again here.
    if (!encrypting && HoldsCodePageRuns(document.GetTextRef())) {
        // Runs of other scripts: the characters go out in the sending charset when it holds them
        // all, else in the system code page's, else in UTF-8.
        const std::u16string wide = DisplayCharacters(document.GetTextRef(), true) + CodePageToUtf16(added);
        text = WithCrLfLineEnds(CharactersInCharset(wide, c.settings.sendingCodePage, charset));
    } else {
        text = WithCrLfLineEnds(text);
        charset = ChooseCharset(text, c.settings.sendingCodePage);
    }
    part.SetHeader("Content-Type", charset.empty() ? "text/plain" : "text/plain; charset=" + charset);
    SetTextBody(part, std::move(text), true, false, c.settings.enable8bit);
    return true;
}


void ReplaceAll(std::string& text, const std::string& what, const std::string& with)
{
    // The search resumes behind the inserted text, so a replacement that contains the searched
    // text does not loop. The searched text must not be empty, as it would be found again without
    // end.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

// Where the footer of an HTML text goes: before "</body", else before the "<" that precedes
// "/body"; npos when neither is there.
size_t HtmlFooterPosition(const std::string& html)
{
    // Positions found in the lower-case copy are used in the original, which works as long as both
    // have the same length.
    const std::string lower = LowerAscii(html);
    size_t at = lower.find("</body");
    if (at != std::string::npos)
        return at;
    at = lower.find("/body");
    if (at == std::string::npos)
        return std::string::npos;
    // Meant for a tag with a space in it: for "< /BODY>" the slash is found at 2 and the bracket
    // before it at 0, so the footer goes to 0.
    const size_t open = lower.rfind('<', at);
    return open == std::string::npos ? std::string::npos : open;
}

bool BuildHtmlBodyPart(CInternetMessagePart& part, CHTMLField& field, CComposition& c)
{
    std::string html = field.GetHtml();
    // Picture references into the temporary folder become references to message parts, whose
    // Content-ID headers BuildFileAttachmentPart writes. This has to come before the encryption,
    // after which the page cannot be searched.
    ReplaceAll(html, "KV_TMP\\", "cid:");
    // The page's own charset is used, not the sending code page, so that the header agrees with
    // what the page says of itself. It is read ahead of the encryption for the same reason as
    // above. An unknown one becomes 0, which ChooseCharset takes as no conversion.
    int codePage = CharsetToCodePage(FindHtmlMetaCharset(html));
    if (codePage < 0)
        codePage = 0;
    bool encrypted = false;
    if (EncryptsBody(c.encryption) && !html.empty()) {
        std::string error;
        if (!c.encryption.EncryptHtml(html, error)) {
            ShowError(error.empty() ? kEncryptionFailed : error);
            return false;
        }
        encrypted = true;
        SetSentEncrypted(c.email, true);
    }
    if (!encrypted && c.settings.enableDefaultFooter) {
        // A page without a recognisable end of its body gets no footer, rather than one in a wrong
        // place.
        const size_t at = HtmlFooterPosition(html);
        if (at != std::string::npos)
            html.insert(at, std::string("<br>Powered by the E-mail PIM - Korvane - <a href=\"http://") + kMakerSite +
                                "/\">" + kMakerSite + "</a>");
    }
    const std::string charset = ChooseCharset(html, codePage);
    part.SetHeader("Content-Type", charset.empty() ? "text/html" : "text/html; charset=" + charset);
    SetTextBody(part, std::move(html), false, true, c.settings.enable8bit);
    return true;
}

std::string WithoutFinalExtension(const std::string& name)
{
    // At most one ending is taken off: "pic.gif.pgp" gives "pic.gif" and "a.asc.pgp" gives
    // "a.asc". A name that consists of nothing but the ending is kept, so the result is never
    // empty through this.
    for (const char* extension : {".pgp", ".asc"}) {
        const size_t length = std::char_traits<char>::length(extension);
        if (name.size() > length && EqualsNoCaseAscii(std::string_view(name).substr(name.size() - length), extension))
            return name.substr(0, name.size() - length);
    }
    return name;
}

// The file comes by value because encryption may change both its bytes and its name; the caller's
// copy stays as it was. False means that no part was made, and the callers then go on without this
// file.
bool BuildFileAttachmentPart(CInternetMessagePart& part, CComposedFile file, CComposition& c, bool withContentId)
{
    std::string error;
    // PGP works on the file's own bytes, so bytes merely pointed to are copied in first. The
    // pointer is then cleared, so that it no longer stands for the unencrypted bytes.
    if (c.encryption.method == AutoEncryptionSettings::kPgp && file.kept) {
        file.bytes = *file.kept;
        file.kept = nullptr;
    }
    if (!c.encryption.EncryptFileAttachment(file.bytes, file.name, error)) {
        // An empty error text means that there is nothing to tell the user; the part fails all the
        // same.
        if (!error.empty())
            ShowError(error);
        return false;
    }
    std::string name = file.name;
    EncodeHeaderWord(name, true, c.settings.sendingCodePage);
    part.SetHeader("Content-Transfer-Encoding", "base64");
    // A picture of the page is found through its Content-ID, which must equal the name the page
    // refers to, so an ending such as ".pgp" is removed from it. These parts carry no file name;
    // other files get one in both headers.
    if (withContentId) {
        part.SetHeader("Content-ID", "<" + WithoutFinalExtension(file.name) + ">");
        part.SetHeader("Content-Type", "application/octet-stream;");
    } else {
        part.SetHeader("Content-Disposition", (file.thumbnail ? "inline;\r\n filename=" : "attachment;\r\n filename=") + name);
        part.SetHeader("Content-Type", "application/octet-stream;\r\n name=" + name);
    }
    // 76 characters is the longest line MIME allows for base64.
    part.SetBody(EncodeBase64(file.Bytes(), 76));
    return true;
}

bool BuildImagePart(CInternetMessagePart& part, CDocData& document, int number, CComposition& c)
{
    CComposedPicture picture;
    const uint32_t background = document.GetBackgroundColor();
    if (!ComposeHost().items.Get().DrawNoteObject(document, number, background, picture))
        return false;
    const std::string png = EncodePng(picture);
    if (png.empty())
        return false;
    char text[32];
    // The number is padded to five digits, the first picture being "ATT00000.PNG". It goes up only
    // after drawing and encoding have worked, so a failed picture leaves no gap.
    std::snprintf(text, sizeof text, "ATT%.5i.PNG", c.renderedImages++);
    std::string name = text;
    EncodeHeaderWord(name, true, c.settings.sendingCodePage);
    part.SetHeader("Content-Type", "image/png;\r\n name=" + name);
    part.SetHeader("Content-Transfer-Encoding", "base64");
    part.SetHeader("Content-Disposition", "inline;\r\n filename=" + name);
    part.SetBody(EncodeBase64(png, 76));
    return true;
}

bool ReadFileBytes(const std::string& path, std::string& bytes) { return ReadWholeFile(path, bytes) == 0; }

// Removes the file when the scope ends, early returns included. An empty path, as after a failed
// creation, removes nothing. A copy of this object would remove the same file too soon, so it is
// not to be copied.
struct CRemovedFile {
    std::string path;
    ~CRemovedFile()
    {
        if (!path.empty())
            unlink(path.c_str());
    }
};

// The pointers are borrowed from the e-mail and hold only while its children stay.
// BuildMessageBody therefore asks for them after ConvertFileItemsToAttachments, which removes
// children.
std::vector<CElementData*> ExtraItems(CEMailData& email)
{
    std::vector<CElementData*> items;
    for (int i = 0; i < email.GetChildCount(); ++i)
        if (CElementData* child = email.GetChildAt(i); IsEMailExtraItem(child))
            items.push_back(child);
    return items;
}

bool IsAttachmentItem(CElementData* item) { return item && item->GetTypeCode() == ET_ATTACHMENT; }

// The HTML field's picture items with their files.
std::vector<CComposedFile> HtmlAttachments(CHTMLField& field)
{
    std::vector<CComposedFile> files;
    CCollectionData& images = field.GetImageTopic();
    IHtmlFieldImages& host = FormsHost().htmlImages.Get();
    const std::string folder = GetPrivateTempFolder();
    for (int i = 0; i < images.GetChildCount(); ++i) {
        CElementData* item = images.GetChildAt(i);
        CComposedFile file;
        // A picture without a name, or whose file cannot be written or read back, is left out
        // without a message.
        if (!item || !host.GetImageFileName(*item, file.name) || folder.empty())
            continue;
        // The host writes to a path, so each picture passes through a temporary file that is gone
        // at the end of its turn in the loop.
        CRemovedFile copy{CreateExclusiveFile(folder, "KV.tmp")};
        if (copy.path.empty() || !host.SaveImageFile(*item, copy.path) || !ReadFileBytes(copy.path, file.bytes))
            continue;
        files.push_back(std::move(file));
    }
    return files;
}

} // namespace

std::string FindHtmlMetaCharset(const std::string& html)
{
    // Searching is done in lower case, but the result is cut from the original, so the name keeps
    // the case the page gives it.
    const std::string lower = LowerAscii(html);
    for (size_t meta = lower.find("<meta"); meta != std::string::npos; meta = lower.find("<meta", meta + 5)) {
        const size_t end = lower.find('>', meta);
        const size_t at = lower.find("charset", meta);
        // The word has to stand inside this tag. When the tag is never closed, the rest of the
        // text counts as part of it.
        if (at == std::string::npos || (end != std::string::npos && at > end))
            continue;
        // 7 is the length of "charset". Blanks may stand before the equals sign, blanks and quotes
        // after it: from charset = "utf-8" the result is utf-8, ended by the closing quote. An
        // empty value sends the search on to the next tag.
        size_t p = at + 7;
        while (p < lower.size() && (lower[p] == ' ' || lower[p] == '\t'))
            ++p;
        if (p >= lower.size() || lower[p] != '=')
            continue;
        ++p;
        while (p < lower.size() && (lower[p] == ' ' || lower[p] == '"' || lower[p] == '\''))
            ++p;
        size_t stop = p;
        while (stop < lower.size() && (std::isalnum(static_cast<unsigned char>(lower[stop])) || lower[stop] == '-' ||
                                       lower[stop] == '_' || lower[stop] == '.' || lower[stop] == ':'))
            ++stop;
        if (stop > p)
            return html.substr(p, stop - p);
    }
    return {};
}

// ---- the attachments of items and notes ----------------------------------------------------------

bool IComposeItems::GetAttachmentItemFile(CElementData& item, CComposedFile& file)
{
    (void)item, (void)file;
    // This base answer makes AddAttachmentItemParts report an assertion and leave the item out, so
    // a host with attachment items has to override it.
    return false;
}

int IComposeItems::GetNoteAttachmentKind(CDocData& note, int number)
{
    // The base knows files only: what has a file name is one, the rest is no attachment. Items and
    // drawn objects are reported by overriding hosts alone.
    std::string name;
    IDocAttachmentList* list = note.GetAttachments();
    return list && list->GetFileName(number, name) ? COMPOSE_FILE : COMPOSE_NO_ATTACHMENT;
}

bool IComposeItems::GetNoteAttachmentFile(CDocData& note, int number, CComposedFile& file)
{
    IDocAttachmentList* list = note.GetAttachments();
    const std::string folder = GetPrivateTempFolder();
    if (!list || folder.empty() || !list->GetFileName(number, file.name))
        return false;
    CRemovedFile copy{CreateExclusiveFile(folder, "KV.tmp")};
    // The order matters: the list writes the temporary file, then it is read into memory, and it
    // is removed on return.
    return !copy.path.empty() && list->SaveToFile(number, copy.path) && ReadFileBytes(copy.path, file.bytes);
}

bool IComposeItems::DrawNoteObject(CDocData& note, int number, uint32_t background, CComposedPicture& picture)
{
    int32_t width = 0, height = 0;
    IDocAttachmentList* list = note.GetAttachments();
    if (!list || !list->GetSize(number, width, height) || width <= 0 || height <= 0 || width > 4096 || height > 4096)
        width = height = 32;
    picture.width = width;
    picture.height = height;
    picture.pixels.assign(size_t(width) * size_t(height) * 3, '\0');
    // Red is in the lowest byte and blue in the third, so 0x0000FF is pure red. The pixels are
    // stored in the order red, green, blue, without padding between rows.
    const char red = char(background & 0xFF), green = char((background >> 8) & 0xFF), blue = char((background >> 16) & 0xFF);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            char* pixel = &picture.pixels[(size_t(y) * size_t(width) + size_t(x)) * 3];
            const bool frame = x == 0 || y == 0 || x == width - 1 || y == height - 1;
            pixel[0] = frame ? '\x80' : red;
            pixel[1] = frame ? '\x80' : green;
            pixel[2] = frame ? '\x80' : blue;
        }
    return true;
}

CComposeHost& ComposeHost()
{
    static CComposeHost host;
    return host;
}

std::string EncodePng(const CComposedPicture& picture)
{
    // The rows below are read by pointer straight from the buffer, so its size must match the
    // dimensions exactly.
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() != size_t(picture.width) * size_t(picture.height) * 3)
        return {};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return {};
    png_infop info = png_create_info_struct(png);
    std::string out;
    // libpng reports an error in any later call by jumping back to this setjmp, which then answers
    // non-zero. The structures are freed here and the bytes written so far are dropped.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return {};
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t length) {
            static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), length);
        },
        nullptr);
    png_set_IHDR(png, info, png_uint_32(picture.width), png_uint_32(picture.height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < picture.height; ++y)
        png_write_row(png, reinterpret_cast<png_const_bytep>(picture.pixels.data() + size_t(y) * size_t(picture.width) * 3));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// ---- settings and headers ------------------------------------------------------------------------

CComposeSettings GetComposeSettings()
{
    CComposeSettings settings;
    settings.enableDefaultFooter = theAppSettings.enableDefaultFooter != 0;
    settings.addAttachNamesToText = theAppSettings.addAttachNameToMessageText != 0;
    // A lower setting is raised to 8, so settings made here never ask WriteEmbeddedDataFile for
    // its uncompressed generation 6.
    settings.sendInVersion = std::max(8, theAppSettings.sendInVersion);
    settings.sendingCodePage = g_nSendingCodepage;
    settings.enable8bit = g_bEnable8bit;
    return settings;
}

// Null when the e-mail has no such field; BuildMessageBody answers null with an assertion and
// false.
CElementData* FindEMailBodyElement(CEMailData& email) { return FindHeaderField(email, "Message", true); }

void SetOutgoingHeaders(CInternetMessage& message, CEMailData& email, const CMailAccount* account,
                        const COutgoingRecipients& recipients, bool confirmReading, const CComposeSettings& settings)
{
    const int codePage = settings.sendingCodePage;
    std::string address, displayName, replyTo;
    if (account) {
        // The account's strings are copied under its lock, which is released before the headers
        // are made. Without an account they stay empty, and the lines that need an address are
        // left out.
        auto lock = account->LockSettings();
        address = account->m_strUserAddress;
        displayName = account->m_strUserName;
        replyTo = account->m_strUserReplyTo;
    }
    message.SetHeader("X-Mailer", kProductMailer);
    message.SetHeader("MIME-Version", "1.0");
    if (confirmReading && !address.empty())
        message.SetHeader("Disposition-Notification-To", address);
    if (!address.empty())
        message.SetHeader("From", NameWithAddress(displayName, address, codePage));
    // A field in the e-mail replaces the account's reply address whatever it holds; the account's
    // is used only when the field is missing.
    if (CElementData* field = FindHeaderField(email, "Reply To", false))
        replyTo = FormatRecipientList(GetFieldText(field));
    if (!replyTo.empty())
        message.SetHeader("Reply-To", replyTo);
    if (email.HasFlag(CEMailData::EF_DELIVERY_CONFIRMATION) && !address.empty())
        message.SetHeader("Return-Receipt-To", address);
    if (!recipients.to.empty())
        message.SetHeader("To", recipients.to);
    if (!recipients.cc.empty())
        message.SetHeader("Cc", recipients.cc);
    if (!recipients.bcc.empty())
        message.SetHeader("Bcc", recipients.bcc);
    // A reply names the message it answers (its raw header holds the lines, made with it).
    if (!email.HasFlag(CEMailData::EF_RECEIVED))
        for (const char* name : {"In-Reply-To", "References"}) {
            // Each break puts CR LF before the blank that separates two ids. A header line
            // starting with a blank continues the one before it, so the value stays one header.
            // The search then moves on 4 places, to the opening bracket of the next id.
            std::string value = RawHeaderField(email.GetRawHeader(), name);
            // One id a line keeps a long thread's line short.
            for (size_t at = 0; (at = value.find("> <", at)) != std::string::npos; at += 4)
                value.replace(at, 3, ">\r\n <");
            if (!value.empty())
                message.SetHeader(name, value);
        }
    if (CElementData* field = FindHeaderField(email, "Subject", false)) {
        CDocData* document = field->AsDocument();
        std::string subject;
        // Text with runs of other scripts is encoded from its characters, as its bytes do not
        // belong to one code page. Other subjects are encoded in place from their bytes.
        if (HoldsCodePageRuns(document->GetTextRef())) {
            subject = EncodeHeaderWord(DisplayCharacters(document->GetTextRef(), false), false, codePage);
        } else {
            subject = document->GetText(TF_WHOLE | TF_DISPLAY, -1);
            EncodeHeaderWord(subject, false, codePage);
        }
        message.SetHeader("Subject", subject);
    }
}

// ---- the embedded data part ----------------------------------------------------------------------

// The extra items copied into a whole data file (topic "Data"), its bytes; false when there are
// none or the file cannot be written or read back.
bool WriteEmbeddedDataFile(const std::vector<CElementData*>& items, const std::string& password, int generation,
                           std::string& bytes)
{
    bytes.clear();
    if (items.empty()) {
        ReportAssertFailure("Data topic couldn't be empty", __FILE__, __LINE__);
        return false;
    }
    const std::string folder = GetPrivateTempFolder();
    if (folder.empty())
        return false;
    CRemovedFile temporary{CreateExclusiveFile(folder, "KV.KVB")};
    if (temporary.path.empty())
        return false;
    CModificationLocker noMarks;
    noMarks.Lock();
    CFileData file;
    file.SetCaption("Data");
    file.SetFileFlag(FDF_MAIL_TRANSPORT, true);
    file.SetFormatGeneration(generation);
    // Generation 6 is the one written without compression.
    file.SetFileFlag(FDF_COMPRESSED, generation != 6);
    FileResult code = file.CreateNew(true, temporary.path);
    // The file is made empty and clear; the items go in under the password.
    if (code >= 0 && !password.empty()) {
        // Data-file passwords are taken in capitals, as a data part of mail is opened.
        std::string key = password;
        for (char& c : key)
            c = UpperChar(c);
        file.SetFileFlag(FDF_ENCRYPTED, true);
        file.SetPassword(key.c_str());
        std::fill(key.begin(), key.end(), '\0');
    }
    if (code >= 0) {
        CElementLocker lock(&file);
        lock.Lock();
        for (CElementData* item : items) {
            // Clones go into the file, so the e-mail keeps its own items. A clone that could not
            // be added has no owner and is deleted here; deleting a null one does nothing.
            CElementData* copy = item->Clone();
            if (!copy || file.AppendChild(copy) < 0) {
                delete copy;
                code = FE_WRITE_FAILED;
                break;
            }
        }
    }
    // After any earlier failure the save is skipped, but the file is still closed below.
    if (code >= 0) {
        // One copy only: the file made empty is replaced without a backup.
        file.SetFileFlag(FDF_CREATE_BAK, false);
        file.SetChanged(true, false);
        code = file.Save(true);
    }
    file.Close(false);
    // The bytes are read after the close and before the temporary file is removed on return. An
    // empty file counts as a failure.
    return code >= 0 && ReadFileBytes(temporary.path, bytes) && !bytes.empty();
}

namespace {

// The two encryption methods act at different places: a password is given to the data file itself,
// while PGP encrypts the finished file's bytes. The caller makes sure that there is at least one
// extra item.
bool BuildEmbeddedDataPart(CInternetMessagePart& part, CEMailData& email, CComposition& c)
{
    const bool pgp = c.encryption.method == AutoEncryptionSettings::kPgp;
    const std::string password =
        c.encryption.method == AutoEncryptionSettings::kPassword ? c.encryption.password : std::string();
    std::string bytes;
    if (!WriteEmbeddedDataFile(ExtraItems(email), password, c.settings.sendInVersion, bytes))
        return false;
    if (pgp) {
        std::string error;
        if (!c.encryption.EncryptData(bytes, error)) {
            ShowError(error.empty() ? kEncryptionFailed : error);
            return false;
        }
    }
    std::string name = pgp ? "Korvane Data.KVB.pgp" : "Korvane Data.KVB";
    EncodeHeaderWord(name, true, c.settings.sendingCodePage);
    part.SetHeader("Content-Type", "application/octet-stream;\r\n name=" + name);
    part.SetHeader("Content-Transfer-Encoding", "base64");
    part.SetHeader("Content-Disposition", "attachment;\r\n filename=" + name);
    part.SetHeader(pgp ? "X-Korvane-Data-PGP" : "X-Korvane-Data", kDataMarkerValue);
    part.SetBody(EncodeBase64(bytes, 76));
    return true;
}

} // namespace

namespace {

std::string BaseNameOf(const std::string& path)
{
    // Both kinds of slashes separate folders, whichever comes last. A path ending in one gives an
    // empty name.
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The newest attachment of the note, the one just inserted.
int NewestAttachment(CDocData& document)
{
    IDocAttachmentList* list = document.GetAttachments();
    // Relies on the list giving its ids with the newest at the end; 0 stands for no attachment.
    const std::vector<int> ids = list ? list->GetIds() : std::vector<int>();
    return ids.empty() ? 0 : ids.back();
}

} // namespace

// Attaches a data file as it is on disk, so changes not yet saved are not in it. The work is done
// on a temporary copy, which is loaded, given the mail's password and format and saved; the
// original is only read.
bool AttachDataFileCopy(CDocData& document, CFileData& item, const AutoEncryptionSettings& encryption,
                        const CComposeSettings& settings)
{
    const std::string folder = GetPrivateTempFolder();
    const std::string source = item.GetFullPath();
    std::string bytes;
    if (folder.empty() || !ReadFileBytes(source, bytes))
        return false;
    std::string name = BaseNameOf(source);
    const size_t dot = name.rfind('.');
    // The temporary name gets a fixed ending: "notes.old" is made from "notes". The attachment is
    // given the original name again after it has been inserted.
    CRemovedFile copy{CreateExclusiveFile(folder, (dot == std::string::npos ? name : name.substr(0, dot)) + ".KVB")};
    if (copy.path.empty())
        return false;
    if (!WritePrivateFile(copy.path, bytes))
        return false;
    CModificationLocker noMarks;
    noMarks.Lock();
    FileResult code = 0;
    {
        CFileData data;
        data.SetPath(copy.path);
        data.SetFileFlag(FDF_MAIL_TRANSPORT, true);
        if (item.HasPassword())
            data.SetPassword(item.GetKeptPassword());
        code = data.LoadWithProgress(OF_NO_CREATE);
        // A partly loaded file is turned into a read failure, because saving it would send an
        // incomplete copy.
        if (code >= 0 && !data.IsPartlyLoaded()) {
            if (encryption.method == AutoEncryptionSettings::kPassword && !encryption.password.empty()) {
                std::string key = encryption.password;
                for (char& c : key)
                    c = UpperChar(c);
                data.SetFileFlag(FDF_ENCRYPTED, true);
                data.SetPassword(key.c_str());
                std::fill(key.begin(), key.end(), '\0');
            }
            // The older of its own generation and the one mail is sent in.
            const int own = data.GetFormatGeneration();
            // Generations are compared through their versions, not by their own numbers. An older
            // file keeps its format, and a newer one is brought down to the one mail is sent in.
            const int generation =
                VersionOfGeneration(own) <= VersionOfGeneration(settings.sendInVersion) ? own : settings.sendInVersion;
            data.SetFormatGeneration(generation);
            data.SetFileFlag(FDF_COMPRESSED, generation != 6);
            data.SetFileFlag(FDF_CREATE_BAK, false);
            data.SetChanged(true, false);
            code = data.Save(true);
        } else if (code >= 0) {
            code = FE_READ_FAILED;
        }
        // Closed before the copy is inserted, so that the attachment is made from the finished
        // file.
        data.Close(false);
    }
    if (code < 0)
        return false;
    const int32_t at = document.HasSelection() ? document.GetSelectionStart() : -1;
    if (document.InsertAttachmentFiles({copy.path}, false, at) == 0)
        return false;
    if (IDocAttachmentList* list = document.GetAttachments())
        list->SetFileName(NewestAttachment(document), name);
    return true;
}

bool ConvertFileItemsToAttachments(CDocData& document, CEMailData& email, const AutoEncryptionSettings& encryption,
                                   const CComposeSettings& settings)
{
    bool fileManagerShown = false;
    // Counted downwards because children are removed on the way.
    for (int i = email.GetChildCount() - 1; i >= 0; --i) {
        CElementData* child = email.GetChildAt(i);
        if (!child)
            continue;
        const int code = child->GetTypeCode();
        if (code == ET_FILE) {
            auto* file = dynamic_cast<CFileData*>(child);
            const std::string path = file ? file->GetFullPath() : std::string();
            if (file && FileExists(path)) {
                // The item leaves the e-mail only when the user agreed and the copy was attached.
                // Otherwise it stays among the children, where BuildMessageBody can still pick it
                // up as an extra item.
                if (SafeMessageBox(path + "\n\nInsert the file as an attachment?", Msg::YesNo | Msg::IconQuestion) ==
                        Msg::IdYes &&
                    AttachDataFileCopy(document, *file, encryption, settings))
                    email.RemoveChildAt(i, true);
                continue;
            }
            // Cancel stops the whole message. Items already turned into attachments by then stay
            // so, as the loop changes the e-mail itself.
            if (!AskOkCancel(path + "\n\nThe file on disk could not be found. Continue?"))
                return false;
            email.RemoveChildAt(i, true);
        } else if (code == ET_FILE_LINK && child->AsFolderLink()) {
            // Said once, however many such items there are; the items stay in the e-mail.
            if (!fileManagerShown)
                SafeMessageBox("The File Manager item can not be sent!", Msg::Ok | Msg::IconInformation);
            fileManagerShown = true;
        } else if (code == ET_FILE_LINK) {
            const std::string path = ReceivedMessageHost().items.Get().LinkedPath(*child);
            if (SafeMessageBox(path + "\n\nAdd the file as an attachment?", Msg::YesNo | Msg::IconQuestion) != Msg::IdYes)
                continue;
            const int32_t at = document.HasSelection() ? document.GetSelectionStart() : -1;
            if (document.InsertAttachmentFiles({path}, false, at) > 0)
                email.RemoveChildAt(i, true);
        }
    }
    return true;
}

std::string ChooseBoundary(const std::string& base, const std::vector<std::unique_ptr<CInternetMessagePart>>& parts)
{
    // Base64 never holds the boundary's full stops: only text bodies are looked through.
    auto heldByPart = [&parts](const std::string& text) {
        return std::any_of(parts.begin(), parts.end(), [&text](const std::unique_ptr<CInternetMessagePart>& part) {
            // The bodies are searched in their encoded form, so they must be complete before a
            // boundary is chosen.
            return !EqualsNoCaseAscii(part->GetHeader("Content-Transfer-Encoding"), "base64") &&
                   part->Body().find(text) != std::string::npos;
        });
    };
    std::string boundary = base;
    // A base that occurs in a text is tried with ".1", then ".2" and so on, until one is found in
    // none of them.
    for (int counter = 1; heldByPart(boundary); ++counter)
        boundary = base + "." + std::to_string(counter);
    return boundary;
}

namespace {

using CMessageParts = std::vector<std::unique_ptr<CInternetMessagePart>>;
using CInTextAttachments = std::vector<std::pair<int, int>>; // number, kind

// In-text attachments of a note: items are skipped, files and objects make parts; names gathers
// the files' names for the text. False when the user would not send without the items.
bool CollectInTextAttachments(CDocData& document, IComposeItems& items, const CComposeSettings& settings,
                              CInTextAttachments& inText, std::string& names)
{
    int skipped = 0;
    if (IDocAttachmentList* list = document.GetAttachments()) {
        for (int number : list->GetIds()) {
            const int kind = items.GetNoteAttachmentKind(document, number);
            // Items are only counted here, so that the user is asked once after the loop and not
            // for each of them.
            if (kind == COMPOSE_ITEM) {
                ++skipped;
                continue;
            }
            if (kind == COMPOSE_NO_ATTACHMENT)
                continue;
            inText.emplace_back(number, kind);
            std::string name;
            // Names are gathered for files alone, separated by commas; objects are sent as
            // pictures without being listed in the text.
            if (kind == COMPOSE_FILE && settings.addAttachNamesToText && list->GetFileName(number, name))
                names += (names.empty() ? "" : ", ") + name;
        }
    }
    return skipped == 0 || AskOkCancel(kElementAttachmentsQuestion);
}

void AddBuiltPart(CMessageParts& parts, std::unique_ptr<CInternetMessagePart> part, bool built)
{
    // A part that was not built is destroyed here, and the message goes out without it.
    if (built)
        parts.push_back(std::move(part));
}

void AddAttachmentItemParts(CMessageParts& parts, const std::vector<CElementData*>& attachmentItems,
                            IComposeItems& items, CComposition& c)
{
    for (CElementData* item : attachmentItems) {
        CComposedFile file;
        // An item whose file is not available does not stop the others.
        if (!items.GetAttachmentItemFile(*item, file)) {
            ReportAssertFailure("attachment item without its file", __FILE__, __LINE__);
            continue;
        }
        auto part = std::make_unique<CInternetMessagePart>();
        const bool built = BuildFileAttachmentPart(*part, std::move(file), c, false);
        AddBuiltPart(parts, std::move(part), built);
    }
}

void AddInTextParts(CMessageParts& parts, const CInTextAttachments& inText, CDocData* document, IComposeItems& items,
                    CComposition& c)
{
    for (const auto& [number, kind] : inText) {
        auto part = std::make_unique<CInternetMessagePart>();
        bool built = false;
        if (kind == COMPOSE_FILE) {
            CComposedFile file;
            // The && makes sure that the file is filled before it is moved into the part. The
            // document is not null here: in-text attachments are collected only from a document.
            built = items.GetNoteAttachmentFile(*document, number, file) &&
                    BuildFileAttachmentPart(*part, std::move(file), c, false);
        } else if (kind == COMPOSE_OBJECT) {
            built = BuildImagePart(*part, *document, number, c);
        }
        AddBuiltPart(parts, std::move(part), built);
    }
}

// The parts under one multipart/mixed boundary that none of their texts holds.
void JoinMixedParts(CInternetMessagePart& message, CMessageParts& parts)
{
    char base[96];
    // The prefix has 17 characters; with three numbers of up to 11, two dots and the end mark that
    // makes 53, well within the buffer. Process, time and tick count make a repeated boundary
    // unlikely, and ChooseBoundary rules out one held by a text.
    std::snprintf(base, sizeof base, "PART.BOUNDARY.KV.%d.%d.%d", static_cast<int>(getpid()),
                  static_cast<int>(std::time(nullptr)), static_cast<int>(GetTickCount()));
    const std::string boundary = ChooseBoundary(base, parts);
    message.SetHeader("Content-Type", "multipart/mixed; boundary=" + boundary);
    message.SetHeader("Content-Transfer-Encoding", "7bit");
    // Moving leaves null pointers in the vector, so the parts cannot be used after this.
    for (auto& part : parts)
        message.AddPart(std::move(part));
}

} // namespace

// False means that the message must not be sent: the user said no, or the body or the data part
// failed. The e-mail may be null, in which case the body alone decides what is sent.
bool BuildMessageBody(CInternetMessagePart& message, CElementData* body, CEMailData* email,
                      const AutoEncryptionSettings& encryption, bool oneByOneCopy, const CComposeSettings& settings)
{
    CComposition c{encryption, settings, email, 0};
    auto* html = dynamic_cast<CHTMLField*>(body);
    CDocData* document = html || !body ? nullptr : body->AsDocument();
    if (!html && !document) {
        ReportAssertFailure("no body element", __FILE__, __LINE__);
        return false;
    }
    IComposeItems& items = ComposeHost().items.Get();
    // Comes before the attachments are collected, so that those made from file items are found
    // among them.
    if (email && document && !ConvertFileItemsToAttachments(*document, *email, encryption, settings))
        return false;

    CInTextAttachments inText;
    std::string names;
    if (document && !CollectInTextAttachments(*document, items, settings, inText, names))
        return false;
    std::vector<CElementData*> attachmentItems;
    bool dataPart = false;
    if (email) {
        const std::vector<CElementData*> extra = ExtraItems(*email);
        // One extra item that is no attachment sends them all in the data file. Two attachments
        // and a note make one data part holding the three; two attachments alone make two file
        // parts.
        dataPart = std::any_of(extra.begin(), extra.end(), [](CElementData* item) { return !IsAttachmentItem(item); });
        if (!dataPart)
            attachmentItems = extra;
    }
    // Page pictures and the data part are not counted, so they alone do not bring up the question
    // below. Copies sent one by one are not asked about at all.
    const size_t counted = attachmentItems.size() + inText.size();
    if (!oneByOneCopy && encryption.method == AutoEncryptionSettings::kPassword && !encryption.password.empty() &&
        counted > 0 && !AskOkCancel(kUnencryptedAttachmentsQuestion))
        return false;
    const std::vector<CComposedFile> htmlFiles = html ? HtmlAttachments(*html) : std::vector<CComposedFile>();

    // With nothing to go along, the message itself becomes the body part and needs no boundary.
    if (counted == 0 && htmlFiles.empty() && !dataPart)
        return html ? BuildHtmlBodyPart(message, *html, c) : BuildPlainTextBodyPart(message, *document, c, names);

    CMessageParts parts;
    auto bodyPart = std::make_unique<CInternetMessagePart>();
    // The body is built first and stays the first part, which mail programs show as the text. If
    // it fails, nothing is added to the message.
    if (!(html ? BuildHtmlBodyPart(*bodyPart, *html, c) : BuildPlainTextBodyPart(*bodyPart, *document, c, names)))
        return false;
    parts.push_back(std::move(bodyPart));
    AddAttachmentItemParts(parts, attachmentItems, items, c);
    AddInTextParts(parts, inText, document, items, c);
    for (const CComposedFile& file : htmlFiles) {
        auto part = std::make_unique<CInternetMessagePart>();
        // The file is passed as a copy, and the Content-ID is asked for so that the page's
        // reference finds this part.
        const bool built = BuildFileAttachmentPart(*part, file, c, true);
        AddBuiltPart(parts, std::move(part), built);
    }
    if (dataPart) {
        auto part = std::make_unique<CInternetMessagePart>();
        // Unlike a failed attachment, a failed data part ends the composition, so the items it
        // should carry are not silently lost.
        if (!BuildEmbeddedDataPart(*part, *email, c)) {
            TraceOut("%s\n", kDataPartFailed);
            return false;
        }
        parts.push_back(std::move(part));
    }
    JoinMixedParts(message, parts);
    return true;
}
