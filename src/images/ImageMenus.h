#pragma once
// What the image item shows outside its picture: its item toolbar, the editing menu of the open
// image, the Insert Field popup of an image inside a form and the Undo and Redo texts.

#include <memory>
#include <string>

struct CItemToolbarButton;
class CKorvaneMenu;
class CProfileItemArray;

inline constexpr int kImageToolbarParts = 65; // the buttons and the information field
inline constexpr int kImageToolbarBitmap = 163;
inline constexpr int kImageToolbarImageCount = 19;
inline constexpr int kImageToolbarButtonCount = 17;

// Button index (0..16); null, with an internal check, for any other index.
const CItemToolbarButton* GetImageToolbarButton(int index);

// The editing menu of an open image appended to menu: zoomSetting is the stored zoom (-1 fit),
// level the skill level (format entries above 3), brushes the shared brush menu (none: no entry).
void AppendImageEditMenu(CKorvaneMenu& menu, int zoomSetting, int level,
                         const std::shared_ptr<CKorvaneMenu>& brushes);
// The skill level of the menus and bars.
int GetImageMenuLevel();

// The Insert Field popup: the field entries whose command has a text in the main menu; null
// when none has.
std::shared_ptr<CKorvaneMenu> MakeImageInsertFieldMenu();

// "&Undo Image (Crop)\tCtrl+Z" and "&Redo Image\tCtrl+Shift+Z" of the history.
std::string ImageUndoMenuText(const CProfileItemArray& history);
std::string ImageRedoMenuText(const CProfileItemArray& history);
