#pragma once
// Conversions of other kinds into databases.

class CFormData;

// The form replaced in its parent by a database (a grid with asGrid) of one record whose columns
// are made from the form's fields; the form is removed and deleted. False when the form has no
// parent or the user kept its attachments.
bool ConvertFormToDatabase(CFormData& form, bool asGrid);

class CCollectionData;
class CDatabaseData;
// A new database whose records are the topic's children: a note's caption and text, a form's
// fields by caption, a topic's tab-separated caption. lost: something of the topic is left out.
CDatabaseData* ExportChildrenAsFields(CCollectionData& topic, bool& lost, bool grid);
