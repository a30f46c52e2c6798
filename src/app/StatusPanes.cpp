#include "app/StatusPanes.h"

int FreeWorkerPaneWidth(int insideWidth, int gap, const std::vector<int>& fixedPaneWidths)
{
    int free = insideWidth + gap;
    for (int width : fixedPaneWidths)
        free -= gap + width + 4;
    return free;
}

int FitPaneWidthToText(int textWidth) { return textWidth <= 22 ? 20 : textWidth + 2; }

int CWorkerPaneSlots::Add(ThKvw* owner, int freeWidth, int insideWidth)
{
    int slot = -1;
    if (m_preferredFree >= 0 && !m_slots[m_preferredFree].used) {
        slot = m_preferredFree;
        m_preferredFree = -1;
    } else {
        for (int i = 0; i < kWorkerPaneCount && slot < 0; ++i)
            if (!m_slots[i].used)
                slot = i;
    }
    if (slot < 0)
        return -1;
    if (insideWidth / 5 >= freeWidth) {
        m_preferredFree = slot;
        return -1;
    }
    m_slots[slot].used = true;
    m_slots[slot].owner = owner;
    ++m_count;
    for (Slot& each : m_slots)
        if (each.used)
            each.width = freeWidth / (m_count + 2);
    return slot + 1;
}

bool CWorkerPaneSlots::Remove(int pane, int freeWidth)
{
    if (pane < 1 || pane > kWorkerPaneCount || m_count == 0 || !m_slots[pane - 1].used)
        return false;
    m_slots[pane - 1] = Slot{};
    m_preferredFree = pane - 1;
    --m_count;
    for (Slot& each : m_slots)
        if (each.used && each.width != 0)
            each.width = freeWidth / (m_count + 3);
    return true;
}

bool CWorkerPaneSlots::IsUsed(int pane) const
{
    return pane >= 1 && pane <= kWorkerPaneCount && m_count > 0 && m_slots[pane - 1].used;
}

ThKvw* CWorkerPaneSlots::GetOwner(int pane) const { return IsUsed(pane) ? m_slots[pane - 1].owner : nullptr; }

int CWorkerPaneSlots::GetWidth(int pane) const
{
    return pane >= 1 && pane <= kWorkerPaneCount ? m_slots[pane - 1].width : 0;
}

void CPaneBlink::Start(int image, int frameCount)
{
    if (frameCount == 0) {
        Stop(image);
        return;
    }
    value = image;
    frames = frameCount;
    frame = 0;
    blinking = true;
}

void CPaneBlink::Stop(int image)
{
    blinking = false;
    value = image;
    frame = 0;
}

void CPaneBlink::Advance()
{
    if (!blinking || frames <= 0)
        return;
    frame = (frame + 1) % frames;
}

bool ShortenStatusMessage(std::string& text, int width, const std::function<int(const std::string&)>& measure)
{
    bool cut = false;
    while (measure(text) > width) {
        cut = true;
        if (text.size() < 4) {
            text = "...";
            break;
        }
        text = text.substr(0, text.size() - 4) + "...";
    }
    return cut;
}

const char* ClockTipText(bool showDate, bool showTime)
{
    if (showDate && showTime)
        return "System Date and Time.";
    if (showDate)
        return "System Date.";
    return showTime ? "System Time." : "";
}
