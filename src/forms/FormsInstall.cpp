/*
 * Registers the forms elements and gives the document host their conversions.
 */
#include "forms/FormsInstall.h"

#include "document/DocumentHost.h"
#include "forms/CellFields.h"
#include "forms/FieldData.h"

void InstallForms()
{
    RegisterForms();
    DocumentHost().conversions.Install(&GetNoteCellFieldConversions());
}
