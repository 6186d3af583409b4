#include "tavrel/HoleMachiningWindow.h"

#include "shared/Operations.h"
#include "shared/TextBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <string>

namespace tavrel {

namespace {

using namespace shared::design;
using shared::kFormFont;
using shared::kStandard;

// The position lists that Tavrel offers to open.
const QString kOpenFilter =
    QStringLiteral("すべてのファイル(*.*)|*.*|*.txt|*.txt|*.dnc|*.dnc|*.nc|*.nc|*.csv|*.csv");

constexpr shared::DesignFont kBold9{9, true};
constexpr shared::DesignFont k9{9.75, false};

const shared::FormDesign& Design()
{
    static const QStringList tools{"1", "2", "3",  "4",  "5",  "6",  "7",
                                   "8", "9", "10", "11", "12", "13", "14"};
    static const QStringList cycles{"G81", "G83", "G73", "G84", "G86", "G82"};

    // Name, kind, caption or initial text, left/top/width/height in twips, back colour, text
    // colour, font, list, naming label.
    // clang-format off
    static const shared::FormDesign design{
        .title = "Tavrel",
        .clientTwips = {11880, 8055},
        .clientPlaceTwips = {60, 585},
        .controls = {
            // Position box
            {"Label7", Label, "X,Y座標入力BOX", {840, 120, 2535, 375}, kStandard, 0x0000FF, kBold12},
            {"Label6", Label, "小数点を付けて入力してください", {480, 480, 3375, 255}, kStandard, 0xFF0000},
            {"Text6", MultiLine, "", {240, 720, 3495, 2415}, 0x804040, 0xFFFFFF, k12, {}, "Label7"},
            {"Label24", Label, "（例　X50.Y-30.）", {0, 3360, 1335, 255}},
            {"Command11", Button, "クリア－", {1320, 3240, 855, 375}, 0xFF80FF},
            {"Command15", Button, "開く", {2520, 3240, 735, 375}, 0xFFFF00},
            // Generate button
            {"Label37", Label, "Nc文変換ボタン", {4680, 840, 1815, 375}, kStandard, 0xFF0000, kBold12},
            {"Command6", Button, "NC文", {4560, 1200, 1695, 615}, 0x00C0C0},
            // Settings of both tools
            {"Label26", Label, "工具長補正", {4080, 2280, 975, 375}},
            {"Combo15", Combo, "G43", {4080, 2520, 975, 300}, 0xC0FFC0, kStandard, kFormFont, {"G42", "G43"}, "Label26"},
            {"Label27", Label, "安全回避点Z", {5280, 2280, 1215, 255}},
            {"Combo12", Combo, "50.0", {5280, 2520, 975, 300}, 0xFFFFC0, kStandard, kFormFont, {"100.0", "50.0"}, "Label27"},
            {"Combo1", Combo, "G99", {4080, 3120, 975, 300}, 0xFFC0C0, kStandard, kBold9, {"G98", "G99"}},
            {"Label39", Label, "R点復帰", {5280, 2880, 975, 255}},
            {"Combo11", Combo, "2.0", {5280, 3120, 975, 300}, 0xC0FFFF, 0x000000, kBold9,
             {"1.0", "2.0", "3.0", "4.0", "5.0", "6.0", "7.0", "8.0", "9.0", "10.0"}, "Label39"},
            // Tool 1
            {"Label16", Label, "工具1", {480, 4080, 735, 375}, kStandard, kStandard, k11},
            {"Combo2", Combo, "1", {360, 4320, 855, 300}, 0x004040, 0xFFFFFF, kFormFont, tools, "Label16"},
            {"Combo6", Combo, "G81", {1560, 4320, 855, 300}, 0x400040, 0xFFFFFF, kFormFont, cycles},
            {"Label21", Label, "回転数", {2880, 4080, 1095, 255}},
            {"Text14", Text, "", {2760, 4320, 735, 390}, 0xC0C0FF, 0xC00000, k9, {}, "Label21"},
            {"Label22", Label, "Q（切り込み量）", {3720, 4080, 1215, 255}, kStandard, 0x000000},
            {"Text15", Text, "", {3840, 4320, 735, 375}, 0xFFFF80, kStandard, kFormFont, {}, "Label22"},
            {"Label20", Label, "深さ", {5160, 4080, 495, 255}, kStandard, 0x000000, k9},
            {"Text13", Text, "", {5040, 4320, 735, 390}, 0x404000, 0xFFFFFF, k9, {}, "Label20"},
            {"Label31", Label, "F", {6240, 4080, 255, 255}},
            {"Text5", Text, "", {6120, 4320, 735, 375}, 0xFFFFC0, kStandard, kFormFont, {}, "Label31"},
            {"Check1", Check, "工具2　ON", {360, 4920, 1575, 495}, 0xC0C0C0, 0xFF0000, kBold12},
            // Tool 2
            {"Label15", Label, "工具2", {480, 5640, 855, 255}, kStandard, kStandard, k11},
            {"Combo4", Combo, "2", {360, 5880, 855, 300}, 0x004040, 0xFFFFFF, kFormFont, tools, "Label15"},
            {"Combo8", Combo, "G81", {1560, 5880, 855, 300}, 0x400040, 0xFFFFFF, kFormFont, cycles},
            {"Label29", Label, "回転数", {2880, 5640, 735, 255}},
            {"Text22", Text, "", {2760, 5880, 735, 390}, 0xC0C0FF, 0x800000, k9, {}, "Label29"},
            {"Label1", Label, "Q（切り込み量）", {3720, 5640, 1215, 255}},
            {"Text2", Text, "", {3840, 5880, 735, 375}, 0xFFFFC0, kStandard, kFormFont, {}, "Label1"},
            {"Label30", Label, "深さ", {5160, 5640, 495, 255}, kStandard, 0x000000},
            {"Text23", Text, "", {5040, 5880, 735, 375}, 0x404000, 0xFFFFFF, k9, {}, "Label30"},
            {"Label2", Label, "F", {6240, 5640, 255, 255}},
            {"Text24", Text, "", {6120, 5880, 735, 375}, 0xFFFFC0, kStandard, kFormFont, {}, "Label2"},
            {"Label3", Label, "タップ", {2760, 6480, 855, 255}},
            {"Combo3", Combo, "M03", {2640, 6720, 975, 300}, kStandard, kStandard, kFormFont, {"M29", "M03"}, "Label3"},
            // Output box, link, accumulation box
            {"Label35", Label, "NC文自動作成BOX", {8400, 120, 2895, 375}, kStandard, kStandard, kBold12},
            {"Text1", MultiLine, "", {7800, 360, 3975, 3015}, 0x004040, 0xFFFFFF, k11, {}, "Label35"},
            {"Label13", Label, "上記のNCデ－タOKなら連結ボタンクリックしてください。", {8040, 3480, 3135, 375}},
            {"Command3", Button, "連結", {9240, 3840, 855, 495}, 0x00FF00},
            {"Label25", Label, "簡易BOX", {7800, 4200, 735, 255}},
            {"Text29", MultiLine, "", {7680, 4440, 4095, 2535}, 0x400040, 0xFFFFFF, k11, {}, "Label25"},
            {"Command12", Button, "クリア－", {8760, 7320, 855, 495}, 0xFF80FF},
            {"Command1", Button, "保存", {9840, 7320, 975, 495}, 0xFFFF00},
            // Beyond the right edge of the client area
            {"Text12", Text, "", {11880, 7200, 150, 270}},
            {"Text11", Text, "", {11880, 7440, 150, 270}},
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
    };
    // clang-format on
    return design;
}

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
    formLoad();
}

void HoleMachiningWindow::connectEvents()
{
    onClick("Command6", [this] { command6Click(); });
    onClick("Command3", [this] { linkProgram(); });
    openOnClick("Command15", m_text6, kOpenFilter);
    saveOnClick("Command1", m_text29);
    clearOnClick("Command11", m_text6);
    clearOnClick("Command12", m_text29);
}

// Start-up clearing, once, before the window is first shown.
void HoleMachiningWindow::formLoad()
{
    m_text6.setText({});
    m_text1.setText({});
    m_text29.setText({});
}

nc::HoleJob HoleMachiningWindow::readHoleJob() const
{
    auto comboText = [this](const char* name) {
        return Utf8(control<QComboBox>(name).currentText());
    };
    auto boxText = [this](const char* name) { return Utf8(control<QLineEdit>(name).text()); };
    auto toolPass = [&](const char* number, const char* cycle, const char* speed, const char* peck,
                        const char* depth, const char* feed) {
        return nc::ToolPass{comboText(number), comboText(cycle), boxText(speed),
                            boxText(peck),     boxText(depth),   boxText(feed)};
    };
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

void HoleMachiningWindow::command6Click()
{
    const auto program = nc::BuildHoleProgram(readHoleJob());
    if (!program) {
        switch (program.error()) {
        case nc::HoleRefusal::DepthNotNumeric:
            messageBoxes().show(QStringLiteral("深さを入力して下さい"), shared::kMessageStop,
                                QStringLiteral("穴加工"));
            break;
        }
        return;
    }
    m_text1.setUtf8Text(*program);
}

// LinkProgram: the notice, then Text1 appended to Text29 with nothing between them. Whatever
// Text1 holds is appended, edits included, and Text1 keeps it, so it can be linked again.
void HoleMachiningWindow::linkProgram()
{
    messageBoxes().show(QStringLiteral("デ－タ－を連結させます。次の加工工程を続けられます"),
                        shared::kMessageOk);
    m_text29.appendUtf8Text(m_text1.utf8Text());
}

} // namespace tavrel
