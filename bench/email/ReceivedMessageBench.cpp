// 10,000 stored messages (60 MB of mail text, a fifth with attachments, the others plain, HTML
// alternatives and mixed) parsed by the message model and read into e-mail items, on one core.
// Targets: all of it under 1 s (Release), the parse at most 0.4 s of it. Exits 1 when missed.
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "document/DocAttachments.h"
#include "document/DocData.h"
#include "document/DocumentHost.h"
#include "email/EMailData.h"
#include "email/ReceivedMessage.h"
#include "forms/FieldData.h"
#include "foundation/Threads.h"
#include "topics/CollData.h"
#include "mail_protocols/InternetMessage.h"
#include "mail_protocols/MimeCodecs.h"

namespace {

constexpr int kMessages = 10000;

// The files of a note kept in memory, as the attachments folder keeps them in the program.
class CBenchFiles final : public IDocAttachmentList
{
public:
    int GetCount() const override { return static_cast<int>(m_files.size()); }
    // Numbers count from 1. GetFileName relies on this check before it turns the number into a
    // vector index.
    bool Contains(int number) const override { return number >= 1 && number <= GetCount(); }
    bool HasData(int number) const override { return Contains(number); }
    void Delete(int) override {}
    bool GetFileName(int number, std::string& name) const override
    {
        if (!Contains(number)) return false;
        name = m_files[static_cast<size_t>(number - 1)].first;
        return true;
    }
    bool IsModified(bool) const override { return false; }
    // The caller gets a new list with its own copies of the names and bytes, independent of this
    // one.
    IDocAttachmentList* Clone() const override { return new CBenchFiles(*this); }
    void SetOwner(CDocData*) override {}
    void Serialize(CArchive&) override {}
    int AddVirtualFile(const std::string& name, const std::string& bytes, bool) override
    {
        m_files.emplace_back(name, bytes);
        // Since Delete leaves the vector alone, the count after adding is a number that no earlier
        // file has.
        return GetCount();
    }

private:
    std::vector<std::pair<std::string, std::string>> m_files;
};

class CBenchFilesHost final : public IDocAttachmentHost
{
public:
    IDocAttachmentList* NewAttachmentList(CDocData*) override { return new CBenchFiles; }
};

std::string Words(std::mt19937& random, size_t bytes)
{
    // One word is not plain ASCII, so the texts contain UTF-8 sequences. Lengths here are bytes:
    // that word has four letters but counts as five, and as six with its separator.
    static const char* const words[] = {"the", "figures", "meeting", "tomorrow", "report", "budget", "K\xc3\xb6ln",
                                        "please", "attached", "regards", "quarter", "draft", "review", "thanks"};
    std::string text;
    size_t column = 0;
    while (text.size() < bytes) {
        const char* word = words[random() % 14];
        text += word;
        column += std::char_traits<char>::length(word) + 1;
        if (column > 68) {
            text += "\r\n";
            column = 0;
        } else {
            text += ' ';
        }
    }
    // The last line end makes sure that a boundary appended directly behind the text begins a new
    // line.
    return text + "\r\n";
}

// The To and Subject lines carry encoded words in both the B and the Q form, so reading a message
// includes decoding headers. The blank line that ends the header is left to the caller, because
// the plain messages still add a transfer encoding line after it.
std::string Head(int number, const char* type)
{
    return "From: Sender " + std::to_string(number % 97) + " <s" + std::to_string(number % 97) +
           "@example.net>\r\nTo: Ann Lee <ann@example.org>, =?UTF-8?B?SsO8cmdlbg==?= <j@example.de>\r\n"
           "Subject: =?UTF-8?Q?Gr=C3=BC=C3=9Fe_number?= " + std::to_string(number) +
           "\r\nDate: Tue, 29 Dec 2026 10:15:00 +0100\r\nMessage-ID: <" + std::to_string(number) +
           "@example.net>\r\nMIME-Version: 1.0\r\nContent-Type: " + type + "\r\n";
}

std::vector<std::string> MakeMessages()
{
    // With a fixed seed the messages are the same in each run, which makes the times comparable.
    std::mt19937 random(7);
    std::vector<std::string> messages;
    std::string attachment(12000, '\0');
    for (char& c : attachment) c = static_cast<char>(random());
    // The 12,000 bytes give 16,000 Base64 characters in lines of 76. One encoding serves all 2,000
    // messages with a PDF part.
    const std::string encoded = EncodeBase64(attachment, 76);
    for (int i = 0; i < kMessages; ++i) {
        // The lower bound varies from 1,000 to 1,799 bytes, so the messages are not all the same
        // length.
        const std::string text = Words(random, 1000 + random() % 800);
        std::string message;
        switch (i % 5) {
        case 0:  // with an attachment
            message = Head(i, "multipart/mixed; boundary=\"b1\"") + "\r\n--b1\r\nContent-Type: text/plain; charset=UTF-8\r\n"
                      "Content-Transfer-Encoding: 8bit\r\n\r\n" + text +
                      "--b1\r\nContent-Type: application/pdf; name=\"report.pdf\"\r\nContent-Disposition: attachment; "
                      "filename=\"report.pdf\"\r\nContent-Transfer-Encoding: base64\r\n\r\n" + encoded + "--b1--\r\n";
            break;
        case 1:
        case 2:  // plain text
            // In format=flowed a line that ends in a space runs on into the next. The lines from
            // Words break directly after a word, so only the end of a text can have such a space.
            message = Head(i, "text/plain; charset=UTF-8; format=flowed") + "Content-Transfer-Encoding: 8bit\r\n\r\n" + text + text;
            break;
        case 3:  // an alternative with HTML
            message = Head(i, "multipart/alternative; boundary=\"b2\"") + "\r\n--b2\r\nContent-Type: text/plain; charset=UTF-8\r\n\r\n" +
                      text + "--b2\r\nContent-Type: text/html; charset=UTF-8\r\n\r\n<html><body><p>" + text +
                      "</p></body></html>\r\n--b2--\r\n";
            break;
        default:  // mixed without files: text and an unnamed text part
            message = Head(i, "multipart/mixed; boundary=\"b3\"") + "\r\n--b3\r\nContent-Type: text/plain\r\n\r\n" + text +
                      "--b3\r\nContent-Type: text/plain\r\nContent-Disposition: attachment\r\n\r\n" + text + "--b3--\r\n";
        }
        messages.push_back(std::move(message));
    }
    return messages;
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

int main()
{
    static CGlobalData context;
    SetThreadContext(&context);
    RegisterDocumentModel();
    RegisterForms();
    RegisterEMail();
    CBenchFilesHost files;
    DocumentHost().attachments.Install(&files);
    // All messages are built before any clock starts, so neither the random text nor the encoding
    // is part of the measured time.
    const std::vector<std::string> messages = MakeMessages();
    size_t bytes = 0;
    for (const auto& message : messages) bytes += message.size();

    // The start values are far above any real time, so the first round replaces them. Each figure
    // keeps its own minimum, so the best parse and the best total may come from different rounds.
    double bestParse = 1e9, bestTotal = 1e9;
    for (int round = 0; round < 3; ++round) {
        // The parsed messages live until the end of the round. The items are read from them after
        // the parse, and their destruction falls behind the last clock reading.
        std::vector<std::unique_ptr<CInternetMessage>> parsed;
        parsed.reserve(messages.size());
        const auto start = std::chrono::steady_clock::now();
        for (const auto& text : messages) parsed.push_back(std::make_unique<CInternetMessage>(text));
        const auto afterParse = std::chrono::steady_clock::now();
        std::vector<std::unique_ptr<CEMailData>> items;
        items.reserve(parsed.size());
        for (const auto& message : parsed) {
            // Making the item and its standard fields lies between the clock readings, so the
            // total covers them as well as the filling.
            auto mail = std::make_unique<CEMailData>();
            mail->CreateStandardFields(true);
            // One unread message ends the program with 2, since a time for fewer messages would
            // say nothing about the target.
            if (!FillEMailFromMessage(*mail, *message, {})) {
                std::fprintf(stderr, "a message was not read\n");
                return 2;
            }
            items.push_back(std::move(mail));
        }
        const auto end = std::chrono::steady_clock::now();
        // The counting comes after the last clock reading. It shows that the attachments really
        // reached the items and were not dropped for a better time.
        size_t attachments = 0;
        for (const auto& mail : items) {
            CElementData* body = mail->FindChildByCaption("Message", 0, 1, true);
            // An item without a message field, a document or an attachment list adds nothing to
            // the sum, so such a loss shows up in the check below.
            if (body && body->AsDocument() && body->AsDocument()->GetAttachments())
                attachments += static_cast<size_t>(body->AsDocument()->GetAttachments()->GetCount());
        }
        bestParse = std::min(bestParse, Seconds(afterParse - start));
        // This time runs from the start of the parse, so it contains the parse time and is not to
        // be added to it.
        bestTotal = std::min(bestTotal, Seconds(end - start));
        // At least 2,000 are required, one for each message with a PDF. More are accepted, because
        // the unnamed text parts marked as attachments may be counted too.
        if (attachments < static_cast<size_t>(kMessages / 5)) {
            std::fprintf(stderr, "only %zu attachments were kept\n", attachments);
            return 2;
        }
    }
    // The host is a local object of main, so it is taken out while it still exists.
    DocumentHost().attachments.Uninstall();
    std::printf("%d messages, %.1f MB: parse %.3f s, parse and read into items %.3f s (targets 0.4 s and 1 s)\n", kMessages,
                bytes / 1e6, bestParse, bestTotal);
    // Both bounds are inclusive: a parse of exactly 0.4 s still passes. Missing either one gives
    // 1, while 2 stands for messages or attachments that were lost.
    return bestParse <= 0.4 && bestTotal <= 1.0 ? 0 : 1;
}
