// A window of the program's size, style and frame rate that only clears to the program's grey
// and displays: what any SFML program costs before it draws anything of its own.

#include <SFML/Graphics.hpp>

int main() {
    sf::RenderWindow window(sf::VideoMode(1024, 768), "Pommavel bare window",
                            sf::Style::Titlebar | sf::Style::Close);
    window.setFramerateLimit(60);
    while (window.isOpen()) {
        sf::Event event;
        while (window.pollEvent(event)) {
            if (event.type == sf::Event::Closed) {
                window.close();
            }
        }
        window.clear(sf::Color(200, 200, 200, 255));
        window.display();
    }
    return 0;
}
