#pragma once
// The folder's install entries, run from the program's table in building order: the model entry
// registers the kinds of deliveries and e-mail filters and answers the mail rules, the sender's
// automatic encryption and the returned-mail sorter's settings.

void InstallDeliveriesNews();
// The window entry: the views of deliveries, group deliveries and e-mail filters, and the
// folder's options pages.
void InstallDeliveriesNewsWindows();
