/*
 * Pressing the left button on the window starts a copy-only drag of the files given to the
 * constructor; the handler blocks until the drag has ended, and result then holds its outcome.
 */
#pragma once
// Another program's window that drags a file list when pressed.

#include <string>
#include <vector>

#include <wx/dataobj.h>
#include <wx/dnd.h>
#include <wx/window.h>

class CFileDragSource : public wxWindow
{
public:
    CFileDragSource(wxWindow* parent, const std::vector<std::string>& paths) : wxWindow(parent, wxID_ANY)
    {
        for (const std::string& path : paths)
            m_files.AddFile(wxString::FromUTF8(path));
        Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) {
            wxDropSource drag(m_files, this);
            result = drag.DoDragDrop(wxDrag_CopyOnly);
        });
    }
    wxFileDataObject m_files;
    wxDragResult result = wxDragNone;
};
