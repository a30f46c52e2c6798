#pragma once
// The item kinds of deliveries, e-mail filters, newsgroups and news articles with the element
// factory.

void RegisterDeliveriesNewsKinds();
