// Colorize Keywords over an item or a subtree, in slices on the user-interface thread.
#include "views/KeywordColoring.h"

#include "document/DocData.h"
#include "elements/ElemData.h"
#include "elements/ElemTypes.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/FoundationHost.h"
#include "foundation/Messages.h"
#include "platform/UiBridge.h"
#include "topics/CollData.h"
#include "topics/Undo.h"
#include "views/ViewsHost.h"

namespace {

std::shared_ptr<CKeywordColoringRun> g_currentRun; // one run at a time

bool IsMessageField(CElementData* item)
{
    return item->GetTypeCode() == ET_TEXT_FIELD && item->GetCaption() == "Message";
}

bool IsPlainTopic(CElementData* item) { return item->AsCollection() && !item->AsForm(); }

// Colours the texts the topic walk reaches, until the run is cancelled.
class CColorizeTexts : public ITextItemVisitor
{
public:
    CColorizeTexts(const CKeywordTable& table, std::set<int32_t>* found, const bool& cancelled)
        : m_table(table), m_found(found), m_cancelled(cancelled)
    {
    }
    bool IsStopped() override { return m_cancelled; }
    void Colorize(CElementData* text) override
    {
        if (CDocData* doc = text->AsDocument()) doc->Colorize(m_table, m_found);
    }

private:
    const CKeywordTable& m_table;
    std::set<int32_t>* m_found;
    const bool& m_cancelled;
};

} // namespace

void RunColorizeKeywordsCommand(CElementData* item)
{
    if (!item || (g_currentRun && g_currentRun->IsRunning()))
        return;
    LogUserAction(("Colorize Keywords in " + item->GetTypeName()).c_str());
    std::string keywords;
    bool countUnique = false;
    if (item->IsReadOnly(true) || !ViewsHost().keywordColoring.Get().AskKeywords(keywords, countUnique))
        return;
    if (item->GetParentElement()) {
        ElementsHost().undo.Get().RecordUndo(47, item);
    } else {
        const char* question = "The Colorize Keywords command cannot be undone on the Overview.\n\n"
                               "Click OK to continue anyway.";
        if (FoundationHost().messages.Get().ShowMessage(question, Msg::OkCancel | Msg::IconQuestion) != Msg::IdOk)
            return;
        ClearRedoList();
    }
    ViewsHost().keywordColoring.Get().ShowCancelDialog([] {
        if (g_currentRun)
            g_currentRun->Cancel();
    });
    g_currentRun = CKeywordColoringRun::Start(item, keywords, countUnique, [] {
        ViewsHost().keywordColoring.Get().EndCancelDialog();
        g_currentRun.reset();
    });
}

bool CanColorizeKeywords(CElementData* item)
{
    if (!item || !item->IsNotReadOnlyHere())
        return false;
    return item->GetTypeCode() == ET_NOTE || IsMessageField(item) || item->AsEMail() || IsPlainTopic(item);
}

std::shared_ptr<CKeywordColoringRun> CKeywordColoringRun::Start(CElementData* item, const std::string& keywords,
                                                               bool countUnique, std::function<void()> onEnd)
{
    std::shared_ptr<CKeywordColoringRun> run(new CKeywordColoringRun);
    run->m_table = PrepareKeywords(keywords);
    run->m_countUnique = countUnique;
    run->m_onEnd = std::move(onEnd);
    run->m_running = true;
    CCollectionData* topic = item ? item->AsCollection() : nullptr;
    if (topic && !item->AsForm() && topic->IsExpandedInCurrentMode()) {
        for (int i = topic->GetLastVisibleChild(2); i >= 0; i = topic->GetPrevVisibleChild(i, 2))
            if (CElementData* child = topic->GetChild(i, 2))
                run->m_steps.push_back({child, child->GetSerial()});
    } else if (item) {
        run->m_steps.push_back({item, item->GetSerial()});
    }
    run->PostNextSlice();
    return run;
}

void CKeywordColoringRun::PostNextSlice()
{
    // The posted call holds the run until its last slice.
    PostToUiThread([run = shared_from_this()] { run->RunSlice(); });
}

void CKeywordColoringRun::RunSlice()
{
    if (!m_running)
        return;
    while (!m_cancelled && m_next < m_steps.size()) {
        const CStep step = m_steps[m_next++];
        // An item deleted since the run began is passed over.
        if (!IsLiveElement(step.item, step.serial))
            continue;
        if (!ColorizeElement(step.item))
            m_cancelled = true;
        break;
    }
    if (m_cancelled || m_next >= m_steps.size())
        Finish();
    else
        PostNextSlice();
}

bool CKeywordColoringRun::ColorizeElement(CElementData* item)
{
    std::set<int32_t>* found = m_countUnique ? &m_found : nullptr;
    m_found.clear();
    const bool note = item->GetTypeCode() == ET_NOTE;
    if ((note || IsMessageField(item)) && item->AsDocument()) {
        item->AsDocument()->Colorize(m_table, found);
    } else if (item->AsEMail() || IsPlainTopic(item)) {
        CColorizeTexts texts(m_table, found, m_cancelled);
        item->AsCollection()->UpdateTextItems(texts);
    } else {
        return !m_cancelled;
    }
    if (found && (note || item->AsEMail() || IsPlainTopic(item))) {
        item->SetCaption(UniqueKeywordsCaption(item->GetCaption(), static_cast<int>(m_found.size())));
        item->SetStateBits(State::ContentChanged, true);
    }
    return !m_cancelled;
}

void CKeywordColoringRun::Finish()
{
    m_running = false;
    TraceOut("Colorize Keywords ended after %d of %d items\n", static_cast<int>(m_next),
             static_cast<int>(m_steps.size()));
    if (m_onEnd)
        m_onEnd();
}
