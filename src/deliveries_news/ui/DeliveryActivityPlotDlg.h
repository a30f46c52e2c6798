#pragma once
// "Plot of Activity for ...": three months of a delivery as calendar grids, each day with the
// messages received from and sent to the correspondent, drawn by the program; a scroll bar moves
// the months over the counted range.

class CDeliveryData;
class wxWindow;

void RunDeliveryActivityPlot(wxWindow* parent, CDeliveryData& delivery);
