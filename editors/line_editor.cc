/*
 * Runs the key loop that edits one text. EditField resets the editor state kept in the session,
 * strips blanks from the text, then draws, waits for a key and passes it to ActOnKey until
 * exit_code is no longer 0. Field holds a reference to the caller's string, so edits reach the
 * caller even when Esc ends them. first_key stays kNone until a key counts, which lets a character
 * typed first replace the whole value.
 */
#include "editors/line_editor.h"

#include "common/keys.h"
#include "common/trim_blanks.h"

namespace suite {
namespace {

// position runs from 0 to text.size(), where the cursor stands just after the last character; the
// key actions keep it within that range.
struct Field {
  int column, row, width;
  std::string& text;
  size_t position = 0;
  bool insert = true;
};

void Draw(Session& s, const Field& f) {
  s.console.SetCursorShape(CursorShape::kHidden);
  s.console.Locate(f.row, f.column);
  std::string shown = f.text;
  shown.resize(static_cast<size_t>(f.width), ' ');
  s.console.Print(shown);
}

void PlaceCursor(Session& s, const Field& f) {
  s.console.Locate(f.row, f.column + static_cast<int>(f.position));
  s.console.SetCursorShape(f.insert ? CursorShape::kThin : CursorShape::kBlock);
}

// The initial text without a leading blank (unless it is kept) and without
// trailing blanks; blanks only become nothing.
void PrepareText(Session& s, std::string& text) {
  // One blank at most is taken from the front, so "  AB" becomes " AB".
  if (s.editor.leading_blank != LeadingBlank::kKeep && !text.empty() && text[0] == ' ') text.erase(0, 1);
  text = TrimBlanks(text, TrimEnds::kTrailing);
}

void ExtendedKeyAction(Session& s, Field& f, unsigned char scan) {
  switch (scan) {
    case kHome: f.position = 0; break;
    case kLeft: if (f.position > 0) --f.position; break;
    case kRight: if (f.position < f.text.size()) ++f.position; break;
    case kEnd: f.position = f.text.size(); break;
    case kDelete: if (f.position < f.text.size()) f.text.erase(f.position, 1); break;
    case kInsert: f.insert = !f.insert; break;
    case kUp:
    case kDown: s.editor.exit_code = scan; break;
    default:
      if (scan >= kF1 && scan <= kF10) s.editor.exit_code = scan;
      break;
  }
}

void TypeCharacter(Session& s, Field& f, char ch) {
  // While first_key is kNone nothing has moved the cursor, so position is still 0 when the text is
  // emptied.
  if (s.editor.first_key == FirstKey::kNone) {
    // The first key typed replaces the whole initial value.
    f.text.clear();
    s.editor.first_key = FirstKey::kOther;
  }
  Draw(s, f);
  size_t width = static_cast<size_t>(f.width);
  if (f.insert) {
    // At full width the character is dropped and the cursor stays: with width 4, "xABC" and
    // position 1, typing "y" changes nothing.
    if (f.text.size() < width) f.text.insert(f.position++, 1, ch);
  } else if (f.position < width) {
    if (f.position == f.text.size()) f.text += ch; else f.text[f.position] = ch;
    ++f.position;
  }
}

void ActOnKey(Session& s, Field& f, const std::string& key) {
  // Unsigned, so that an accented letter such as 0xA4 counts as 164 and passes the test for 32 and
  // above.
  unsigned char c = static_cast<unsigned char>(key[0]);
  if (key.size() == 2 && c == 0) {
    s.editor.first_key = FirstKey::kOther;
    ExtendedKeyAction(s, f, static_cast<unsigned char>(key[1]));
  } else if (c == kEscape) {
    s.editor.first_key = FirstKey::kOther;
    s.editor.exit_code = kEscape;
  } else if (c == kEnter) {
    s.editor.first_key = FirstKey::kEnterKey;
    s.editor.exit_code = kEnter;
  } else if (c == kBackspace) {
    s.editor.first_key = FirstKey::kOther;
    if (f.position > 0) f.text.erase(--f.position, 1);
  } else if (c >= 32) {
    // first_key is left alone here, because TypeCharacter still has to see whether this is the
    // first key.
    TypeCharacter(s, f, key[0]);
  }
  // Other control characters do nothing.
}

}  // namespace

int EditField(Session& s, int column, int row, int width, std::string& text) {
  s.editor.first_key = FirstKey::kNone;
  PrepareText(s, text);
  s.editor.exit_code = 0;
  Field f{column, row, width, text};
  unsigned char editing_colour = s.console.colour();
  while (s.editor.exit_code == 0) {
    s.console.SetColourByte(editing_colour);
    Draw(s, f);
    PlaceCursor(s, f);
    ActOnKey(s, f, WaitKey(s));
    // A field is finished as soon as the cursor passes its last column.
    if (s.editor.exit_code == 0 && f.position == static_cast<size_t>(width)) s.editor.exit_code = kEnter;
  }
  s.console.SetCursorShape(CursorShape::kHidden);
  s.console.SetColour(16, 15);
  Draw(s, f);
  return s.editor.exit_code;
}

}  // namespace suite
