#pragma once
// How the note editor draws the attachments in its text: the attachments' window code installs
// the painter (the program's installation); without one the editor draws its own mark.

#include "platform/HostSlot.h"

class CDocData;
class wxDC;
class wxRect;

class IAttachmentPainter
{
public:
    virtual ~IAttachmentPainter() = default;
    // MAY: draws attachment number of doc's list into rect (its displayed size, bottom on the
    // line's baseline); false, the default, when it drew nothing.
    virtual bool Draw(CDocData* /*doc*/, int /*number*/, wxDC& /*dc*/, const wxRect& /*rect*/) { return false; }
};

CHostSlot<IAttachmentPainter>& AttachmentPainter();
