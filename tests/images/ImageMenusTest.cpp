/*
 * Compares the image item's toolbar, editing menu, undo and redo texts and context menu with
 * literal tables. Lines turns a menu into a list of strings, so that order, separators and texts
 * are checked in one comparison, while command numbers and pictures are checked on the entries
 * themselves. The menu builders are called directly with a zoom, a level or a history, without an
 * open view. Commands and texts here must change together with the menus they describe.
 */
#include "ImageItemFixture.h"

#include <gtest/gtest.h>

#include "elements/ContextMenu.h"
#include "foundation/CommandIds.h"
#include "images/ImageHistory.h"
#include "images/ImageMenus.h"
#include "support/AssertCounter.h"
#include "support/ScopedHost.h"

namespace {

using ImageMenusTest = ImageItemTest;

// The texts of the entries in order; separators as "-", popups as "text>".
std::vector<std::string> Lines(const CKorvaneMenu& menu)
{
    std::vector<std::string> lines;
    // Popups are not descended into; a test that cares about their content calls Lines again on
    // the entry's popup.
    for (const CKorvaneMenu::CEntry& entry : menu.Entries())
        lines.push_back(entry.type == CKorvaneMenu::CEntry::Separator ? "-"
                        : entry.type == CKorvaneMenu::CEntry::Popup   ? entry.text + ">"
                                                                      : entry.text);
    return lines;
}

// A main menu whose Insert | Field menu has the text and number fields only.
class CFieldMenuTexts final : public IContextMenuHost
{
public:
    std::string GetMainMenuText(int command) override
    {
        // Any other command gets an empty text, and the form test expects a popup of just these
        // two entries.
        return command == 778 ? "&Text Field" : command == 779 ? "&Number Field" : std::string();
    }
};

} // namespace

// The 17 positions are 14 buttons and 3 separators, which have command 0 and picture -1. The
// picture number is an index into the strip of 19 and does not follow the button's position: the
// first button uses picture 4.
TEST_F(ImageMenusTest, TheItemToolbarIsTheStripOfSeventeenButtons)
{
    CImageData* image = AddImage("a", JpegBytes(2, 2, 0), CCompressedImage::CI_JPEG);
    EXPECT_EQ(image->GetItemToolbarFlags(), 65);
    EXPECT_EQ(image->GetItemToolbarBitmap(), 163);
    EXPECT_EQ(kImageToolbarImageCount, 19);
    // Asserted, because the loop below relies on 17 valid positions.
    ASSERT_EQ(image->GetItemToolbarButtonCount(), 17);
    const struct {
        int command, image;
        const char* tip;
    } expected[] = {{32788, 4, "Scrolling Mode"}, {32789, 5, "Selecting Mode"}, {1496, 13, "Painting Mode"},
                    {0, -1, nullptr},             {32795, 6, "Zoom In"},         {1310, 14, "Zoom to Actual"},
                    {32794, 7, "Zoom Out"},       {0, -1, nullptr},              {32791, 0, "Crop"},
                    {32845, 1, "Rotate"},         {1410, 10, "Mirror"},          {32724, 2, "Resize"},
                    {1492, 12, "Insert Text"},    {0, -1, nullptr},              {32849, 3, "Adjust"},
                    {1393, 9, "Black and White"}, {1392, 8, "Adjust Storage Size and Quality"}};
    for (int i = 0; i < 17; ++i) {
        const CItemToolbarButton* button = image->GetItemToolbarButton(i);
        ASSERT_NE(button, nullptr) << i;
        EXPECT_EQ(button->command, expected[i].command) << i;
        EXPECT_EQ(button->image, expected[i].image) << i;
        if (expected[i].tip) {
            EXPECT_STREQ(button->name, expected[i].tip) << i;
        }
    }
    // Created after the loop, so it counts only the two calls below. An index on either side of
    // the range raises one assertion and returns null.
    CScopedAssertCounter asserts;
    EXPECT_EQ(image->GetItemToolbarButton(17), nullptr);
    EXPECT_EQ(image->GetItemToolbarButton(-1), nullptr);
    EXPECT_EQ(asserts.Count(), 2);
}

// A zoom of -1 offers the actual size, while 100 and 250 offer the workspace. The format entries
// are absent at level 3 and present at level 4, and the brush popup stands before them when a
// brush menu is passed.
TEST_F(ImageMenusTest, TheEditingMenuFollowsTheZoomAndTheSkillLevel)
{
    // The empty third text is a slot that each case fills with its own zoom text.
    const std::vector<std::string> body = {
        "Zoom &In", "Zoom &Out", "", "-", "Cu&t\tCtrl+X", "&Copy\tCtrl+C", "&Paste As New Selection\tCtrl+V",
        "Paste I&nto Selection", "&Delete\tDel", "Select &All\tCtrl+A", "-", "&Crop", "&Rotate", "&Mirror",
        "Resi&ze...", "Can&vas Size...", "Add &Borders...", "Ad&just...", "Black && &White",
        "Adjust Storage Size && &Quality...", "Insert &Text", "Import &Image...", "-", "Scro&lling Mode",
        "&Selecting Mode", "&Painting Mode"};
    const struct {
        int zoom, level;
        bool brushes;
        const char* zoomText;
        std::vector<std::string> tail;
    } cases[] = {
        {-1, 1, false, "Zoom to &Actual", {}},
        {100, 3, false, "Zoom to &Workspace", {}},
        {250, 4, false, "Zoom to &Workspace", {"-", "&JPG Format", "PN&G Format"}},
        {-1, 5, true, "Zoom to &Actual", {"Select Br&ush>", "-", "&JPG Format", "PN&G Format"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " level " << c.level);
        auto brushes = std::make_shared<CKorvaneMenu>();
        brushes->AppendItem("Brush", 1);
        CKorvaneMenu menu;
        AppendImageEditMenu(menu, c.zoom, c.level, c.brushes ? brushes : nullptr);
        std::vector<std::string> expected = body;
        expected[2] = c.zoomText;
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(Lines(menu), expected);
        // Only the text of the zoom entry switches; its command and picture stay the same in both
        // states.
        EXPECT_EQ(menu.Entries()[2].command, 1310);
        EXPECT_EQ(menu.Entries()[2].image, 1309u);
    }
    CKorvaneMenu menu;
    AppendImageEditMenu(menu, -1, 4, nullptr);
    // Separators have no command here: the 26 body entries less 3 separators, plus the two format
    // entries of level 4, make 25.
    const std::vector<int> commands = {32795, 32794, 1310,  57635, 57634, 57637, 1462,  737,   57642,
                                       32791, 32845, 1410,  32724, 1463,  1459,  32849, 1393,  1392,
                                       1492,  1494,  32788, 32789, 1496,  1714,  1715};
    EXPECT_EQ(menu.Commands(), commands);
}

// Undo names the step last taken and redo the one last undone, each without a name when there is
// none. After Crop and Background Color, one step back leaves Crop to undo and Background Color to
// redo; a second leaves only Crop to redo.
TEST_F(ImageMenusTest, UndoAndRedoTextsNameTheStepsKind)
{
    CProfileItemArray history;
    EXPECT_EQ(ImageUndoMenuText(history), "&Undo Image\tCtrl+Z");
    EXPECT_EQ(ImageRedoMenuText(history), "&Redo Image\tCtrl+Shift+Z");
    ASSERT_TRUE(history.Push(IHK_CROP));
    ASSERT_TRUE(history.Push(IHK_BACKGROUND_COLOR));
    EXPECT_EQ(ImageUndoMenuText(history), "&Undo Image (Background Color)\tCtrl+Z");
    ASSERT_TRUE(history.StepBack());
    EXPECT_EQ(ImageUndoMenuText(history), "&Undo Image (Crop)\tCtrl+Z");
    EXPECT_EQ(ImageRedoMenuText(history), "&Redo Image (Background Color)\tCtrl+Shift+Z");
    ASSERT_TRUE(history.StepBack());
    EXPECT_EQ(ImageUndoMenuText(history), "&Undo Image\tCtrl+Z");
    EXPECT_EQ(ImageRedoMenuText(history), "&Redo Image (Crop)\tCtrl+Shift+Z");
}

// The field popup depends on the item's parent: the same kind of image gets it inside a form but
// not directly under the topic.
TEST_F(ImageMenusTest, TheItemMenuOfAnImageInAFormStartsWithInsertField)
{
    // Declared before the scope that refers to it, so it is still alive when the scope ends.
    CFieldMenuTexts texts;
    CScopedHost<IContextMenuHost> scope(ElementsHost().contextMenu, &texts);
    CImageData* inTopic = AddImage("a", JpegBytes(2, 2, 0), CCompressedImage::CI_JPEG);
    CKorvaneMenu topicMenu;
    inTopic->BuildContextMenu(&topicMenu);
    for (const std::string& line : Lines(topicMenu))
        EXPECT_NE(line, "&Insert Field>");

    auto* form = static_cast<CFormData*>(CreateElementOfType(ET_FORM));
    // The form joins the tree before the image is added to it, so root owns both and TearDown
    // frees them.
    root->AppendChild(form);
    CImageData* inForm = AddImage("b", JpegBytes(2, 2, 0), CCompressedImage::CI_JPEG, form);
    CKorvaneMenu formMenu;
    ASSERT_TRUE(inForm->BuildContextMenu(&formMenu));
    // Checked before the first entry is taken, since indexing an empty list would be undefined.
    ASSERT_FALSE(formMenu.IsEmpty());
    const CKorvaneMenu::CEntry& first = formMenu.Entries()[0];
    EXPECT_EQ(first.type, CKorvaneMenu::CEntry::Popup);
    EXPECT_EQ(first.text, "&Insert Field");
    ASSERT_TRUE(first.popup);
    EXPECT_EQ(Lines(*first.popup), (std::vector<std::string>{"&Text Field", "&Number Field"}));
    EXPECT_EQ(first.popup->Entries()[0].image, 134u);
    EXPECT_EQ(first.popup->Entries()[1].image, 132u);
}
