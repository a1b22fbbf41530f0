/*
 * Turns the state of the practice record into translated sentences for a person to read. A notice
 * about the record's file becomes several wordings of the same news, from the fullest to the
 * tersest, so a caller can pick one by the room it has. A record that is not being saved gets a
 * single sentence with the reason. Nothing here keeps state, and having nothing to tell comes back
 * as an empty list or an empty string.
 */
#include "progress/RecordWords.hpp"

#include "text/Numbers.hpp"
#include "text/Translation.hpp"

namespace wording {

namespace {

// Each pattern is translated before its values go in, so the lookup uses the text with {0}, {1}
// and {2} still in it. The result keeps the order of the patterns.
std::vector<std::string> filled(std::initializer_list<const char*> patterns,
                                std::initializer_list<std::string> values) {
    std::vector<std::string> out;
    for (const char* pattern : patterns) {
        out.push_back(fill(tr(pattern), values));
    }
    return out;
}

} // namespace

std::vector<std::string> noticeWords(const RecordNotice& notice) {
    // Every kind shares these positions: {0} is the number kept, {1} the total, {2} the name of
    // the file set aside. Reordering them would change the meaning of every pattern below and of
    // its translations.
    const std::initializer_list<std::string> values = {number(notice.kept), number(notice.total),
                                                       notice.asideName};
    switch (notice.kind) {
    case RecordNotice::Kind::Salvaged:
        // With 40 kept of 50 and the name "old.dat", the second wording reads "Record damaged: 40
        // of 50 questions saved. Old file: old.dat". The last one leaves the name out, so a long
        // file name cannot lengthen it.
        return filled({N_("Your old record was damaged: {0} of {1} questions were saved. "
                          "The old file is kept as {2}."),
                       N_("Record damaged: {0} of {1} questions saved. Old file: {2}"),
                       N_("Record damaged: {0} of {1} saved. Old file: {2}"),
                       N_("Record damaged: {0} of {1} questions saved. Old file kept.")},
                      values);
    case RecordNotice::Kind::Foreign:
        return filled({N_("Another program's file was where your record goes. It is kept as {2}."),
                       N_("Another program's file was moved to {2}"),
                       N_("Another program's file was moved aside.")},
                      values);
    case RecordNotice::Kind::ForeignLog:
        return filled({N_("A log from another file was beside your record: {0} of {1} questions "
                          "were kept. Both are kept as {2}."),
                       N_("A stray log was found: {0} of {1} questions kept. Old files: {2}"),
                       N_("Stray log: {0} of {1} questions kept. Old files: {2}"),
                       N_("A stray log was found: {0} of {1} questions kept.")},
                      values);
    case RecordNotice::Kind::Mended:
        return filled({N_("Your record had a fault. It was mended; nothing was lost."),
                       N_("Record mended; nothing was lost.")},
                      values);
    case RecordNotice::Kind::Recreated:
        return filled({N_("Your record was deleted while you practised: {0} of {1} questions of "
                          "this session were written again."),
                       N_("Record deleted: {0} of {1} questions of this session saved again."),
                       N_("Record deleted; this session saved again.")},
                      values);
    case RecordNotice::Kind::JournalUnreadable:
        return filled({N_("Some practice saved for later could not be read back. The file is kept "
                          "as {2}."),
                       N_("Some saved practice could not be read back. File: {2}"),
                       N_("Some saved practice could not be read back; the file is kept.")},
                      values);
    case RecordNotice::Kind::NotRecord:
        return filled({N_("The file where your record goes is not a Pommavel record: it was moved "
                          "aside to {2}, and a new record was started."),
                       N_("The file in your record's place is not a Pommavel record: it was moved "
                          "aside to {2}"),
                       N_("Not a Pommavel record: moved aside to {2}"),
                       N_("A file that is not a Pommavel record was moved aside.")},
                      values);
    case RecordNotice::Kind::None:
        break;
    }
    // Reached for None, and for a kind added without a case above, so callers must expect an empty
    // list.
    return {};
}

// Gives the reason as one sentence without shorter forms; Open yields an empty string, since there
// is no failure to explain.
std::string notSavedWhy(ProgressRecord::Status status) {
    switch (status) {
    case ProgressRecord::Status::FolderNotWritable:
        return tr("The folder of the record cannot be written to (it is read-only).");
    case ProgressRecord::Status::NewerFormat:
        return tr("The record was made by a newer Pommavel; it is left as it is for that one.");
    case ProgressRecord::Status::Failed:
        return tr("The record could not be opened; another program may be using it.");
    case ProgressRecord::Status::Open:
        break;
    }
    return "";
}

} // namespace wording
