#pragma once
// COleView: the window of an OLE Object item. Without an object server it shows the object as an
// icon with the item's name centred below; activation and verbs do nothing but beep.

#include "views/ui/ElemView.h"

class COleAttachment;
class COleData;
class wxDC;

class COleView : public CElementView
{
public:
    bool CreateViewWindow(CElementView* parentView, bool show) override;

    // Where the icon and the name go inside the client rectangle.
    struct CIconLayout {
        wxRect icon;
        wxRect label;
    };
    static CIconLayout LayoutIcon(const wxRect& client, const wxSize& label);

protected:
    void DrawClient(wxDC& dc, const wxRect& area) override;

private:
    COleData* GetOleData() const;
    void OnDoubleClick(wxMouseEvent& event);
};

// Gives OLE Object items their view class.
void RegisterOleViews();

// Draws an OLE attachment of a note into its box: the object's icon with its user type
// ("Embedded object" when the storage names none) centred below, in the dc's text colour.
void DrawOleAttachment(const COleAttachment& attachment, wxDC& dc, const wxRect& box);

// Puts the drawing of OLE attachments in front of the note editor's installed painter.
void InstallOleAttachmentPainter();
