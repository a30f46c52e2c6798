#pragma once
// A dialog that borrows the program-wide search settings (the filter conditions dialog loads a
// condition into them) gives them back when it ends, whichever way it ends. While it holds them,
// writing the settings file writes the lender's values, so that closing the program with the
// dialog open keeps the user's own.

#include <cstdint>
#include <functional>

class CSettingsIniFile;

class CSearchSettingsLoan
{
public:
    CSearchSettingsLoan();
    ~CSearchSettingsLoan();
    CSearchSettingsLoan(const CSearchSettingsLoan&) = delete;
    CSearchSettingsLoan& operator=(const CSearchSettingsLoan&) = delete;

    // Puts the saved values back; later calls do nothing.
    void Return();
    bool IsReturned() const { return m_bReturned; }

    // Runs call with the values of the outermost open loan's lender in place, then puts the
    // borrowed values back; without an open loan it just runs call.
    static void WithLenderValues(const std::function<void()>& call);

private:
    struct CValues {
        int searchType, caseSensitive, wholeWords, lookInText, lookInCaption, passBarriers, allTopics;
        uint32_t kindWord1, kindWord2;
        int color;
        static CValues Current();
        void Apply() const;
    };

    CValues m_saved;
    bool m_bReturned = false;
    CSearchSettingsLoan* m_pOuter;
};

// Section "Search" of the search dialogs and the Search dialog, then "SearchDlgHistory".
void ExchangeSearchDialogSections(CSettingsIniFile& file);
