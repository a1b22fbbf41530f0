#pragma once

#include "record/ProgressRecord.hpp"
#include "record/RecordNotice.hpp"

#include <string>
#include <vector>

/// What the learner and a parent read about the record's file: each notice, and why progress is
/// not saved, built with the translation function and `fill` (text/Translation.hpp).
namespace wording {

/// The notice in words, the fullest first, then shorter ways of saying it for a small card;
/// none for a notice of kind None.
std::vector<std::string> noticeWords(const RecordNotice& notice);

/// Why the record is not kept this run, in one sentence a parent understands; "" while it is
/// kept (Open).
std::string notSavedWhy(ProgressRecord::Status status);

} // namespace wording
