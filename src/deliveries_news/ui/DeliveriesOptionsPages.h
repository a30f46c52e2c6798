#pragma once
// The Deliveries and Undeliverable E-mail pages of the Options dialog.

void RegisterDeliveriesOptionsPages();
