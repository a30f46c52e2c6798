#pragma once
// CImageTextView: the editor of an image text, a child window over the selected area of the
// image view. With the transparent switch on it shows the picture under it; the background
// colour commands turn the switch off, the "Image" background turns it on. The commands a text
// over a picture cannot take are shown disabled; the caption colours do nothing. Escape hands
// the text back to the image view, which draws it into the picture.

#include "views/ui/DocView.h"

class CImageText;
class CImageView;

class CImageTextView : public CDocView
{
public:
    // Placed at rect (the image view's client pixels).
    CImageTextView(CImageView& imageView, CImageText& text, const wxRect& rect);

    CImageText& GetText() const { return m_text; }
    // The picture under the window as the editor's background (switch on), or none.
    void RebuildBackground();
    // The whole text with its background, as the window shows it, into dc (of the client size).
    void RenderInto(wxDC& dc);
    // Whether the command is among those shown disabled here.
    static bool IsDisabledCommand(int command);

private:
    void OnCommandHere(wxCommandEvent& event);
    void OnUpdateHere(wxUpdateUIEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnSizeHere(wxSizeEvent& event);
    void OnRightUpHere(wxMouseEvent& event);

    CImageView& m_imageView;
    CImageText& m_text;
    wxBitmap m_under; // the picture under the window while the switch is on
};
