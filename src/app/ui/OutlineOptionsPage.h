#pragma once
// The Outline page of the Options dialog (how a topic is shown when it becomes text: headings by
// point size or an indented outline) and the "Text Fonts" dialog it opens, which edits the note
// body font and the caption fonts of the eight outline levels at once.

#include <wx/dialog.h>

#include "app/AppHost.h"
#include "foundation/LogFont.h"
#include "platform/Types.h"

class wxStaticText;

namespace OutlinePageId {
constexpr int Page = 691;
constexpr int PointSize = 429;
constexpr int Indentation = 440;
constexpr int CaptionsOnly = 452;
constexpr int PageBreak = 392;
constexpr int TabCharacter = 408;
constexpr int Custom = 415;
constexpr int Indent = 421;
constexpr int Unit = 495;
constexpr int Fonts = 427;
constexpr int Defaults = 32;
} // namespace OutlinePageId

void RegisterOutlineOptionsPage();

// The font dialog of the rows, for AppHost().outlineFonts.
class CWxOutlineFonts final : public IOutlineFonts
{
public:
    bool ChooseOutlineFont(wxWindow* parent, LOGFONT& font, COLORREF& color) override;
};

class COutlineFontDialog : public wxDialog
{
public:
    enum { IDD = 672, IDC_OK = 1, IDC_CANCEL = 2, IDC_HELP = 9, kRows = 9 };
    // The rows' buttons, point-size and face statics: the note body, then caption levels 1 to 8.
    static constexpr int kButtons[kRows] = {1105, 382, 393, 402, 409, 416, 422, 426, 430};
    static constexpr int kSizes[kRows] = {524, 528, 530, 532, 535, 538, 540, 541, 542};
    static constexpr int kFaces[kRows] = {473, 479, 482, 487, 494, 500, 505, 513, 518};

    explicit COutlineFontDialog(wxWindow* parent);
    // Runs a row's font choice and stores it at once; false when nothing changed.
    bool ChooseRowFont(int row);

private:
    void ShowRow(int row);

    wxStaticText* m_sizes[kRows] = {};
    wxStaticText* m_faces[kRows] = {};
};
