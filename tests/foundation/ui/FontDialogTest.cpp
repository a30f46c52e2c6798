#include "foundation/ui/FontDialog.h"

#include <gtest/gtest.h>

#include <wx/fontdlg.h>
#include <wx/toplevel.h>

#include <dlfcn.h>

#include <chrono>
#include <optional>
#include <thread>

#include "foundation/FontUtil.h"
#include "support/HeldInput.h"
#include "support/WxTestLoop.h"

namespace {

// The toolkit's call of that name, from the library wx has loaded; null when missing.
template <class Function>
Function* ToolkitCall(const char* name)
{
    return reinterpret_cast<Function*>(dlsym(RTLD_DEFAULT, name));
}

// The toolkit's font dialog on screen (it is no wx window); null when none is shown.
void* ShownFontDialog()
{
    struct List
    {
        void* data;
        List* next;
        List* prev;
    };
    static auto* toplevels = ToolkitCall<List*()>("gtk_window_list_toplevels");
    static auto* freeList = ToolkitCall<void(List*)>("g_list_free");
    static auto* dialogType = ToolkitCall<unsigned long()>("gtk_font_chooser_dialog_get_type");
    static auto* isA = ToolkitCall<int(void*, unsigned long)>("g_type_check_instance_is_a");
    static auto* visible = ToolkitCall<int(void*)>("gtk_widget_get_visible");
    if (!toplevels || !freeList || !dialogType || !isA || !visible)
        return nullptr;
    List* list = toplevels();
    void* found = nullptr;
    for (List* at = list; at; at = at->next)
        if (isA(at->data, dialogType()) && visible(at->data))
            found = at->data;
    freeList(list);
    return found;
}

// Whether the font dialog takes input: placed, holding the focus, and its OK button (what Return
// presses) sensitive.
bool FontDialogTakesInput()
{
    void* dialog = ShownFontDialog();
    static auto* active = ToolkitCall<int(void*)>("gtk_window_is_active");
    static auto* forResponse = ToolkitCall<void*(void*, int)>("gtk_dialog_get_widget_for_response");
    static auto* sensitive = ToolkitCall<int(void*)>("gtk_widget_is_sensitive");
    if (!dialog || !active || !forResponse || !sensitive || !active(dialog) || !IsPlacedByWindowManager(dialog))
        return false;
    void* ok = forResponse(dialog, -5); // GTK_RESPONSE_OK
    return ok && sensitive(ok);
}

// Presses keys in the font dialog from a thread while the test's thread runs the dialog, once the
// dialog takes them; a dialog that is still open ten seconds later fails the test and is closed.
class KeysAtFontDialog
{
public:
    explicit KeysAtFontDialog(const std::string& keys)
        : m_thread([keys] {
              const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
              const auto shown = [] { return AskUiThread<bool>(FontDialogTakesInput); };
              while (shown() != std::optional<bool>(true) && std::chrono::steady_clock::now() < end)
                  std::this_thread::sleep_for(std::chrono::milliseconds(20));
              WaitForUiQuiet();
              XDoTool("key --delay 50 " + keys);
              // No answer: the test's thread has left the dialog's loop.
              const auto open = [] {
                  return AskUiThread<bool>([] { return ShownFontDialog() != nullptr; },
                                           std::chrono::seconds(1)) == std::optional<bool>(true);
              };
              const auto closing = std::chrono::steady_clock::now() + std::chrono::seconds(10);
              bool stillOpen = open();
              for (; stillOpen && std::chrono::steady_clock::now() < closing; stillOpen = open())
                  std::this_thread::sleep_for(std::chrono::milliseconds(20));
              if (stillOpen) {
                  ADD_FAILURE() << "the font dialog did not follow the keys " << keys;
                  AskUiThread<bool>([] {
                      static auto* respond = ToolkitCall<void(void*, int)>("gtk_dialog_response");
                      if (void* dialog = ShownFontDialog(); dialog && respond)
                          respond(dialog, -6); // GTK_RESPONSE_CANCEL
                      return true;
                  });
              }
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
