#pragma once
// The keyword dialog and the cancel dialog of Colorize Keywords, and the host that shows them.

class IKeywordColoringHost;

// The program's host (settings LastColorizeKeywords, ColorizeKeywordsHistory and
// ColorizeCountUniqueKeywords); installed at start-up.
IKeywordColoringHost& GetWxKeywordColoringHost();
