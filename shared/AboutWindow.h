// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

// The window of "ヘルプ" > "バ－ジョン情報": the program's name and version as --version prints
// them, what it does, its licence with a link to the licence's text, and the parts of others it is
// built with or needs, each with its licence. What differs between the systems (where the
// licence's text lies, which parts come with the program) is in AboutLinux.cpp and
// AboutWindows.cpp.

#include <QDialog>
#include <QList>
#include <QString>
#include <QUrl>

namespace shared {

struct AboutPart {
    QString name;    // "QScintilla 2.13.3"
    QString licence; // "GPL-3.0-only"
};

struct About {
    QString name;        // "Tavrel 1.0.0"
    QString description; // one line
    QUrl licenceText;
    QList<AboutPart> parts;
};

// "ライセンス：GPL-3.0-or-later（…）", the licence in one line, also --version's second line.
QString LicenceLine();

// The About of the program of that name: the name with the version, the description, and the
// parts on this system.
About ProgramAbout(const QString& program, const QString& description);

// Of this system (AboutLinux.cpp, AboutWindows.cpp): the file of the licence's text that comes
// with the program, which may be missing (a program run from its build folder), and the parts
// beyond Qt, QScintilla and Scintilla.
QString LicenceTextPath();
QList<AboutPart> SystemParts();

class AboutWindow : public QDialog {
    Q_OBJECT

public:
    AboutWindow(const About& about, const QString& title, QWidget* parent = nullptr);
};

} // namespace shared
