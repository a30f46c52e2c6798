// Random bytes as the dialer's formats of the settings file (lines before the first zero byte,
// each "name|format") and the text a number is looked for in, with a caret from the first byte.
// A recognised number is never empty, its type is one of the formats' names, and its "tel:"
// address holds only "+" and digits.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "dialogs/PhoneSpec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Begin(data, size);
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t zero = input.find('\0');
    const std::string formats = zero == std::string::npos ? std::string() : input.substr(0, zero);
    const std::string text = zero == std::string::npos ? input : input.substr(zero + 1);

    CPhoneSpecList list;
    size_t start = 0;
    while (start < formats.size()) {
        size_t end = formats.find('\n', start);
        if (end == std::string::npos)
            end = formats.size();
        if (end > start)
            list.InsertSorted(CPhoneSpec::FromSetting(formats.substr(start, end - start)), nullptr, true);
        start = end + 1;
    }
    if (list.IsEmpty())
        list.InstallDefaults();
    fuzz::Check(static_cast<int>(list.GetPrefixLetters().size()) == list.GetSize());

    const int caret = text.empty() ? -1 : static_cast<unsigned char>(text[0]) % (text.size() + 1) - 1;
    for (bool expand : {false, true}) {
        CPhoneMatch match;
        if (!RecognizePhoneNumber(list, text, caret, expand, CPhoneLocation{"1", "201"}, match))
            continue;
        fuzz::Check(!match.number.empty());
        bool named = false;
        for (int i = 0; i < list.GetSize(); ++i)
            named = named || list.At(i).name == match.spec.name;
        fuzz::Check(named);
        const std::string uri = PhoneNumberUri(match.number);
        for (size_t i = 4; i < uri.size(); ++i)
            fuzz::Check((uri[i] >= '0' && uri[i] <= '9') || (i == 4 && uri[i] == '+'));
    }
    CanonicalFromLocation(text.substr(0, 64), CPhoneLocation{"44", "20"});
    return 0;
}
