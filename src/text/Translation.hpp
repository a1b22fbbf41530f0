#pragma once

#include <initializer_list>
#include <string>

/// Every sentence the learner reads passes through here.
///
/// `tr` is the one translation function, in the gettext style: the English text is the key,
/// and a translation (when one is added) is looked up by it. Texts are Latin-1 bytes, as the
/// labels draw them ("\xD7" is the times sign).
namespace wording {

/// The text in the learner's language; today the English text as it stands.
std::string tr(const char* english);

/// Fills the places "{0}", "{1}", … of a translated pattern with the given values, so a
/// translation may put them in another order.
std::string fill(const std::string& pattern, std::initializer_list<std::string> values);

} // namespace wording
