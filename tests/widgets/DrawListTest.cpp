/*
 * Builds lists of drawing commands and compares them, since two equal lists stand for the same
 * frame. One helper fills a list with a fixed set of commands and can slip another in between; the
 * tests then vary commands, single fields and the bytes of texts. The last test checks that
 * clearing and swapping leave nothing behind that would disturb a comparison.
 */
#include "widgets/DrawList.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A list of one of each command.
void fill(DrawList& list, const std::function<void(DrawList&)>& middle = nullptr) {
    DrawList::Text text;
    text.x = 10;
    text.y = 20;
    text.characterSize = 48;
    text.colour = sf::Color(30, 30, 30);
    list.addText("123", text);
    list.add(DrawList::Line{1, 2, 3, 4, 2, sf::Color(44, 47, 140)});
    // An empty std::function counts as false, so a plain fill adds nothing here. An extra command
    // lands between the line and the box, not at the end of the list.
    if (middle) {
        middle(list);
    }
    list.add(DrawList::OutlinedBox{sf::Color(217, 115, 115), {20, 90, 50, 50}, 2});
    list.add(DrawList::FilledBox{sf::Color(231, 231, 231), {15, 80, 712, 584}});
    DrawList::Picture picture;
    picture.rect = {0, 0, 64, 64};
    picture.colour = sf::Color::White;
    // The diagonal of a 4 x 4 matrix makes the identity; element 12 then holds the shift in x, as
    // the columns are stored one after the other.
    picture.transform[0] = picture.transform[5] = picture.transform[10] = picture.transform[15] = 1;
    picture.transform[12] = 35;
    picture.stamp = {1, 2, 3, 4};
    list.add(picture);
}

} // namespace

TEST(DrawListTest, ListsOfTheSameCommandsAreEqualAndAnyDifferenceShows) {
    DrawList base;
    fill(base);
    DrawList same;
    fill(same);
    EXPECT_TRUE(base == same);

    const struct {
        const char* what;
        std::function<void(DrawList&)> middle;
    } extras[] = {
        {"one more text", [](DrawList& l) { l.addText("4", DrawList::Text{}); }},
        {"one more box", [](DrawList& l) { l.add(DrawList::FilledBox{}); }},
        {"an empty text", [](DrawList& l) { l.addText("", DrawList::Text{}); }},
    };
    for (const auto& extra : extras) {
        DrawList changed;
        fill(changed, extra.middle);
        // The empty text counts as well: it adds no bytes, but it is one more command.
        EXPECT_FALSE(base == changed) << extra.what;
    }

    // Each field of a command decides pixels.
    const auto changedPicture = [](const std::function<void(DrawList::Picture&)>& change) {
        DrawList::Picture a;
        DrawList::Picture b;
        change(b);
        return !(a == b);
    };
    EXPECT_TRUE(changedPicture([](DrawList::Picture& p) { p.stamp[3] = 9; })) << "file changed";
    EXPECT_TRUE(changedPicture([](DrawList::Picture& p) { p.transform[13] = 0.5f; })) << "moved";
    EXPECT_TRUE(changedPicture([](DrawList::Picture& p) { p.colour.a = 128; })) << "tint";
    EXPECT_TRUE(changedPicture([](DrawList::Picture& p) { p.rect.width = 3; })) << "rectangle";
    // Differs from the default line only in its fifth value, as the box below does in its last.
    EXPECT_FALSE(DrawList::Line{} == (DrawList::Line{0, 0, 0, 0, 1, sf::Color()}));
    EXPECT_FALSE(DrawList::OutlinedBox{} == (DrawList::OutlinedBox{sf::Color(), {}, 1}));
}

// The texts' bytes are kept together in the list: the same bytes split differently between
// two texts, or the same texts in another order, are different frames.
TEST(DrawListTest, TextsCompareByTheirOwnBytes) {
    const auto twoTexts = [](const char* first, const char* second) {
        DrawList list;
        list.addText(first, DrawList::Text{});
        list.addText(second, DrawList::Text{});
        return list;
    };
    EXPECT_TRUE(twoTexts("12", "345") == twoTexts("12", "345"));
    // Joined together, both lists hold 12345. Only the length of each text tells them apart.
    EXPECT_FALSE(twoTexts("12", "345") == twoTexts("123", "45"));
    EXPECT_FALSE(twoTexts("12", "345") == twoTexts("345", "12"));
    EXPECT_FALSE(twoTexts("12", "345") == twoTexts("12", "346"));

    // A lone 0xD7 is not complete UTF-8; the list must hand back the byte as it was given.
    const DrawList list = twoTexts("12", "\xD7");
    // Refers into the list, so the list has to stay alive and unchanged while it is used.
    const auto& second = std::get<DrawList::Text>(list.commands()[1]);
    EXPECT_EQ(std::string(list.bytesOf(second), second.length), "\xD7");
}

// Lists are reused frame after frame: cleared and swapped, they compare by what they now hold.
TEST(DrawListTest, ClearedAndSwappedListsCompareByWhatTheyHold) {
    DrawList recorded;
    DrawList shown;
    fill(recorded);
    recorded.swap(shown);
    // The swap exchanges the contents, so the list just filled now has those of the other one,
    // which was empty.
    EXPECT_TRUE(recorded.commands().empty());
    EXPECT_FALSE(recorded == shown);
    fill(recorded);
    EXPECT_TRUE(recorded == shown);
    recorded.clear();
    // The text has the same bytes as the first one in `shown`, but its other fields and the rest
    // of the commands differ.
    recorded.addText("123", DrawList::Text{});
    EXPECT_FALSE(recorded == shown);
    DrawList empty;
    recorded.clear();
    // A list that was filled and cleared equals one never used: old text bytes must not count.
    EXPECT_TRUE(recorded == empty);
}
