#pragma once
// What the item views' Find asks of a database's records: their cells, searched and shown.

class IRecordCellFind;

// Installed by the databases into the views' host.
IRecordCellFind& GetRecordCellFind();
