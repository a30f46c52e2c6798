/*
 * Converts between mail text in several code pages and note text that marks each foreign run with
 * a font command. On the way in, the text is split into runs and each run outside the default
 * character set is wrapped. On the way out, the font commands steer the decoding, so both
 * directions must agree on the mapping between character set and code page.
 */
#include "email/MailText.h"

#include "document/DocCmd.h"
#include "document/DocTextUtil.h"
#include "foundation/RtfString.h"
#include "platform/CodePage.h"

using namespace DocText;

std::string DocumentTextOfRuns(const std::vector<CMailTextRun>& runs)
{
    std::string text;
    for (const CMailTextRun& run : runs) {
        // Code page 0 and character set 1 both mean the default, and such runs are written bare.
        const int charset = run.codePage == 0 ? 1 : FontCharsetOfCodePage(run.codePage);
        if (charset == 1) {
            text += run.bytes;
            continue;
        }
        std::string font = kDefaultFontCommand;
        FontCmdSetCharset(font, charset);
        // The closing default font command keeps the next bare run from being read in this run's
        // character set.
        text += font + run.bytes + kDefaultFontCommand;
    }
    return text;
}

std::string DocumentTextOfCharacters(const std::u16string& text, int preferredCodePage)
{
    return DocumentTextOfRuns(SplitIntoCodePageRuns(text, preferredCodePage));
}

std::string DocumentTextOfBytes(const std::string& bytes, int codePage)
{
    return DocumentTextOfRuns(SplitIntoCodePageRuns(std::string_view(bytes), codePage));
}

bool HoldsCodePageRuns(const std::string& text)
{
    for (int32_t p = 0; p < Len(text); ++p)
        if (IsFontAt(text, p)) {
            const std::string font = text.substr(static_cast<size_t>(p), static_cast<size_t>(CmdLen(text, p)));
            // Code page 0 equals CP_ACP, so a font command that leads to it marks no foreign run.
            if (CodePageOfFontCharset(FontCmdGetCharset(font)) != 0)
                return true;
        }
    return false;
}

std::u16string DisplayCharacters(const std::string& text, bool withTargets)
{
    std::u16string out;
    std::string bytes;
    UINT codePage = CP_ACP;
    // Converts the bytes gathered so far as one piece, so a multi-byte character is not cut. It
    // must run before codePage changes, or the old run would be decoded in the new page.
    const auto flush = [&] {
        if (!bytes.empty())
            out += CodePageToUtf16(bytes, codePage);
        bytes.clear();
    };
    // The end marker is no text.
    const int32_t stop = !text.empty() && text.back() == kEndMarker ? Len(text) - 1 : Len(text);
    for (int32_t p = 0; p < stop;) {
        if (text[static_cast<size_t>(p)] != kCmdStart) {
            bytes += text[static_cast<size_t>(p++)];
            continue;
        }
        const int32_t n = CmdLen(text, p);
        const std::string command = text.substr(static_cast<size_t>(p), static_cast<size_t>(n));
        if (IsFontAt(text, p)) {
            const UINT next = static_cast<UINT>(CodePageOfFontCharset(FontCmdGetCharset(command)));
            if (next != codePage) {
                flush();
                codePage = next;
            }
        } else if (IsCmd(text, p, 'C')) {
            if (IsCmd(command + ' ', 0, 'C', CK_NUMBERING)) {
                CNumberCmd number(command);
                bytes += number.GetField(0);
                // An indent of zero or less counts as 1.625, which gives 6 blanks (6.5 cut down);
                // an indent of 2 gives 8.
                const double indent = number.GetIndent() <= 0 ? 1.625 : number.GetIndent();
                bytes.append(static_cast<size_t>(indent * 4), ' ');
            } else {
                CCommentCmd link(command);
                bytes += withTargets ? link.GetDisplayText(true) : link.GetField(0);
            }
        }
        // Commands of other kinds are stepped over whole and add nothing to the text.
        p += n;
    }
    flush();
    return out;
}
