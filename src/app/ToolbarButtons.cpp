#include "app/ToolbarButtons.h"

#include <algorithm>
#include <iterator>

#include "app/MenusInfo.h"

namespace {

// The pictures change at run time (an active filter, a pinned-up item): the table is the
// program's one copy, used by the user-interface thread only.
TOOLBAR_BUTTON g_buttons[] = {
#include "ToolbarButtons.inc"
};
static_assert(std::size(g_buttons) == kToolbarButtonCount);

bool IsCommandButton(int index) { return !IsSeparatorButton(index); }

}  // namespace

const TOOLBAR_BUTTON& GetToolbarButton(int index)
{
    return g_buttons[std::clamp(index, 0, kToolbarButtonCount - 1)];
}

bool IsSeparatorButton(int index) { return GetToolbarButton(index).command == 0; }

int FindButtonIndex(std::uint32_t command)
{
    for (int i = 0; i < kToolbarButtonCount; ++i)
        if (g_buttons[i].command == command)
            return i;
    return -1;
}

bool SetToolbarButtonImage(std::uint32_t command, int image)
{
    const int index = FindButtonIndex(command);
    if (index < 0 || g_buttons[index].image == image)
        return false;
    g_buttons[index].image = image;
    return true;
}

std::string ButtonListToText(const std::vector<int>& list)
{
    std::string text;
    for (int index : list)
        text += std::to_string(index) + ',';
    return text;
}

std::vector<int> ButtonListFromText(const std::string& text, int complexityLevel)
{
    std::vector<int> list;
    ReadNumberList(text, [&](std::uint32_t number) {
        if (number < static_cast<std::uint32_t>(kToolbarButtonCount) && list.size() < kToolbarButtonCount)
            list.push_back(static_cast<int>(number));
    });
    if (list.empty())
        return DefaultButtonList(complexityLevel);
    return list;
}

std::vector<int> DefaultButtonList(int complexityLevel)
{
    std::vector<int> list;
    for (int i = 0; i < kToolbarButtonCount; ++i) {
        if (IsCommandButton(i)) {
            if (g_buttons[i].level <= complexityLevel)
                list.push_back(i);
        } else if (!list.empty() && IsCommandButton(list.back())) {
            list.push_back(i);
        }
    }
    while (!list.empty() && IsSeparatorButton(list.back()))
        list.pop_back();
    return list;
}

void NormalizeButtonList(std::vector<int>& list)
{
    std::vector<int> kept;
    for (int index : list)
        if (IsSeparatorButton(index) || std::find(kept.begin(), kept.end(), index) == kept.end())
            kept.push_back(index);
    list = std::move(kept);
}

bool RemoveButtonAt(std::vector<int>& list, int position)
{
    if (position < 0 || position >= static_cast<int>(list.size()))
        return false;
    list.erase(list.begin() + position);
    return true;
}

bool MoveButtonLeft(std::vector<int>& list, int position)
{
    if (position < 1 || position >= static_cast<int>(list.size()))
        return false;
    std::swap(list[static_cast<std::size_t>(position)], list[static_cast<std::size_t>(position - 1)]);
    return true;
}

bool MoveButtonRight(std::vector<int>& list, int position)
{
    if (position < 0 || position + 1 >= static_cast<int>(list.size()))
        return false;
    std::swap(list[static_cast<std::size_t>(position)], list[static_cast<std::size_t>(position + 1)]);
    return true;
}

bool InsertButtonAt(std::vector<int>& list, int position, int index)
{
    if (list.size() >= kToolbarButtonCount || index < 0 || index >= kToolbarButtonCount)
        return false;
    if (position < 0 || position > static_cast<int>(list.size()))
        position = static_cast<int>(list.size());
    list.insert(list.begin() + position, index);
    return true;
}

std::vector<int> ButtonsOffToolbar(const std::vector<int>& list)
{
    std::vector<int> offered;
    for (int i = 0; i < kToolbarButtonCount; ++i)
        if (IsCommandButton(i) && std::find(list.begin(), list.end(), i) == list.end())
            offered.push_back(i);
    return offered;
}

void CToolButtonLists::SortAvailable()
{
    std::stable_sort(m_available.begin(), m_available.end(), [](int a, int b) {
        return std::string(GetToolbarButton(a).name) < std::string(GetToolbarButton(b).name);
    });
}

void CToolButtonLists::Fill(const std::vector<int>& active)
{
    m_active.clear();
    for (int index : active)
        if (index >= 0 && index < kToolbarButtonCount && m_active.size() < kToolbarButtonCount)
            m_active.push_back(index);
    m_available = ButtonsOffToolbar(m_active);
    SortAvailable();
    m_activeSel = m_active.empty() ? -1 : 0;
    m_availableSel = m_available.empty() ? -1 : 0;
}

void CToolButtonLists::RestoreDefaults(int complexityLevel) { Fill(DefaultButtonList(complexityLevel)); }

int CToolButtonLists::InsertPosition() const
{
    if (m_active.empty())
        return 0;
    const int selected = m_activeSel >= 0 && m_activeSel < static_cast<int>(m_active.size()) ? m_activeSel : 0;
    return selected + 1;
}

bool CToolButtonLists::Add()
{
    if (m_availableSel < 0 || m_availableSel >= static_cast<int>(m_available.size()) ||
        m_active.size() >= kToolbarButtonCount)
        return false;
    const int index = m_available[static_cast<std::size_t>(m_availableSel)];
    m_available.erase(m_available.begin() + m_availableSel);
    if (m_availableSel >= static_cast<int>(m_available.size()))
        m_availableSel = static_cast<int>(m_available.size()) - 1;
    const int position = InsertPosition();
    m_active.insert(m_active.begin() + position, index);
    m_activeSel = position;
    return true;
}

bool CToolButtonLists::Remove()
{
    if (m_activeSel < 0 || m_activeSel >= static_cast<int>(m_active.size()))
        return false;
    const int index = m_active[static_cast<std::size_t>(m_activeSel)];
    m_active.erase(m_active.begin() + m_activeSel);
    if (!IsSeparatorButton(index)) {
        m_available.push_back(index);
        SortAvailable();
        m_availableSel = static_cast<int>(std::find(m_available.begin(), m_available.end(), index) - m_available.begin());
    }
    if (m_activeSel >= static_cast<int>(m_active.size()))
        m_activeSel = static_cast<int>(m_active.size()) - 1;
    return true;
}

bool CToolButtonLists::AddSeparator()
{
    if (m_active.size() >= kToolbarButtonCount)
        return false;
    const int position = InsertPosition();
    m_active.insert(m_active.begin() + position, kFirstSeparatorButton);
    m_activeSel = position;
    return true;
}

bool CToolButtonLists::MoveUp()
{
    if (!MoveButtonLeft(m_active, m_activeSel))
        return false;
    --m_activeSel;
    return true;
}

bool CToolButtonLists::MoveDown()
{
    if (!MoveButtonRight(m_active, m_activeSel))
        return false;
    ++m_activeSel;
    return true;
}
