#include "text/Translation.hpp"

#include <libintl.h>

#include <algorithm>
#include <clocale>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// gettext's count of loaded catalogues: raised, it makes every cached look-up stale.
extern "C" int _nl_msg_cat_cntr;

namespace wording {

namespace {

const char* const kDomain = "pommavel";

/// Every language with a catalogue, as the codes are offered, and its own name.
const std::pair<const char*, const char*> kLanguages[] = {
    {"de", "Deutsch"},
    {"es", "Espa\u00F1ol"},
    {"fr", "Fran\u00E7ais"},
    {"pl", "Polski"},
    {"pt_BR", "Portugu\u00EAs (Brasil)"},
    {"uk", "\u0423\u043A\u0440\u0430\u0457\u043D\u0441\u044C\u043A\u0430"},
};

/// The translations' state, shared by every thread that translates.
struct State {
    std::mutex lock;
    std::string folder = "resources/locale";
    bool bound = false;
    /// The language in use ("en": no lookup at all).
    std::string code = "en";
    /// The system's variables as they were before the program set LANGUAGE itself.
    bool systemRead = false;
    std::string language, lcAll, lcMessages, lang;
};

State& state() {
    static State shared;
    return shared;
}

std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

/// Reads the system's choice once, before LANGUAGE is ever written by `useLanguage`.
void readSystem(State& s) {
    if (!s.systemRead) {
        s.language = variable("LANGUAGE");
        s.lcAll = variable("LC_ALL");
        s.lcMessages = variable("LC_MESSAGES");
        s.lang = variable("LANG");
        s.systemRead = true;
    }
}

bool hasCatalogue(const std::string& folder, const std::string& code) {
    std::error_code error;
    return std::filesystem::is_regular_file(std::filesystem::path(folder) / code / "LC_MESSAGES" /
                                                (std::string(kDomain) + ".mo"),
                                            error);
}

/// "pt_BR.UTF-8@x" as "pt_BR".
std::string bareName(const std::string& name) {
    return name.substr(0, name.find_first_of(".@"));
}

/// The offered code for one locale name, "en" for English, "" when none fits.
std::string codeFor(const std::string& name, const std::vector<std::string>& offered) {
    const std::string bare = bareName(name);
    const std::string languagePart = bare.substr(0, bare.find('_'));
    if (languagePart.empty()) {
        return "";
    }
    if (languagePart == "en") {
        return "en";
    }
    for (const std::string& code : offered) {
        if (code == bare) {
            return code;
        }
    }
    for (const std::string& code : offered) {
        if (code == languagePart) {
            return code;
        }
    }
    for (const std::string& code : offered) {
        if (code.compare(0, languagePart.size() + 1, languagePart + "_") == 0) {
            return code;
        }
    }
    return "";
}

/// Tells gettext that LANGUAGE changed. Its cache of looked-up texts is emptied by the counter
/// the gettext manual names for this; setting the messages locale again to the same name does
/// not empty it.
void refreshGettext() {
    ++_nl_msg_cat_cntr;
    const char* current = std::setlocale(LC_MESSAGES, nullptr);
    std::string name = current != nullptr ? current : "C";
    // gettext does not heed LANGUAGE under the "C" locale; "C.UTF-8" is always there.
    if (name == "C" || name == "POSIX") {
        if (std::setlocale(LC_MESSAGES, "C.UTF-8") != nullptr) {
            return;
        }
    }
    std::setlocale(LC_MESSAGES, name.c_str());
}

void bind(State& s) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(s.folder, error);
    bindtextdomain(kDomain, (error ? s.folder : absolute.string()).c_str());
    bind_textdomain_codeset(kDomain, "UTF-8");
    s.bound = true;
}

bool english() {
    State& s = state();
    const std::lock_guard<std::mutex> guard(s.lock);
    return s.code == "en";
}

} // namespace

std::string tr(const char* english) {
    if (english == nullptr || *english == '\0' || wording::english()) {
        return english != nullptr ? english : "";
    }
    return dgettext(kDomain, english);
}

std::string trn(const char* singular, const char* plural, long count) {
    if (wording::english()) {
        return count == 1 ? singular : plural;
    }
    return dngettext(kDomain, singular, plural,
                     static_cast<unsigned long>(count < 0 ? -count : count));
}

std::string trc(const char* context, const char* english) {
    if (wording::english()) {
        return english;
    }
    const std::string key = std::string(context) + '\004' + english;
    const char* found = dgettext(kDomain, key.c_str());
    // gettext gives the key itself back when the catalogue lacks it.
    return std::strcmp(found, key.c_str()) == 0 ? english : found;
}

void useLanguage(const std::string& code) {
    State& s = state();
    std::string chosen;
    {
        const std::lock_guard<std::mutex> guard(s.lock);
        readSystem(s);
    }
    const std::vector<std::string> offered = languages();
    if (code.empty()) {
        chosen = systemLanguage(s.language, s.lcAll, s.lcMessages, s.lang, offered);
    } else {
        chosen = "en";
        for (const std::string& known : offered) {
            if (known == code) {
                chosen = code;
            }
        }
    }
    const std::lock_guard<std::mutex> guard(s.lock);
    if (chosen != "en") {
        if (!s.bound) {
            bind(s);
        }
        setenv("LANGUAGE", chosen.c_str(), 1);
        refreshGettext();
    }
    s.code = chosen;
}

std::string language() {
    State& s = state();
    const std::lock_guard<std::mutex> guard(s.lock);
    return s.code;
}

std::vector<std::string> languages() {
    std::string folder;
    {
        State& s = state();
        const std::lock_guard<std::mutex> guard(s.lock);
        folder = s.folder;
    }
    std::vector<std::string> out{"en"};
    for (const auto& [code, name] : kLanguages) {
        if (hasCatalogue(folder, code)) {
            out.emplace_back(code);
        }
    }
    return out;
}

std::string languageName(const std::string& code) {
    if (code == "en") {
        return "English";
    }
    for (const auto& [known, name] : kLanguages) {
        if (known == code) {
            return name;
        }
    }
    return code;
}

void setCatalogueFolder(const std::string& folder) {
    State& s = state();
    const std::lock_guard<std::mutex> guard(s.lock);
    s.folder = folder;
    bind(s);
    if (s.code != "en") {
        refreshGettext();
    }
}

void startTranslations() {
    if (std::setlocale(LC_ALL, "") == nullptr) {
        std::setlocale(LC_ALL, "C.UTF-8");
    }
    // Numbers written to files and read back keep the "C" way ("1.5"), whatever the locale.
    std::setlocale(LC_NUMERIC, "C");
    useLanguage("");
}

std::string systemLanguage(const std::string& languageList, const std::string& lcAll,
                           const std::string& lcMessages, const std::string& lang,
                           const std::vector<std::string>& offered) {
    const std::string locale = !lcAll.empty() ? lcAll : !lcMessages.empty() ? lcMessages : lang;
    if (locale.empty() || locale == "C" || locale == "POSIX") {
        return "en";
    }
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= languageList.size()) {
        const std::size_t end = std::min(languageList.find(':', start), languageList.size());
        if (end > start) {
            names.push_back(languageList.substr(start, end - start));
        }
        start = end + 1;
    }
    names.push_back(locale);
    for (const std::string& name : names) {
        if (name == "C" || name == "POSIX") {
            return "en";
        }
        const std::string code = codeFor(name, offered);
        if (!code.empty()) {
            return code;
        }
    }
    return "en";
}

std::string fill(const std::string& pattern, std::initializer_list<std::string> values) {
    const std::vector<std::string> places(values);
    std::string out;
    out.reserve(pattern.size() + 16);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{') {
            const std::size_t close = pattern.find('}', i);
            if (close != std::string::npos && close > i + 1) {
                const std::string number = pattern.substr(i + 1, close - i - 1);
                if (number.find_first_not_of("0123456789") == std::string::npos) {
                    const std::size_t index = std::stoul(number);
                    if (index < places.size()) {
                        out += places[index];
                    }
                    i = close;
                    continue;
                }
            }
        }
        out += pattern[i];
    }
    return out;
}

} // namespace wording
