// Input and names shown inside a message: never raw, so that a terminal escape sequence from a bad
// input or a file's name cannot act on the terminal, a newline cannot make one message two lines,
// and a NUL byte cannot cut the message short.
#pragma once

#include <string>
#include <string_view>

// The bytes in the drawing-call syntax's own escapes: control characters (NUL included) and bytes
// above 126 as \xHH (\n, \t and \r by name), the backslash and the double quote escaped.
std::string escaped_for_message(std::string_view bytes);

// The escaped bytes between double quotes.
std::string quoted_for_message(std::string_view bytes);
