#pragma once
// What the print dialog holds and the rules it follows, without a window: the environment in
// use, the copies, the range, the switches, and how they move between the dialog and the
// environments when the user picks another environment, prints or closes.

#include <string>

struct CPrintEnvironment;

class CPrintChoices
{
public:
    // Opens the environment's printer, takes its range, captions and fit switch, and makes it
    // current. The copies start at 1 whatever the environment holds.
    explicit CPrintChoices(CPrintEnvironment& environment);

    // The dialog opens: the environment's printer again and its values; selectionAvailable tells
    // that the active item has a text selection (then the range becomes the selection).
    void Open(bool selectionAvailable);
    // Another environment from the list (an index outside 0 to 15 is slot 0): the values go to
    // the previous one, the new one is opened and made current; the copies stay.
    void ChooseEnvironment(int index);
    // A report's own environment takes the place of the one in use and is made current; the
    // dialog's values stay, to be stored into it (an index outside 0 to 15 is slot 0).
    void UseEnvironment(int index);
    // Range, copies, captions and fit switch go into the environment (Print, Close, Preview).
    void StoreIntoEnvironment();

    CPrintEnvironment& Environment() const { return *m_environment; }
    int EnvironmentIndex() const;
    // The printer of the environment: its device mode's device name.
    std::string PrinterName() const;
    // Whether "Se&lection" may be chosen.
    bool SelectionEnabled() const { return m_selectionEnabled; }

    int copies = 1;
    int range = 2; // 1 the selection, 2 the selected items
    bool printCaptions = false;
    bool fitImageToPage = false;
    bool printReport = false;
    bool asSingleNote = false;
    bool useReportFont = false;
    int reportIndex = 0;

private:
    void TakeFromEnvironment();

    CPrintEnvironment* m_environment;
    bool m_selectionEnabled = true;
};
