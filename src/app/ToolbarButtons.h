#pragma once
// The main toolbar's table of available buttons and the user's button list (table indices in
// toolbar order; separators may repeat, a command button should appear once).

#include <cstdint>
#include <string>
#include <vector>

struct TOOLBAR_BUTTON
{
    std::uint32_t command; // 0 for a separator
    int image;             // picture in the toolbar strip, -1 for separators
    const char* name;
    int level;             // lowest complexity level of the default list; 0 always, 5 never
};

constexpr int kToolbarButtonCount = 141;
constexpr int kFirstSeparatorButton = 5;

const TOOLBAR_BUTTON& GetToolbarButton(int index);
bool IsSeparatorButton(int index);
int FindButtonIndex(std::uint32_t command); // first entry with that command, or -1
// Gives the first entry with the command another picture; answers whether it changed.
bool SetToolbarButtonImage(std::uint32_t command, int image);

std::string ButtonListToText(const std::vector<int>& list);
// Indices of 141 and above are skipped; reading stops at damage. Nothing read gives the default.
std::vector<int> ButtonListFromText(const std::string& text, int complexityLevel);
std::vector<int> DefaultButtonList(int complexityLevel);
void NormalizeButtonList(std::vector<int>& list); // drops later repeats of command buttons

// The right-click edits of a toolbar; each answers whether the list changed.
bool RemoveButtonAt(std::vector<int>& list, int position);
bool MoveButtonLeft(std::vector<int>& list, int position);
bool MoveButtonRight(std::vector<int>& list, int position);
// A negative position or one beyond the end appends. Refused when the list is full.
bool InsertButtonAt(std::vector<int>& list, int position, int index);
// The command entries of the table that are not on the list, in table order: what Insert Button offers.
std::vector<int> ButtonsOffToolbar(const std::vector<int>& list);

// The two lists of the toolbar buttons page: the buttons off the toolbar sorted by name, and
// the toolbar's list in order, each with a selected line (-1: none). Every edit answers whether
// the toolbar's list changed.
class CToolButtonLists
{
public:
    // The active list as given; Available takes every command entry not on it.
    void Fill(const std::vector<int>& active);
    // The level's default set to Active, every other command entry to Available.
    void RestoreDefaults(int complexityLevel);

    const std::vector<int>& Active() const { return m_active; }
    const std::vector<int>& Available() const { return m_available; }
    int ActiveSelection() const { return m_activeSel; }
    int AvailableSelection() const { return m_availableSel; }
    void SelectActive(int line) { m_activeSel = line; }
    void SelectAvailable(int line) { m_availableSel = line; }

    // The selected available line goes right after the selected active one (the top of an empty
    // list; an invalid selection counts as the first line) and is selected there.
    bool Add();
    // The selected active line goes; a command entry goes back to Available, selected there.
    bool Remove();
    // A separator right after the selected active line.
    bool AddSeparator();
    bool MoveUp();
    bool MoveDown();

private:
    int InsertPosition() const;
    void SortAvailable();

    std::vector<int> m_active;
    std::vector<int> m_available;
    int m_activeSel = -1;
    int m_availableSel = -1;
};
