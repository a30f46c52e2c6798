#pragma once
// The database wizard's and the address-book import's reader of delimited text: the first line
// names the fields, a tab in it makes the file tab-separated.

#include <memory>
#include <string>

#include "grid/GridHost.h"

class CDelimitedTableReader final : public IDelimitedTableReader
{
public:
    std::unique_ptr<CDatabaseData> ReadDelimitedTable(const std::string& path) override;
};
