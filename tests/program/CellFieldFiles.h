#pragma once
// The list and check-box fields of a form in a data file, read by the model code (kept apart
// from X11's macros).

#include <string>
#include <vector>

namespace program_test {

struct CCellFieldFile {
    std::string typeName;
    std::string caption;
    std::vector<std::string> values; // list fields
    int chosen = -1;
    bool checked = false; // check-box fields
};

// Appends a database with one text column holding the values (grid rows top down).
bool AppendDatabaseToFile(const std::string& path, const std::string& caption, const std::string& column,
                          const std::vector<std::string>& values);

// The fields of the first top-level form with the caption; false when there is none.
bool ReadFormCellFields(const std::string& path, const std::string& form, std::vector<CCellFieldFile>& fields);

}  // namespace program_test
