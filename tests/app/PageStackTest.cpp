#include "app/PageStack.hpp"
#include "support/Offscreen.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Key = sf::Keyboard::Key;

namespace {

std::string heard(const std::string& page, Key key, bool shift = false) {
    return page + ":key" + std::to_string(key) + (shift ? "+shift" : "");
}

// A page that writes what it hears into a shared log as "name:what".
class LoggingPage : public Page {
public:
    LoggingPage(std::string pageName, std::vector<std::string>& sharedLog)
        : name(std::move(pageName)), log(sharedLog) {}

    bool showing() const override { return open; }
    bool takesInput() const override { return hearing; }
    bool key(Key key, bool shift) override {
        log.push_back(heard(name, key, shift));
        return key == usedKey;
    }
    void text(sf::Uint32 unicode) override {
        log.push_back(name + ":text" + std::to_string(unicode));
    }
    void frame(float, sf::Vector2f) override { log.push_back(name + ":frame"); }
    void pressed(sf::Vector2f) override { log.push_back(name + ":press"); }
    void released(sf::Vector2f) override { log.push_back(name + ":release"); }
    void wheel(float) override { log.push_back(name + ":wheel"); }
    void draw(RenderContext&) override { log.push_back(name + ":draw"); }
    bool closesOnEscape() const override { return escapable; }
    void close() override {
        log.push_back(name + ":close");
        open = false;
    }

    bool open = true;
    bool hearing = true;
    bool escapable = false;
    Key usedKey = Key::Unknown;

private:
    std::string name;
    std::vector<std::string>& log;
};

// The worksheet at the bottom, a layer that hears nothing over it, and a page on top.
class PageStackTest : public ::testing::Test {
protected:
    PageStackTest() {
        layer.hearing = false;
        top.open = false;
        top.escapable = true;
        stack.push(sheet);
        stack.push(layer);
        stack.push(top);
    }

    /// Sends one of each input to the stack and returns what was heard.
    std::vector<std::string> everyInput() {
        log.clear();
        stack.key(Key::A, false);
        stack.text('7');
        stack.frame(0.1f, {1, 2});
        stack.pressed({1, 2});
        stack.released({1, 2});
        stack.wheel(1);
        return log;
    }

    std::vector<std::string> log;
    LoggingPage sheet{"sheet", log};
    LoggingPage layer{"layer", log};
    LoggingPage top{"top", log};
    PageStack stack;
};

} // namespace

TEST_F(PageStackTest, InputGoesToTheTopPageThatShowsAndHearsAndToNoPageUnderIt) {
    // The layer shows but hears nothing: the sheet under it hears.
    EXPECT_EQ(stack.top(), &sheet);
    const std::vector<std::string> sheetHears = {heard("sheet", Key::A), "sheet:text55",
                                                 "sheet:frame",          "sheet:press",
                                                 "sheet:release",        "sheet:wheel"};
    EXPECT_EQ(everyInput(), sheetHears);

    top.open = true;
    EXPECT_EQ(stack.top(), &top);
    const std::vector<std::string> topHears = {heard("top", Key::A), "top:text55",  "top:frame",
                                               "top:press",          "top:release", "top:wheel"};
    EXPECT_EQ(everyInput(), topHears);

    // A shown page that stops hearing hands input back down, past the layer.
    top.hearing = false;
    EXPECT_EQ(everyInput(), sheetHears);
}

TEST_F(PageStackTest, EscapeClosesTheTopPageOnlyWhenItLeftTheKeyAndClosesOnEscape) {
    top.open = true;
    // The page uses Escape itself (a list on it closes first): it stays.
    top.usedKey = Key::Escape;
    EXPECT_TRUE(stack.key(Key::Escape, false));
    EXPECT_TRUE(top.open);

    // Left to the stack, Escape closes it; the next Escape reaches the sheet, which stays.
    top.usedKey = Key::Unknown;
    log.clear();
    EXPECT_TRUE(stack.key(Key::Escape, false));
    EXPECT_FALSE(top.open);
    EXPECT_EQ(log, (std::vector<std::string>{heard("top", Key::Escape), "top:close"}));
    log.clear();
    EXPECT_FALSE(stack.key(Key::Escape, false));
    EXPECT_TRUE(sheet.open);
    EXPECT_EQ(log, std::vector<std::string>{heard("sheet", Key::Escape)});

    // Other keys never close a page; Shift travels with the key.
    top.open = true;
    log.clear();
    EXPECT_FALSE(stack.key(Key::Tab, true));
    EXPECT_TRUE(top.open);
    EXPECT_EQ(log, std::vector<std::string>{heard("top", Key::Tab, true)});
}

TEST_F(PageStackTest, DrawsEveryShownPageBottomToTopWhetherItHearsOrNot) {
    testsupport::Offscreen offscreen;
    stack.draw(offscreen.context);
    EXPECT_EQ(log, (std::vector<std::string>{"sheet:draw", "layer:draw"}));
    top.open = true;
    log.clear();
    stack.draw(offscreen.context);
    EXPECT_EQ(log, (std::vector<std::string>{"sheet:draw", "layer:draw", "top:draw"}));
}

TEST(PageStackEmpty, WithNoPageShowingNothingHearsAndNothingBreaks) {
    PageStack stack;
    EXPECT_EQ(stack.top(), nullptr);
    EXPECT_FALSE(stack.key(Key::Escape, false));
    stack.text('1');
    stack.pressed({0, 0});
    stack.released({0, 0});
}
