#include "quonix/CenterDrillWindow.h"

#include "shared/Operations.h"
#include "shared/TextBox.h"

#include "nc/Programs.h"

#include <QComboBox>

#include <string>
#include <string_view>

namespace quonix {

namespace {

using namespace shared::design;
using shared::kFormFont;
using shared::kStandard;

// The position lists that Quonix offers to open.
const QString kOpenFilter =
    QStringLiteral("すべてのファイル(*.*)|*.*|*.dnc|*.dnc|*.txt|*.txt|*.csv|*.csv");

const shared::FormDesign& Design()
{
    // Name, kind, caption or initial text, left/top/width/height in twips, back colour, text
    // colour, font, list, naming label.
    // clang-format off
    static const shared::FormDesign design{
        .title = "Quonix",
        .clientTwips = {8235, 4830},
        .clientPlaceTwips = {720, 1185},
        .controls = {
            {"Command1", Button, "保存", {5160, 3600, 855, 375}, 0xFFFF00},
            // Beyond the right edge of the client area
            {"Text12", Text, "", {11880, 7200, 150, 270}},
            {"Text11", Text, "", {11880, 7440, 150, 270}},
            {"Command15", Button, "開く", {1320, 3240, 735, 375}, 0xFFFF00},
            {"Command12", Button, "クリア－", {6240, 3600, 855, 375}, 0xFF80FF},
            {"Command11", Button, "クリア－", {2160, 3240, 855, 375}, 0xFF80FF},
            {"Combo2", Combo, "1", {1920, 3960, 855, 300}, 0x004040, 0xFFFFFF, kFormFont,
             {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14"}, "Label16"},
            {"Command6", Button, "NC文", {3240, 3960, 1695, 615}, 0x00C0C0},
            {"Text1", MultiLine, "", {3960, 480, 3975, 3015}, 0x004040, 0xFFFFFF, k11, {}, "Label35"},
            {"Text6", MultiLine, "", {240, 480, 3495, 2655}, 0x804040, 0xFFFFFF, k12, {}, "Label7"},
            {"Label35", Label, "NC文自動作成BOX", {4680, 120, 2895, 375}, kStandard, kStandard, kBold12},
            {"Label24", Label, "（例　X50.Y-30.）", {0, 3360, 1335, 255}},
            {"Label7", Label, "X,Y座標入力BOX", {840, 120, 2535, 375}, kStandard, 0x0000FF, kBold12},
            {"Label16", Label, "工具No.", {1080, 3960, 975, 375}, kStandard, kStandard, k11},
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
    };
    // clang-format on
    return design;
}

std::string_view View(const QByteArray& utf8)
{
    return {utf8.constData(), static_cast<std::size_t>(utf8.size())};
}

} // namespace

CenterDrillWindow::CenterDrillWindow(std::unique_ptr<shared::FileDialog> fileDialog,
                                     std::unique_ptr<shared::MessageBoxes> messageBoxes)
    : Form(Design(), std::move(fileDialog), std::move(messageBoxes)),
      m_text6(control<shared::TextBox>("Text6")), m_text1(control<shared::TextBox>("Text1")),
      m_combo2(control<QComboBox>("Combo2"))
{
    connectEvents();
    formLoad();
}

void CenterDrillWindow::connectEvents()
{
    onClick("Command6", [this] { command6Click(); });
    openOnClick("Command15", m_text6, kOpenFilter);
    saveOnClick("Command1", m_text1);
    clearOnClick("Command11", m_text6);
    clearOnClick("Command12", m_text1);
}

// Start-up clearing, once, before the window is first shown.
void CenterDrillWindow::formLoad()
{
    m_text6.setText({});
    m_text1.setText({});
}

void CenterDrillWindow::command6Click()
{
    const QByteArray positions = m_text6.text().toUtf8();
    const QByteArray tool = m_combo2.currentText().toUtf8();
    const std::string program = nc::BuildCenterDrillProgram(View(tool), View(positions));
    m_text1.setText(QString::fromUtf8(program.data(), static_cast<qsizetype>(program.size())));
}

} // namespace quonix
