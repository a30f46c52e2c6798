#pragma once
// The filter conditions dialog: the Search dialog's pieces without the live walk, editing one
// search condition of a smart folder. "S&earch" runs a trial; OK writes the condition.

#include "search/SearchSettingsLoan.h"
#include "search/ui/SearchDlg.h"

class CFilterCondition;

class CFilterConditionDlg : public CSearchDlg
{
public:
    enum { IDD = 23155 };

    CFilterConditionDlg(CFilterCondition& condition, wxWindow* parent);
    ~CFilterConditionDlg() override;

    CElementData* GetStoredBase() const { return m_pStoredBase; }

protected:
    void OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    CElementData* GetStartItem() override;

private:
    void OnTrialSearch();
    void SelectConditionColumns();
    void CaptureColumns();

    CFilterCondition& m_condition;
    CSearchSettingsLoan m_loan;
    CElementData* m_pStoredBase = nullptr;
};
