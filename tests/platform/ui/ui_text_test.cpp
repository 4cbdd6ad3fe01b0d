// Typing into input fields through the real input path, and the UTF-8 rules under them.
#include "platform/ui/input_field.h"
#include "platform/ui/utf8.h"
#include "ui_test_util.h"

namespace axle {
namespace {

// Builds one input field on a canvas and records what it reports: whole texts in changes, final
// texts in ends. Tests drive it with tap(), type() and key_tap().
class UiInputField : public testing::UiFixture {
 protected:
  // The root canvas below is a member initialiser, so it already exists when this body runs. Both
  // texts are children of the field's object and cover its full 400 by 60 rect.
  UiInputField() {
    SceneObject& o = box(root, "Name", 100, 100, 400, 60);
    o.add<Image>();
    field = &o.add<InputField>();
    SceneObject& shown = box(o, "Text", 0, 0, 400, 60);
    field->text_component = &shown.add<Text>();
    SceneObject& hint = box(o, "Placeholder", 0, 0, 400, 60);
    field->placeholder = &hint.add<Text>("Enter your name");
    field->on_value_changed.add([this](const std::string& t) { changes.push_back(t); });
    field->on_end_edit.add([this](const std::string& t) { ends.push_back(t); });
  }
  // Sends text without any key events, then runs a frame so the field can take it in.
  void type(const std::string& utf8) {
    input.type_text(utf8);
    engine.run_frames(1);
  }
  void backspace() { key_tap("backspace"); }

  SceneObject& root = canvas("Canvas");
  InputField* field = nullptr;
  std::vector<std::string> changes, ends;
};

TEST_F(UiInputField, TypingGoesToTheFieldOnlyWhileItIsBeingEdited) {
  // This text is dropped, not kept for later: it is still missing once the field is edited below.
  type("lost");
  EXPECT_EQ(field->text(), "") << "nothing is being edited yet";
  EXPECT_EQ(field->shown_text(), "Enter your name");

  tap(centre(field->object()));
  ASSERT_TRUE(field->editing());
  EXPECT_TRUE(field->focused());
  type("Zoë ");
  type("名前");
  EXPECT_EQ(field->text(), "Zoë 名前");
  EXPECT_EQ(field->shown_text(), "Zoë 名前");
  EXPECT_EQ(field->text_component->text, "Zoë 名前") << "the visible text follows";
  EXPECT_FALSE(field->placeholder->enabled());
  // One report for each type() call, carrying the whole text so far and not just the added part.
  EXPECT_EQ(changes, (std::vector<std::string>{"Zoë ", "Zoë 名前"}));

  key_tap("return");
  EXPECT_FALSE(field->editing());
  EXPECT_EQ(ends, (std::vector<std::string>{"Zoë 名前"}));
  type("x");
  EXPECT_EQ(field->text(), "Zoë 名前");
}

TEST_F(UiInputField, BackspaceRemovesOneWholeCharacter) {
  tap(centre(field->object()));
  // Three characters in 1 + 2 + 4 = 7 bytes, so removing single bytes would leave broken UTF-8.
  type("aé😀");
  backspace();
  EXPECT_EQ(field->text(), "aé");
  backspace();
  EXPECT_EQ(field->text(), "a");
  backspace();
  backspace();  // on an empty field: nothing, and no change reported
  EXPECT_EQ(field->text(), "");
  EXPECT_EQ(field->shown_text(), "Enter your name");
  EXPECT_TRUE(field->placeholder->enabled());
  // One change for the typed text and three for the removals; the fourth backspace adds none.
  EXPECT_EQ(changes.size(), 4u);
}

TEST_F(UiInputField, TheLimitCountsCharactersNotBytes) {
  field->character_limit = 3;
  tap(centre(field->object()));
  type("ЖЖ");
  // Two of three places are taken, so just one more letter fits; the three letters make 6 bytes.
  type("ЖЖ\n");
  EXPECT_EQ(field->text(), "ЖЖЖ");
  EXPECT_EQ(utf8::length(field->text()), 3u);
  // The limit holds for text set from code as well as for typing.
  field->set_text("abcdef");
  EXPECT_EQ(field->text(), "abc");
}

TEST_F(UiInputField, APressElsewhereEndsTheEditAndBoundKeysWaitUntilThen) {
  Button& gas = button(root, "Gas", 1000, 500);
  int presses = 0;
  gas.on_press.add([&] { ++presses; });
  ui.bind_key("w", gas);
  tap(centre(field->object()));
  // A real keystroke brings both a key event and text, so the test sends both.
  key_tap("w");
  type("w");
  EXPECT_EQ(presses, 0) << "typing a name never drives";
  EXPECT_EQ(field->text(), "w");

  tap(Vec2(700, 400));  // empty space
  EXPECT_FALSE(field->editing());
  EXPECT_EQ(ends, (std::vector<std::string>{"w"}));
  key_tap("w");
  EXPECT_EQ(presses, 1);
}

TEST(UiUtf8, MalformedBytesAndControlCharactersAreHandled) {
  EXPECT_EQ(utf8::length("a\xC3\xA9\xF0\x9F\x98\x80"), 3u);
  EXPECT_EQ(utf8::length("\xFF\xC3"), 2u) << "stray bytes count one each";
  // Tab, CR, LF, escape and the cut-off lead byte go; the bracket after the escape is ordinary
  // text and stays.
  EXPECT_EQ(utf8::printable("a\tb\r\n\x1B[c\xC3"), "ab[c");
  // These two bytes would decode to 0x2F, which UTF-8 allows only as a single byte.
  EXPECT_EQ(utf8::printable("\xC0\xAF"), "") << "an overlong slash is not a slash";
  EXPECT_EQ(utf8::prefix("ЖЖЖ", 2), "ЖЖ");

  std::string s = "a\xE2\x82";  // a cut-off euro sign
  // E2 announces three bytes but only two are there, so just the last byte goes; the complete
  // sequence below goes in one call.
  utf8::pop_back(s);
  EXPECT_EQ(s, "a\xE2");
  s = "x\xE2\x82\xAC";
  utf8::pop_back(s);
  EXPECT_EQ(s, "x");
}

}  // namespace
}  // namespace axle
