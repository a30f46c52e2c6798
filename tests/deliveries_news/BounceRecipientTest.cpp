// The failed recipient a returned message reports, whichever line ends the report uses: the
// "Final-Recipient" line of the status report, else the "To:" line of the body.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "deliveries_news/SortingFixture.h"
#include "deliveries_news/UndeliverableSorter.h"
#include "mail_protocols/InternetMessage.h"

namespace {

class BounceRecipientTest : public SortingTest
{
};

// The lines of text with eol as their ends.
std::string WithLineEnds(const std::string& text, const std::string& eol)
{
    std::string out;
    for (char c : text)
        out += c == '\n' ? eol : std::string(1, c);
    return out;
}

// A report in CR LF lines on the wire whose body and status texts end their lines with eol.
std::string Report(const std::string& eol, const std::string& body, const std::string& status)
{
    return WithLineEnds("From: MAILER-DAEMON@mx.example.org\nTo: me@example.net\nSubject: Undelivered Mail\n"
                        "MIME-Version: 1.0\nContent-Type: multipart/report; report-type=delivery-status; "
                        "boundary=\"r\"\n\n--r\nContent-Type: text/plain\n\n",
                        "\r\n") +
           WithLineEnds(body, eol) +
           WithLineEnds("\n--r\nContent-Type: message/delivery-status\n\nReporting-MTA: dns; mx\n\n", "\r\n") +
           WithLineEnds(status, eol) + WithLineEnds("\n--r--\n", "\r\n");
}

TEST_F(BounceRecipientTest, TheFinalRecipientOrTheToLineWithEitherLineEnd)
{
    const struct {
        const char* name;
        const char* body;
        const char* status;
        const char* expected;
    } cases[] = {
        {"final recipient", "Sorry.", "Final-Recipient: RFC822; lost@example.com\nAction: failed", "lost@example.com"},
        {"mixed case, no blank", "Sorry.", "final-RECIPIENT: rfc822;gone@example.com\nAction: failed", "gone@example.com"},
        {"empty rest, then the body's To line", "To: <back@example.org>\nmore", "Final-Recipient: rfc822;\nAction: x",
         "back@example.org"},
        {"empty rest and nothing else", "Sorry.", "Final-Recipient: rfc822;   \nAction: failed", ""},
        {"neither form", "Nothing to see.", "Action: failed", ""},
    };
    for (const char* eol : {"\n", "\r\n"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (eol[0] == '\r' ? " (CR LF)" : " (LF)"));
            CInternetMessage message(Report(eol, c.body, c.status));
            std::unique_ptr<CEMailData> email(ReadEMail(message));
            ASSERT_NE(email, nullptr);
            EXPECT_EQ(GetUndeliverableRecipient(*email, &message), c.expected);
            // Without the message, the e-mail's body alone.
            const std::string bodyOnly = GetUndeliverableRecipient(*email, nullptr);
            EXPECT_EQ(bodyOnly.find('\r'), std::string::npos);
        }
    }
}

} // namespace
