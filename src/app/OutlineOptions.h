#pragma once
// What the Outline page of the Options dialog shows and stores, without a window: the outline
// summary's style, its page-break level and its indentation in the user's unit, with the range
// checks on OK and the "Use Default" rules. The values live in the application's settings.

#include <string>

struct COutlinePageValues
{
    bool byPointSize = false;  // SummaryByPointSize
    bool captionsOnly = false; // SummaryCaptionsOnly
    int pageBreakLevel = 10;   // SummaryPageBreakIncr, 0 to 11; 0 no page breaks
    bool tabCharacters = false; // SummaryDefaultTabs
    double indentInches = 0.2; // SummaryTabInches, always in inches
    int bullets = 0;           // SummaryBullets
};

COutlinePageValues ReadOutlinePageValues();
void StoreOutlinePageValues(const COutlinePageValues& values);

// The custom indentation in inches or centimetres, and read back into inches; false with the
// message when it is no number or out of range (0 to 5 inches, 0 to 12 centimetres).
std::string OutlineIndentText(double inches, bool centimetres);
bool ReadOutlineIndentText(const std::string& text, bool centimetres, double& inches, std::string& message);
// The page-break level; false with the message when it is no integer from 0 to 11.
bool ReadPageBreakLevelText(const std::string& text, int& level, std::string& message);
// "Use Default": in indentation mode custom indentation of 0.2 inches and no bullets, in
// point-size mode page breaks at level 10 and the body texts included.
void UseOutlineDefaults(COutlinePageValues& values);
