#pragma once
// The item kinds of deliveries and e-mail filters with the element factory.

void RegisterDeliveriesNewsKinds();
