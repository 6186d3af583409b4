// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "shared/AboutWindow.h"

#include "shared/Version.h"

#include <Qsci/qsciglobal.h>

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace shared {

namespace {

QLabel* PlainLabel(const QString& text, const char* name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

QString LicenceLine()
{
    return QStringLiteral("ライセンス：GPL-3.0-or-later（GNU General Public License バージョン3"
                          "またはそれ以降）");
}

About ProgramAbout(const QString& program, const QString& description)
{
    const QString path = LicenceTextPath();
    About about{
        .name = program + u' ' + QLatin1String(kVersion),
        .description = description,
        .licenceText = QFileInfo::exists(path)
                           ? QUrl::fromLocalFile(path)
                           : QUrl(QStringLiteral("https://www.gnu.org/licenses/gpl-3.0.html")),
        .parts = {{QStringLiteral("Qt ") + QLatin1String(qVersion()),
                   QStringLiteral("LGPL-3.0-only")},
                  {QStringLiteral("QScintilla " QSCINTILLA_VERSION_STR),
                   QStringLiteral("GPL-3.0-only")},
                  {QStringLiteral("Scintilla"), QStringLiteral("Scintilla License (HPND)")}},
    };
    about.parts.append(SystemParts());
    return about;
}

AboutWindow::AboutWindow(const About& about, const QString& title, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutWindow"));
    setWindowTitle(title);

    auto* name = PlainLabel(about.name, "lblName", this);
    QFont bigger = name->font();
    bigger.setPointSizeF(bigger.pointSizeF() * 1.5);
    bigger.setBold(true);
    name->setFont(bigger);

    auto* licence = PlainLabel(
        LicenceLine() + QStringLiteral("\nこのプログラムはフリーソフトウェアです。ライセンスの"
                                       "条件の下で再頒布・改変できます。保証は一切ありません。"),
        "lblLicence", this);
    auto* link = new QLabel(this);
    link->setObjectName(QStringLiteral("lblLicenceText"));
    link->setTextFormat(Qt::RichText);
    link->setText(QStringLiteral("<a href=\"%1\">ライセンスの全文</a>")
                      .arg(about.licenceText.toString(QUrl::FullyEncoded).toHtmlEscaped()));
    link->setOpenExternalLinks(true);

    auto* parts = new QGridLayout;
    parts->setHorizontalSpacing(24);
    for (int row = 0; row < about.parts.size(); ++row) {
        const AboutPart& part = about.parts[row];
        parts->addWidget(PlainLabel(part.name, "lblPartName", this), row, 0);
        parts->addWidget(PlainLabel(part.licence, "lblPartLicence", this), row, 1);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(name);
    layout->addWidget(PlainLabel(about.description, "lblDescription", this));
    layout->addSpacing(8);
    layout->addWidget(licence);
    layout->addWidget(link);
    layout->addSpacing(8);
    layout->addWidget(
        PlainLabel(QStringLiteral("使用している部品とそのライセンス："), "lblParts", this));
    layout->addLayout(parts);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace shared
