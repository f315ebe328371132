// The drawing-call line: the trace's format and vexlo-draw's parser agree.
#include "tools/draw_call_line.h"

#include <gtest/gtest.h>
#include <vexlo/vexlo.h>

#include <string>
#include <vector>

#include "tests/support/draw_capture.h"

namespace {

// These lines must be spelled exactly as the formatter writes them, since the result is compared
// byte for byte. Hex escapes are therefore in capitals here, \x7F and \xE9, and the last row holds
// both ends of the 32-bit range.
TEST(DrawCallLine, CanonicalLinesRoundTrip) {
  const char* lines[] = {
      "logging on",
      "logging off",
      "pixel 5 10 20",
      "circle 0 -24 3 3",
      "triangle 1 0 0 4 0 0 4 0",
      "rectangle 22 -296 -246 -196 -216 0",
      "oval 2 -5 5 5 -5 0",
      "line 0 1 2 3 4 1",
      "text 1 -280 -234 11 \"Score: -15\"",
      "text 1 0 0 0 \"\"",
      "text 1 0 0 0 \"q\\\"b\\\\s\\nn\\tt\\x01\\x7F\\xE9\"",
      "pixel -2147483648 2147483647 0",
  };
  for (const char* line : lines) {
    vexlo_draw_call call;
    std::string error;
    ASSERT_EQ(parse_draw_call_line(line, &call, &error), DRAW_CALL_PARSED) << line << ": " << error;
    EXPECT_EQ(vexlo_format_draw_call(call), line);
  }
}

TEST(DrawCallLine, EscapesBecomeTheirBytes) {
  vexlo_draw_call call;
  std::string error;
  // Small hex digits are accepted on input too: \x41 gives A and \xe9 gives the byte 233. The
  // fourth number, 4, lands in args[3], before the text.
  ASSERT_EQ(parse_draw_call_line("text 1 2 3 4 \"a\\nb\\x41\\xe9\\\"\"", &call, &error),
            DRAW_CALL_PARSED);
  EXPECT_EQ(call.text, "a\nbA\xe9\"");
  EXPECT_EQ(call.kind, VEXLO_CALL_TEXT);
  EXPECT_EQ(call.args[3], 4);
}

TEST(DrawCallLine, BlankAndCommentLinesCarryNoCall) {
  for (const char* line : {"", "   ", "\t", "# pixel 1 2 3", "  # indented"}) {
    vexlo_draw_call call;
    std::string error;
    EXPECT_EQ(parse_draw_call_line(line, &call, &error), DRAW_CALL_NOTHING) << '"' << line << '"';
  }
}

TEST(DrawCallLine, MalformedLinesAreRejectedWithAReason) {
  // The rows cover a wrong count of numbers, values one past either 32-bit limit, a sign without
  // digits, hex numbers, and a hex escape with one digit. A zero byte is refused even when
  // escaped, and call names are case-sensitive.
  const char* lines[] = {
      "pixels 1 2 3",
      "pixel 1 2",
      "pixel 1 2 3 4",
      "pixel 1 2 2147483648",
      "pixel 1 2 -2147483649",
      "pixel 1 2 3x",
      "pixel 1 2 +",
      "pixel 1 2 0x1",
      "text 1 2 3 4",
      "text 1 2 3 4 \"open",
      "text 1 2 3 4 \"\\q\"",
      "text 1 2 3 4 \"\\x4\"",
      "text 1 2 3 4 \"\\x00\"",
      "text 1 2 3 4 \"a\" b",
      "logging",
      "logging yes",
      "PIXEL 1 2 3",
  };
  for (const char* line : lines) {
    vexlo_draw_call call;
    std::string error;
    EXPECT_EQ(parse_draw_call_line(line, &call, &error), DRAW_CALL_INVALID) << line;
    EXPECT_FALSE(error.empty()) << line;
  }
}

// What a bad line echoes is escaped: no raw control byte or byte above 126 reaches a terminal,
// and a NUL byte does not end the message.
TEST(DrawCallLine, EchoedInputIsEscapedInTheReason) {
  using namespace std::string_literals;
  struct Case {
    // A std::string, not a C string, because the second row has a NUL inside its first word. The s
    // literals keep the full length; a plain pointer would end the line at "pix".
    std::string line;
    std::string error;
  };
  // Reasons write hex escapes in small letters and also escape quotes and backslashes. In the
  // fourth row a backslash, a quote and byte 127 remain after the closing quote, and they are
  // echoed as \\, \" and \x7f.
  const Case cases[] = {
      {"\x1b]0;owned\x07 1 2 3"s, "unknown call \"\\x1b]0;owned\\x07\""},
      {"pix\0el 1 2 3"s, "unknown call \"pix\\x00el\""},
      {"pixel 1 2 3\xff\xe9"s, "\"3\\xff\\xe9\" is not a 32-bit decimal integer"},
      {"text 1 2 3 4 \"a\" \\\"\x7f"s, "unexpected \"\\\\\\\"\\x7f\" after the call"},
      {"text 1 2 3 4 \"\\\x9b\""s, "unknown escape \\\\x9b"},
  };
  for (const Case& c : cases) {
    vexlo_draw_call call;
    std::string error;
    EXPECT_EQ(parse_draw_call_line(c.line, &call, &error), DRAW_CALL_INVALID);
    EXPECT_EQ(error, c.error);
    for (const char ch : error) {
      // Plain char may be signed, which would turn byte 233 into a negative number and spoil the
      // range check and the printed value.
      const auto byte = static_cast<unsigned char>(ch);
      EXPECT_TRUE(byte >= 0x20 && byte <= 126) << "raw byte " << static_cast<int>(byte);
    }
  }
}

// Every traced call, parsed and made again, traces the same line.
TEST(DrawCallLine, TracedCallsReplayToTheSameTrace) {
  KitSession session;
  vexlo_draw_pixel(-1, 2, 3);
  vexlo_draw_circle(30, 0, 0, -5);
  vexlo_draw_triangle(1, 0, 0, 4, 0, 0, 4, -2);
  vexlo_draw_rectangle(2, 300, 250, -300, -250, 0);
  vexlo_draw_oval(3, 1, 1, 0, 0, 7);
  vexlo_draw_line(4, 0, 0, 9, 9, 0);
  // Tab, quotes, backslash, newline and byte 255 all need escaping, so this text takes the escapes
  // through format, parser and replay.
  vexlo_draw_text(5, 0, 0, 300, "tab\there \"quoted\" back\\slash\nnext \xff");
  // The trace holds the finished text, so this call replays as ordinary text reading 50%.
  vexlo_draw_formatted_text(6, 1, 2, 3, "%d%%", 50);
  const std::vector<std::string> first = session.take_calls();
  ASSERT_EQ(first.size(), 8u);
  for (const std::string& line : first) {
    vexlo_draw_call call;
    std::string error;
    ASSERT_EQ(parse_draw_call_line(line, &call, &error), DRAW_CALL_PARSED) << line << ": " << error;
    run_draw_call(call);
  }
  // This works because take_calls empties the record: the second batch holds the replayed calls
  // alone.
  EXPECT_EQ(session.take_calls(), first);
}

}  // namespace
