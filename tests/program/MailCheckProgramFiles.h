#pragma once
// Data and settings for the program tests of mail checks, made by the model itself (kept apart
// from X11's macros).

#include <string>

namespace program_test {

// Appends a Delivery for the correspondent, captioned with the name, that acknowledges the mail
// filed into it, to the data file at path.
bool AppendAcknowledgingDeliveryToFile(const std::string& path, const std::string& name, const std::string& address);

// The text a settings file keeps for a remembered account password.
std::string StoredPasswordText(const std::string& password);

}  // namespace program_test
