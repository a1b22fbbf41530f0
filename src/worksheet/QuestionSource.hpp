#pragma once

/// Something that may choose the next generated question instead of the level's generator (set
/// by the application; the worksheet knows nothing else of it).
class QuestionSource {
public:
    virtual ~QuestionSource() = default;
    /// The next question at `level` in `first` and `second`; false to let the level's own
    /// generator draw it.
    virtual bool nextQuestion(int level, int& first, int& second) = 0;
};
