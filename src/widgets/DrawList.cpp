/*
 * Records drawing commands in one vector and the characters of their texts in another, so a text
 * command carries only an offset and a length into the shared bytes. The two vectors are therefore
 * emptied, compared and exchanged together; an offset means nothing beside another list's bytes.
 */
#include "widgets/DrawList.hpp"

void DrawList::clear() {
    list.clear();
    bytes.clear();
}

void DrawList::addText(const std::string& text, Text command) {
    // Taken before the bytes go in: after "Hi", the text "abc" gets offset 2 and length 3, with no
    // terminator stored.
    command.offset = bytes.size();
    command.length = text.size();
    bytes.insert(bytes.end(), text.begin(), text.end());
    list.emplace_back(command);
}

bool DrawList::operator==(const DrawList& other) const {
    // Equal commands before a text put its bytes at the same offset in both lists, so the
    // texts are equal exactly when all bytes are.
    return list == other.list && bytes == other.bytes;
}

void DrawList::swap(DrawList& other) {
    list.swap(other.list);
    bytes.swap(other.bytes);
}

bool operator==(const DrawList::Text& a, const DrawList::Text& b) {
    return a.offset == b.offset && a.length == b.length && a.x == b.x && a.y == b.y &&
           a.characterSize == b.characterSize && a.colour == b.colour && a.centred == b.centred &&
           a.font == b.font && a.utf8 == b.utf8;
}

bool operator==(const DrawList::Line& a, const DrawList::Line& b) {
    return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2 &&
           a.thickness == b.thickness && a.colour == b.colour;
}

bool operator==(const DrawList::OutlinedBox& a, const DrawList::OutlinedBox& b) {
    return a.colour == b.colour && a.rect == b.rect && a.thickness == b.thickness;
}

bool operator==(const DrawList::FilledBox& a, const DrawList::FilledBox& b) {
    return a.colour == b.colour && a.rect == b.rect;
}

// The texture is compared by address, so a picture decoded again into the same texture may differ
// only by its stamp.
bool operator==(const DrawList::Picture& a, const DrawList::Picture& b) {
    return a.texture == b.texture && a.rect == b.rect && a.colour == b.colour &&
           a.transform == b.transform && a.stamp == b.stamp;
}
