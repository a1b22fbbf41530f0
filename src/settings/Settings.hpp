#pragma once

#include <istream>
#include <string>
#include <utility>

/// Size of generated questions; the names are also the words of the settings file.
enum Difficulty { BEGINNER = 0, NOVICE = 1, INTERMEDIATE = 2, ADVANCED = 3, EXPERT = 4 };

/// Order in which the rows follow the lower number's digits.
enum Direction { RTOL = 0, LTOR = 1 };

/// The aids the coach may switch, as bits of Settings::aidsSetByHand.
enum AidBit { AID_AUTOSETUP = 1, AID_AUTOZEROES = 2, AID_HIGHLIGHT = 4, AID_INPUTHINT = 8 };

/// The learner's choices, shared by the worksheet and the settings panel, kept in a text file.
struct Settings {
    Difficulty difficulty = BEGINNER;
    int autosetup = 1;
    Direction direction = RTOL;
    bool directionChangeable = true;
    int autozeroes = 1;
    int highlight = 1;
    int crosscarry = 1;
    int inputhint = 0;
    int hints = 1;
    /// The coach chooses questions, level and aids from the record. A brand-new file is written
    /// with it ON; a file without its line reads OFF, so an older file behaves as before.
    int coach = 1;
    /// Carries drawn large and clear of the answer box's frame, their strike thin. Made ON for
    /// a brand-new start and a new learner (Coach::startNewLearner); a file without its line reads
    /// OFF, so an older file draws them as before. Its line is written only while it is ON.
    int largecarries = 0;
    /// The learner's language, as a code ("de", "pt_BR"); empty for the system's choice. Its
    /// line `Language:<code>` is written only when one is chosen; a code of the wrong shape or
    /// of a language the program does not know (see wording::languageName) reads as empty.
    std::string language;
    /// Aids the learner changed by hand in the panel since Coach was last switched on (bits of
    /// `AidBit`); the coach leaves them alone. Kept for this run only, not in the file.
    int aidsSetByHand = 0;
    /// No settings file existed at the last load(), so these are the defaults, written by the
    /// first save: a brand-new start. Kept for this run only, not in the file.
    bool createdFresh = false;

    /// Where the settings live, relative to the working directory.
    std::string path = "resources/settings.txt";

    Settings() = default;
    explicit Settings(std::string filePath) : path(std::move(filePath)) {}

    /// Reads the file over the current values (a file without a Coach line reads OFF); false
    /// (nothing changed) when it cannot be opened. Sets `createdFresh` when there is no file.
    bool load();
    /// Replaces the file with the nine canonical lines (and the large carries' and the language's
    /// lines while set);
    /// false when it cannot be written. Safe against another program saving into the same folder at
    /// the same time: the file ends up as the whole of one of the writes.
    bool save() const;

    /// The lines save() writes, as one text (a learner's settings as the record keeps them).
    std::string toLines() const;
    /// Reads lines in the settings file's form over the current values, as load() reads the
    /// file (lines without a Coach line read OFF, without a Language line the system's).
    void fromLines(const std::string& lines);

    /// Whether `code` has the shape of a language code: two or three small letters, then
    /// perhaps "_" and two capitals ("de", "pt_BR").
    static bool languageCodeShape(const std::string& code);

private:
    /// Reads settings lines from `in` over the current values, up to its end.
    void readLines(std::istream& in);
};
