// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "quonix/CenterDrillWindow.h"

#include "dxfimport/DxfImporter.h"
#include "holecheck/HoleCheckWindow.h"
#include "pattern/HolePatternWindow.h"
#include "shared/TextBox.h"
#include "transfer/MachineMenu.h"

#include "nc/Programs.h"

#include <QComboBox>

#include <new>
#include <string>

namespace quonix {

namespace {

using namespace shared::design;

// The position lists that Quonix offers to open.
const QString kOpenFilter =
    QStringLiteral("すべてのファイル(*.*)|*.*|*.dnc|*.dnc|*.txt|*.txt|*.csv|*.csv");

// The message of "NC文" when memory runs out before the output box is changed.
const QString kGenerateOutOfMemory =
    QStringLiteral("メモリが不足しているため、NC文を作成できませんでした。"
                   "NC文自動作成BOXの内容は変わっていません。");

const shared::FormDesign& Design()
{
    // One row a control, in the order of the design; places and sizes (left, top, width, height)
    // in twips. Colours, font, list and naming label left out are the standard ones or none.
    // clang-format off
    static const shared::FormDesign design{
        .title = "Quonix",
        .clientTwips = {8235, 4830},
        .clientPlaceTwips = {720, 1185},
        .controls = {
            {.name = "Command1", .kind = Button, .caption = "保存", .place = {5160, 3600, 855, 375},
             .back = 0xFFFF00},
            // Beyond the right edge of the client area
            {.name = "Text12", .kind = Text, .place = {11880, 7200, 150, 270}},
            {.name = "Text11", .kind = Text, .place = {11880, 7440, 150, 270}},
            {.name = "Command15", .kind = Button, .caption = "開く", .place = {1320, 3240, 735, 375},
             .back = 0xFFFF00},
            {.name = "Command12", .kind = Button, .caption = "クリア－", .place = {6240, 3600, 855, 375},
             .back = 0xFF80FF},
            {.name = "Command11", .kind = Button, .caption = "クリア－", .place = {2160, 3240, 855, 375},
             .back = 0xFF80FF},
            {.name = "Combo2", .kind = Combo, .caption = "1", .place = {1920, 3960, 855, 300},
             .back = 0x004040, .fore = 0xFFFFFF,
             .items = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14"},
             .label = "Label16"},
            {.name = "Command6", .kind = Button, .caption = "NC文", .place = {3240, 3960, 1695, 615},
             .back = 0x00C0C0},
            {.name = "Text1", .kind = MultiLine, .place = {3960, 480, 3975, 3015}, .back = 0x004040,
             .fore = 0xFFFFFF, .font = k11, .label = "Label35"},
            {.name = "Text6", .kind = MultiLine, .place = {240, 480, 3495, 2655}, .back = 0x804040,
             .fore = 0xFFFFFF, .font = k12, .label = "Label7"},
            {.name = "Label35", .kind = Label, .caption = "NC文自動作成BOX", .place = {4680, 120, 2895, 375},
             .font = kBold12},
            {.name = "Label24", .kind = Label, .caption = "（例　X50.Y-30.）", .place = {0, 3360, 1335, 255}},
            {.name = "Label7", .kind = Label, .caption = "X,Y座標入力BOX", .place = {840, 120, 2535, 375},
             .fore = 0x0000FF, .font = kBold12},
            {.name = "Label16", .kind = Label, .caption = "工具No.", .place = {1080, 3960, 975, 375},
             .font = k11},
        },
        .tabOrder = {"Text6", "Combo2", "Text1", "Command6", "Command11", "Command12", "Command15",
                     "Text11", "Text12", "Command1"},
        .howTo =
            "1. 穴位置を X,Y座標入力BOX に1行に1つずつ入力します（例　X50.Y-30.）。"
            "「開く」で穴位置のファイルを読み込むこともできます。\n"
            "2. 工具No. で工具番号を選ぶか、入力します。\n"
            "3. 「NC文」を押すと、NC文自動作成BOX にセンタードリルのNCプログラムができます。"
            "内容を確かめ、必要なら直します。\n"
            "4. 「保存」を押し、ファイル名を付けてNC文自動作成BOX の内容を保存します。",
        .description = "センタードリル加工のNCプログラムを作成します。",
    };
    // clang-format on
    return design;
}

} // namespace

CenterDrillWindow::CenterDrillWindow(std::unique_ptr<shared::FileDialog> fileDialog,
                                     std::unique_ptr<shared::MessageBoxes> messageBoxes)
    : Form(Design(), std::move(fileDialog), std::move(messageBoxes)),
      m_text6(control<shared::TextBox>("Text6")), m_text1(control<shared::TextBox>("Text1")),
      m_combo2(control<QComboBox>("Combo2"))
{
    connectEvents();
    createViewMenu();
    createFileMenu();
    // "穴パターンを追加..." writes bolt circles, grids and rows into the position box.
    pattern::AddHolePatternItem(editMenu(), *this, m_text6);
    formLoad();
}

void CenterDrillWindow::connectEvents()
{
    onClick(
        "Command6", [this] { command6Click(); }, kGenerateOutOfMemory);
    openOnClick("Command15", m_text6, kOpenFilter);
    saveOnClick("Command1", m_text1);
    clearOnClick("Command11", m_text6);
    clearOnClick("Command12", m_text1);
}

// "DXF図面から穴位置を読み込む..." fills the position box from a drawing, as "開く" does from a list.
// The machine's items send what "保存" saves of NC文自動作成BOX, or a file, and receive a program.
void CenterDrillWindow::createFileMenu()
{
    dxfimport::AddDxfImportItem(fileMenu(), *this, messageBoxes(), m_text6);
    transfer::AddMachineItems(fileMenu(), *this, fileDialog(), messageBoxes(), m_text1,
                              QStringLiteral("NC文自動作成BOX"));
}

// "穴位置の確認" draws the program of the output box, each tool that the tool list offers in a
// colour of its own.
void CenterDrillWindow::createViewMenu()
{
    holecheck::AddHoleCheckItem(viewMenu(), *this, {{QStringLiteral("NC文自動作成BOX"), &m_text1}},
                                static_cast<std::size_t>(m_combo2.count()));
}

// The window's Load, once, before it is first shown: Text6, then Text1, emptied. The design
// already creates them empty; the clearing stays as the window's own start, so that an initial
// text given to a row of the design can never be what the operator finds at start.
void CenterDrillWindow::formLoad()
{
    m_text6.setText({});
    m_text1.setText({});
}

// The positions go to the generator as the box holds them, in UTF-8, and the program comes back
// into Text1 the same way, as in Tavrel.
void CenterDrillWindow::command6Click()
{
    const std::string tool = m_combo2.currentText().toStdString();
    m_text1.setUtf8Text(nc::BuildCenterDrillProgram(tool, m_text6.utf8Text()));
}

} // namespace quonix
