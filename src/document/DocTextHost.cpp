#include "document/DocTextHost.h"

#include <cstring>

#include "document/DocCmd.h"
#include "document/DocEdit.h"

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

int CDocumentTextHost::EmailAddressLength(const char* text)
{
    int32_t length = 0;
    if (!text || !IsMailAddressAt(text, text + std::strlen(text), length))
        return 0;
    return int(length);
}
