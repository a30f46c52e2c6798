#pragma once
// The list values editor's model: the lines of a list field's or list column's values, their
// order, the default line, the sorted switch, in-place renames and a lookup column taken in;
// Apply stores them back. And the lookup selection's lists of databases and columns.

#include <cstdint>
#include <string>
#include <vector>

#include "cells/CellProperty.h"
#include "elements/ElemData.h"

class CCollectionData;
class CColumnData;
class CDatabaseData;

struct ComboValueLine {
    int32_t openingIndex = -1; // the value's index when the editor opened; -1 a new line
    std::string text;
    bool isDefault = false;
};

struct CComboValueButtons {
    bool insertShown = true; // also Move Up and Move Down: only while unsorted
    bool deleteEnabled = false;
    bool upEnabled = false;
    bool downEnabled = false;
    std::string defaultLabel; // "Remove Default" or "Set Default"
};

class CComboValuesEditor
{
public:
    // A list field or a list column; any other element gives an empty editor.
    explicit CComboValuesEditor(CElementData* element);

    const std::vector<ComboValueLine>& GetLines() const { return m_lines; }
    int GetLineCount() const { return int(m_lines.size()); }
    // The value text, " (Default)" after it on the default line; empty outside the list.
    std::string GetDisplayLine(int line) const;
    std::string GetLineText(int line) const;
    int GetSelection() const { return m_selection; }
    void Select(int line) { m_selection = line >= 0 && line < GetLineCount() ? line : -1; }
    bool IsSorted() const { return m_sorted; }
    // Turning sorting on re-sorts, keeping the selected line selected.
    void SetSorted(bool on);
    std::string GetCaption() const { return m_caption; }
    void SetCaption(const std::string& caption) { m_caption = caption; }
    // "Field header" for a list field, "Column header" for a column.
    std::string GetCaptionLabel() const { return m_isField ? "Field header" : "Column header"; }
    // False for the grid's in-place list field.
    bool IsCaptionEditable() const { return m_captionEditable; }
    std::uint32_t GetLookupId() const { return m_lookupId; }

    // A new empty line, in sorted place or at the end, selected; its index (edited next).
    int Add();
    // A new empty line at the selection (0 without one), selected; its index.
    int Insert();
    void Delete();
    // On the default line removes the default, on another line moves it there.
    void ToggleDefault();
    void MoveUp();
    void MoveDown();
    // An in-place edit ended with text; the list re-sorted.
    void SetLineText(int line, const std::string& text);
    // The column's shown cell texts in grid order become the lines; no default, unsorted; the
    // column gets an id when it has none.
    bool LookupData(CColumnData* column);
    CComboValueButtons GetButtons() const;

    // OK: stores caption and values into the element; false (nothing touched) when the element
    // was deleted meanwhile.
    bool Apply();

private:
    void Resort();
    int DefaultLine() const;
    void ApplyToField(CComboBoxField& field, const std::vector<int>& moved, const CStringList& values, int defaultLine);
    void ApplyToColumn(CColumnData& column, const std::vector<int>& moved, const CStringList& values, int defaultLine);
    std::vector<int> MovedIndexes(int oldCount) const;

    CElementRef m_element;
    bool m_isField = false;
    bool m_captionEditable = true;
    std::vector<ComboValueLine> m_lines;
    int m_selection = -1;
    bool m_sorted = true;
    std::uint32_t m_lookupId = 0;
    std::string m_caption;
};

// The shown texts of the column's cells for grid rows 1 to its cell count, formatting removed.
std::vector<std::string> GetColumnShownValues(CColumnData& column);
// The same, each followed by CR LF (the lookup dialog's preview).
std::string GetColumnValuesText(CColumnData& column);
// The databases of the tree under root, depth first, each topic's children last to first; none
// inside a database.
std::vector<CDatabaseData*> ListLookupDatabases(CCollectionData* root);
// A database row's path text: the item path with every zero byte shown as '/'.
std::string LookupDatabasePath(CDatabaseData& database);
// The database's columns in display order (column i is child count - 1 - i) and their captions,
// "<unnamed>" for an empty one.
std::vector<CColumnData*> LookupColumns(CDatabaseData& database);
std::string LookupColumnCaption(CColumnData& column);
