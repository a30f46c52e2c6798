#pragma once
// Insert > E-Mail / News: a new Delivery (1198), Group Delivery (1361) and E-mail Filter (1199)
// in the topic that receives new items.

class CMainFrame;

void InstallInsertMailItemCommands(CMainFrame& frame);
