#pragma once
// The data another program drops: a desktop URI list (files, addresses), rich text or plain
// text, read as the program's data source.

#include <wx/dataobj.h>
#include <wx/dnd.h>

#include "platform/DataSource.h"

class COutsideDropData : public wxDataObjectComposite
{
public:
    COutsideDropData();
    // What arrived, in the program's formats; empty when it named nothing.
    COleDataSource Received() const;

private:
    wxCustomDataObject* m_uriList = nullptr;
    wxCustomDataObject* m_richText = nullptr;
    wxTextDataObject* m_text = nullptr;
};

// A drop target's proposed result as the program's drop effect (a copy, else a move), and back.
int DropEffectOf(wxDragResult result);
wxDragResult DragResultOf(int effect);
