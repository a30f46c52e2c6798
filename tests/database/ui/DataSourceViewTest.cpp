// The window of an ODBC database under X: a data source chosen in the SQL bar, a statement typed
// and Execute pressed, all by real input; the element then holds the result and the table below
// the bar shows it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "database/DataSources.h"
#include "database/OdbcDatabase.h"
#include "database/OdbcSources.h"
#include "database/ui/SqlBar.h"
#include "elements/ElementsHost.h"
#include "foundation/Threads.h"
#include "support/WxTestLoop.h"
#include "views/ui/ItemViewTestSupport.h"
#include "topics/CollData.h"
#include "support/ElementHosts.h"

namespace {

namespace fs = std::filesystem;
using namespace odbc_test;

class DataSourceViewWindow : public ItemWindowTest
{
protected:
    static void SetUpTestSuite()
    {
        char pattern[] = "/tmp/kv-odbc-ui-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        Folder() = pattern;
        MakeSources(Folder(), false);
    }
    static void TearDownTestSuite()
    {
        std::error_code ignored;
        fs::remove_all(Folder(), ignored);
    }
    static fs::path& Folder()
    {
        static fs::path folder;
        return folder;
    }

    void SetUp() override
    {
        SetThreadContext(&m_context);
        RegisterDatabases();
        RegisterDataSourceViews();
        OpenItemWindow("kv-data-source-view", wxSize(820, 560));
        OpenRootTopic();
    }
    void TearDown() override
    {
        CloseItemWindow();
        SetThreadContext(nullptr);
    }

    CGlobalData m_context;
};

// Clicks the middle of a window with real X input.
std::string ClickAt(wxWindow* window)
{
    const wxPoint at = window->ClientToScreen(wxPoint(window->GetClientSize().x / 2, window->GetClientSize().y / 2));
    return "xdotool mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) + " sleep 0.3 click 1 sleep 0.5";
}

TEST_F(DataSourceViewWindow, ADataSourceChosenAndAStatementTypedFillTheDatabaseOnExecute)
{
    auto* source = new CDatabaseODBC;
    source->SetCaption("People");
    source->SetRectRaw(RECT{4, 4, 760, 480});
    // The stored name is found in the list without regard to case.
    source->GetManager().SetDataSourceName("kvothersource");
    ASSERT_GE(m_root->AppendChild(source), 0);
    auto* view = dynamic_cast<CDatabaseODBCView*>(source->CreateView());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitUntilPlaced(view));
    CSQL_EdditBar* bar = view->GetBar();
    ASSERT_NE(bar, nullptr);
    // The list is sorted and shows the stored data source; the statement is the stored one.
    const std::vector<std::string> names = bar->GetDataSourceNames();
    ASSERT_EQ(names, (std::vector<std::string>{kDsn, kOtherDsn}));
    EXPECT_EQ(bar->GetDataSourceText(), kOtherDsn);
    EXPECT_EQ(bar->GetStatementText(), "select * from ");
    EXPECT_EQ(bar->GetRect(), wxRect(0, 0, view->GetClientWindow()->GetClientSize().x, view->GetBarHeight()));
    EXPECT_GE(view->GetBarHeight(), CDatabaseODBCView::kBarHeight);
    EXPECT_EQ(view->GetResultList()->GetPosition().y, view->GetBarHeight());

    auto* list = dynamic_cast<wxChoice*>(bar->FindWindow(CSQL_EdditBar::IDC_DATA_SOURCE));
    auto* statement = dynamic_cast<wxTextCtrl*>(bar->FindWindow(CSQL_EdditBar::IDC_STATEMENT));
    auto* execute = dynamic_cast<wxButton*>(bar->FindWindow(CSQL_EdditBar::IDC_EXECUTE));
    ASSERT_TRUE(list && statement && execute);

    // The list opened by a click, the entry above chosen by the keyboard.
    ASSERT_TRUE(RunInputUntil(ClickAt(list) + "; xdotool key --delay 200 Up Return",
                              [&] { return bar->GetDataSourceText() == kDsn; }));
    const std::string typed = "select id, name, born from people order by id";
    ASSERT_TRUE(RunInputUntil(ClickAt(statement) + "; xdotool key ctrl+a BackSpace; xdotool type --delay 30 '" + typed + "'",
                              [&] { return bar->GetStatementText() == typed; }))
        << bar->GetStatementText();
    ASSERT_TRUE(RunInputUntil(ClickAt(execute), [&] { return source->GetRecordCount() == 3; }));
    RunEventsFor(300);

    EXPECT_EQ(source->GetManager().GetDataSourceName(), kDsn);
    EXPECT_EQ(source->GetManager().GetStatement(), typed);
    EXPECT_EQ(source->GetColumnCount(), 3);
    CDataSourceResultList* table = view->GetResultList();
    ASSERT_EQ(table->GetColumnCount(), 3);
    ASSERT_EQ(table->GetItemCount(), 3);
    EXPECT_EQ(table->OnGetItemText(1, 1).utf8_string(), "M\xc3\xbcller \xc3\xa9t\xc3\xa9");
    EXPECT_EQ(table->OnGetItemText(0, 2), "2024-03-05");
    EXPECT_EQ(table->OnGetItemText(2, 0), "3");
    if (const char* shot = std::getenv("KV_ODBC_SCREENSHOT"))
        XDoTool("search --onlyvisible --name '^" + m_frame->GetTitle().utf8_string() +
                "$' | head -1 | xargs -I{} sh -c 'xwd -id {} | convert xwd:- " + std::string(shot) + "'");
}

// Narrower than the bar was made, the bar scrolls sideways; wide enough, it does not.
TEST_F(DataSourceViewWindow, TheBarScrollsSidewaysOnlyWhileItIsNarrowerThanItWasMade)
{
    auto* source = new CDatabaseODBC;
    source->SetRectRaw(RECT{4, 4, 760, 480});
    ASSERT_GE(m_root->AppendChild(source), 0);
    auto* view = dynamic_cast<CDatabaseODBCView*>(source->CreateView());
    ASSERT_NE(view, nullptr);
    CSQL_EdditBar* bar = view->GetBar();
    const int madeWidth = bar->GetVirtualSize().x;
    ASSERT_GT(madeWidth, 300);
    for (const int width : {madeWidth - 120, madeWidth + 40}) {
        bar->SetSize(width, CDatabaseODBCView::kBarHeight);
        RunEventsFor(200);
        EXPECT_EQ(bar->HasScrollbar(wxHORIZONTAL), width < madeWidth) << width;
    }
}

} // namespace
