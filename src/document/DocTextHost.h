#pragma once
// The document model's answers to the foundation's text helpers: the character-set codes of its
// font commands, the display texts of its comment commands and its mail address recogniser. The
// program installs it.

#include "foundation/DocumentTextHost.h"

class CDocumentTextHost : public IDocumentTextHost
{
public:
    int CharsetOfCode(unsigned char code) override;
    int CodeOfCharset(int charset) override;
    std::string CommentDisplayText(const std::string& command) override;
    // The length of the mail address (an optional "mailto:" in front) that starts the text.
    int EmailAddressLength(const char* text) override;
};
