#pragma once

#include <initializer_list>
#include <string>
#include <vector>

/// Marks a text in a table for extraction into the message template; the table's entries are
/// passed through `wording::tr` where they are shown.
#define N_(text) text

/// Every sentence the learner reads passes through here.
///
/// `tr` is the one translation function, in the gettext style: the English text is the key,
/// and its translation is looked up in the message catalogue of the language in use.
namespace wording {

/// The text in the language in use (UTF-8); the English text when there is no translation.
std::string tr(const char* english);

/// The plural form of a counted text for `count`; the pattern still holds "{0}" for the count.
std::string trn(const char* singular, const char* plural, long count);

/// A text whose English has more than one meaning, told apart by `context`.
std::string trc(const char* context, const char* english);

/// Chooses the language of every later `tr` call: "" for the system's choice, else a code of
/// `languages()`. Call it from the window's thread only: it sets LANGUAGE in the environment,
/// which `tr` on other threads reads (once set, a new value replaces the old without moving it).
void useLanguage(const std::string& code);

/// The code of the language in use ("en" for English or a language without a catalogue).
std::string language();

/// The codes offered: "en" first, then every language whose compiled catalogue is present.
std::vector<std::string> languages();

/// The language's own name, never translated ("Deutsch", "Français", …).
std::string languageName(const std::string& code);

/// Where the compiled catalogues are: `<folder>/<code>/LC_MESSAGES/pommavel.mo`.
void setCatalogueFolder(const std::string& folder);

/// Starts the translations for the program: takes the system's locale (`setlocale(LC_ALL, "")`,
/// or "C.UTF-8" when that locale is not installed; numbers in C files stay in the "C" way),
/// remembers the system's language choice and uses it. Call once from main, before any window.
void startTranslations();

/// The system's language among `offered` (codes of catalogues), from the values of LANGUAGE
/// (a colon list), LC_ALL, LC_MESSAGES and LANG: the first that is set of the last three names
/// the locale; "C" or "POSIX" (or none) means English and LANGUAGE is then not heeded, as
/// gettext does. Each name is tried whole ("pt_BR"), then by its language ("pt"), then as any
/// region of that language ("pt_PT" finds "pt_BR"); "en" when none is offered.
std::string systemLanguage(const std::string& languageList, const std::string& lcAll,
                           const std::string& lcMessages, const std::string& lang,
                           const std::vector<std::string>& offered);

/// Fills the places "{0}", "{1}", … of a translated pattern with the given values, so a
/// translation may put them in another order.
std::string fill(const std::string& pattern, std::initializer_list<std::string> values);

} // namespace wording
