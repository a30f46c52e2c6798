/*
 * Runs a slide show over the documents, databases and images found from the active item onward.
 * PreparePresentation builds the list and records each item's frame, NextPresentationItem steps
 * through it, and SetPresentationRunning(false) puts the frames back. The list must therefore be
 * prepared before the show moves anything, and preparing it again replaces the recorded frames.
 */
#include "app/Presentation.h"

#include "app/AppSettings.h"
#include "elements/ElementsHost.h"
#include "topics/CollData.h"

bool IsDocDatabaseOrImage(CElementData* item)
{
    return item && (item->AsDocument() || item->AsDatabase() || item->AsImage());
}

CPresentation::CPresentation(CAppSettings& settings) : m_settings(settings) {}

// A nonzero manualPresentationMode means automatic, despite its name; AskPresentationOptions
// stores it in the same sense.
bool CPresentation::IsPresentationAutomatic() const { return m_settings.manualPresentationMode != 0; }

int CPresentation::GetPresentationTimeout() const { return m_settings.presentationTimeout; }

bool CPresentation::AskPresentationOptions(const std::function<bool(CPresentationOptions&)>& ask)
{
    // Cleared before asking, so a cancelled dialog ends the pause too.
    m_paused = false;
    CPresentationOptions options;
    options.automatic = IsPresentationAutomatic();
    options.timeout = m_settings.presentationTimeout;
    options.cycle = m_settings.cyclePresentationMode != 0;
    if (!ask(options))
        return false;
    m_settings.cyclePresentationMode = options.cycle ? 1 : 0;
    m_settings.manualPresentationMode = options.automatic ? 1 : 0;
    // The time-out is kept only for an automatic show; otherwise the earlier one remains.
    if (options.automatic)
        m_settings.presentationTimeout = options.timeout;
    return true;
}

bool CPresentation::PreparePresentation(CElementData* active)
{
    m_items.clear();
    m_frames.clear();
    // Stands before the first item, so the first step forward lands on index 0.
    m_current = -1;
    if (!active)
        return false;
    auto* topic = dynamic_cast<CCollectionData*>(active);
    // An expanded topic shows its own contents. Otherwise the show starts at the active item and
    // goes on through its later siblings; an item without a parent is taken alone, with what it
    // contains.
    if (topic && topic->IsExpandedInCurrentMode()) {
        CollectPresentationItems(topic, -1);
    } else if (CCollectionData* parent = active->GetParent()) {
        CollectPresentationItems(parent, parent->IndexOfChild(active));
    } else {
        CollectPresentationItems(active, -1);
    }
    return !m_items.empty();
}

void CPresentation::CollectPresentationItems(CElementData* item, int start)
{
    if (!item)
        return;
    if (IsDocDatabaseOrImage(item)) {
        // Both lists grow together: m_frames[i] belongs to m_items[i].
        m_items.emplace_back(item);
        m_frames.push_back(item->GetRect());
    }
    auto* topic = dynamic_cast<CCollectionData*>(item);
    if (!topic)
        return;
    // The start index applies to this level only; deeper levels are taken from their first child,
    // expanded or not.
    for (int i = start < 0 ? 0 : start; i < topic->GetChildCount(); ++i)
        CollectPresentationItems(topic->GetChildAt(i), -1);
}

// With three items and index 2, a step forward gives index 0 when cycling, else index 2 again. A
// step back before the first item gives the last one when cycling, else null.
CElementData* CPresentation::NextPresentationItem(bool forward)
{
    const int count = int(m_items.size());
    if (count == 0)
        return nullptr;
    const bool cycle = m_settings.cyclePresentationMode != 0;
    if (forward) {
        if (m_current + 1 < count)
            ++m_current;
        else if (cycle)
            m_current = 0;
    } else {
        if (m_current > 0)
            --m_current;
        else if (cycle)
            m_current = count - 1;
    }
    if (m_current < 0)
        return nullptr;
    return m_items[m_current].Get();
}

bool CPresentation::CanGoNext() const
{
    if (!m_running)
        return false;
    if (m_settings.cyclePresentationMode && !m_items.empty())
        return true;
    return m_current + 1 < int(m_items.size());
}

bool CPresentation::CanGoPrevious() const
{
    if (!m_running)
        return false;
    if (m_settings.cyclePresentationMode && !m_items.empty())
        return true;
    return m_current > 0;
}

void CPresentation::UnpinPresentationItems()
{
    for (const CElementRef& ref : m_items)
        if (CElementData* item = ref.Get(); item && item->IsPinnedUp())
            item->UnpinIfPinned();
}

void CPresentation::SetPresentationRunning(bool on)
{
    // A second "on" would save the zeros set below as the user's own values, and they would be
    // lost.
    if (on == m_running)
        return;
    m_running = on;
    CElementData::PresentationRunning = on;
    if (on) {
        // During the show the settings hold 0 and the user's values exist only in these members
        // until it is switched off.
        m_savedTaskbarPinups = m_settings.showPinUpInTaskbar;
        m_savedSecondPinupOption = m_settings.secondPinupOption;
        m_settings.showPinUpInTaskbar = 0;
        m_settings.secondPinupOption = 0;
        return;
    }
    m_settings.showPinUpInTaskbar = m_savedTaskbarPinups;
    m_settings.secondPinupOption = m_savedSecondPinupOption;
    for (size_t i = 0; i < m_items.size(); ++i) {
        CElementData* item = m_items[i].Get();
        // An item may be gone by now; its frame is skipped.
        if (!item)
            continue;
        if (CRect(item->GetRect()) == CRect(m_frames[i]))
            continue;
        item->SetRectRaw(m_frames[i]);
        if (item->GetView())
            ElementsHost().views.Get().UpdateViewGeometry(item);
    }
}

// Positions match the list, so an entry is null where the reference no longer yields an item.
std::vector<CElementData*> CPresentation::GetItems() const
{
    std::vector<CElementData*> items;
    for (const CElementRef& ref : m_items)
        items.push_back(ref.Get());
    return items;
}

CPresentation& GetPresentation()
{
    static CPresentation presentation(theAppSettings);
    return presentation;
}
