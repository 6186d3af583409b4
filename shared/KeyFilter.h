#pragma once

#include <QChar>
#include <QtGlobal>

namespace shared {

// The upper-case key filter of the multi-line boxes. Stateless.
//
// A key code is the typed character's code in code page 932 as a signed 16-bit number: a
// single-byte character is its byte (0..255), a double-byte one is lead * 256 + trail taken as
// signed, so 'ａ' (82 81) is qint16(0x8281).
//
//   UpperCaseKey('x') == 'X';  UpperCaseKey(qint16(0x8281)) == qint16(0x8260);  // ａ -> Ａ
//   UpperCaseKey('5') == '5';  UpperCaseKey(13) == 13
//
// A code that is no character of the code page, or whose upper-case form has no code, comes back
// unchanged.
qint16 UpperCaseKey(qint16 code);

// The character a box inserts for one typed character: the character goes through its key code
// and UpperCaseKey. A character that code page 932 cannot encode is inserted as typed.
QChar UpperCaseTyped(QChar typed);

} // namespace shared
