// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "dxfimport/DxfImportWindow.h"

#include "shared/App.h"
#include "shared/QtModal.h"
#include "shared/TextFiles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTextStream>

// dxfimport_screenshot drawing.dxf picture.png: saves a picture of the import window over the
// drawing, its holes in a short path.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    shared::SetUpApplication(app, QStringLiteral("Tavrel"));
    const QStringList arguments = app.arguments();
    if (arguments.size() != 3) {
        QTextStream(stderr) << "usage: " << arguments.value(0) << " drawing.dxf picture.png\n";
        return 2;
    }
    const auto bytes = shared::ReadFileBytes(arguments[1], dxfimport::kMaxDxfBytes);
    auto drawing =
        bytes ? dxf::ReadDxf(*bytes) : std::unexpected(dxf::Error{dxf::ErrorKind::NotDxf});
    if (!drawing) {
        QTextStream(stderr) << "cannot read " << arguments[1] << '\n';
        return 1;
    }
    shared::QtMessageBoxes boxes(nullptr);
    dxfimport::DxfImportWindow window(std::move(*drawing), arguments[1], boxes);
    window.resize(1000, 700);
    window.findChild<QAbstractButton*>(QStringLiteral("orderShortPath"))->click();
    while (window.isChoosing())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return shared::SaveWindowPicture(window, {arguments[0], arguments[2]});
}
