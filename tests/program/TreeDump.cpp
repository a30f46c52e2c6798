// tree_dump FILE: the tree of a data file as the program saved it, one item a line, two
// blanks deeper per level: the kind, the caption in quotes and, for a note with text, its text
// with each bold run between asterisks. The whole-run script compares it with the tree it built.
#include <cstdio>
#include <iostream>
#include <string>

#include "attachments/Attachment.h"
#include "datafiles/FileData.h"
#include "document/DocCmd.h"
#include "document/DocData.h"
#include "foundation/Threads.h"
#include "platform/PlatformHost.h"
#include "platform/UiBridge.h"
#include "topics/CollData.h"

namespace {

// The note's characters, in-text commands left out; a font command that starts or ends bold
// writes an asterisk.
std::string TextWithBold(const std::string& text)
{
    std::string out;
    bool bold = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == kEndMarker)
            break;
        if (c == kCmdStart) {
            const int32_t length = CommandLength(std::string_view(text).substr(i));
            if (length <= 0)
                break;
            const std::string command = text.substr(i, size_t(length));
            if (command.size() > 1 && command[1] == 'F' && FontCmdHasAttribute(command, 'B') != bold) {
                bold = !bold;
                out += '*';
            }
            i += size_t(length) - 1;
            continue;
        }
        out += c == '\r' ? ' ' : c == '\n' ? ' ' : c;
    }
    if (bold)
        out += '*';
    return out;
}

std::string KindOf(CElementData* item)
{
    if (item->AsDocument())
        return "Note";
    if (item->AsCollection())
        return "Topic";
    return "Item " + std::to_string(item->GetTypeCode());
}

void Print(CCollectionData* topic, int depth)
{
    // The selector's order: the last child is the top line.
    for (int i = topic->GetChildCount(1) - 1; i >= 0; --i) {
        CElementData* child = topic->GetChild(i, 1);
        std::cout << std::string(size_t(depth) * 2, ' ') << KindOf(child) << " \"" << child->GetCaption() << '"';
        if (CDocData* note = child->AsDocument(); note && !TextWithBold(note->GetBodyText()).empty())
            std::cout << ": " << TextWithBold(note->GetBodyText());
        std::cout << '\n';
        if (CCollectionData* sub = child->AsCollection())
            Print(sub, depth + 1);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    CGlobalData context;
    SetThreadContext(&context);
    CTestUiLoop loop;
    PlatformHost().uiPoster.Install(&loop);
    RegisterDataFileKinds();
    RegisterDocumentModel();
    RegisterAttachments();
    CFileData file;
    file.SetPath(argv[1]);
    const int32_t code = file.LoadWithProgress(OF_NO_CREATE);
    if (code != 0) {
        std::fprintf(stderr, "%s: cannot be read (%d)\n", argv[1], int(code));
        return 1;
    }
    Print(&file, 0);
    file.Close(false);
    PlatformHost().uiPoster.Uninstall();
    return 0;
}
