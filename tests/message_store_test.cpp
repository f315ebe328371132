// The message store: the last 25 messages, each an exact private copy, and the text window's
// invalidation after each one.
#include <gtest/gtest.h>
#include <vexlo/vexlo.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "kit/vexlo_state.h"
#include "platform/sim/sim_window_system.h"
#include "tests/support/draw_capture.h"

namespace {

// Exercises the kit's message store through its global state, vexlo_state, a ring of 25 lines with
// text_first at the oldest and text_end at the next slot to write. Because that state outlives a
// test, the fixture resets it before and after each one. Tests send messages with vexlo_message,
// then look at the indices and slots directly or read the lines in order, oldest first, through
// stored_messages(). A table of cut cases covers output longer than the format buffer, and a
// counting window system shows when the text window is invalidated.
class MessageStore : public ::testing::Test {
 protected:
  void SetUp() override { vexlo_reset_state(); }
  void TearDown() override { vexlo_reset_state(); }
};

TEST_F(MessageStore, StartsEmpty) {
  // -1 marks the empty store. Equal indices cannot, since they already mean a full one.
  EXPECT_EQ(vexlo_state.text_first, -1);
  EXPECT_EQ(vexlo_state.text_end, 0);
  EXPECT_TRUE(stored_messages().empty());
}

TEST_F(MessageStore, FirstMessageGoesIntoSlotZero) {
  // The result is the number of characters stored, newline included: "hello 7\n" has 8.
  EXPECT_EQ(vexlo_message("hello %d\n", 7), 8);
  EXPECT_EQ(vexlo_state.text_first, 0);
  EXPECT_EQ(vexlo_state.text_end, 1);
  EXPECT_STREQ(vexlo_state.text_lines[0], "hello 7\n");
}

TEST_F(MessageStore, TwentySixthMessageDropsTheFirst) {
  for (int i = 1; i <= 26; ++i) vexlo_message("message %d\n", i);
  std::vector<std::string> expected;
  for (int i = 2; i <= 26; ++i) expected.push_back("message " + std::to_string(i) + "\n");
  EXPECT_EQ(stored_messages(), expected);
  // Messages 1 to 25 fill slots 0 to 24, and number 26 overwrites slot 0. The oldest is then in
  // slot 1, which is also the next to be written.
  EXPECT_EQ(vexlo_state.text_first, 1);
  EXPECT_EQ(vexlo_state.text_end, 1);
}

TEST_F(MessageStore, KeepsTheLast25AcrossManyWrapArounds) {
  for (int i = 1; i <= 1000; ++i) vexlo_message("%d", i);
  const std::vector<std::string> stored = stored_messages();
  ASSERT_EQ(stored.size(), 25u);
  // The last 25 of 1000 run from 976 to 976 + 24 = 1000.
  for (int i = 0; i < 25; ++i) EXPECT_EQ(stored[i], std::to_string(976 + i));
}

TEST_F(MessageStore, FullStoreHoldsExactly25) {
  for (int i = 1; i <= 25; ++i) vexlo_message("m%d", i);
  EXPECT_EQ(vexlo_state.text_first, vexlo_state.text_end);
  EXPECT_EQ(stored_messages().size(), 25u);
  EXPECT_EQ(stored_messages().front(), "m1");
}

TEST_F(MessageStore, MessageKeepsItsNewlinesAndIsCopiedNotReferenced) {
  char text[] = "two\nlines\n";
  vexlo_message("%s", text);
  // The new text has 10 characters like the old, so it fits the array with its terminator.
  std::strcpy(text, "changed!!\n");
  EXPECT_STREQ(vexlo_state.text_lines[0], "two\nlines\n");
}

TEST_F(MessageStore, LongMessageIsCutAt1023Characters) {
  const std::string long_text(5000, 'q');
  const int count = vexlo_message("%s", long_text.c_str());
  // The count is what was kept, not the 5000 characters asked for, and one byte of the buffer goes
  // to the terminator.
  EXPECT_EQ(count, VEXLO_FORMAT_BUFFER - 1);
  EXPECT_EQ(std::string(vexlo_state.text_lines[0]), std::string(1023, 'q'));
}

// Formattings longer than the buffer: what is kept, what is returned, and that a line cut short
// still ends where its format ends it.
struct CutCase {
  const char* name;
  std::function<int()> call;      // the kit call, with logging on
  std::vector<std::string> kept;  // the store afterwards
  int returned;
};

// These strings must stay above CUT_CASES: objects in one file are initialised in order, and the
// table already reads W2000 while it is built.
const std::string W2000(2000, 'W');
const std::string M1(1 << 20, 'm');

// Builds the log line as the store should hold it after the cut. The part before the text takes 25
// characters and the newline one, so 1023 - 26 = 997 characters of text remain and the closing
// quote is lost. The text needs at least 996 characters, or resize() would pad the line with null
// characters.
std::string log_of_text(const std::string& text) {
  std::string line = "white text at (1,-280), \"" + text + "\"\n";
  line.resize(VEXLO_FORMAT_BUFFER - 1);
  line.back() = '\n';
  return line;
}

const CutCase CUT_CASES[] = {
    {"LongLogLineKeepsItsNewline",
     [] {
       // The drawing call is logged first, so its cut line precedes "next\n" in the store; the 5
       // returned belongs to the second call.
       vexlo_draw_text(VEXLO_WHITE, 1, -280, 0, W2000.c_str());
       return vexlo_message("next\n");
     },
     {log_of_text(W2000), "next\n"},
     5},
    {"MegabyteLogLineKeepsItsNewline",
     [] { return vexlo_message("%s text\n", M1.c_str()); },
     {std::string(1022, 'm') + "\n"},
     1023},
    {"CutMessageWithoutNewlineGetsNone",
     [] { return vexlo_message("%s", W2000.c_str()); },
     {std::string(1023, 'W')},
     1023},
    {"MessageOfExactlyTheBufferIsKeptWhole",
     [] { return vexlo_message("%s\n", std::string(1022, 'x').c_str()); },
     {std::string(1022, 'x') + "\n"},
     1023},
    {"FormattedTextOfMegabyteArgumentsKeepsTheFirstCharacters",
     [] {
       // The test body switches logging on, so this case turns it off again to look at the
       // returned count alone, with nothing stored.
       vexlo_set_logging(0);
       return vexlo_draw_formatted_text(VEXLO_WHITE, 0, 0, 11, "%s%d%s%s", M1.c_str(), 7,
                                        M1.c_str(), M1.c_str());
     },
     {},
     1023},
    {"FormattedTextIsLoggedAsCut",
     [] { return vexlo_draw_formatted_text(VEXLO_WHITE, 1, -280, 0, "%s%s", W2000.c_str(), "!"); },
     {log_of_text(std::string(1023, 'W'))},
     1023},
};

// GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
void PrintTo(const CutCase& c, std::ostream* os) {
  *os << c.name;
}

class CutFormatting : public MessageStore, public ::testing::WithParamInterface<CutCase> {};

TEST_P(CutFormatting, KeepsTheBuffersWorthAndEndsTheLine) {
  KitSession session;
  // Logging has to be on before the call, since several cases expect the drawing call's own log
  // line.
  vexlo_set_logging(1);
  const CutCase& c = GetParam();
  const int returned = c.call();
  EXPECT_EQ(returned, c.returned);
  EXPECT_EQ(stored_messages(), c.kept);
}

// The names become part of the test names, so they must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, CutFormatting, ::testing::ValuesIn(CUT_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MessageStore, EmptyMessageIsStoredAsAnEmptyLine) {
  EXPECT_EQ(vexlo_message("%s", ""), 0);
  // An empty message still takes a slot; one empty line is not the same as no lines.
  EXPECT_EQ(stored_messages(), std::vector<std::string>{""});
}

// Counts what the kit asks of the text window.
class CountingSim : public SimWindowSystem {
 public:
  // Counts first, then passes the call on so the simulated window system behaves as usual.
  void invalidate_text_window() override {
    ++invalidations;
    SimWindowSystem::invalidate_text_window();
  }
  int invalidations = 0;
};

TEST_F(MessageStore, EachStoredMessageInvalidatesTheTextWindowOnceStarted) {
  CountingSim sim;
  vexlo_use_window_system(&sim);
  vexlo_message("before start-up\n");
  EXPECT_EQ(sim.invalidations, 0);
  // The flag is set by hand, without running a real start-up. Only the two messages after it
  // count, which gives 2.
  vexlo_state.started = true;
  vexlo_message("one\n");
  vexlo_message("two\n");
  EXPECT_EQ(sim.invalidations, 2);
}

TEST_F(MessageStore, MessagesWithoutAWindowSystemAreStillStored) {
  // Started but with no window system given: the message must be stored although there is no
  // window to invalidate.
  vexlo_state.started = true;
  vexlo_message("no windows\n");
  EXPECT_EQ(stored_messages(), std::vector<std::string>{"no windows\n"});
}

}  // namespace
