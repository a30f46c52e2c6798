// Random bytes as a received message read into an e-mail's contents, with each setting, and as a
// TNEF stream: every marker names an attachment, every name is a base name, nesting stays bounded
// and the HTML that is kept holds no script. Embedded data parts (and the input itself) load as
// inert items: no link, data-file item or executable event is left.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "FuzzSupport.h"
#include "calendar/CalData.h"
#include "calendar/CalDataTask.h"
#include "calendar/CalTaskData.h"
#include "email/EmbeddedData.h"
#include "email/MailCompose.h"
#include "email/ReceivedMessage.h"
#include "email/Tnef.h"
#include "mail_protocols/InternetMessage.h"

namespace {

bool IsBaseName(const std::string& name)
{
    if (name.empty() || name.size() > 255 || name[0] == '.' || name.find("..") != std::string::npos) return false;
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == '/' || c == '\\') return false;
    return true;
}

struct CReceivedFuzz : fuzz::CFuzzProcess
{
    CReceivedFuzz() : fuzz::CFuzzProcess("kv_receivedmessage_fuzz") { RegisterCalendars(); }
};

std::string NoPath(CElementData&) { return "path"; }

void CheckInert(CElementData& item)
{
    fuzz::Check(item.GetTypeCode() != ET_FILE_LINK && item.GetTypeCode() != ET_FILE);
    if (CCalendarData* calendar = item.AsCalendar())
        for (const CTask* task : calendar->GetTaskList().Tasks()) fuzz::Check(task && !task->GetExec());
    if (CCalTaskData* task = item.AsCalTask()) fuzz::Check(!task->GetTask() || !task->GetTask()->GetExec());
    for (int i = 0; i < item.GetChildCount(); ++i)
        if (CElementData* child = item.GetChildAt(i)) CheckInert(*child);
}

void LoadInert(const std::string& bytes)
{
    static CReceivedFuzz process;
    // Without a password, and with the one a sender's Delivery keeps (an encrypted body opens
    // with it or is refused without a question).
    for (const char* password : {"", "SECRET"}) {
        std::vector<std::unique_ptr<CElementData>> items;
        if (!LoadEmbeddedDataItems(bytes, password, items, NoPath)) fuzz::Check(items.empty());
        for (const auto& item : items) CheckInert(*item);
    }
}

void CheckMessage(const CReceivedMessage& message, int depth, bool load)
{
    fuzz::Check(depth < CInternetMessagePart::kMaxNesting);
    for (const auto& piece : message.document.Pieces())
        fuzz::Check(piece.attachment < static_cast<int>(message.attachments.size()));
    for (const auto& attachment : message.attachments) {
        fuzz::Check(IsBaseName(attachment.fileName));
        for (size_t related : attachment.related) fuzz::Check(related < message.attachments.size());
    }
    if (message.htmlBody) fuzz::Check(message.html.find("<script") == std::string::npos);
    for (const auto& data : message.embeddedData) {
        fuzz::Check(data.bytes.size() <= CReceivedMessage::kMaxEmbeddedData);
        fuzz::Check(IsBaseName(data.fileName));
        if (load) LoadInert(data.bytes);
    }
    for (const auto& child : message.children) CheckMessage(child, depth + 1, load);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Begin(data, size);
    const std::string text(reinterpret_cast<const char*>(data), size);
    const CInternetMessage message(text);
    for (int setting = 0; setting < 4; ++setting) {
        CReceivedSettings settings;
        settings.processHtmlAsAttachment = (setting & 1) != 0;
        settings.includeAttachmentAsText = (setting & 2) != 0;
        CReceivedMessage out;
        (void)ReadReceivedMessage(message, out, settings);
        CheckMessage(out, 0, setting == 0);
    }

    // The charset a META tag names, as a forwarded HTML body is composed: a piece of the text.
    const std::string charset = FindHtmlMetaCharset(text);
    fuzz::Check(charset.empty() || text.find(charset) != std::string::npos);
    fuzz::Check(std::all_of(charset.begin(), charset.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.' || c == ':';
    }));

    if (size >= 10 && text.compare(0, 10, "KVW KVB.00") == 0) LoadInert(text);

    std::vector<CTnefFile> files;
    int unnamed = 0;
    if (!ReadTnefFiles(text, files, unnamed)) fuzz::Check(files.empty());
    size_t bytes = 0;
    for (const auto& file : files) {
        fuzz::Check(IsBaseName(file.name));
        bytes += file.bytes.size();
    }
    fuzz::Check(bytes <= size);
    return 0;
}
