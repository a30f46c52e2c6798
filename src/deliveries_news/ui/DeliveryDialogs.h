#pragma once
// The delivery header's modal dialogs: its e-mail addresses with the default one, its
// automatic-encryption options and its greetings. Each answers true on OK, when the delivery
// took the dialog's values.

class CDeliveryData;
class wxWindow;

bool RunDeliveryAddressesDialog(wxWindow* parent, CDeliveryData& delivery);
bool RunDeliveryPasswordDialog(wxWindow* parent, CDeliveryData& delivery);
bool RunDeliveryGreetings(wxWindow* parent, CDeliveryData& delivery);
