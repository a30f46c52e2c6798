#pragma once
// CFieldData: a note that also holds one typed cell value. Typing changes only the text; the
// value is parsed from the text whenever it is read, written or copied. The five text-like
// kinds (text, numeric, currency, date, time) fix their kind and add their input rules.

#include <cstdint>
#include <memory>
#include <string>

#include "cells/CellProperty.h"
#include "document/DocData.h"

class CFormData;

// The undo codes of a field or note changed into another kind: they name the undo step.
constexpr int kToNoteUndo = 6;
constexpr int kToHtmlNoteUndo = 7;
constexpr int kToFormUndo = 13;
constexpr int kToTextFieldUndo = 16;
constexpr int kToNumericFieldUndo = 17;
constexpr int kToDateFieldUndo = 18;
constexpr int kToCurrencyFieldUndo = 19;
constexpr int kToListFieldUndo = 20;
constexpr int kToCheckBoxUndo = 21;

// The default value type of a field or column kind, only its type set (none for an unknown kind).
CCellProperty::CValueType MakeValueTypeForKind(int kind);

class CFieldData : public CDocData
{
    KV_DECLARE_SERIAL(CFieldData)

public:
    // The record's flag word: the text instead of the cell value (fields of e-mail items).
    enum : uint32_t { SF_TEXT_ONLY = 1u << 0 };

    CFieldData();
    CFieldData(const CFieldData& source);
    explicit CFieldData(const CDocData& note);
    ~CFieldData() override;

    void Serialize(CArchive& ar) override;
    CElementData* Clone() const override { return new CFieldData(*this); }
    CElementData* CreateSameType() const override;
    CFieldData* AsField() override { return this; }
    bool IsFormFieldKind() const override { return true; }
    int GetSettingsType() const override { return 10; }
    int GetSearchType() const override { return int(0x80040000u); }
    bool HasDefaultTemplate() const override { return false; }
    int32_t GetArchiveSize() override;
    // Every field of an e-mail is one of its header fields.
    bool IsEMailHeaderField() const override { return IsInEMail(); }

    // Enter in a field of a form is swallowed: a field holds one line.
    void OnChar(int character, const CDocKeyState& keys = {}) override;

    // The field's FK_ kind; 0 for the base.
    virtual int GetKind() const { return 0; }

    // Into a note or another text-like field kind; 0 when refused or cancelled.
    int ConvertInto(int typeCode, int arg) override;
    int ConvertToNote();
    int ConvertToTextField();
    int ConvertToNumericField();
    int ConvertToDateField();
    int ConvertToCurrencyField();
    bool IsOperationAllowed(const COperationQuery& query, bool* answered) override;

    CCellProperty& GetProperty();
    void UpdatePropertyFromText();
    // quiet: the text is replaced without normalising or notifying (while loading).
    void UpdateTextFromProperty(bool quiet);
    // 0: the class's own kind. Applies the kind's default value type when the kind differs.
    void EnsureValueKind(int kind);
    // Caption, size and place in the form: index -1 the form's current child, below -1 (or
    // with new notes placed at the top) the end of the child array. The insertion's answer.
    int InsertIntoForm(CFormData* form, const std::string& caption, int width, int height, int index);

protected:
    // Tab and Enter the form takes before the field's own typing; true when taken.
    bool FormTakesKey(int character, const CDocKeyState& keys);
    // The end of every constructor: the property from the text, the fields' default font.
    void FinishConstruction();
    bool IsInEMail() const;
    void SetNumericOnly(bool on) { m_dwFlags = on ? (m_dwFlags | DOCF_NUMERIC_ONLY) : (m_dwFlags & ~DOCF_NUMERIC_ONLY); }

private:
    // Puts made in this field's place with its stamp and one undo step; the field goes.
    int ReplaceBy(CElementData* made, int undoCode);

    std::unique_ptr<CCellProperty> m_pProperty;
};

// Whether the text (no end marker) is one date followed by blanks at most.
bool IsDateText(const std::string& text);
// The question before a text that is no date becomes a date field: asked while the setting
// FieldData_warningInvalidText is on; a ticked "&Don't show me again." turns it off and keeps
// the answer, which then decides without asking. True to go ahead.
bool ConfirmInvalidDate();

class CStringField : public CFieldData
{
    KV_DECLARE_SERIAL(CStringField)

public:
    CStringField();
    CStringField(const CFieldData& source);
    CElementData* Clone() const override { return new CStringField(*this); }
    CElementData* CreateSameType() const override;
    std::string GetTypeName() const override { return "Text Field"; }
    int GetTypeCode() const override { return ET_TEXT_FIELD; }
    int GetKindIcon() override { return 8; }
    int GetKind() const override { return FK_TEXT; }
    // The field's own entries first (an address field's recipients), then the note's.
    bool BuildContextMenu(CKorvaneMenu* menu) override;
};

class CNumericField : public CFieldData
{
    KV_DECLARE_SERIAL(CNumericField)

public:
    CNumericField();
    CNumericField(const CFieldData& source);
    CElementData* Clone() const override { return new CNumericField(*this); }
    CElementData* CreateSameType() const override;
    std::string GetTypeName() const override { return "Numeric Field"; }
    int GetTypeCode() const override { return ET_NUMERIC_FIELD; }
    int GetKindIcon() override { return 22; }
    int GetKind() const override { return FK_NUMERIC; }
};

class CCurrencyField : public CNumericField
{
    KV_DECLARE_SERIAL(CCurrencyField)

public:
    CCurrencyField();
    CCurrencyField(const CFieldData& source);
    CElementData* Clone() const override { return new CCurrencyField(*this); }
    CElementData* CreateSameType() const override;
    int GetTypeCode() const override { return ET_CURRENCY_FIELD; }
    int GetKindIcon() override { return 48; }
    int GetKind() const override { return FK_CURRENCY; }
    // A keystroke that leaves more decimals than the format shows is taken back.
    void OnChar(int character, const CDocKeyState& keys = {}) override;
};

class CDateField : public CFieldData
{
    KV_DECLARE_SERIAL(CDateField)

public:
    CDateField();
    CDateField(const CFieldData& source);
    CElementData* Clone() const override { return new CDateField(*this); }
    CElementData* CreateSameType() const override;
    std::string GetTypeName() const override { return "Date Field"; }
    int GetTypeCode() const override { return ET_DATE_FIELD; }
    int GetKindIcon() override { return 25; }
    int GetKind() const override { return FK_DATE; }
    // Enter opens the date dialog; a blank in an empty field writes today's date.
    void OnChar(int character, const CDocKeyState& keys = {}) override;
};

class CTimeField : public CFieldData
{
    KV_DECLARE_SERIAL(CTimeField)

public:
    CTimeField();
    CTimeField(const CFieldData& source);
    CElementData* Clone() const override { return new CTimeField(*this); }
    CElementData* CreateSameType() const override;
    std::string GetTypeName() const override { return "Time Field"; }
    int GetTypeCode() const override { return ET_TIME_FIELD; }
    int GetKindIcon() override { return 80; }
    int GetKind() const override { return FK_TIME; }
    const std::string& GetMask() const { return m_strMask; }
    bool OnKeyDown(int virtualKey, const CDocKeyState& keys) override;
    void OnChar(int character, const CDocKeyState& keys = {}) override;

private:
    std::string m_strMask = "##:##:##";
};

// Registers the field and form kinds with the element factory.
void RegisterForms();
// The check-box and list field kinds; RegisterForms runs it.
void RegisterCellFields();

// Whether a caption names a header of an e-mail ("To", "Reply To", "Message", ...; any case):
// HTML and list fields so captioned are header fields of their e-mail.
bool IsEMailHeaderCaption(const std::string& caption);
