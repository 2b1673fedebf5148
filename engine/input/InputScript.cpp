/*
 * Parses the text of an input script into a list of steps, or into one error that names the line.
 * Load reads a file and passes its text to Parse, which checks the size and gives the text to a
 * new InputScriptParser. The parser goes line by line: Tokenize splits a line, and a Cursor hands
 * out the tokens while the step is filled in. Failures at any depth are thrown as ParseError and
 * caught in Run. Units and the last `at` frame carry over from line to line, so the order of lines
 * matters. No input is injected here.
 */
#include "engine/input/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "engine/device/DeviceInfo.h"
#include "engine/storage/FileSystem.h"

namespace engine {
namespace {

// One mebibyte, used both as the read limit in Load and as the check in Parse.
constexpr std::size_t kMaxScriptBytes = 1 << 20;
// Bounds frame numbers, timeouts and waits. It must stay within the range of int, because a frame
// wait is narrowed to int after the check.
constexpr int64_t kMaxFrames = 10'000'000;
constexpr int kMaxPointer = 99;

// `quoted` keeps a string apart from a keyword with the same letters, and lets an empty string
// exist as a token.
struct Token {
  std::string text;
  bool quoted = false;
};

// Thrown inside the parser only; becomes the parse result's error.
struct ParseError {
  std::string message;
};

std::string Quote(const Token& token) { return token.quoted ? "\"" + token.text + "\"" : "'" + token.text + "'"; }

// Splits one line at spaces, tabs and carriage returns, so files with CRLF line ends need no extra
// care. A '#' outside quotes ends the line even in the middle of a word: `tap 10 20#x` gives tap,
// 10 and 20.
std::vector<Token> Tokenize(std::string_view line) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    if (c == '#') break;
    Token token;
    if (c == '"') {
      token.quoted = true;
      ++i;
      bool closed = false;
      // The closing quote ends the token even when no blank follows, so `"a"b` gives two tokens. A
      // quote inside an unquoted word is an ordinary character, so `a"b` gives one.
      while (i < line.size()) {
        char q = line[i++];
        if (q == '"') {
          closed = true;
          break;
        }
        if (q == '\\') {
          // A backslash at the very end of the line leaves `closed` false and is reported as an
          // unterminated string.
          if (i >= line.size()) break;
          char e = line[i++];
          if (e == 'n') token.text += '\n';
          else if (e == 't') token.text += '\t';
          else if (e == '"' || e == '\\') token.text += e;
          else throw ParseError{std::string("unknown escape '\\") + e + "' in a string (use \\\", \\\\, \\n or \\t)"};
        } else {
          token.text += q;
        }
      }
      if (!closed) throw ParseError{"unterminated string (a closing \" is missing)"};
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#') token.text += line[i++];
    }
    tokens.push_back(std::move(token));
  }
  return tokens;
}

// Reads a line's tokens from left to right. The peeking calls leave the position alone; the others
// consume tokens or throw a ParseError that says what was expected. The token list does not change
// after construction, so references from Take stay valid as long as the cursor lives, and
// ParseAction relies on that.
class Cursor {
 public:
  explicit Cursor(std::vector<Token> tokens) : _tokens(std::move(tokens)) {}

  bool AtEnd() const { return _next >= _tokens.size(); }
  const Token* Peek() const { return AtEnd() ? nullptr : &_tokens[_next]; }
  // A quoted token does not match, so `"frames"` in quotes is not taken for the keyword.
  bool PeekIs(std::string_view word) const { return Peek() && !Peek()->quoted && Peek()->text == word; }

  const Token& Take(const std::string& what) {
    if (AtEnd()) throw ParseError{"expected " + what + ", got the end of the line"};
    return _tokens[_next++];
  }
  void Expect(std::string_view word) {
    const Token& token = Take("'" + std::string(word) + "'");
    if (token.quoted || token.text != word)
      throw ParseError{"expected '" + std::string(word) + "', got " + Quote(token)};
  }
  double Number(const std::string& what) {
    const Token& token = Take(what);
    double value = 0;
    const char* begin = token.text.data();
    const char* end = begin + token.text.size();
    auto [ptr, ec] = std::from_chars(begin, end, value);
    // The parse must use up the whole token, which refuses `12px`. from_chars accepts "inf" and
    // "nan", hence the finite test. It also ignores the locale, so the decimal sign is a point
    // everywhere.
    if (token.quoted || ec != std::errc() || ptr != end || !std::isfinite(value))
      throw ParseError{"expected a number for " + what + ", got " + Quote(token)};
    return value;
  }
  int64_t Integer(const std::string& what, int64_t min, int64_t max) {
    const Token& token = Take(what);
    int64_t value = 0;
    const char* begin = token.text.data();
    const char* end = begin + token.text.size();
    auto [ptr, ec] = std::from_chars(begin, end, value);
    if (token.quoted || ec != std::errc() || ptr != end)
      throw ParseError{"expected a whole number for " + what + ", got " + Quote(token)};
    // Both bounds are inclusive. A number too large for 64 bits has already failed above as not
    // being a whole number.
    if (value < min || value > max)
      throw ParseError{what + " must be between " + std::to_string(min) + " and " + std::to_string(max) + ", got " +
                       token.text};
    return value;
  }
  // Takes quoted and plain tokens alike, so a name with spaces can be written in quotes.
  std::string Word(const std::string& what) {
    const Token& token = Take(what);
    if (token.text.empty()) throw ParseError{"expected " + what + ", got an empty string"};
    return token.text;
  }
  void ExpectEnd() {
    if (!AtEnd()) throw ParseError{"unexpected " + Quote(*Peek()) + " after the step"};
  }

 private:
  std::vector<Token> _tokens;
  std::size_t _next = 0;
};

}  // namespace

// Holds what carries over between lines, so a parser serves one script; a second Run would start
// with the units and last frame of the first.
class InputScriptParser {
 public:
  InputScriptParse Run(std::string_view text) {
    InputScriptParse result;
    InputScript script;
    int line = 0;
    std::size_t start = 0;
    try {
      // The last line needs no newline: `end` then becomes the text size and `start` moves one
      // past it, which ends the loop. Text that ends in a newline gives one more, empty line,
      // which adds no step.
      while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        ++line;
        ParseLine(text.substr(start, end - start), line, script);
        start = end + 1;
      }
    } catch (const ParseError& error) {
      // `line` is declared outside the try block so that it still holds the failing line here.
      // Steps parsed before the error are discarded, because the script is moved into the result
      // only on success.
      result.errorLine = line;
      result.error = "input script line " + std::to_string(line) + ": " + error.message;
      return result;
    }
    result.script = std::move(script);
    return result;
  }

 private:
  void ParseLine(std::string_view text, int line, InputScript& script) {
    Cursor cursor(Tokenize(text));
    // Blank and comment lines add no step but have been counted, so reported line numbers match
    // the file.
    if (cursor.AtEnd()) return;
    // A units line makes no step. It changes the units stamped on the steps after it and may
    // appear again to switch in mid-script.
    if (cursor.PeekIs("units")) {
      cursor.Take("units");
      std::string units = cursor.Word("the units (design, normalized or screen)");
      if (units == "design") _units = InputScriptUnits::Design;
      else if (units == "normalized" || units == "normalised") _units = InputScriptUnits::Normalized;
      else if (units == "screen") _units = InputScriptUnits::Screen;
      else throw ParseError{"expected the units (design, normalized or screen), got '" + units + "'"};
      cursor.ExpectEnd();
      return;
    }

    InputScriptStep step;
    step.line = line;
    step.units = _units;
    if (cursor.PeekIs("at")) {
      cursor.Take("at");
      // The word "frame" is optional: `at 120 back` and `at frame 120 back` mean the same.
      if (cursor.PeekIs("frame")) cursor.Take("frame");
      step.trigger = InputScriptStep::Trigger::AtFrame;
      step.frame = cursor.Integer("the frame number", 1, kMaxFrames);
      // Equal frames are allowed, going back is not: after `at 200`, another `at 200` passes and
      // `at 150` is refused. The first one passes in any case, since the smallest frame is 1 and
      // the field starts at 0. Waits between two such lines are not taken into account.
      if (step.frame < _lastAtFrame)
        throw ParseError{"frame " + std::to_string(step.frame) + " comes before frame " + std::to_string(_lastAtFrame) +
                         " of line " + std::to_string(_lastAtLine)};
      _lastAtFrame = step.frame;
      _lastAtLine = line;
    } else if (cursor.PeekIs("after")) {
      cursor.Take("after");
      cursor.Expect("screen");
      step.trigger = InputScriptStep::Trigger::AfterScreen;
      step.screen = cursor.Word("the screen's object name");
      if (cursor.PeekIs("timeout")) {
        cursor.Take("timeout");
        step.timeoutFrames = cursor.Integer("the timeout in frames", 1, kMaxFrames);
      }
    }
    // A line may hold a trigger alone, such as `at 120`; its step then keeps the default action.
    if (!cursor.AtEnd()) ParseAction(cursor, step);
    else if (step.trigger == InputScriptStep::Trigger::AfterPrevious)
      throw ParseError{"expected a step"};
    cursor.ExpectEnd();
    script._steps.push_back(std::move(step));
  }

  // Reads x and then y as written. No conversion or range check happens here; the step's `units`
  // field records how the numbers are meant.
  Vector2 Point(Cursor& cursor, const char* what) {
    float x = static_cast<float>(cursor.Number(std::string("the x of ") + what));
    float y = static_cast<float>(cursor.Number(std::string("the y of ") + what));
    return {x, y};
  }

  // The count is optional: `drag 0 0 100 0 frames 20` gives 20, and without the last two words the
  // fallback is used. The upper limit equals the one InputInjector clamps to, so a script's count
  // is not shortened there.
  int Frames(Cursor& cursor, int fallback) {
    if (!cursor.PeekIs("frames")) return fallback;
    cursor.Take("frames");
    return static_cast<int>(cursor.Integer("the number of frames", 1, 100000));
  }

  int Pointer(Cursor& cursor) { return static_cast<int>(cursor.Integer("the pointer id", 0, kMaxPointer)); }

  void ParseAction(Cursor& cursor, InputScriptStep& step) {
    const Token& word = cursor.Take("a step");
    const std::string& name = word.text;
    using Action = InputScriptStep::Action;
    if (word.quoted) throw ParseError{"expected a step, got " + Quote(word)};
    if (name == "tap") {
      step.action = Action::Tap;
      step.a = Point(cursor, "the tap");
      // Tap takes its pointer id after the point and behind a keyword, while press, move and
      // release need it first: `tap 10 20 pointer 1` but `press 1 10 20`.
      if (cursor.PeekIs("pointer")) {
        cursor.Take("pointer");
        step.pointer = Pointer(cursor);
      }
    } else if (name == "press" || name == "move" || name == "release") {
      step.action = name == "press" ? Action::Press : name == "move" ? Action::Move : Action::Release;
      step.pointer = Pointer(cursor);
      step.a = Point(cursor, "the pointer");
    } else if (name == "drag") {
      step.action = Action::Drag;
      step.a = Point(cursor, "the drag start");
      step.b = Point(cursor, "the drag end");
      step.frames = Frames(cursor, 10);
    } else if (name == "pinch") {
      step.action = Action::Pinch;
      step.a = Point(cursor, "the pinch centre");
      step.startDistance = static_cast<float>(cursor.Number("the start distance"));
      step.endDistance = static_cast<float>(cursor.Number("the end distance"));
      if (step.startDistance < 0 || step.endDistance < 0) throw ParseError{"pinch distances cannot be negative"};
      step.frames = Frames(cursor, 10);
    } else if (name == "back") {
      step.action = Action::Key;
      // Stored as an ordinary Escape key step, so it cannot be told from `key` with Escape later
      // on.
      step.key = KeyCode::Escape;
    } else if (name == "key") {
      step.action = Action::Key;
      std::string keyName = cursor.Word("a key name");
      auto key = KeyCodeFromName(keyName);
      // None is a valid KeyCode but stands for no key, so its name is refused like an unknown one.
      if (!key || *key == KeyCode::None) throw ParseError{"unknown key '" + keyName + "'"};
      step.key = *key;
    } else if (name == "text") {
      step.action = Action::Text;
      const Token& text = cursor.Take("a quoted text");
      // Quotes are required because a plain word would end at the first blank or '#'. An empty
      // quoted text is accepted.
      if (!text.quoted) throw ParseError{"expected a quoted text, got " + Quote(text)};
      step.text = text.text;
    } else if (name == "scroll") {
      step.action = Action::Scroll;
      step.a = Point(cursor, "the scroll point");
      step.scroll = static_cast<float>(cursor.Number("the wheel notches"));
    } else if (name == "wait") {
      const Token& amount = cursor.Take("a number of frames or seconds (like 30 or 1.5s)");
      std::string_view text = amount.text;
      // The trailing 's' selects seconds; the length test keeps a lone "s" out. For `1.5s` the
      // parse covers "1.5" and must stop exactly at the 's'. A quoted amount falls through to the
      // other branch, which rejects it.
      if (!amount.quoted && text.size() > 1 && text.back() == 's') {
        double seconds = 0;
        auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size() - 1, seconds);
        if (ec != std::errc() || ptr != text.data() + text.size() - 1 || !std::isfinite(seconds) || seconds < 0 ||
            seconds > 86400)
          throw ParseError{"expected seconds like 1.5s (0 to 86400), got " + Quote(amount)};
        step.action = Action::WaitSeconds;
        step.seconds = seconds;
      } else {
        int64_t frames = 0;
        auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), frames);
        if (amount.quoted || ec != std::errc() || ptr != text.data() + text.size() || frames < 0 || frames > kMaxFrames)
          throw ParseError{"expected a number of frames (0 to " + std::to_string(kMaxFrames) +
                           ") or seconds like 1.5s, got " + Quote(amount)};
        step.action = Action::WaitFrames;
        step.frames = static_cast<int>(frames);
      }
    } else if (name == "pause" || name == "resume") {
      step.action = name == "pause" ? Action::Pause : Action::Resume;
    } else if (name == "network") {
      step.action = Action::Network;
      const Token& list = cursor.Take("none or connection kinds like wifi,vpn");
      if (list.quoted) throw ParseError{"expected none or connection kinds like wifi,vpn, got " + Quote(list)};
      // "none" leaves the list empty, and that is how the step says there is no connection.
      if (list.text != "none") {
        const auto& known = DeviceInfo::NetworkConnectionKinds();
        std::string_view rest = list.text;
        // Cuts one kind off the front per round: `wifi,vpn` gives "wifi", then "vpn", where no
        // comma is found and the loop ends. With no comma, substr takes the whole rest. Kinds keep
        // their written order and repeats are not removed.
        while (true) {
          const std::size_t comma = rest.find(',');
          std::string kind(rest.substr(0, comma));
          if (std::find(known.begin(), known.end(), kind) == known.end())
            throw ParseError{"unknown connection kind '" + kind +
                             "' (expected none or wifi, mobile, ethernet, vpn, bluetooth, other joined by commas)"};
          step.networks.push_back(std::move(kind));
          if (comma == std::string_view::npos) break;
          rest.remove_prefix(comma + 1);
        }
      }
    } else {
      throw ParseError{"unknown step " + Quote(word) +
                       " (expected tap, press, move, release, drag, pinch, back, key, text, scroll, wait, pause, "
                       "resume, network or units)"};
    }
  }

  InputScriptUnits _units = InputScriptUnits::Design;
  // Frame and line of the latest `at`, kept for the order check and for its message.
  int64_t _lastAtFrame = 0;
  int _lastAtLine = 0;
};

InputScriptParse InputScript::Parse(std::string_view text) {
  // This error concerns the whole text, so it is returned without setting a line.
  if (text.size() > kMaxScriptBytes) {
    InputScriptParse result;
    result.error = "input script is larger than " + std::to_string(kMaxScriptBytes) + " bytes";
    return result;
  }
  return InputScriptParser().Run(text);
}

InputScriptParse InputScript::Load(const std::filesystem::path& path) {
  auto read = FileSystem::ReadText(path, kMaxScriptBytes);
  if (!read) {
    InputScriptParse result;
    result.error = "input script " + path.string() + " cannot be read: " + read.error;
    return result;
  }
  InputScriptParse result = Parse(*read);
  if (!result.Ok()) result.error = path.string() + ": " + result.error;
  return result;
}

}  // namespace engine
