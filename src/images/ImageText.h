#pragma once
// CImageText: the note typed over a selected area of an open picture. It lives only while the
// text tool runs, parked in the holding Recycle Bin (never in the tree, never in a data file);
// the image view draws it into the picture and deletes it. The transparent switch is shared by
// every image text window and kept between uses.

#include "document/DocData.h"

class CImageData;

class CImageText : public CDocData
{
public:
    explicit CImageText(CImageData* owner);
    CImageText(const CImageText& other) : CDocData(other), m_owner(other.m_owner) {}

    CElementData* Clone() const override { return new CImageText(*this); }
    CElementData* CreateSameType() const override { return new CImageText(m_owner); }
    int GetTypeCode() const override { return ET_IMAGE_TEXT; }
    // The note's buttons without the attachment and text background ones, with the font boxes.
    int GetItemToolbarFlags() override { return 25; }
    int GetItemToolbarButtonCount() override { return 24; }
    // Entering the text's edit mode records no undo step.
    bool EnterEditMode() override;

    CImageData* GetOwner() const { return m_owner; }

    static bool IsTransparent() { return s_transparent; }
    static void SetTransparent(bool on) { s_transparent = on; }

private:
    CImageData* m_owner;
    static bool s_transparent;
};

// A new text for the image, parked in the holding Recycle Bin (made when missing); null when
// there is no bin to park it in.
CImageText* ParkNewImageText(CImageData* owner);
// Takes the text out of the holding bin and deletes it.
void DiscardImageText(CImageText* text);
