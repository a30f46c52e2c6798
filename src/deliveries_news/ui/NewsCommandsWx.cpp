#include "deliveries_news/ui/NewsCommandsWx.h"

#include <wx/event.h>
#include <wx/menu.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/AppSettings.h"
#include "app/MenuMgr.h"
#include "app/ui/MainFRM.h"
#include "app/ui/MenuBarView.h"
#include "app/ui/OptionsDlg.h"
#include "commands/CommandFrame.h"
#include "commands/CommandsHost.h"
#include "deliveries_news/MailSorterParts.h"
#include "deliveries_news/NewsArticleData.h"
#include "deliveries_news/NewsCommands.h"
#include "deliveries_news/NewsOptions.h"
#include "deliveries_news/NewsQueue.h"
#include "deliveries_news/NewsgroupData.h"
#include "deliveries_news/ui/NewsArticleCommandsWx.h"
#include "deliveries_news/ui/NewsgroupsChooserDlg.h"
#include "elements/ElemData.h"
#include "foundation/AppUtil.h"
#include "foundation/CommandIds.h"
#include "foundation/Messages.h"
#include "platform/ui/WxText.h"

namespace {

constexpr int kNewsAccountsPage = 42;

// User-interface thread only.
int g_openMenus = 0;
CMainFrame* g_frame = nullptr;

CNewsgroupData* AsGettableNewsgroup(CElementData* item)
{
    CNewsgroupData* group = item ? item->AsNewsgroup() : nullptr;
    return group && group->CanGetNews(false, false) > 0 ? group : nullptr;
}

CNewsArticleData* AsBodyArticle(CElementData* item)
{
    CNewsArticleData* article = item ? item->AsNewsArticle() : nullptr;
    if (!article)
        return nullptr;
    CKVLock lock(NewsQueueLock); // the pending-request test reads the request link
    return article->CanGetBody() ? article : nullptr;
}

// The item a command works on: the one whose menu was opened, else the current one.
CElementData* CommandItem()
{
    CElementData* context = GetContextMenuElement();
    return context ? context : CElementData::CurrentElement;
}

bool EnsureNewsAccounts(CMainFrame& frame)
{
    if (TheNewsOptions().GetAccountCount() > 0)
        return true;
    if (SafeMessageBox("You have no news accounts.\n\nWould you like to create news account(s) now?",
                       Msg::OkCancel | Msg::IconQuestion) != Msg::IdOk)
        return false;
    if (ShowOptionsDialog(kNewsAccountsPage, &frame) == -1)
        return false;
    return TheNewsOptions().GetAccountCount() > 0;
}

void OnNewsGet(CMainFrame& frame, int command)
{
    LogUserAction("Receive news");
    if (!EnsureNewsAccounts(frame))
        return;
    const uint8_t kind = command == ID_NEWS_GET_HEADERS ? NRQ_GET_HEADERS : NRQ_GET_ARTICLES;
    if (HasMultiSelection()) {
        const std::vector<CElementData*> selected = GetSelectedItems();
        const auto count = std::count_if(selected.begin(), selected.end(),
                                         [](CElementData* item) { return AsGettableNewsgroup(item) != nullptr; });
        if (count == 0) {
            SafeMessageBox("There is no Newsgroup to get a news from.", Msg::IconInformation);
            return;
        }
        char question[128];
        std::snprintf(question, sizeof question, "Get news %s from %d selected newsgroups?",
                      kind == NRQ_GET_HEADERS ? "headers" : "articles", int(count));
        if (SafeMessageBox(question, Msg::OkCancel | Msg::IconQuestion) != Msg::IdOk)
            return;
        for (CElementData* item : selected) {
            CNewsgroupData* group = item->AsNewsgroup();
            if (!group)
                continue;
            const int answer = group->CanGetNews(true, true);
            if (answer < 0)
                break;
            if (answer > 0)
                QueueNewsgroupRequest(*group, kind, false);
        }
        CommandsHost().selector.Get().ClearSelection();
        return;
    }
    CElementData* item = CommandItem();
    if (CNewsgroupData* group = item ? item->AsNewsgroup() : nullptr)
        if (group->CanGetNews(true, false) > 0)
            QueueNewsgroupRequest(*group, kind, false);
}

// Get Body's target without a multi-selection: the article of the current field (or the current
// article), or the newsgroup that the current item stands for as a collapsed grid.
struct CBodyTarget
{
    CNewsArticleData* article = nullptr;
    CNewsgroupData* group = nullptr;
};

CBodyTarget FindBodyTarget()
{
    CBodyTarget target;
    CElementData* item = CommandItem();
    if (!item)
        return target;
    if (CNewsArticleData* article = item->AsNewsArticle())
        target.article = article;
    else if (CElementData* parent = item->GetParent())
        target.article = parent->AsNewsArticle();
    if (target.article)
        return target;
    if (CElementData* parent = item->GetParent())
        if (CNewsgroupData* group = parent->AsNewsgroup(); group && ResolveGridChild(item) == group)
            target.group = group;
    if (!target.group)
        target.group = item->AsNewsgroup();
    return target;
}

CNewsArticleData* LastVisibleArticle(CNewsgroupData& group)
{
    const int index = group.GetLastVisibleChild(1);
    CElementData* child = index >= 0 ? group.GetChildAt(index) : nullptr;
    return child ? child->AsNewsArticle() : nullptr;
}

void OnNewsGetBody(CMainFrame& frame)
{
    LogUserAction("Receive news body");
    if (!EnsureNewsAccounts(frame))
        return;
    if (HasMultiSelection()) {
        std::vector<CNewsArticleData*> articles;
        for (CElementData* item : GetSelectedItems())
            if (CNewsArticleData* article = AsBodyArticle(item))
                articles.push_back(article);
        if (articles.empty()) {
            SafeMessageBox("There is no News Article to get a body", Msg::IconInformation);
            return;
        }
        char question[96];
        std::snprintf(question, sizeof question, "Get bodies of %d selected news headers?", int(articles.size()));
        if (SafeMessageBox(question, Msg::OkCancel | Msg::IconQuestion) != Msg::IdOk)
            return;
        for (CNewsArticleData* article : articles)
            QueueArticleBodyRequest(*article);
        CommandsHost().selector.Get().ClearSelection();
        return;
    }
    const CBodyTarget target = FindBodyTarget();
    if (target.article) {
        if (AsBodyArticle(target.article))
            QueueArticleBodyRequest(*target.article);
    } else if (target.group) {
        QueueNewsgroupRequest(*target.group, NRQ_GET_BODIES, false);
    }
}

void UpdateNewsGetBody(wxUpdateUIEvent& event)
{
    bool enabled = false;
    bool several = false;
    if (HasMultiSelection()) {
        for (CElementData* item : GetSelectedItems())
            if (AsBodyArticle(item)) {
                enabled = several = true;
                break;
            }
    } else {
        const CBodyTarget target = FindBodyTarget();
        if (target.article) {
            enabled = AsBodyArticle(target.article) != nullptr;
        } else if (target.group) {
            CNewsArticleData* last = LastVisibleArticle(*target.group);
            enabled = several = last && AsBodyArticle(last);
        }
    }
    event.Enable(enabled);
    event.SetText(CodePageToWx(several ? "Get &Bodies" : "Get &Body\tAlt+B"));
}

bool CanGetNewsForSelection()
{
    if (HasMultiSelection()) {
        for (CElementData* item : GetSelectedItems())
            if (AsGettableNewsgroup(item))
                return true;
        return false;
    }
    return AsGettableNewsgroup(CommandItem()) != nullptr;
}

// Brings News | Get and the top of News to what the accounts and the transfers ask for; true
// when the bar had to be shown anew.
bool RefreshNewsMenus(CMainFrame& frame)
{
    CMenuMgr& menus = frame.GetMenuMgr();
    bool changed = false;
    if (CBuiltMenu* get = menus.GetNewsGetMenu()) {
        CBuiltMenu wanted = *get;
        BuildNewsAccountsMenu(wanted, menus.GetNewsGetFixedCount(), TheNewsOptions());
        if (wanted.entries != get->entries) {
            get->entries = std::move(wanted.entries);
            changed = true;
        }
    }
    if (CBuiltMenu* news = menus.GetNewsMenu()) {
        CBuiltMenu wanted = *news;
        UpdateNewsMenuTop(wanted, IsNewsTransferPending(), TheNewsOptions().GetAccountCount() > 0);
        if (wanted.entries != news->entries) {
            news->entries = std::move(wanted.entries);
            changed = true;
        }
    }
    if (changed)
        frame.ShowMenuBar();
    return changed;
}

// The accounts changed: News | Get shows them again.
class CNewsAccountsMenu final : public INewsAccountsMenu
{
public:
    void BuildAccountsMenu() override
    {
        if (g_frame && g_openMenus == 0)
            RefreshNewsMenus(*g_frame);
    }
};

} // namespace

void InstallNewsCommands(CMainFrame& frame)
{
    static CNewsAccountsMenu accountsMenu;
    g_frame = &frame;
    DeliveriesNewsHost().newsMenu.Install(&accountsMenu);
    frame.Bind(wxEVT_DESTROY, [&frame](wxWindowDestroyEvent& event) {
        event.Skip();
        if (event.GetWindow() == &frame && g_frame == &frame) {
            g_frame = nullptr;
            DeliveriesNewsHost().newsMenu.Uninstall();
        }
    });
    auto updateGet = [](wxUpdateUIEvent& event) { event.Enable(CanGetNewsForSelection()); };
    for (int command : {ID_NEWS_GET_HEADERS, ID_NEWS_GET_ARTICLES})
        frame.SetCommandHandler(command, [&frame, command] { OnNewsGet(frame, command); }, updateGet);
    frame.SetCommandHandler(ID_NEWS_GET_BODY, [&frame] { OnNewsGetBody(frame); }, UpdateNewsGetBody);
    for (int command = ID_NEWS_FIRST_ACCOUNT - 1; command <= ID_NEWS_LAST_ACCOUNT; ++command) {
        const int id = command < ID_NEWS_FIRST_ACCOUNT ? ID_NEWS_GET_ALL : command;
        frame.SetCommandHandler(id, [&frame, id] {
            LogUserAction("Get news");
            if (EnsureNewsAccounts(frame))
                GetNewsFromAccounts(id);
        });
    }
    frame.SetCommandHandler(ID_NEWS_ABORT, [] {
        LogUserAction("Abort new processing");
        AbortNews();
    });
    frame.SetCommandHandler(ID_NEWS_SETUP, [&frame] {
        LogUserAction("News setup...");
        if (ShowOptionsDialog(kNewsAccountsPage, &frame) != -1)
            SaveIniSettings();
    });
    frame.Bind(wxEVT_MENU_OPEN, [&frame](wxMenuEvent& event) {
        event.Skip();
        ++g_openMenus;
        ShowDefaultEntriesBold(frame.GetMenuMgr().GetNewsGetMenu(), event.GetMenu());
    });
    frame.Bind(wxEVT_MENU_CLOSE, [](wxMenuEvent& event) {
        event.Skip();
        g_openMenus = std::max(0, g_openMenus - 1);
    });
    frame.Bind(wxEVT_IDLE, [&frame](wxIdleEvent& event) {
        event.Skip();
        if (g_openMenus == 0)
            RefreshNewsMenus(frame);
        CheckNewsAutomatically();
    });
    InstallNewNewsgroupCommand(frame, EnsureNewsAccounts);
    InstallNewsArticleCommands(frame);
    RefreshNewsMenus(frame);
}
