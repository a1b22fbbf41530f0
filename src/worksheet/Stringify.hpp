#pragma once

#include <sstream>
#include <stdexcept>
#include <string>
#include <typeinfo>

/// Thrown when a number cannot be turned into text.
class BadConversion : public std::runtime_error {
public:
    explicit BadConversion(const std::string& message) : std::runtime_error(message) {}
};

/// The number as the stream writes it.
template <typename T> std::string stringify(const T& value) {
    std::ostringstream out;
    out << value;
    if (out.bad() || out.fail()) {
        throw BadConversion(std::string("stringify(") + typeid(T).name() + ")");
    }
    return out.str();
}

extern template std::string stringify<int>(const int&);
extern template std::string stringify<unsigned short>(const unsigned short&);
