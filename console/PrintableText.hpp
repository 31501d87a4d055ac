#pragma once
// Outside text (a file name, a word of the command line, a fault's description) as it may
// be shown on a terminal: printable UTF-8 as it is, every other byte as \xNN, so that such
// text never sends the terminal a control, reorders what is around it or breaks UTF-8.

#include <string>
#include <string_view>

namespace meriskad {

std::string printableText(std::string_view bytes);

}  // namespace meriskad
