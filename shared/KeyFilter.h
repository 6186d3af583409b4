// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

#include <QChar>
#include <QObject>
#include <QString>
#include <QStringView>
#include <QtGlobal>

class QWidget;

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

// The ASCII character of a full-width form of one, as an input method left on writes them: the
// forms U+FF01 to U+FF5E, the ideographic space and the minus sign U+2212, which code page 932
// cannot even save. Every other character, kana, kanji, 。 and ー among them, stays as it is.
//
//   NarrowTyped(u'Ｘ') == u'X';  NarrowTyped(u'−') == u'-';  NarrowTyped(u'ー') == u'ー'
QChar NarrowTyped(QChar typed);
QString NarrowTyped(QStringView typed);

// The character a multi-line box inserts for one typed character: the character made narrow,
// then through its key code and UpperCaseKey. A character that code page 932 cannot encode is
// inserted narrow, its case unchanged.
QChar UpperCaseTyped(QChar typed);

// Makes the text that the operator types or commits through an input method into a one-line box
// or a combo box's field narrow (NarrowTyped), without changing its case; pasted text and text
// the program sets stay as they are. An editable combo box needs it on the box, which takes the
// focus and hands its keys to its field past the field's filters, and on the field.
class NarrowTyping : public QObject {
    Q_OBJECT
public:
    static void install(QWidget& widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};

} // namespace shared
