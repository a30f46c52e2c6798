#pragma once
// The item writers of a folder export: each item's page ("n.htm"), its row of the selector page
// and its page body, chosen by the item's kind. Item numbers go depth first from the root's 0;
// row n has the id n and field cells of form pages the id "h_n".

#include <string>

class CElementData;
class CHTMLExport;

// False only when the item's page could not be written.
bool ExportHtmlFile(CElementData& item, CHTMLExport& exporter, std::string& rows, int& number);
void ExportHtmlRow(CElementData& item, CHTMLExport& exporter, std::string& rows, int& number);
void ExportHtmlTable(CElementData& item, CHTMLExport& exporter, std::string& body, int& number);
// The cells of an item's selector row; false when Esc cancelled the export.
bool RenderSelectorLine(CElementData& item, CHTMLExport& exporter, std::string& cells);
// The calendar's frameset and data pages ("n.htm", "calendardatan.htm").
class CCalendarData;
void ExportCalendarHtml(CCalendarData& calendar, CHTMLExport& exporter, int number);
