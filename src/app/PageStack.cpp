/*
 * Holds pages in push order and passes each input call to the one page top() picks at that moment,
 * while draw() visits them all. The pages are not owned, so each must outlive the stack.
 */
#include "app/PageStack.hpp"

void PageStack::push(Page& page) {
    pages.push_back(&page);
}

Page* PageStack::top() const {
    // Searched from the last pushed: a showing page that takes no input is passed over, and the
    // page under it hears instead.
    for (auto it = pages.rbegin(); it != pages.rend(); ++it) {
        if ((*it)->showing() && (*it)->takesInput()) {
            return *it;
        }
    }
    return nullptr;
}

bool PageStack::key(sf::Keyboard::Key key, bool shift) {
    Page* page = top();
    if (page == nullptr) {
        return false;
    }
    // The page is asked first, so it can use Escape for itself.
    if (page->key(key, shift)) {
        return true;
    }
    if (key == sf::Keyboard::Escape && page->closesOnEscape()) {
        page->close();
        return true;
    }
    return false;
}

void PageStack::text(sf::Uint32 unicode) {
    if (Page* page = top()) {
        page->text(unicode);
    }
}

void PageStack::frame(float dt, sf::Vector2f mouse) {
    if (Page* page = top()) {
        page->frame(dt, mouse);
    }
}

void PageStack::pressed(sf::Vector2f mouse) {
    if (Page* page = top()) {
        page->pressed(mouse);
    }
}

void PageStack::released(sf::Vector2f mouse) {
    if (Page* page = top()) {
        page->released(mouse);
    }
}

void PageStack::wheel(float delta) {
    if (Page* page = top()) {
        page->wheel(delta);
    }
}

void PageStack::draw(RenderContext& context) {
    for (Page* page : pages) {
        if (page->showing()) {
            page->draw(context);
        }
    }
}
