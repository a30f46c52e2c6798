#include "elements/BrowseHistory.h"

#include <strings.h>

#include <algorithm>
#include <deque>

#include "elements/ElemData.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "foundation/UtilText.h"
#include "platform/Desktop.h"

namespace {

struct CVisit {
    CElementData* item = nullptr;
    int position = -1;
};

std::deque<CVisit> g_back;    // the current visit at the front
std::deque<CVisit> g_forward;
int g_suppression = 0;

void PushCapped(std::deque<CVisit>& list, const CVisit& visit)
{
    if (int(list.size()) >= kBrowseHistoryLimit) list.pop_back();
    list.push_front(visit);
}

// The item as the Selector shows it (a collapsed grid topic stands for its children).
CElementData* Represented(CElementData* item)
{
    CElementData* parent = item ? item->GetParentElement() : nullptr;
    return parent ? parent->ResolveGridChild(item) : item;
}

void MoveTo(const CVisit& target)
{
    ++g_suppression;
    target.item->MakeCurrent(false, false, 0);
    ElementsHost().selector.Get().SetSelectorPosition(target.position);
    --g_suppression;
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

const char kNoBrowserText[] = "Could not start browser.\n\nMake sure you have installed an Internet Browser, and "
                              "that the URL is properly formatted.";

} // namespace

void RecordVisit(CElementData* item, int selectorPosition)
{
    if (g_suppression > 0 || !item) return;
    item = Represented(item);
    if (!g_back.empty() && g_back.front().item == item) {
        if (selectorPosition >= 0) g_back.front().position = selectorPosition;
        return;
    }
    PushCapped(g_back, CVisit{item, selectorPosition});
}

int GoBack()
{
    if (g_back.empty()) return 0;
    CElementData* current = Represented(CElementData::CurrentElement);
    if (g_back.size() > 1) {
        const CVisit head = g_back.front();
        g_back.pop_front();
        if (g_forward.empty() || g_forward.front().item != head.item) PushCapped(g_forward, head);
    }
    const CVisit target = g_back.front();
    if (target.item == current) return 0;
    MoveTo(target);
    return 1;
}

int GoForward()
{
    if (g_forward.empty()) return 0;
    CElementData* current = Represented(CElementData::CurrentElement);
    CVisit target = g_forward.front();
    g_forward.pop_front();
    RecordVisit(target.item, target.position);
    if (target.item == current && !g_forward.empty()) target = g_forward.front();
    if (target.item == current) return 0;
    MoveTo(target);
    return 1;
}

void BeginBrowseSuppression() { ++g_suppression; }

void EndBrowseSuppression()
{
    ASSERT(g_suppression > 0);
    if (g_suppression > 0) --g_suppression;
}

int GetBrowseSuppressionCount() { return g_suppression; }
int GetBackCount() { return int(g_back.size()); }
int GetForwardCount() { return int(g_forward.size()); }
CElementData* GetBackItem(int index)
{
    return index >= 0 && index < int(g_back.size()) ? g_back[size_t(index)].item : nullptr;
}

void ClearBrowseHistory()
{
    g_back.clear();
    g_forward.clear();
}

bool IElementDesktop::OpenAddress(const std::string& address) { return OpenWithDesktop(address); }

bool OpenMailAddress(const std::string& address)
{
    std::string link = address;
    TrimBlanks(link);
    if (!StartsWithNoCase(link, "mailto:"))
        link = "mailto:" + link;
    if (link.size() == 7 || std::any_of(link.begin(), link.end(), [](char c) { return static_cast<unsigned char>(c) < 32; }))
        return false;
    IElementDesktop& desktop = ElementsHost().desktop.Get();
    if (desktop.IsDefaultMailClient())
        return desktop.CreateEMailTo(link);
    return desktop.OpenAddress(link);
}

bool IsPlainWebAddress(const std::string& address)
{
    for (const char* scheme : {"http://", "https://", "ftp://", "mailto:", "news:"})
        if (StartsWithNoCase(address, scheme) && address.size() > std::char_traits<char>::length(scheme))
            return true;
    return false;
}

// ---- The item's part ---------------------------------------------------------------------------

void CElemSelectorOps::RecordVisit() { ::RecordVisit(Self(), -1); }

void RemoveBrowseEntriesAtOrBelow(CElementData* item)
{
    for (std::deque<CVisit>* list : {&g_back, &g_forward})
        for (auto it = list->begin(); it != list->end();)
            it = it->item == item || (it->item && it->item->IsBelow(item)) ? list->erase(it) : it + 1;
}

void CElemRecordOps::RemoveFromBrowseHistory()
{
    for (std::deque<CVisit>* list : {&g_back, &g_forward})
        for (auto it = list->begin(); it != list->end();)
            it = it->item == Self() ? list->erase(it) : it + 1;
}

bool CElemConversionOps::DetectWebAddress()
{
    auto& self = *Self();
    std::string text = self.m_strCaption;
    if (self.GetSelectorColumnCount() > 1) text = self.GetCaptionColumn(ElementsHost().selector.Get().GetCurrentColumn());
    TrimBlanks(text);
    if (!text.empty() && text.find('.') == std::string::npos && !FindNoCase("://", text.c_str()))
        text = "www." + text + ".com";
    self.StartBrowser(text, false);
    return true;
}

bool CElementData::StartBrowser(const std::string& addressIn, bool forceBrowser)
{
    std::string address = addressIn;
    TrimBlanks(address);
    bool localFile = false;
    if (StartsWithNoCase(address, "file://")) {
        address.erase(0, 7);
        ReplaceAll(address, "%20", " ");
        localFile = true;
    }
    if (address.empty()) {
        SafeMessageBox(kNoBrowserText, Msg::IconStop);
        return false;
    }
    // A web address for the browser: "www." and bare host names get their scheme.
    const bool webPrefix = StartsWithNoCase(address, "http://") || StartsWithNoCase(address, "www.");
    const bool forBrowser = !localFile && ((forceBrowser && webPrefix) ||
                                           (!webPrefix && HasKnownTopLevelDomain(address)) ||
                                           StartsWithNoCase(address, "www."));
    if (forBrowser && !StartsWithNoCase(address, "http://") && !IsPlainWebAddress(address))
        address = "http://" + address;

    // Only the plain web and mail schemes open unasked; a file or anything else may start a
    // program, so the user is asked first.
    if (!IsPlainWebAddress(address) &&
        SafeMessageBox("Open \"" + address + "\" with the program the desktop chooses for it?",
                       Msg::YesNo | Msg::IconQuestion) != Msg::IdYes)
        return false;
    if (!ElementsHost().desktop.Get().OpenAddress(address)) {
        TraceOut("Error in browser. URL=%s\n", address.c_str());
        SafeMessageBox(kNoBrowserText, Msg::IconStop);
        return false;
    }
    if (!forBrowser) NotifyParentChanged();
    return true;
}
