#include "deliveries_news/ui/NewsArticleCommandsWx.h"

#include <wx/event.h>
#include <wx/utils.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/ui/MainFRM.h"
#include "commands/CommandFrame.h"
#include "commands/CommandsHost.h"
#include "commands/InsertCommands.h"
#include "deliveries_news/NewsArticleData.h"
#include "deliveries_news/NewsOptions.h"
#include "deliveries_news/NewsPosting.h"
#include "deliveries_news/NewsQueue.h"
#include "deliveries_news/ui/NewsgroupsChooserDlg.h"
#include "document/DocData.h"
#include "elements/ElemData.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/CommandIds.h"
#include "foundation/Messages.h"
#include "platform/AsciiText.h"
#include "platform/ui/WxText.h"
#include "topics/CollData.h"

namespace {

// The item a command works on: the one whose menu was opened, else the current one.
CElementData* CommandItem()
{
    CElementData* context = GetContextMenuElement();
    return context ? context : CElementData::CurrentElement;
}

// The current article, or the article the current field belongs to.
CNewsArticleData* CurrentArticle()
{
    CElementData* item = CommandItem();
    if (!item)
        return nullptr;
    if (CNewsArticleData* article = item->AsNewsArticle())
        return article;
    CElementData* parent = item->GetParent();
    return parent ? parent->AsNewsArticle() : nullptr;
}

bool HasRequest(CNewsArticleData& article)
{
    CKVLock lock(NewsQueueLock);
    return article.HasRequest();
}

bool CanPostNow(CNewsArticleData& article, bool stay)
{
    if (!article.CanPost())
        return false;
    if (stay)
        return true;
    CCollectionData* parent = article.GetParent();
    return parent && !parent->IsReadOnly(false) && !article.IsInForeignRecycleBin(true);
}

// A topic shown as a grid whose last visible child is an article that may be posted.
CCollectionData* PostableGridTopic()
{
    CElementData* item = CommandItem();
    CCollectionData* topic = item ? item->AsCollection() : nullptr;
    if (!topic || topic->AsNewsArticle() || topic->GetChildCount() == 0)
        return nullptr;
    const int last = topic->GetLastVisibleChild(1);
    CElementData* child = last >= 0 ? topic->GetChildAt(last) : nullptr;
    CNewsArticleData* article = child ? child->AsNewsArticle() : nullptr;
    return article && article->CanPost() ? topic : nullptr;
}

bool PostOne(CNewsArticleData& article, bool stay)
{
    CNewsArticleData* placed = nullptr;
    if (!PostNewsArticle(article, stay, &placed))
        return false;
    if (placed && placed->IsPinnedUp())
        placed->UnpinIfPinned();
    return true;
}

void OnPostNews(int command)
{
    LogUserAction("Post news");
    if (!TryBeginNewsActivity())
        return;
    const bool stay = TheNewsOptions().m_nAlwaysPostAndStay || command == ID_NEWS_POST_AND_STAY;
    IElementSelectorHost& selector = ElementsHost().selector.Get();
    if (HasMultiSelection()) {
        std::vector<CNewsArticleData*> articles;
        for (CElementData* item : GetSelectedItems())
            if (CNewsArticleData* article = item->AsNewsArticle(); article && article->CanPost())
                articles.push_back(article);
        if (!articles.empty()) {
            char question[64];
            std::snprintf(question, sizeof question, "Post %d selected news articles?", int(articles.size()));
            if (SafeMessageBox(question, Msg::OkCancel | Msg::IconQuestion) == Msg::IdOk) {
                RequestExitEditMode();
                selector.LockSelectorRedraw(true);
                wxBusyCursor wait;
                for (CNewsArticleData* article : articles)
                    if (article->CanPost() && PostOne(*article, stay))
                        CommandsHost().selector.Get().RemoveFromSelection(article);
                selector.LockSelectorRedraw(false);
            }
        }
    } else if (CNewsArticleData* article = CurrentArticle()) {
        RequestExitEditMode();
        if (article->CanPost()) {
            wxBusyCursor wait;
            PostOne(*article, stay);
        }
    } else if (CCollectionData* topic = PostableGridTopic()) {
        if (SafeMessageBox("Post news articles?", Msg::OkCancel | Msg::IconQuestion) == Msg::IdOk) {
            selector.LockSelectorRedraw(true);
            wxBusyCursor wait;
            std::vector<CNewsArticleData*> articles;
            for (int i = topic->GetChildCount() - 1; i >= 0; --i)
                if (CNewsArticleData* child = topic->GetChildAt(i)->AsNewsArticle(); child && child->CanPost())
                    articles.push_back(child);
            for (CNewsArticleData* child : articles)
                PostOne(*child, stay);
            selector.LockSelectorRedraw(false);
        }
    }
    EndNewsActivity();
}

void UpdatePostNews(wxUpdateUIEvent& event, int command)
{
    const bool stay = command == ID_NEWS_POST_AND_STAY;
    std::string caption = stay ? "Post && &Stay" : "&Post\tAlt+Shift+F12";
    bool enabled = false;
    if (HasMultiSelection()) {
        for (CElementData* item : GetSelectedItems())
            if (CNewsArticleData* article = item->AsNewsArticle(); article && CanPostNow(*article, stay)) {
                enabled = true;
                break;
            }
    } else if (CNewsArticleData* article = CurrentArticle()) {
        enabled = CanPostNow(*article, stay);
        if (article->IsSent())
            caption = stay ? "Post && &Stay Again" : "&Post Again\tAlt+Shift+F12";
    } else if (CCollectionData* topic = PostableGridTopic()) {
        enabled = stay || (!topic->IsReadOnly(false) && topic->GetTypeCode() != ET_RECYCLE_BIN);
        caption = "Group " + caption;
    }
    event.Enable(enabled);
    event.SetText(CodePageToWx(caption));
}

void OnNewsReply()
{
    LogUserAction("News - reply");
    CNewsArticleData* article = CurrentArticle();
    if (article && article->CanReply())
        ReplyToNewsArticle(*article);
}

void UpdateNewsReply(wxUpdateUIEvent& event)
{
    CNewsArticleData* article = HasMultiSelection() ? nullptr : CurrentArticle();
    CCollectionData* parent = article ? article->GetParent() : nullptr;
    event.Enable(article && article->CanReply() && parent && !parent->IsReadOnly(false) &&
                 !article->IsInForeignRecycleBin(true));
}

void OnEditNewsgroups(CMainFrame& frame)
{
    LogUserAction("Edit newsgroups list to post to");
    CNewsArticleData* article = CurrentArticle();
    if (!article || article->IsReceived() || HasRequest(*article))
        return;
    std::string account = article->m_accountName;
    if (account.empty())
        for (int i = article->GetChildCount() - 1; i >= 0; --i)
            if (CElementData* child = article->GetChildAt(i);
                child && child->AsDocument() && child->AsField() && EqualsNoCaseAscii(child->GetCaption(), "Account")) {
                account = child->AsDocument()->GetText(TF_WHOLE | TF_DISPLAY, -1);
                break;
            }
    std::string newsgroups = article->GetNewsgroups();
    if (!ChooseNewsgroupsToPostTo(&frame, account, newsgroups))
        return;
    article->SetAccount(account);
    article->SetNewsgroups(newsgroups);
    article->SetModified(true);
}

void UpdateEditNewsgroups(wxUpdateUIEvent& event)
{
    CNewsArticleData* article = HasMultiSelection() ? nullptr : CurrentArticle();
    event.Enable(article && !article->IsReceived() && !HasRequest(*article) && !article->IsReadOnly(false));
}

} // namespace

void InstallNewsArticleCommands(CMainFrame& frame)
{
    frame.SetCommandHandler(
        ID_NEWS_NEW_ARTICLE,
        [] {
            LogUserAction("Create news article");
            NewNewsArticleHere();
        },
        [](wxUpdateUIEvent& event) { event.Enable(CanInsertNewsgroupInto(GetInsertTopic())); });
    for (int command : {ID_NEWS_POST, ID_NEWS_POST_AND_STAY})
        frame.SetCommandHandler(command, [command] { OnPostNews(command); },
                                [command](wxUpdateUIEvent& event) { UpdatePostNews(event, command); });
    frame.SetCommandHandler(ID_NEWS_REPLY, OnNewsReply, UpdateNewsReply);
    frame.SetCommandHandler(ID_NEWS_EDIT_NEWSGROUPS, [&frame] { OnEditNewsgroups(frame); }, UpdateEditNewsgroups);
}
