/*
 * Reads items of the user's locale through one locale object that the whole process shares. Each
 * query builds a UserLocale, which takes the lock and reloads the shared object only if the
 * environment has changed. The value is then read with nl_langinfo_l and copied or converted
 * before the lock is let go. Text goes through LocaleTextToCodePage on its way out, numbers leave
 * as a single byte.
 */
#include "foundation/LocaleInfo.h"

#include <iconv.h>
#include <locale.h>

#include <cerrno>
#include <mutex>
#include <climits>
#include <cstdlib>
#include <vector>

#include "platform/CodePage.h"

namespace {

// The user's locale as the environment names it; "C" when it cannot be made. Kept while the
// environment names the same locale, so that frequent calls do not load it again.
class UserLocale {
public:
    // The lock is taken before the body runs and held as long as the object lives, so another
    // thread can't free the locale behind get(). The mutex isn't recursive: a thread must not
    // create a second UserLocale while it has one.
    UserLocale() : m_lock(s_mutex)
    {
        std::string key;
        for (const char* name : {"LC_ALL", "LC_CTYPE", "LC_NUMERIC", "LC_TIME", "LC_MONETARY", "LANG"}) {
            const char* value = std::getenv(name);
            key += value ? value : "";
            // The line feed keeps a value tied to its variable: LANG alone set to "C" gives five
            // line feeds, then "C" and a sixth. Unset and empty variables count as the same.
            key += '\n';
        }
        if (s_locale && key == s_key) return;
        if (s_locale) freelocale(s_locale);
        s_locale = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(0));
        if (!s_locale) s_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
        s_key = key;
    }
    UserLocale(const UserLocale&) = delete;
    UserLocale& operator=(const UserLocale&) = delete;
    locale_t get() const { return s_locale; }

private:
    static std::mutex s_mutex;
    static locale_t s_locale;
    static std::string s_key;
    std::lock_guard<std::mutex> m_lock;
};

std::mutex UserLocale::s_mutex;
locale_t UserLocale::s_locale = static_cast<locale_t>(0);
std::string UserLocale::s_key;

bool IsAscii(const std::string& text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

} // namespace

std::string LocaleTextToCodePage(const std::string& text, const char* codeset)
{
    // ASCII text needs no conversion, and without a codeset name there is nothing to convert from.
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
    // CHAR_MAX is the C library's mark for a numeric item that the locale leaves unspecified.
    if (!value || !*value || static_cast<unsigned char>(*value) == CHAR_MAX) return -1;
    return static_cast<unsigned char>(*value);
}
