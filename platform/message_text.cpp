// Escaping of echoed input for messages.
#include "platform/message_text.h"

std::string escaped_for_message(std::string_view bytes) {
  static constexpr char HEX[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size());
  for (const char c : bytes) {
    // Plain char may be signed; without the cast, a byte such as 0xE9 could turn negative and
    // index outside HEX.
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '\n':
        text += "\\n";
        break;
      case '\t':
        text += "\\t";
        break;
      case '\r':
        text += "\\r";
        break;
      // Doubling the backslash keeps a typed backslash and n distinct from a real newline.
      case '\\':
        text += "\\\\";
        break;
      case '"':
        text += "\\\"";
        break;
      default:
        // DEL (127) is escaped too, and UTF-8 goes byte by byte: é becomes \xc3\xa9.
        if (byte < 0x20 || byte > 126) {
          text += "\\x";
          text += HEX[byte >> 4];
          text += HEX[byte & 0xF];
        } else {
          text += c;
        }
    }
  }
  return text;
}

std::string quoted_for_message(std::string_view bytes) {
  std::string text = "\"";
  text += escaped_for_message(bytes);
  text += '"';
  return text;
}
