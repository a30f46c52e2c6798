#pragma once
// A dBASE table's records as a database: one column per field (memo fields only when their memos
// were read), one record per table record.

#include <cstddef>
#include <memory>
#include <string>

class CDatabaseData;
struct CDbfTable;

// One database of the table's records [first, last), captioned; null when it cannot be made.
std::unique_ptr<CDatabaseData> BuildDbfDatabase(const CDbfTable& table, std::size_t first, std::size_t last,
                                                const std::string& caption);
