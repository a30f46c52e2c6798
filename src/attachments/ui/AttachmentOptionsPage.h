#pragma once
// The "Attachments" page of the Options dialog (page 11): where new file attachments keep their
// bytes, and two buttons that move the current item's attachments at once.

#include <string>

class CElementData;

// The item the page's buttons act on: the current item, or the grid topic it stands for.
CElementData* AttachmentOptionsTarget();
// The page's explanation of what its buttons change for that item (none: nothing named).
std::string AttachmentOptionsText(CElementData* target);

void RegisterAttachmentOptionsPage();
