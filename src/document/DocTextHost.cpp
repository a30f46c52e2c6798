#include "document/DocTextHost.h"

#include "document/DocCmd.h"

int CDocumentTextHost::CharsetOfCode(unsigned char code)
{
    return code >= 0xC0 && code <= 0xD2 ? CharsetFromCode(code) : -1;
}

int CDocumentTextHost::CodeOfCharset(int charset) { return CharsetCodeFromCharset(charset); }

std::string CDocumentTextHost::CommentDisplayText(const std::string& command)
{
    if (!IsValidCommentCommand(command))
        return {};
    return CCommentCmd(command).GetDisplayText(false);
}
