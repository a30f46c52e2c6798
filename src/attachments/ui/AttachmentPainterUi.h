#pragma once
// The note editor's painter of file attachments: the picture stretched into its box, or the
// file type's icon centred at the top with the display name wrapped below it.

#include "views/ui/AttachmentPainter.h"

class CAttachmentPainterUi final : public IAttachmentPainter
{
public:
    bool Draw(CDocData* doc, int number, wxDC& dc, const wxRect& rect) override;
};
