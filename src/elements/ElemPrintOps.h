#pragma once
// Printing an item (elements/ElemDataPrint.cpp) and its export as text and HTML.

#include "elements/ElemVisitorOps.h"

class CElemPrintOps : public CElemVisitorOps
{
public:
    // ---- Print hooks --------------------------------------------------------------------------
    virtual bool CanPrint() const { return true; }
    virtual void OnPrintBegin() {}
    virtual void OnPrintEnd() {}
    virtual int GetPrintCopies() const { return 1; }

    // ---- Printing (ElemDataPrint.cpp) ------------------------------------------------------------
    // Prints the item into the running job; false on failure (the job is then aborted).
    virtual bool Print(CPrintContext& context) { return PrintItem(context) != 0; }
    // The kind's print operation: 0 when printing must stop. Kinds without one print nothing.
    virtual int PrintItem(CPrintContext& context) { (void)context; return 1; }
    // The heading before the body: the caption; false when printing failed.
    virtual bool PrintHeading(CPrintContext& context, int* height);
    // The number of items printing this one prints (a topic counts its shown children).
    virtual int CountPrintItems(bool all) { (void)all; return 1; }
    // The print dialog's range buttons for this item.
    virtual void InitPrintScope(CPrintScope& scope) { (void)scope; }
    // A database column or a calendar stores what its view is editing; the others do nothing.
    virtual void CommitPendingEdit() {}

    // ---- Export (bodies belong to the export subsystems) --------------------------------------
    // Appends the item as plain text with the text-export flags (ExportFlag); false when it
    // could not be written.
    virtual bool ExportAsText(std::string& out, uint32_t flags);
    virtual bool GetExportRecord(std::string& out);
    virtual bool ExportHtmlFile(const std::string& path);
    virtual bool ExportHtmlRow(std::string& out);
    virtual bool ExportHtmlTable(std::string& out);
    // A new note of the item's own settings as text, for merging it into another item; null
    // when the kind has none.
    virtual CElementData* MakeDetailsNote() { return nullptr; }
    // Whether merging the item into another may add its details note.
    virtual bool WantsDetailsNote() { return true; }
    virtual bool HasHtmlExportOfItsOwn() const { return false; }
    virtual int GetExportLevel() const { return 1; }
};
