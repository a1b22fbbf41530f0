#include "worksheet/Stringify.hpp"

// The two conversions the worksheet uses are compiled once, here.
template std::string stringify<int>(const int&);
template std::string stringify<unsigned short>(const unsigned short&);
