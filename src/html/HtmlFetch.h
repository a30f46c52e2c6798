// Pages and pictures as the HTML conversion reads them: local files and file: addresses, and web
// addresses fetched once per source (CHTMLParsedDocument's Load, Fetch, Download and CopyToFile
// are defined with these).
#pragma once

#include <string>

// Whether path names a regular file (links followed).
bool IsLocalFile(const std::string& path);

// A file: address as a local path (up to the first "/" and the slashes after it dropped, "%20"
// as a blank) when such a file or folder exists; else empty.
std::string LocalPathFromAddress(const std::string& address);

// The charset that the META tags of the HTML file name, lower-case; empty for none.
std::string FindHtmlFileCharset(const std::string& path);
