#pragma once
// The document model's answers to the foundation's text helpers: the character-set codes of its
// font commands and the display texts of its comment commands. The program installs it.

#include "foundation/DocumentTextHost.h"

class CDocumentTextHost : public IDocumentTextHost
{
public:
    int CharsetOfCode(unsigned char code) override;
    int CodeOfCharset(int charset) override;
    std::string CommentDisplayText(const std::string& command) override;
};
