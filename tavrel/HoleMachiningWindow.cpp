// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "tavrel/HoleMachiningWindow.h"

#include "dxfimport/DxfImporter.h"
#include "holecheck/HoleCheckWindow.h"
#include "holeorder/ShortenOrder.h"
#include "pattern/HolePatternWindow.h"
#include "shared/TextBox.h"
#include "transfer/MachineMenu.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <new>
#include <string>

namespace tavrel {

namespace {

using namespace shared::design;

// The position lists that Tavrel offers to open.
const QString kOpenFilter =
    QStringLiteral("すべてのファイル(*.*)|*.*|*.txt|*.txt|*.dnc|*.dnc|*.nc|*.nc|*.csv|*.csv");

// The messages of "NC文" and "連結" when memory runs out before a box is changed.
const QString kGenerateOutOfMemory =
    QStringLiteral("メモリが不足しているため、NC文を作成できませんでした。"
                   "NC文自動作成BOXの内容は変わっていません。");
const QString kLinkOutOfMemory = QStringLiteral(
    "メモリが不足しているため、連結できませんでした。簡易BOXの内容は変わっていません。");

constexpr shared::DesignFont kBold9{9, true};
// The sizes differ although both names say 9: this one is 9.75, kBold9 is 9.
constexpr shared::DesignFont k9{9.75, false};

const shared::FormDesign& Design()
{
    static const QStringList tools{"1", "2", "3",  "4",  "5",  "6",  "7",
                                   "8", "9", "10", "11", "12", "13", "14"};
    static const QStringList cycles{"G81", "G83", "G73", "G84", "G86", "G82"};

    // One row a control, in the order of the design; places and sizes (left, top, width, height)
    // in twips. Colours, font, list and naming label left out are the standard ones or none.
    // clang-format off
    static const shared::FormDesign design{
        .title = "Tavrel",
        .clientTwips = {11880, 8055},
        .clientPlaceTwips = {60, 585},
        .controls = {
            // Position box
            {.name = "Label7", .kind = Label, .caption = "X,Y座標入力BOX", .place = {840, 120, 2535, 375},
             .fore = 0x0000FF, .font = kBold12},
            {.name = "Label6", .kind = Label, .caption = "小数点を付けて入力してください",
             .place = {480, 480, 3375, 255}, .fore = 0xFF0000},
            {.name = "Text6", .kind = MultiLine, .place = {240, 720, 3495, 2415}, .back = 0x804040,
             .fore = 0xFFFFFF, .font = k12, .label = "Label7"},
            {.name = "Label24", .kind = Label, .caption = "（例　X50.Y-30.）", .place = {0, 3360, 1335, 255}},
            {.name = "Command11", .kind = Button, .caption = "クリア－", .place = {1320, 3240, 855, 375},
             .back = 0xFF80FF},
            {.name = "Command15", .kind = Button, .caption = "開く", .place = {2520, 3240, 735, 375},
             .back = 0xFFFF00},
            // Generate button
            {.name = "Label37", .kind = Label, .caption = "Nc文変換ボタン", .place = {4680, 840, 1815, 375},
             .fore = 0xFF0000, .font = kBold12},
            {.name = "Command6", .kind = Button, .caption = "NC文", .place = {4560, 1200, 1695, 615},
             .back = 0x00C0C0},
            // Settings of both tools
            {.name = "Label26", .kind = Label, .caption = "工具長補正", .place = {4080, 2280, 975, 375}},
            {.name = "Combo15", .kind = Combo, .caption = "G43", .place = {4080, 2520, 975, 300},
             .back = 0xC0FFC0, .items = {"G42", "G43"}, .label = "Label26"},
            {.name = "Label27", .kind = Label, .caption = "安全回避点Z", .place = {5280, 2280, 1215, 255}},
            {.name = "Combo12", .kind = Combo, .caption = "50.0", .place = {5280, 2520, 975, 300},
             .back = 0xFFFFC0, .items = {"100.0", "50.0"}, .label = "Label27"},
            {.name = "Combo1", .kind = Combo, .caption = "G99", .place = {4080, 3120, 975, 300},
             .back = 0xFFC0C0, .font = kBold9, .items = {"G98", "G99"}},
            {.name = "Label39", .kind = Label, .caption = "R点復帰", .place = {5280, 2880, 975, 255}},
            {.name = "Combo11", .kind = Combo, .caption = "2.0", .place = {5280, 3120, 975, 300},
             .back = 0xC0FFFF, .fore = 0x000000, .font = kBold9,
             .items = {"1.0", "2.0", "3.0", "4.0", "5.0", "6.0", "7.0", "8.0", "9.0", "10.0"},
             .label = "Label39"},
            // Tool 1
            {.name = "Label16", .kind = Label, .caption = "工具1", .place = {480, 4080, 735, 375}, .font = k11},
            {.name = "Combo2", .kind = Combo, .caption = "1", .place = {360, 4320, 855, 300},
             .back = 0x004040, .fore = 0xFFFFFF, .items = tools, .label = "Label16"},
            {.name = "Combo6", .kind = Combo, .caption = "G81", .place = {1560, 4320, 855, 300},
             .back = 0x400040, .fore = 0xFFFFFF, .items = cycles},
            {.name = "Label21", .kind = Label, .caption = "回転数", .place = {2880, 4080, 1095, 255}},
            {.name = "Text14", .kind = Text, .place = {2760, 4320, 735, 390}, .back = 0xC0C0FF,
             .fore = 0xC00000, .font = k9, .label = "Label21"},
            {.name = "Label22", .kind = Label, .caption = "Q（切り込み量）", .place = {3720, 4080, 1215, 255},
             .fore = 0x000000},
            {.name = "Text15", .kind = Text, .place = {3840, 4320, 735, 375}, .back = 0xFFFF80,
             .label = "Label22"},
            {.name = "Label20", .kind = Label, .caption = "深さ", .place = {5160, 4080, 495, 255},
             .fore = 0x000000, .font = k9},
            {.name = "Text13", .kind = Text, .place = {5040, 4320, 735, 390}, .back = 0x404000,
             .fore = 0xFFFFFF, .font = k9, .label = "Label20"},
            {.name = "Label31", .kind = Label, .caption = "F", .place = {6240, 4080, 255, 255}},
            {.name = "Text5", .kind = Text, .place = {6120, 4320, 735, 375}, .back = 0xFFFFC0,
             .label = "Label31"},
            {.name = "Check1", .kind = Check, .caption = "工具2　ON", .place = {360, 4920, 1575, 495},
             .back = 0xC0C0C0, .fore = 0xFF0000, .font = kBold12},
            // Tool 2
            {.name = "Label15", .kind = Label, .caption = "工具2", .place = {480, 5640, 855, 255}, .font = k11},
            {.name = "Combo4", .kind = Combo, .caption = "2", .place = {360, 5880, 855, 300},
             .back = 0x004040, .fore = 0xFFFFFF, .items = tools, .label = "Label15"},
            {.name = "Combo8", .kind = Combo, .caption = "G81", .place = {1560, 5880, 855, 300},
             .back = 0x400040, .fore = 0xFFFFFF, .items = cycles},
            {.name = "Label29", .kind = Label, .caption = "回転数", .place = {2880, 5640, 735, 255}},
            {.name = "Text22", .kind = Text, .place = {2760, 5880, 735, 390}, .back = 0xC0C0FF,
             .fore = 0x800000, .font = k9, .label = "Label29"},
            {.name = "Label1", .kind = Label, .caption = "Q（切り込み量）", .place = {3720, 5640, 1215, 255}},
            {.name = "Text2", .kind = Text, .place = {3840, 5880, 735, 375}, .back = 0xFFFFC0,
             .label = "Label1"},
            {.name = "Label30", .kind = Label, .caption = "深さ", .place = {5160, 5640, 495, 255},
             .fore = 0x000000},
            {.name = "Text23", .kind = Text, .place = {5040, 5880, 735, 375}, .back = 0x404000,
             .fore = 0xFFFFFF, .font = k9, .label = "Label30"},
            {.name = "Label2", .kind = Label, .caption = "F", .place = {6240, 5640, 255, 255}},
            {.name = "Text24", .kind = Text, .place = {6120, 5880, 735, 375}, .back = 0xFFFFC0,
             .label = "Label2"},
            {.name = "Label3", .kind = Label, .caption = "タップ", .place = {2760, 6480, 855, 255}},
            {.name = "Combo3", .kind = Combo, .caption = "M03", .place = {2640, 6720, 975, 300},
             .items = {"M29", "M03"}, .label = "Label3"},
            // Output box, link, accumulation box
            {.name = "Label35", .kind = Label, .caption = "NC文自動作成BOX", .place = {8400, 120, 2895, 375},
             .font = kBold12},
            {.name = "Text1", .kind = MultiLine, .place = {7800, 360, 3975, 3015}, .back = 0x004040,
             .fore = 0xFFFFFF, .font = k11, .label = "Label35"},
            {.name = "Label13", .kind = Label, .caption = "上記のNCデ－タOKなら連結ボタンクリックしてください。",
             .place = {8040, 3480, 3135, 375}},
            {.name = "Command3", .kind = Button, .caption = "連結", .place = {9240, 3840, 855, 495},
             .back = 0x00FF00},
            {.name = "Label25", .kind = Label, .caption = "簡易BOX", .place = {7800, 4200, 735, 255}},
            {.name = "Text29", .kind = MultiLine, .place = {7680, 4440, 4095, 2535}, .back = 0x400040,
             .fore = 0xFFFFFF, .font = k11, .label = "Label25"},
            {.name = "Command12", .kind = Button, .caption = "クリア－", .place = {8760, 7320, 855, 495},
             .back = 0xFF80FF},
            {.name = "Command1", .kind = Button, .caption = "保存", .place = {9840, 7320, 975, 495},
             .back = 0xFFFF00},
            // Beyond the right edge of the client area
            {.name = "Text12", .kind = Text, .place = {11880, 7200, 150, 270}},
            {.name = "Text11", .kind = Text, .place = {11880, 7440, 150, 270}},
        },
        .tabOrder = {"Text6", "Combo2", "Combo6", "Text14", "Text15", "Text13", "Text5", "Combo4",
                     "Combo8", "Text22", "Text2", "Text23", "Text24", "Combo1", "Combo11", "Text1",
                     "Command6", "Check1", "Text29", "Command3", "Command11", "Command12",
                     "Command15", "Text11", "Text12", "Combo12", "Combo15", "Command1", "Combo3"},
        .howTo =
            "1. 穴位置を X,Y座標入力BOX に1行に1つずつ入力します（例　X50.Y-30.）。"
            "「開く」で穴位置のファイルを読み込むこともできます。\n"
            "2. 工具長補正、安全回避点Z、G98/G99、R点復帰と、工具1の工具番号、サイクル、回転数、"
            "Q（切り込み量）、深さ、F を設定します。2本目の工具も使うときは「工具2　ON」に"
            "チェックを付け、工具2 の行とタップを設定します。\n"
            "3. 「NC文」を押すと、NC文自動作成BOX にNCプログラムができます。内容を確かめ、"
            "必要なら直します。\n"
            "4. 「連結」を押すと、そのプログラムが簡易BOX の最後に追加されます。次の加工工程は"
            "2. から繰り返します。\n"
            "5. 「保存」を押し、ファイル名を付けて簡易BOX の内容を保存します。",
        .description = "穴加工のNCプログラムを作成します。",
    };
    // clang-format on
    return design;
}

// The nc structures take std::string while Qt holds UTF-16. The result is UTF-8, so its size
// counts bytes, not characters: 工 takes three.
std::string Utf8(const QString& text)
{
    return text.toStdString();
}

} // namespace

HoleMachiningWindow::HoleMachiningWindow(std::unique_ptr<shared::FileDialog> fileDialog,
                                         std::unique_ptr<shared::MessageBoxes> messageBoxes)
    : Form(Design(), std::move(fileDialog), std::move(messageBoxes)),
      m_text6(control<shared::TextBox>("Text6")), m_text1(control<shared::TextBox>("Text1")),
      m_text29(control<shared::TextBox>("Text29"))
{
    connectEvents();
    createViewMenu();
    createFileMenu();
    // "穴パターンを追加..." writes bolt circles, grids and rows into the position box.
    pattern::AddHolePatternItem(editMenu(), *this, m_text6);
    // "穴の順序を短くする" puts the position box into a short drilling order.
    holeorder::AddShortenOrderItem(editMenu(), *this, this->messageBoxes(), m_text6);
    formLoad();
}

void HoleMachiningWindow::connectEvents()
{
    // Command6 and Command3 run handlers of this class, each with its own message for a lack of
    // memory. The four other buttons need no handler here: Form's open, save and clear helpers
    // work on the box they are given.
    onClick(
        "Command6", [this] { command6Click(); }, kGenerateOutOfMemory);
    onClick(
        "Command3", [this] { linkProgram(); }, kLinkOutOfMemory);
    openOnClick("Command15", m_text6, kOpenFilter);
    saveOnClick("Command1", m_text29);
    clearOnClick("Command11", m_text6);
    clearOnClick("Command12", m_text29);
}

// "DXF図面から穴位置を読み込む..." fills the position box from a drawing, as "開く" does from a list.
// The machine's items send what "保存" saves of 簡易BOX, or a file, and receive a program.
void HoleMachiningWindow::createFileMenu()
{
    dxfimport::AddDxfImportItem(fileMenu(), *this, messageBoxes(), m_text6);
    transfer::AddMachineItems(fileMenu(), *this, fileDialog(), messageBoxes(), m_text29,
                              QStringLiteral("簡易BOX"));
}

// "穴位置の確認" draws the program of the output box or of the accumulation box, each tool that
// the tool lists offer in a colour of its own.
void HoleMachiningWindow::createViewMenu()
{
    // The members are references, so &m_text1 and &m_text29 are the addresses of the widgets
    // themselves, and the check window can read their present text. The last argument is the
    // number of entries in the tool list, 14 with the present design; count() gives an int, hence
    // the cast.
    holecheck::AddHoleCheckItem(
        viewMenu(), *this,
        {{QStringLiteral("NC文自動作成BOX"), &m_text1}, {QStringLiteral("簡易BOX"), &m_text29}},
        static_cast<std::size_t>(control<QComboBox>("Combo2").count()));
}

// The window's Load, once, before it is first shown: Text6, Text1, then Text29, emptied. The
// design already creates them empty; the clearing stays as the window's own start, so that an
// initial text given to a row of the design can never be what the operator finds at start.
void HoleMachiningWindow::formLoad()
{
    m_text6.setText({});
    m_text1.setText({});
    m_text29.setText({});
}

// Takes a snapshot of the controls as text. Nothing is parsed or checked here: an empty depth goes
// into the job as an empty string, and BuildHoleProgram decides whether to refuse it.
nc::HoleJob HoleMachiningWindow::readHoleJob() const
{
    // currentText also gives a text typed by hand, so the value need not be one of the list's
    // entries.
    auto comboText = [this](const char* name) {
        return Utf8(control<QComboBox>(name).currentText());
    };
    auto boxText = [this](const char* name) { return Utf8(control<QLineEdit>(name).text()); };
    // Takes control names, not values, in the order number, cycle, speed, peck, depth, feed, which
    // has to match the order of ToolPass's fields. All six are plain strings, so the compiler
    // would not notice two of them swapped. For tool 1, "Text15" is the peck and "Text13" the
    // depth, although the numbers run the other way.
    auto toolPass = [&](const char* number, const char* cycle, const char* speed, const char* peck,
                        const char* depth, const char* feed) {
        return nc::ToolPass{comboText(number), comboText(cycle), boxText(speed),
                            boxText(peck),     boxText(depth),   boxText(feed)};
    };
    // Positions gets a string of its own, so the job does not depend on Text6 after this. Tool 2's
    // row is read even while its switch is off; Tool2On alone tells the builder whether it counts.
    return nc::HoleJob{
        .Positions = std::string(m_text6.utf8Text()),
        .LeadText = boxText("Text12"),
        .ReturnCode = comboText("Combo1"),
        .LengthCompCode = comboText("Combo15"),
        .SafeZ = comboText("Combo12"),
        .RLevel = comboText("Combo11"),
        .Tool1 = toolPass("Combo2", "Combo6", "Text14", "Text15", "Text13", "Text5"),
        // Only a tick switches tool 2 on; the grayed state counts as off.
        .Tool2On = control<QCheckBox>("Check1").checkState() == Qt::Checked,
        .Tool2 = toolPass("Combo4", "Combo8", "Text22", "Text2", "Text23", "Text24"),
        .Tool2SpindleCode = comboText("Combo3"),
    };
}

// Reads the controls, builds the program and only then touches Text1. This order keeps the promise
// of kGenerateOutOfMemory: if memory runs out while the job is read or the program built, the box
// still holds its former text.
void HoleMachiningWindow::command6Click()
{
    const auto program = nc::BuildHoleProgram(readHoleJob());
    // A refusal ends the click with a message and leaves Text1 alone, so a program made earlier
    // stays there. With Text13 empty, for example, the operator is asked for a depth and can click
    // again after typing it.
    if (!program) {
        // Without a default case, a compiler that warns about unhandled enumerators points here
        // when HoleRefusal gains a value; that value would otherwise return with no message.
        switch (program.error()) {
        case nc::HoleRefusal::DepthNotNumeric:
            messageBoxes().show(QStringLiteral("深さを入力して下さい"), shared::kMessageStop,
                                QStringLiteral("穴加工"));
            break;
        }
        return;
    }
    // Replaces the whole box, including edits made by hand since the last click. A program meant
    // to be kept has to be linked into Text29 first.
    m_text1.setUtf8Text(*program);
}

// LinkProgram: the notice, then Text1 appended to Text29 with nothing between them. Whatever
// Text1 holds is appended, edits included, and Text1 keeps it, so it can be linked again.
void HoleMachiningWindow::linkProgram()
{
    // The answer is not looked at, so the append follows however the notice is closed. It is a
    // notice, not a question, and offers no way to cancel.
    messageBoxes().show(QStringLiteral("デ－タ－を連結させます。次の加工工程を続けられます"),
                        shared::kMessageOk);
    // The append is the last step, so a lack of memory before it leaves both boxes unchanged. Line
    // breaks between two programs come only from the texts themselves: if Text29 ends in the
    // middle of a line, the first line of Text1 continues that line.
    m_text29.appendUtf8Text(m_text1.utf8Text());
}

} // namespace tavrel
