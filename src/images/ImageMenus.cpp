/*
 * Supplies the image item's toolbar buttons and builds its menus from constant tables. The tables
 * fix the order of the entries, and the functions add what depends on the moment: the zoom text,
 * the brush popup, the format entries, the main menu's field texts and the history's undo and redo
 * names. Nothing here runs a command; the entries carry only command numbers. No state is kept
 * between calls, so a menu shows the values of the moment it was built.
 */
#include "images/ImageMenus.h"

#include <iterator>

#include "app/BarSettings.h"
#include "elements/ContextMenu.h"
#include "elements/ElemData.h"
#include "elements/ElementsHost.h"
#include "foundation/CommandIds.h"
#include "foundation/AppUtil.h"
#include "images/ImageHistory.h"

namespace {

constexpr int kButtonKind = 5;

// The position in this table is the button index that GetImageToolbarButton takes, and separators
// use up indexes too: index 3 is the first separator. A separator has command 0, image -1 and kind
// 0. The array has a fixed size, so a new button also needs kImageToolbarButtonCount raised; an
// entry too many does not compile.
const CItemToolbarButton kImageButtons[kImageToolbarButtonCount] = {
    {ID_IMAGE_SCROLLING_MODE, 4, "Scrolling Mode", 0, kButtonKind},
    {ID_IMAGE_SELECTING_MODE, 5, "Selecting Mode", 0, kButtonKind},
    {ID_IMAGE_PAINTING_MODE, 13, "Painting Mode", 0, kButtonKind},
    {0, -1, "---- Separator", 0, 0},
    {ID_IMAGE_ZOOM_IN, 6, "Zoom In", 0, kButtonKind},
    {ID_IMAGE_ZOOM_FIT_OR_ACTUAL, 14, "Zoom to Actual", 0, kButtonKind},
    {ID_IMAGE_ZOOM_OUT, 7, "Zoom Out", 0, kButtonKind},
    {0, -1, "---- Separator", 0, 0},
    {ID_IMAGE_CROP, 0, "Crop", 0, kButtonKind},
    {ID_IMAGE_ROTATE, 1, "Rotate", 0, kButtonKind},
    {ID_IMAGE_MIRROR, 10, "Mirror", 0, kButtonKind},
    {ID_IMAGE_RESIZE, 2, "Resize", 0, kButtonKind},
    {ID_IMAGE_INSERT_TEXT, 12, "Insert Text", 0, kButtonKind},
    {0, -1, "---- Separator", 0, 0},
    {ID_IMAGE_ADJUST, 3, "Adjust", 0, kButtonKind},
    {ID_IMAGE_BLACK_AND_WHITE, 9, "Black and White", 0, kButtonKind},
    {ID_IMAGE_ADJUST_STORAGE, 8, "Adjust Storage Size and Quality", 0, kButtonKind},
};

// One line of the editing menu. The command is looked at before the text, so a null text means a
// separator only when the command is not the zoom toggle.
struct CMenuLine {
    const char* text; // null: a separator
    int command;
    uint32_t icon;
};

const CMenuLine kEditLines[] = {
    {"Zoom &In", ID_IMAGE_ZOOM_IN, 1303},
    {"Zoom &Out", ID_IMAGE_ZOOM_OUT, 1307},
    {nullptr, ID_IMAGE_ZOOM_FIT_OR_ACTUAL, 1309}, // its text follows the zoom
    {nullptr, 0, 0},
    {"Cu&t\tCtrl+X", ID_EDIT_CUT, 1235},
    {"&Copy\tCtrl+C", ID_EDIT_COPY, 1233},
    {"&Paste As New Selection\tCtrl+V", ID_EDIT_PASTE, 1237},
    {"Paste I&nto Selection", ID_IMAGE_PASTE_INTO_SELECTION, 0},
    {"&Delete\tDel", ID_DELETE_SELECTION, 0},
    {"Select &All\tCtrl+A", ID_EDIT_SELECT_ALL, 0},
    {nullptr, 0, 0},
    {"&Crop", ID_IMAGE_CROP, 1304},
    {"&Rotate", ID_IMAGE_ROTATE, 1306},
    {"&Mirror", ID_IMAGE_MIRROR, 1373},
    {"Resi&ze...", ID_IMAGE_RESIZE, 1305},
    {"Can&vas Size...", ID_IMAGE_CANVAS_SIZE, 0},
    {"Add &Borders...", ID_IMAGE_ADD_BORDERS, 0},
    {"Ad&just...", ID_IMAGE_ADJUST, 1308},
    {"Black && &White", ID_IMAGE_BLACK_AND_WHITE, 0},
    {"Adjust Storage Size && &Quality...", ID_IMAGE_ADJUST_STORAGE, 1349},
    {"Insert &Text", ID_IMAGE_INSERT_TEXT, 1547},
    {"Import &Image...", ID_IMAGE_IMPORT, 0},
    {nullptr, 0, 0},
    {"Scro&lling Mode", ID_IMAGE_SCROLLING_MODE, 0},
    {"&Selecting Mode", ID_IMAGE_SELECTING_MODE, 0},
    {"&Painting Mode", ID_IMAGE_PAINTING_MODE, 0},
};

// The Insert | Field entries: text, number, date, currency, combo box, check box, image.
const std::pair<int, uint32_t> kFieldEntries[] = {{778, 134}, {779, 132}, {850, 130}, {1205, 128},
                                                  {1351, 1311}, {1539, 1562}, {61671, 1270}};

// Builds an undo or redo line as text, the kind's name in parentheses, then the shortcut. A
// negative kind leaves the parentheses out; 0 is a valid kind and gets its name.
std::string Decorated(const char* text, int kind, const char* keys)
{
    std::string line = text;
    if (kind >= 0) {
        line += " (";
        line += GetImageHistoryKindName(kind);
        line += ')';
    }
    return line + keys;
}

} // namespace

const CItemToolbarButton* GetImageToolbarButton(int index)
{
    if (index < 0 || index >= kImageToolbarButtonCount) {
        ASSERT(false);
        return nullptr;
    }
    // The pointer leads into the constant table, so it stays valid for the whole run and the
    // caller must not free it.
    return &kImageButtons[index];
}

void AppendImageEditMenu(CKorvaneMenu& menu, int zoomSetting, int level, const std::shared_ptr<CKorvaneMenu>& brushes)
{
    for (const CMenuLine& line : kEditLines) {
        // This test has to come before the one for a null text, or the toggle would turn into a
        // separator. A stored zoom of -1 offers the actual size; any other value offers the
        // workspace.
        if (line.command == ID_IMAGE_ZOOM_FIT_OR_ACTUAL)
            menu.AppendItem(zoomSetting == -1 ? "Zoom to &Actual" : "Zoom to &Workspace", line.command, line.icon);
        else if (!line.text)
            menu.AppendSeparator();
        else
            menu.AppendItem(line.text, line.command, line.icon);
    }
    if (brushes)
        menu.AppendPopup("Select Br&ush", brushes);
    // The separator is added inside the condition, so at level 3 or below the menu does not end in
    // a stray one.
    if (level > 3) {
        menu.AppendSeparator();
        menu.AppendItem("&JPG Format", ID_IMAGE_JPG_FORMAT);
        menu.AppendItem("PN&G Format", ID_IMAGE_PNG_FORMAT);
    }
}

int GetImageMenuLevel() { return theBarSettings.complexityLevel; }

std::shared_ptr<CKorvaneMenu> MakeImageInsertFieldMenu()
{
    IContextMenuHost& host = ElementsHost().contextMenu.Get();
    auto fields = std::make_shared<CKorvaneMenu>();
    for (const auto& [command, icon] : kFieldEntries) {
        const std::string text = host.GetMainMenuText(command);
        // The texts come from the main menu, so both places read the same. A command without a
        // text there is left out of the popup.
        if (!text.empty())
            fields->AppendItem(text, command, icon);
    }
    return fields->IsEmpty() ? nullptr : fields;
}

std::string ImageUndoMenuText(const CProfileItemArray& history)
{
    // The kind is asked for only after CanUndo says there is one; otherwise -1 gives the plain
    // text.
    return Decorated("&Undo Image", history.CanUndo() ? history.GetUndoKind() : -1, "\tCtrl+Z");
}

std::string ImageRedoMenuText(const CProfileItemArray& history)
{
    return Decorated("&Redo Image", history.CanRedo() ? history.GetRedoKind() : -1,
                     "\tCtrl+Shift+Z");
}
