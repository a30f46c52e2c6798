#pragma once
// What the foundation's text and font helpers ask of the document model: its character-set
// codes, the display text of its comment commands and its e-mail address recogniser. The
// document model provides it (FoundationHost().documentText); the defaults know no codes, no
// comments and no addresses.

#include <string>

class IDocumentTextHost
{
public:
    virtual ~IDocumentTextHost() = default;

    // MAY: the character set of a code character (0xC0 to 0xD2); -1 when it is none, as by default.
    virtual int CharsetOfCode(unsigned char /*code*/) { return -1; }
    // MAY: the code character of a character set; 0 when it has none, as by default.
    virtual int CodeOfCharset(int /*charset*/) { return 0; }
    // MAY: the display text of a comment-family command (0x01 "C" ... 0x02); by default empty.
    virtual std::string CommentDisplayText(const std::string& /*command*/) { return {}; }
    // MAY: the length of an e-mail address that starts at text; 0 when none does, as by default.
    virtual int EmailAddressLength(const char* /*text*/) { return 0; }
};
