#pragma once
// The kind answers of an item: its kind casts, its type, group and flags, and the
// kind tests of where it may stand.

#include "elements/ElemTopicHooks.h"

class CElemKindAnswers : public CElemTopicHooks
{
public:
    // ---- Kind casts --------------------------------------------------------------------------
    virtual CShortcutData* AsShortcut() { return nullptr; }
    virtual CCollectionData* AsCollection() { return nullptr; }
    virtual CFormData* AsForm() { return nullptr; }
    virtual CEMailData* AsEMail() { return nullptr; }
    virtual CFileData* AsFile() { return nullptr; }
    virtual CDocData* AsDocument() { return nullptr; }
    virtual CCalendarData* AsCalendar() { return nullptr; }
    virtual CRecordData* AsRecord() { return nullptr; }
    virtual CColumnData* AsColumn() { return nullptr; }
    virtual CFieldData* AsField() { return nullptr; }
    virtual CComboBoxField* AsListField() { return nullptr; }
    virtual CCheckBoxField* AsCheckBoxField() { return nullptr; }
    virtual CDatabaseData* AsDatabase() { return nullptr; }
    virtual CDatabaseData* AsGrid() { return nullptr; }
    virtual CSortingBin* AsSortingBin() { return nullptr; }
    virtual bool IsItemKind() const { return true; }
    virtual COleData* AsOleData() { return nullptr; }
    virtual CDeliveryData* AsDelivery() { return nullptr; }
    virtual CRecycleBin* AsRecycleBin() { return nullptr; }
    virtual CEMailFilterData* AsEMailFilter() { return nullptr; }
    virtual CReportData* AsReport() { return nullptr; }
    virtual CNewsgroupData* AsNewsgroup() { return nullptr; }
    virtual CNewsArticleData* AsNewsArticle() { return nullptr; }
    virtual CAttachmentData* AsAttachment() { return nullptr; }
    virtual CHtmlData* AsHtml() { return nullptr; }
    virtual CImageData* AsImage() { return nullptr; }
    virtual CCalTaskData* AsCalTask() { return nullptr; }
    virtual CFolderLinkData* AsFolderLink() { return nullptr; }
    virtual bool IsFileManager() const { return false; }

    // ---- Kind answers ------------------------------------------------------------------------
    virtual std::string GetTypeName() const;
    virtual int GetTypeCode() const;
    virtual int GetTypeGroup() const;
    virtual bool IsFieldLike() const { return false; }
    virtual bool SupportsEditPosition() const { return false; }
    virtual int GetKindVariant() const { return -1; }
    virtual void OnKindSettingsChanged() {}

    // ---- Location tests and kind flags ------------------------------------------------------
    virtual bool CanBeHotSpot();
    virtual bool CanBeTodo();
    virtual bool IsEditableLocation() { return true; }
    virtual bool IsNotReadOnlyHere();
    virtual bool IsEMailHeaderField() const { return false; }
    virtual void SetTodo(bool value);
    virtual bool IsTopicKind() const { return false; }
    virtual void SetLayoutFlag6(bool on);
    virtual bool GetLayoutFlag6() const;
    virtual bool IsShownAsGrid() const { return false; }
    virtual int GetKindFlags() const { return 0; }
    virtual int GetKindNumber() const { return 14; }
    virtual bool IsFormFieldKind() const { return false; }
    virtual int GetDefaultColorIndex() const { return DEFAULT_COLOR_INDEX; }
    virtual void OnAttributesCopied() {}
    // Called when a topic takes the item in or lets it go without deleting it.
    virtual void OnParentChanged() {}
};
