#pragma once
// Conversions of other kinds into databases.

class CFormData;

// The form replaced in its parent by a database (a grid with asGrid) of one record whose columns
// are made from the form's fields; the form is removed and deleted. False when the form has no
// parent or the user kept its attachments.
bool ConvertFormToDatabase(CFormData& form, bool asGrid);
