#include "foundation/ui/FontDialog.h"

#include <gtest/gtest.h>

#include <wx/fontdlg.h>
#include <wx/toplevel.h>

#include <thread>

#include "foundation/FontUtil.h"
#include "support/WxTestLoop.h"

namespace {

// Presses keys in the font dialog from a thread while the test's thread runs the dialog. The dialog
// is the toolkit's own, so it is found by its title on the display.
class KeysAtFontDialog
{
public:
    explicit KeysAtFontDialog(const std::string& keys)
        : m_thread([keys] {
              XDoTool("search --sync --onlyvisible --name '^Choose font$' windowfocus --sync %@ sleep 0.3 key --delay 50 " +
                      keys + " >/dev/null 2>&1");
          })
    {
    }
    ~KeysAtFontDialog() { m_thread.join(); }

private:
    std::thread m_thread;
};

LOGFONT SerifBold14()
{
    LOGFONT font;
    MakeLogFont(font, "Liberation Serif", 14, GetScreenPixelsPerInch());
    font.lfWeight = FW_BOLD;
    return font;
}

TEST(FontDialog, OkTakesTheChoiceAndCancelKeepsTheRecord)
{
    LOGFONT font = SerifBold14();
    COLORREF color = RGB(10, 20, 30);
    bool ok = true;
    {
        KeysAtFontDialog keys("Escape");
        ok = ChooseFontDialog(font, color, CF_EFFECTS);
    }
    EXPECT_FALSE(ok);
    EXPECT_TRUE(SameLogFont(font, SerifBold14()));
    EXPECT_EQ(color, RGB(10, 20, 30));

    {
        KeysAtFontDialog keys("Return");
        ok = ChooseFontDialog(font, color, 0);
    }
    ASSERT_TRUE(ok);
    EXPECT_STREQ(font.lfFaceName, "Liberation Serif");
    EXPECT_EQ(font.lfHeight, PointsToHeight(14));
    EXPECT_EQ(font.lfWeight, FW_BOLD);
}

TEST(FontDialog, AFontInPointsBecomesARecord)
{
    const wxFont font(wxFontInfo(14).FaceName("Liberation Serif").Bold().Italic().Underlined());
    const LOGFONT record = LogFontFromFont(font, 96);
    EXPECT_STREQ(record.lfFaceName, "Liberation Serif");
    EXPECT_EQ(record.lfHeight, -19);
    EXPECT_EQ(record.lfWeight, FW_BOLD);
    EXPECT_EQ(record.lfItalic, 1);
    EXPECT_EQ(record.lfUnderline, 1);
    EXPECT_EQ(record.lfCharSet, DEFAULT_CHARSET);
}

} // namespace
