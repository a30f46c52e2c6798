#include "foundation/LocaleInfo.h"

#include <iconv.h>
#include <locale.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "platform/CodePage.h"

namespace {

// The user's locale as the environment names it; "C" when it cannot be made.
class UserLocale {
public:
    UserLocale()
    {
        m_locale = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(0));
        if (!m_locale) m_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    }
    ~UserLocale()
    {
        if (m_locale) freelocale(m_locale);
    }
    UserLocale(const UserLocale&) = delete;
    UserLocale& operator=(const UserLocale&) = delete;
    locale_t get() const { return m_locale; }

private:
    locale_t m_locale = static_cast<locale_t>(0);
};

bool IsAscii(const std::string& text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

} // namespace

std::string LocaleTextToCodePage(const std::string& text, const char* codeset)
{
    if (IsAscii(text) || !codeset || !*codeset) return text;
    std::string name = codeset;
    if (name == "UTF-8" || name == "utf8") return Utf8ToCodePage(text);
    return text;
}

std::string UserLocaleString(nl_item item)
{
    UserLocale locale;
    if (!locale.get()) return {};
    const char* value = nl_langinfo_l(item, locale.get());
    const char* codeset = nl_langinfo_l(CODESET, locale.get());
    return LocaleTextToCodePage(value ? value : "", codeset);
}

int UserLocaleNumber(nl_item item)
{
    UserLocale locale;
    if (!locale.get()) return -1;
    const char* value = nl_langinfo_l(item, locale.get());
    if (!value || !*value || static_cast<unsigned char>(*value) == CHAR_MAX) return -1;
    return static_cast<unsigned char>(*value);
}
