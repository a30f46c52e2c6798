#pragma once
// The pictures of image cells in the printed table, drawn on the print page's wx context.

// Gives the table print its picture painter.
void InstallCellPicturePrinting();
