#include <gtest/gtest.h>

#include "AppFixture.h"
#include "app/AppSettings.h"
#include "app/Transporter.h"
#include "document/DocData.h"
#include "elements/ElementsHost.h"
#include "foundation/Threads.h"
#include "platform/DataSource.h"
#include "support/TestMessageHost.h"
#include "topics/CollData.h"
#include "topics/ElementFactory.h"

namespace {

class CFakeDesktop : public ITransporterDesktop
{
public:
    unsigned long GetActiveWindow() override { return active; }
    unsigned long GetFocusWindow() override { return focus; }
    bool IsValidWindow(unsigned long window) override { return window != 0 && window != gone; }
    bool IsOwnWindow(unsigned long window) override { return window == own; }
    bool ActivateWindow(unsigned long window, unsigned long) override
    {
        activated.push_back(window);
        return true;
    }
    bool SendCopyKeys() override
    {
        ++copies;
        return true;
    }
    bool TakeClipboardChange() override
    {
        const bool was = changed;
        changed = false;
        return was;
    }

    unsigned long active = 0, focus = 0, own = 1, gone = 99;
    bool changed = false;
    std::vector<unsigned long> activated;
    int copies = 0;
};

class CFakeTransporterUi : public ITransporterUi
{
public:
    void SetLook(TransporterLook look) override { looks.push_back(look); }
    void Beep() override { ++beeps; }
    void CopyOwnSelection() override { ++ownCopies; }
    COleDataSource ReadClipboard() override { return clipboard; }

    std::vector<TransporterLook> looks;
    int beeps = 0;
    int ownCopies = 0;
    COleDataSource clipboard;
};

COleDataSource PlainText(const std::string& text)
{
    COleDataSource data;
    data.CacheGlobalData(CF_TEXT, std::vector<BYTE>(text.begin(), text.end()));
    return data;
}

std::string Content(CElementData* note)
{
    std::string text = static_cast<CDocData*>(note)->GetTextRef();
    if (!text.empty() && text.back() == 0x17)
        text.pop_back();
    return text;
}

class TransporterTest : public AppTreeTest
{
protected:
    void SetUp() override
    {
        AppTreeTest::SetUp();
        root->SetExpanded(true);
        topic = new CCollectionData;
        topic->SetCaption("Inbox");
        topic->SetExpanded(true);
        root->AppendChild(topic);
        note = new CDocData;
        note->SetCaption("Note");
        topic->AppendChild(note);
        settings.setToDoToTransportedItems = false;
        CCollectionData::g_pTransportedData = nullptr;
    }
    void TearDown() override
    {
        CCollectionData::g_pTransportedData = nullptr;
        AppTreeTest::TearDown();
    }
    void SetText(const std::string& text, int caret)
    {
        note->InsertTextAt(0, text);
        note->SetCaret(caret);
    }

    CAppSettings settings;
    CFakeDesktop desktop;
    CFakeTransporterUi ui;
    CTestMessageHost messages;
    CCollectionData* topic = nullptr;
    CDocData* note = nullptr;
};

TEST(InsertionSeparators, BlanksAroundAWordAndLineBreaksAroundLines)
{
    const struct {
        const char* text; // after the insertion
        int start, length;
        char before, after;
    } cases[] = {
        {"xyabcz\x17", 2, 3, ' ', ' '},     // xy abc z
        {"xy abcz\x17", 3, 3, 0, ' '},      // a blank before already
        {"xyabc z\x17", 2, 3, ' ', 0},
        {"abcxyz\x17", 0, 3, 0, ' '},       // at the start of the note: nothing before
        {"xya\rbz\x17", 2, 3, '\r', '\r'},  // two lines: line breaks
        {"xy\ra\rbz\x17", 3, 3, 0, '\r'},
        {"xya\rb\r\x17", 2, 4, '\r', 0},    // ends in a line break
        {"xya\rb\x17", 2, 3, '\r', 0},      // the end mark follows
    };
    for (const auto& c : cases) {
        const CInsertionSeparators separators = ChooseInsertionSeparators(c.text, c.start, c.length);
        EXPECT_EQ(separators.before, c.before) << c.text;
        EXPECT_EQ(separators.after, c.after) << c.text;
    }
}

TEST_F(TransporterTest, AtTheCaretTheWordGetsABlankOnEachSide)
{
    SetText("xyz", 2);
    CElementData::CurrentElement = note;
    settings.transporterMode = 0;
    CTransporter transporter(desktop, ui, settings);
    EXPECT_TRUE(transporter.Transport(PlainText("abc")));
    EXPECT_EQ(Content(note), "xy abc z");
    EXPECT_EQ(note->GetCaret(), 7);
    EXPECT_EQ(ui.looks, (std::vector<TransporterLook>{TransporterLook::Done}));
}

TEST_F(TransporterTest, AppendedTextFollowsAnEmptyLine)
{
    const struct {
        const char* before;
        const char* after;
    } cases[] = {
        {"x", "x\r\rabc"},
        {"x\r", "x\r\rabc"},
        {"x\r\r", "x\r\rabc"},
    };
    settings.transporterMode = 1;
    CTransporter transporter(desktop, ui, settings);
    for (const auto& c : cases) {
        auto* target = new CDocData;
        topic->AppendChild(target);
        target->InsertTextAt(0, c.before);
        CElementData::CurrentElement = target;
        EXPECT_TRUE(transporter.Transport(PlainText("abc")));
        EXPECT_EQ(Content(target), c.after) << c.before;
    }
}

TEST_F(TransporterTest, NewItemsGoToTheTargetTheRootOrTheTransportedDataTopic)
{
    CElementData::CurrentElement = note;
    struct Case {
        int mode;
        CCollectionData* expected; // null: the "Transported Data" topic
    } cases[] = {{2, nullptr}, {3, nullptr}, {4, nullptr}};
    cases[0].expected = topic;
    cases[1].expected = root;
    for (const Case& c : cases) {
        settings.transporterMode = c.mode;
        CTransporter transporter(desktop, ui, settings);
        ASSERT_TRUE(transporter.Transport(PlainText("carried " + std::to_string(c.mode)))) << c.mode;
        CCollectionData* target = c.expected ? c.expected : CCollectionData::g_pTransportedData;
        ASSERT_NE(target, nullptr);
        bool found = false;
        for (int i = 0; i < target->GetChildCount(); ++i)
            found |= target->GetChildAt(i)->GetCaption().find("carried " + std::to_string(c.mode)) != std::string::npos;
        EXPECT_TRUE(found) << c.mode;
        CElementData::CurrentElement = note;
    }
    ASSERT_NE(CCollectionData::g_pTransportedData, nullptr);
    EXPECT_EQ(CCollectionData::g_pTransportedData->GetCaption(), "Transported Data");
    EXPECT_EQ(CCollectionData::g_pTransportedData->GetParent(), root);
}

TEST_F(TransporterTest, ANoteIsMadeWhenTheCurrentItemIsNoNote)
{
    CElementData::CurrentElement = topic;
    settings.transporterMode = 1;
    settings.setToDoToTransportedItems = true;
    CTransporter transporter(desktop, ui, settings);
    const int before = topic->GetChildCount();
    EXPECT_TRUE(transporter.Transport(PlainText("abc")));
    ASSERT_EQ(topic->GetChildCount(), before + 1);
    CElementData* made = nullptr;
    for (int i = 0; i < topic->GetChildCount(); ++i)
        if (topic->GetChildAt(i)->GetCaption() == "Transported Data")
            made = topic->GetChildAt(i);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(Content(made).find("abc"), std::string::npos);
    EXPECT_FALSE(made->IsNotTodo(nullptr));
}

TEST_F(TransporterTest, AReadOnlyTargetIsRefusedAndNothingIsMade)
{
    std::vector<std::string> shown;
    messages.showMessage = [&](const std::string& text, unsigned) {
        shown.push_back(text);
        return 1;
    };
    topic->SetReadOnly(true);
    for (int mode : {1, 2}) {
        CElementData::CurrentElement = mode == 1 ? static_cast<CElementData*>(note) : topic;
        settings.transporterMode = mode;
        CTransporter transporter(desktop, ui, settings);
        const int children = topic->GetChildCount();
        const std::string text = Content(note);
        EXPECT_FALSE(transporter.Transport(PlainText("abc"))) << mode;
        EXPECT_EQ(topic->GetChildCount(), children);
        EXPECT_EQ(Content(note), text);
    }
    EXPECT_EQ(shown, std::vector<std::string>(2, "Can't transport to a Read-Only Topic"));
    EXPECT_NE(m_scratch.LogText().find("Transporter failed"), std::string::npos);
}

TEST_F(TransporterTest, ACaptureCopiesInTheSourceAndTransportsWhenTheClipboardChanges)
{
    CElementData::CurrentElement = note;
    settings.transporterMode = 1;
    ui.clipboard = PlainText("picked up");
    desktop.active = 42;
    desktop.focus = 43;
    CTransporter transporter(desktop, ui, settings);
    transporter.RememberSource();
    desktop.changed = true; // an older change does not count
    transporter.StartCapture(1000);
    EXPECT_EQ(desktop.activated, (std::vector<unsigned long>{42}));
    EXPECT_EQ(desktop.copies, 1);
    EXPECT_TRUE(transporter.IsWaiting());
    transporter.EndCaptureWait(1001);
    EXPECT_TRUE(transporter.IsWaiting()) << "nothing arrived yet";
    desktop.changed = true;
    transporter.EndCaptureWait(1002);
    EXPECT_FALSE(transporter.IsWaiting());
    EXPECT_NE(Content(note).find("picked up"), std::string::npos);
    EXPECT_EQ(ui.looks, (std::vector<TransporterLook>{TransporterLook::Waiting, TransporterLook::Done,
                                                      TransporterLook::Normal}));
}

TEST_F(TransporterTest, NothingCopiedInFiveSecondsIsReportedAndChangesNothing)
{
    std::vector<std::string> shown;
    messages.showMessage = [&](const std::string& text, unsigned) {
        shown.push_back(text);
        return 1;
    };
    CElementData::CurrentElement = note;
    desktop.active = 42;
    CTransporter transporter(desktop, ui, settings);
    transporter.RememberSource();
    transporter.StartCapture(1000);
    transporter.EndCaptureWait(1005);
    EXPECT_TRUE(transporter.IsWaiting());
    transporter.EndCaptureWait(1006);
    EXPECT_FALSE(transporter.IsWaiting());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind("No application has put any data on the Windows Clipboard in 5 seconds.", 0), 0u);
    EXPECT_EQ(Content(note), "");
    EXPECT_EQ(ui.looks.back(), TransporterLook::Normal);
}

TEST_F(TransporterTest, NoSourceBeepsAndTheProgramsOwnWindowCopiesItsOwnSelection)
{
    CTransporter transporter(desktop, ui, settings);
    transporter.StartCapture(1000);
    desktop.active = 99; // gone meanwhile
    transporter.RememberSource();
    transporter.StartCapture(1000);
    EXPECT_EQ(ui.beeps, 2);
    EXPECT_FALSE(transporter.IsWaiting());

    CElementData::CurrentElement = note;
    desktop.active = desktop.own;
    transporter.RememberSource();
    transporter.StartCapture(1000);
    EXPECT_EQ(ui.ownCopies, 1);
    EXPECT_EQ(desktop.copies, 0) << "no keys are sent to the program itself";
    EXPECT_TRUE(transporter.IsWaiting());
}

} // namespace
