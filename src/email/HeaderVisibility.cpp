/*
 * Ties eight header captions to the bits of a one-byte record, which is stored in archives and
 * exchanged with the settings file. Three program-wide records exist, and the state of the e-mail
 * a field lies in decides which one governs it. The rest finds a field of an e-mail by its caption
 * and reads or replaces its text.
 */
#include "email/HeaderVisibility.h"

#include "document/DocData.h"
#include "email/EMailData.h"
#include "foundation/IniFile.h"
#include "foundation/RtfString.h"
#include "platform/Archive.h"
#include "platform/AsciiText.h"

namespace {

constexpr int kVersionVisibilityByte = '[';

struct CHeaderName {
    const char* caption;
    const char* keySuffix;
};
// The position is the bit number, also in stored records: reordering the rows would give saved
// flags another meaning.
const CHeaderName kHeaders[8] = {{"Subject", "_Subject"}, {"From", "_From"},         {"To", "_To"},
                                 {"Cc", "_Cc"},           {"Bcc", "_Bcc"},           {"Reply To", "_ReplyTo"},
                                 {"Time", "_Time"},       {"Sent", "_Sent"}};

} // namespace

void EMailHeaderVisibility::Serialize(CArchive& ar, int version)
{
    if (version >= kVersionVisibilityByte) {
        if (ar.IsStoring())
            ar << flags;
        else
            ar >> flags;
        return;
    }
    // The older form holds one integer a header in bit order. Loading looks at the lowest bit
    // alone, so 1 and 3 mean shown, 0 and 2 hidden. Storing must take the same branch for the same
    // version, or the data after it would be read from the wrong place.
    for (int bit = 0; bit < 8; ++bit) {
        if (ar.IsStoring()) {
            ar << int32_t(IsShown(bit) ? 1 : 0);
        } else {
            int32_t value = 0;
            ar >> value;
            SetShown(bit, (value & 1) != 0);
        }
    }
}

void EMailHeaderVisibility::Exchange(CSettingsIniFile& settings, const char* prefix)
{
    for (int bit = 0; bit < 8; ++bit) {
        const std::string key = std::string(prefix) + kHeaders[bit].keySuffix;
        // The value goes through a local because a single bit cannot be passed by reference;
        // writing it back serves reading and saving alike. Prefix "NewEMail" and bit 0 give the
        // key "NewEMail_Subject".
        bool shown = IsShown(bit);
        settings.ExchangeBool(key.c_str(), shown, true);
        SetShown(bit, shown);
    }
}

int EMailHeaderVisibility::BitOfCaption(const std::string& caption)
{
    // The table has only the spelling with a space; 5 is the index of that row and must follow it
    // if the table changes.
    if (EqualsNoCaseAscii(caption, "Reply-To"))
        return 5;
    for (int bit = 0; bit < 8; ++bit)
        if (EqualsNoCaseAscii(caption, kHeaders[bit].caption))
            return bit;
    return -1;
}

EMailHeaderVisibility& NewEMailHeaders()
{
    // Made at the first call with all headers shown. Callers get the one shared object, so a
    // change through the reference counts everywhere.
    static EMailHeaderVisibility record;
    return record;
}

EMailHeaderVisibility& IncomingEMailHeaders()
{
    static EMailHeaderVisibility record;
    return record;
}

EMailHeaderVisibility& OutgoingEMailHeaders()
{
    static EMailHeaderVisibility record;
    return record;
}

void ExchangeEMailHeaderVisibility(CSettingsIniFile& settings)
{
    settings.SelectSection("EMail");
    ExchangeEMailHeaderKeys(settings);
}

void ExchangeEMailHeaderKeys(CSettingsIniFile& settings)
{
    NewEMailHeaders().Exchange(settings, "NewEMail");
    IncomingEMailHeaders().Exchange(settings, "IncomingEMail");
    OutgoingEMailHeaders().Exchange(settings, "OutgoingEMail");
}

bool IsEMailHeaderShown(const CElementData& element)
{
    if (!element.IsEMailHeaderField())
        return true;
    // Only the direct parent is asked, so a header field lying deeper or outside an e-mail is
    // shown.
    CEMailData* mail = element.GetParent() ? element.GetParent()->AsEMail() : nullptr;
    if (!mail)
        return true;
    const int bit = EMailHeaderVisibility::BitOfCaption(element.GetCaption());
    // Must come before the lookup, since -1 is no valid shift count for IsShown.
    if (bit < 0)
        return true;
    // Received is tested first: an e-mail with both flags follows the incoming record, and one
    // with neither follows the record for new e-mails.
    const EMailHeaderVisibility& record = mail->IsReceived() ? IncomingEMailHeaders()
                                          : mail->IsSent()   ? OutgoingEMailHeaders()
                                                             : NewEMailHeaders();
    return record.IsShown(bit);
}

namespace {

CDocData* DocumentByCaption(CElementData* item, const std::string& caption)
{
    CCollectionData* topic = item ? item->AsCollection() : nullptr;
    CElementData* child = topic ? topic->FindChildByCaption(caption, 0, 1, true) : nullptr;
    return child ? child->AsDocument() : nullptr;
}

} // namespace

std::string GetFieldTextByCaption(CElementData* item, const std::string& caption, bool plain)
{
    CDocData* document = DocumentByCaption(item, caption);
    if (!document)
        return std::string();
    std::string text = document->GetTextRef();
    if (plain)
        StripFormatting(text);
    // Trailing 0x17 characters are cut in both modes, from the copy and not from the document. A
    // text made up of them alone comes back empty.
    while (!text.empty() && text.back() == '\x17')
        text.pop_back();
    return text;
}

void SetFieldTextByCaption(CElementData* item, const std::string& caption, const std::string& text)
{
    if (CDocData* document = DocumentByCaption(item, caption))
        document->SetText(text, false);
}

CElementData* GetMessageField(CElementData* item)
{
    CCollectionData* topic = item ? item->AsCollection() : nullptr;
    // Returned whatever its kind, so callers must test it before using it as a document.
    return topic ? topic->FindChildByCaption("Message", 0, 1, true) : nullptr;
}
