#pragma once
// Edit controls that keep a raw text for the program and show it in the escape coding (tab as
// \t, the wildcard as ?): every text in or out is converted; copy, cut and paste go through the
// program's clipboard formats.

#include <wx/combobox.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

class wxTextEntry;

// The coding shared by the edit and the combo box.
class CFormatterEntry
{
public:
    explicit CFormatterEntry(wxTextEntry& entry, bool coding, bool codeCommands)
        : m_entry(entry), m_bCoding(coding), m_bCodeCommands(codeCommands) {}

    void SetRawText(const std::string& raw);
    std::string GetRawText() const;
    std::string ToDisplay(const std::string& raw) const;
    std::string FromDisplay(const std::string& display) const;
    void SetCoding(bool on);
    bool IsCoding() const { return m_bCoding; }
    bool IsCodingCommands() const { return m_bCodeCommands; }
    void SetCodeCommands(bool on) { m_bCodeCommands = on; }
    // Copies (and with cut clears) the selection, or pastes at it; false (after a beep) when it
    // failed.
    bool HandleClipboard(bool paste, bool cut = false);
    // Ctrl+C, Ctrl+X, Ctrl+V of a key-down event; true when the event was handled.
    bool HandleClipboardKey(int keyCode, bool ctrl, bool shift);

private:
    wxTextEntry& m_entry;
    bool m_bCoding;
    bool m_bCodeCommands;
};

class CFormatterEdit : public wxTextCtrl
{
public:
    CFormatterEdit(wxWindow* parent, int id, long style = 0, bool coding = true, bool codeCommands = false);

    void SetRawText(const std::string& raw) { m_coding.SetRawText(raw); }
    std::string GetRawText() const { return m_coding.GetRawText(); }
    void SetCoding(bool on) { m_coding.SetCoding(on); }
    bool HandleClipboard(bool paste) { return m_coding.HandleClipboard(paste); }
    CFormatterEntry& Coding() { return m_coding; }

private:
    CFormatterEntry m_coding;
};

// A combo box whose edit part and list are shown in the coding; items are added raw.
class CFormatterComboBox : public wxComboBox
{
public:
    CFormatterComboBox(wxWindow* parent, int id, long style = wxCB_DROPDOWN);

    void SetRawText(const std::string& raw) { m_coding.SetRawText(raw); }
    std::string GetRawText() const { return m_coding.GetRawText(); }
    void AppendRaw(const std::string& raw);
    void InsertRaw(const std::string& raw, unsigned int position);
    std::string GetRawString(unsigned int index) const;
    // Every item, raw, top first.
    std::vector<std::string> GetRawItems() const;
    void SetRawItems(const std::vector<std::string>& items);
    void SetCoding(bool on);
    bool HandleClipboard(bool paste) { return m_coding.HandleClipboard(paste); }
    CFormatterEntry& Coding() { return m_coding; }

private:
    CFormatterEntry m_coding;
};

// Fills a combo box from a list joined by separator (raw items).
void FillFormatterCombo(CFormatterComboBox& combo, const std::string& list, char separator);
