#pragma once
// The folder watch of shared data files.

#include <string>

// Whether the file at path can now be opened for writing through another handle (false while
// any program, this one included, holds it for writing).
bool IsFileWritable(const std::string& path);
