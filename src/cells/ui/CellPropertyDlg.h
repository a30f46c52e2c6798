#pragma once
// "Cell Properties": edits a format (value type, number details, alignment) of the selected
// cells and shows a sample text in it. The grid gives it the common format and a sample, and
// after OK takes back a property that holds only the chosen format.

#include <wx/dialog.h>

#include <string>

#include "cells/CellFormatChoices.h"
#include "cells/CellProperty.h"

class wxComboBox;
class wxStaticText;
class wxWindow;

class CdCellProperty : public wxDialog
{
public:
    // The dialog resource and the decimal symbol box share the number 1555: the window takes no id.
    enum {
        IDD = 1555,
        IDC_GROUPING = 1551,
        IDC_GROUPING_SYMBOL = 1552,
        IDC_ALIGNMENT = 1553,
        IDC_DECIMAL_SYMBOL = 1555,
        IDC_DECIMALS = 1556,
        IDC_FORMAT = 1548,
        IDC_CURRENCY = 1580,
        IDC_EXAMPLE = 1581,
    };

    explicit CdCellProperty(wxWindow* parent);

    void SetProperty(const CCellProperty& property) { m_property = property; }
    void SetSampleText(const std::string& text) { m_sample = text; }
    CCellProperty GetProperty() const { return m_property; }

    // The example as shown now.
    const CCellFormatExample& GetExample() const { return m_example; }

private:
    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;
    CCellFormatChoices ReadControls() const;
    void UpdateExample();

    wxComboBox* m_format = nullptr;
    wxComboBox* m_decimalSymbol = nullptr;
    wxComboBox* m_decimals = nullptr;
    wxComboBox* m_grouping = nullptr;
    wxComboBox* m_groupingSymbol = nullptr;
    wxComboBox* m_currency = nullptr;
    wxComboBox* m_alignment = nullptr;
    wxStaticText* m_exampleText = nullptr;
    CCellProperty m_property;
    std::string m_sample;
    CCellFormatExample m_example;
    bool m_filling = false;
};
