/*
 * Draws the school's random codes, words and hex strings. Every random choice goes through pick(),
 * which turns OpenSSL's random bytes into an even number below a bound, so classCode(),
 * secretWord() and randomHex() only map those numbers to characters or nouns. showCode() and
 * normaliseCode() use no randomness: they convert a code between the form people read and the bare
 * form. No state is kept between calls apart from the constant noun list and alphabet.
 */
#include "school/SchoolSecrets.hpp"

#include <openssl/rand.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <cstdlib>

namespace {

// Short nouns a young pupil can read and type.
constexpr std::array<const char*, 200> nouns = {
    "apple", "arm",   "baby",   "back",  "ball",   "band",  "bank",  "bath",  "bean",  "bear",
    "bed",   "bee",   "bell",   "bike",  "bird",   "boat",  "bone",  "book",  "boot",  "box",
    "boy",   "bread", "brick",  "brush", "bus",    "cake",  "camp",  "car",   "card",  "cat",
    "chair", "chalk", "cheese", "chin",  "clock",  "cloud", "coat",  "coin",  "corn",  "cow",
    "crab",  "cup",   "desk",   "dog",   "doll",   "door",  "drum",  "duck",  "ear",   "egg",
    "farm",  "fish",  "flag",   "floor", "flower", "fog",   "foot",  "fork",  "fox",   "frog",
    "game",  "gate",  "girl",   "goat",  "grape",  "grass", "hat",   "hand",  "heart", "hen",
    "hill",  "home",  "horse",  "house", "ice",    "ink",   "jam",   "jar",   "jet",   "juice",
    "kite",  "key",   "king",   "lake",  "lamp",   "leaf",  "leg",   "lemon", "lion",  "lock",
    "map",   "milk",  "moon",   "mouse", "mud",    "nest",  "net",   "nose",  "nut",   "oak",
    "owl",   "pan",   "park",   "pear",  "pen",    "pig",   "pin",   "pipe",  "plane", "plum",
    "pond",  "pot",   "queen",  "rain",  "rat",    "ring",  "river", "road",  "rock",  "roof",
    "room",  "rope",  "rose",   "sand",  "sea",    "seed",  "sheep", "ship",  "shoe",  "shop",
    "sock",  "sofa",  "song",   "spoon", "star",   "stone", "sun",   "swan",  "table", "tail",
    "tent",  "tiger", "toe",    "tooth", "town",   "toy",   "train", "tree",  "truck", "van",
    "vase",  "wall",  "whale",  "wheel", "wind",   "wing",  "wolf",  "wood",  "worm",  "yard",
    "zebra", "zoo",   "ant",    "bag",   "barn",   "bowl",  "bun",   "cap",   "cart",  "cliff",
    "crown", "deer",  "dish",   "dot",   "drop",   "fan",   "fern",  "frost", "gift",  "glove",
    "hive",  "hook",  "hut",    "kiwi",  "lime",   "log",   "mango", "mat",   "melon", "mint",
    "moth",  "mug",   "onion",  "peach", "robin",  "shell", "snail", "snow",  "sail",  "tap"};

} // namespace

const std::string& SchoolSecrets::codeAlphabet() {
    static const std::string alphabet = "ACDEFHJKMNPRTUVWXY34679";
    return alphabet;
}

// `bound` must be at least 1, since it is a divisor here. With 200, UINT32_MAX % 200 is 95, so the
// limit is 4294967200, an exact multiple of 200, and each remainder comes from equally many draws.
// Without the limit the lowest 95 results would turn up slightly more often.
unsigned SchoolSecrets::pick(unsigned bound) {
    // Draws are thrown back when they fall in the uneven top of the range.
    const std::uint32_t limit = UINT32_MAX - UINT32_MAX % bound;
    for (;;) {
        std::uint32_t draw = 0;
        if (RAND_bytes(reinterpret_cast<unsigned char*>(&draw), sizeof draw) != 1) {
            std::abort(); // No randomness: never hand out a guessable secret.
        }
        if (draw < limit) {
            return draw % bound;
        }
    }
}

std::string SchoolSecrets::classCode() {
    std::string code;
    for (int i = 0; i < 6; ++i) {
        code += codeAlphabet()[pick(static_cast<unsigned>(codeAlphabet().size()))];
    }
    return code;
}

// Only a bare six-character code gets the dash; any other length, such as "KTX-4M9" with its dash
// already in, comes back unchanged.
std::string SchoolSecrets::showCode(const std::string& code) {
    return code.size() == 6 ? code.substr(0, 3) + "-" + code.substr(3) : code;
}

std::string SchoolSecrets::normaliseCode(const std::string& code) {
    std::string kept;
    for (const char c : code) {
        // The cast matters: a negative char, as in UTF-8 text, is outside what isalnum and toupper
        // accept. Neither the length nor codeAlphabet() is checked here, so "o1" becomes "O1".
        if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
            kept += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    return kept;
}

std::string SchoolSecrets::secretWord() {
    const unsigned count = static_cast<unsigned>(nouns.size());
    const unsigned first = pick(count);
    unsigned second = pick(count - 1);
    // Two different nouns: the second is drawn from the list without the first.
    if (second >= first) {
        // Stepping over `first` keeps the draw even without a retry. If first is 5, a draw of 4
        // stays 4, 5 becomes 6 and 198 becomes 199, the last index.
        ++second;
    }
    // pick(90) gives 0 to 89, so the number runs from 10 to 99 and has two digits.
    const unsigned number = 10 + pick(90);
    return std::string(nouns[first]) + "-" + nouns[second] + "-" + std::to_string(number);
}

std::string SchoolSecrets::randomHex(int bytes) {
    static const char hex[] = "0123456789abcdef";
    std::string text;
    for (int i = 0; i < bytes; ++i) {
        // Each byte gives two characters, high half first: 175 becomes "af". The text is twice
        // `bytes` long, and empty for zero.
        const unsigned byte = pick(256);
        text += hex[byte >> 4];
        text += hex[byte & 15];
    }
    return text;
}

int SchoolSecrets::nounCount() {
    return static_cast<int>(nouns.size());
}
