/*
 * Builds an alphabet from the options and draws a password from it, one independent character at a
 * time.
 */
#include "dialogs/PasswordGenerator.h"

#include <random>

namespace {

constexpr const char* kLowerCase = "abcdefghijklmnopqrtsuvwxyz";
constexpr const char* kUpperCase = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr const char* kDigitsAndSigns = "0123456789`~!@#$%^&*()-_=+[]{}\\|;:'\",<.>/?";

} // namespace

std::string PasswordAlphabet(const CPasswordOptions& options)
{
    // No character occurs twice in the three sets, so an even draw over positions is also even
    // over characters.
    std::string alphabet = kLowerCase;
    if (!options.lowerCaseOnly)
        alphabet += kUpperCase;
    if (!options.lettersOnly)
        alphabet += kDigitsAndSigns;
    return alphabet;
}

char RandomPasswordCharacter(const std::string& alphabet)
{
    // A password wants the system's random source, not a time-seeded generator.
    static std::random_device source;
    // For an empty alphabet size() - 1 wraps to the largest size_t, still a valid range; nothing
    // is drawn then.
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    return alphabet.empty() ? '\0' : alphabet[pick(source)];
}

std::string RandomPassword(const std::string& alphabet, std::size_t length)
{
    std::string password;
    for (std::size_t i = 0; i < length; ++i)
        password += RandomPasswordCharacter(alphabet);
    return password;
}
