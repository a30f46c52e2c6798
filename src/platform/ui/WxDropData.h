#pragma once
// The data another program drops: a desktop URI list (files, addresses), rich text or plain
// text, read as the program's data source; a drop target may take one registered format of the
// program (its formatted text from another instance) before them.

#include <wx/dataobj.h>
#include <wx/dnd.h>

#include "platform/DataSource.h"

class COutsideDropData : public wxDataObjectComposite
{
public:
    // ownFormat: a registered format taken first, its bytes as they come; 0 for none.
    explicit COutsideDropData(UINT ownFormat = 0);
    // What arrived, in the program's formats; empty when it named nothing.
    COleDataSource Received() const;
    // What a drag offers, by the format the desktop would hand over: the formats without their
    // bytes, which come only with the drop. Empty for a format not taken.
    COleDataSource Offered(const wxDataFormat& format) const;
    // Rich text passed over, so that a drag's plain text is taken in its place.
    void SetRichTextRefused(bool refused) { m_richTextRefused = refused; }
    bool IsSupportedFormat(const wxDataFormat& format, Direction direction = Get) const override;

private:
    bool m_richTextRefused = false;
    UINT m_ownFormat = 0;
    wxCustomDataObject* m_own = nullptr;
    wxCustomDataObject* m_uriList = nullptr;
    wxCustomDataObject* m_richText = nullptr;
    wxTextDataObject* m_text = nullptr;
};

// A drop target's proposed result as the program's drop effect (a copy, else a move), and back.
int DropEffectOf(wxDragResult result);
wxDragResult DragResultOf(int effect);
// The effect a drop target settled on, a move made a copy when the desktop proposes a copy (the
// user holds Ctrl).
wxDragResult DragResultOf(int effect, wxDragResult proposed);
