/*
 * Hands every caller the same slot, built on first call.
 */
#include "views/ui/AttachmentPainter.h"

CHostSlot<IAttachmentPainter>& AttachmentPainter()
{
    static CHostSlot<IAttachmentPainter> slot{"views: attachment painter"};
    return slot;
}
