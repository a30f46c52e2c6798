#pragma once
// Arithmetic of the main window's status bar: the four worker panes sized from the width the
// fixed panes leave free, a pane fitted to its text, and the frames of a blinking image pane.

#include <array>
#include <functional>
#include <string>
#include <vector>

class ThKvw;

constexpr int kWorkerPaneCount = 4;  // panes 1 to 4

// Free width F for the worker panes: the inside width plus one gap, less gap + width + 4 for
// each fixed pane (5 to the last).
int FreeWorkerPaneWidth(int insideWidth, int gap, const std::vector<int>& fixedPaneWidths);

// A pane fitted to a text: 20 up to 22 pixels of text, else the text width + 2.
int FitPaneWidthToText(int textWidth);

class CWorkerPaneSlots
{
public:
    // Gives the worker one of panes 1 to 4 and answers it, or -1 (none free, or a fifth of the
    // inside width is not below the free width). Every used pane is widened to F / (n + 2).
    int Add(ThKvw* owner, int freeWidth, int insideWidth);
    // Frees pane 1 to 4 (others and unused slots: nothing); the others that have a width get
    // F / (n + 3). Answers whether a pane was freed.
    bool Remove(int pane, int freeWidth);

    bool IsUsed(int pane) const;
    ThKvw* GetOwner(int pane) const;
    // The pane's width; 0 for a hidden pane.
    int GetWidth(int pane) const;
    int GetCount() const { return m_count; }

private:
    struct Slot
    {
        bool used = false;
        ThKvw* owner = nullptr;
        int width = 0;
    };
    std::array<Slot, kWorkerPaneCount> m_slots;
    int m_preferredFree = -1;
    int m_count = 0;
};

// A blinking image pane: the frame advances and wraps at the frame count.
struct CPaneBlink
{
    int value = -1;  // image; -1 draws nothing
    int frames = 0;
    int frame = 0;
    bool blinking = false;

    void Start(int image, int frameCount);
    void Stop(int image);
    void Advance();
    // The image to draw now; -1 for none.
    int CurrentImage() const { return value < 0 ? -1 : value + (blinking ? frame : 0); }
};

// The status message shortened to `width` pixels: while too wide, its first (length - 4)
// characters and "...", and only "..." once fewer than 4 remain. Answers whether it was cut.
bool ShortenStatusMessage(std::string& text, int width, const std::function<int(const std::string&)>& measure);

// The clock pane's tip by what it shows.
const char* ClockTipText(bool showDate, bool showTime);
