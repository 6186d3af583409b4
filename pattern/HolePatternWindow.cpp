// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "pattern/HolePatternWindow.h"

#include "holecheck/HoleCheckView.h"
#include "nc/HoleCheck.h"
#include "nc/Millimetres.h"
#include "nc/NcValue.h"
#include "shared/KeyFilter.h"
#include "shared/SettingsFolder.h"
#include "shared/TextBox.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace pattern {

namespace {

// Lengths and angles stay within this, so that no position of the largest pattern (10,000
// pitches) comes near what the lines' thousandths hold exactly.
constexpr double kLargest = 1'000'000;
// A pattern of more holes is a slip of a digit, and would stay in the box for good.
constexpr std::size_t kMaxHoles = 10'000;

} // namespace

// A field's design and rule are named in the window's header, so they cannot be file-local.
enum class Rule {
    Any,      // a number within ±kLargest
    Positive, // and more than 0
    NonZero,  // and not 0
    Count,    // a whole number from 1 to kMaxHoles
};

struct FieldDesign {
    const char* name;
    const char* caption;
    const char* unit;
    Rule rule;
    const char* initial;
};

namespace {

// clang-format off
constexpr FieldDesign kCircleFields[] = {
    {"circleCentreX", "中心 X", "mm", Rule::Any, "0"},
    {"circleCentreY", "中心 Y", "mm", Rule::Any, "0"},
    {"circleSize", "", "mm", Rule::Positive, "100"},
    {"circleCount", "穴数", "個", Rule::Count, "6"},
    {"circleStart", "開始角度", "°", Rule::Any, "0"},
    {"circlePitch", "ピッチ角", "°", Rule::Positive, "30"},
};
constexpr FieldDesign kGridFields[] = {
    {"gridFirstX", "最初の穴 X", "mm", Rule::Any, "0"},
    {"gridFirstY", "最初の穴 Y", "mm", Rule::Any, "0"},
    {"gridPitchX", "ピッチ X", "mm", Rule::NonZero, "20"},
    {"gridPitchY", "ピッチ Y", "mm", Rule::NonZero, "20"},
    {"gridCountX", "穴数 X", "個", Rule::Count, "3"},
    {"gridCountY", "穴数 Y", "個", Rule::Count, "3"},
    {"gridRotation", "回転角度", "°", Rule::Any, "0"},
};
constexpr FieldDesign kRowFields[] = {
    {"rowStartX", "始点 X", "mm", Rule::Any, "0"},
    {"rowStartY", "始点 Y", "mm", Rule::Any, "0"},
    {"rowCount", "穴数", "個", Rule::Count, "5"},
    {"rowPitch", "ピッチ", "mm", Rule::NonZero, "20"},
    {"rowAngle", "角度", "°", Rule::Any, "0"},
    {"rowEndX", "終点 X", "mm", Rule::Any, "80"},
    {"rowEndY", "終点 Y", "mm", Rule::Any, "0"},
};
// clang-format on

const char* const kKindKeys[] = {"circle", "grid", "row"};

// The field's value, or the reason it has none.
struct Checked {
    double value = 0;
    QString reason;
};

Checked Check(const QString& typed, Rule rule)
{
    const QString text = shared::NarrowTyped(typed).trimmed();
    if (text.isEmpty())
        return {0, QStringLiteral("数値を入力してください。")};
    bool number = nc::IsNumberText(text.toStdString());
    const double value = number ? text.toDouble(&number) : 0;
    if (!number)
        return {0, QStringLiteral("数値ではありません。")};
    if (rule == Rule::Count) {
        if (value < 1 || value > static_cast<double>(kMaxHoles) || value != std::floor(value))
            return {value, QStringLiteral("1 ～ %1 の整数にしてください。").arg(kMaxHoles)};
        return {value, {}};
    }
    if (std::abs(value) > kLargest)
        return {value, QStringLiteral("-%1 ～ %1 の範囲にしてください。").arg(kLargest, 0, 'f', 0)};
    if (rule == Rule::Positive && value <= 0)
        return {value, QStringLiteral("0 より大きくしてください。")};
    if (rule == Rule::NonZero && value == 0)
        return {value, QStringLiteral("0 以外にしてください。")};
    return {value, {}};
}

QString Line(const nc::PatternHole& hole)
{
    return QString::fromStdString(nc::PositionLine(hole.x, hole.y));
}

} // namespace

QString PatternSettingsPath()
{
    return QDir(shared::SettingsFolder()).filePath(QStringLiteral("patterns.ini"));
}

// The pattern over the holes of the box: its holes in the first tool's colour, those left out of
// a grid and the box's own without a tool, in grey. The reading holds the pattern first, so that
// where two share a pixel the pattern's is the one hovered and clicked.
class PatternView : public holecheck::HoleCheckView {
public:
    PatternView(std::string_view boxText, QWidget* parent) : HoleCheckView(parent)
    {
        // The positions as the program drills them, after a cycle's line.
        std::string program = "G81\r\n";
        program += boxText;
        for (const nc::Hole& hole : nc::ReadHoles(program).holes)
            m_box.push_back({hole.x, hole.y, hole.line - 1});
    }

    void showPattern(const std::vector<nc::PatternHole>& holes,
                     const std::vector<nc::PatternHole>& leftOut)
    {
        m_pattern = holes.size();
        m_leftOut = leftOut;
        m_path.clear();
        m_path.reserve(holes.size());
        m_lines.clear();
        m_reading.holes.clear();
        m_reading.holes.reserve(holes.size() + leftOut.size() + m_box.size());
        const auto add = [this](double x, double y, std::uint16_t tool) {
            const auto line = static_cast<std::uint32_t>(m_reading.holes.size() + 1);
            m_reading.holes.push_back(
                {x, y, std::numeric_limits<double>::quiet_NaN(), line, tool, 81, false});
        };
        for (const nc::PatternHole& hole : holes) {
            add(hole.x, hole.y, 0);
            m_path.emplace_back(hole.x, hole.y);
            m_lines.push_back(Line(hole));
        }
        for (const nc::PatternHole& hole : leftOut)
            add(hole.x, hole.y, nc::kNoTool);
        for (const nc::PatternHole& hole : m_box)
            add(hole.x, hole.y, nc::kNoTool);
        m_reading.tools = {std::string()};
        setReading(&m_reading);
    }

    // The index in the grid of a hole left out, or of the pattern's, from the reading's line.
    std::optional<std::size_t> leftOutAt(std::uint32_t line) const
    {
        const std::size_t i = line - 1;
        if (i >= m_pattern && i < m_pattern + m_leftOut.size())
            return m_leftOut[i - m_pattern].index;
        return std::nullopt;
    }

protected:
    QString describe(std::size_t hole) const override
    {
        if (hole < m_pattern)
            return QStringLiteral("%1 番目　%2").arg(hole + 1).arg(m_lines[hole]);
        if (hole < m_pattern + m_leftOut.size())
            return QStringLiteral("外した穴　%1（クリックで戻す）")
                .arg(Line(m_leftOut[hole - m_pattern]));
        const nc::PatternHole& box = m_box[hole - m_pattern - m_leftOut.size()];
        return QStringLiteral("X,Y座標入力BOXの%1行目　%2").arg(box.index).arg(Line(box));
    }

    void drawBeneathHoles(QPainter& painter) override
    {
        if (m_path.empty())
            return;
        std::vector<QPointF> pixels;
        pixels.reserve(m_path.size());
        const QPointF centre = centreMm();
        const double scale = pixelsPerMm();
        for (const QPointF& mm : m_path)
            pixels.emplace_back(width() / 2.0 + (mm.x() - centre.x()) * scale,
                                height() / 2.0 - (mm.y() - centre.y()) * scale);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
        painter.drawPolyline(pixels.data(), static_cast<int>(pixels.size()));
        painter.setPen(QPen(QColor(0x00, 0x00, 0x00), 2));
        painter.drawEllipse(pixels.front(), 9.0, 9.0);
    }

private:
    std::vector<nc::PatternHole> m_box; // index: the line in the box
    std::vector<nc::PatternHole> m_leftOut;
    std::size_t m_pattern = 0;
    std::vector<QString> m_lines; // the pattern's, as written
    std::vector<QPointF> m_path;
    nc::HoleReading m_reading;
};

HolePatternWindow::HolePatternWindow(std::string_view boxText, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("HolePatternWindow"));
    setWindowTitle(QStringLiteral("穴パターン"));
    setModal(true);
    m_view = new PatternView(boxText, this);
    createControls();
    recall();
    connectEvents();
    resize(1000, 640);
    refresh();
}

HolePatternWindow::~HolePatternWindow() = default;

QLineEdit& HolePatternWindow::addField(QGridLayout& grid, int row, const FieldDesign& design,
                                       Kind kind)
{
    const QString name = QString::fromUtf8(design.name);
    auto* edit = new QLineEdit(QString::fromUtf8(design.initial), this);
    edit->setObjectName(name);
    shared::NarrowTyping::install(*edit);
    auto* label = new QLabel(QString::fromUtf8(design.caption), this);
    label->setBuddy(edit);
    auto* reason = new QLabel(this);
    reason->setObjectName(name + QStringLiteral("Reason"));
    reason->setStyleSheet(QStringLiteral("color: #C00000"));
    reason->setWordWrap(true);
    grid.addWidget(label, row, 0);
    grid.addWidget(edit, row, 1);
    grid.addWidget(new QLabel(QString::fromUtf8(design.unit), this), row, 2);
    grid.addWidget(reason, row, 3);
    m_fields.push_back({edit, reason, design.rule, kind});
    return *edit;
}

namespace {

QComboBox* Choice(QWidget* parent, const QString& name, std::initializer_list<QString> items)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    for (const QString& item : items)
        box->addItem(item);
    return box;
}

} // namespace

QWidget* HolePatternWindow::createCirclePage()
{
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    m_circleSize = Choice(page, QStringLiteral("circleSizeKind"),
                          {QStringLiteral("PCD（直径）"), QStringLiteral("半径")});
    m_circleTurn = Choice(page, QStringLiteral("circleTurn"),
                          {QStringLiteral("反時計回り"), QStringLiteral("時計回り")});
    auto* even = new QRadioButton(QStringLiteral("全周に等分"), page);
    even->setObjectName(QStringLiteral("circleEven"));
    even->setChecked(true);
    m_circleByPitch = new QRadioButton(QStringLiteral("ピッチ角で円弧に"), page);
    m_circleByPitch->setObjectName(QStringLiteral("circleByPitch"));
    auto* spacing = new QButtonGroup(page);
    spacing->addButton(even);
    spacing->addButton(m_circleByPitch);
    int row = 0;
    for (const FieldDesign& design : kCircleFields) {
        if (std::string_view(design.name) == "circlePitch") {
            auto* choice = new QHBoxLayout;
            choice->addWidget(even);
            choice->addWidget(m_circleByPitch);
            grid->addWidget(new QLabel(QStringLiteral("配置"), page), row, 0);
            grid->addLayout(choice, row++, 1, 1, 3);
        }
        QLineEdit& edit = addField(*grid, row, design, Kind::Circle);
        if (std::string_view(design.name) == "circleSize") {
            // The size's caption is its choice: a PCD or a radius.
            auto* caption = grid->itemAtPosition(row, 0)->widget();
            grid->removeWidget(caption);
            delete caption;
            grid->addWidget(m_circleSize, row, 0);
            m_circleSize->setAccessibleName(QStringLiteral("寸法の種類"));
            edit.setAccessibleName(QStringLiteral("PCD または半径"));
        }
        ++row;
    }
    grid->addWidget(new QLabel(QStringLiteral("方向"), page), row, 0);
    grid->addWidget(m_circleTurn, row++, 1);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(3, 1);
    return page;
}

QWidget* HolePatternWindow::createGridPage()
{
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    int row = 0;
    for (const FieldDesign& design : kGridFields)
        addField(*grid, row++, design, Kind::Grid);
    m_gridOrder = Choice(page, QStringLiteral("gridOrder"),
                         {QStringLiteral("往復（ジグザグ）"), QStringLiteral("各行を同じ側から")});
    grid->addWidget(new QLabel(QStringLiteral("順序"), page), row, 0);
    grid->addWidget(m_gridOrder, row++, 1, 1, 2);
    m_gridLeftOut = new QLabel(page);
    m_gridLeftOut->setObjectName(QStringLiteral("gridLeftOut"));
    m_gridLeftOut->setWordWrap(true);
    grid->addWidget(m_gridLeftOut, row++, 0, 1, 4);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(3, 1);
    return page;
}

QWidget* HolePatternWindow::createRowPage()
{
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    auto* byPitch = new QRadioButton(QStringLiteral("ピッチと角度"), page);
    byPitch->setObjectName(QStringLiteral("rowByPitch"));
    byPitch->setChecked(true);
    m_rowByEndPoint = new QRadioButton(QStringLiteral("終点"), page);
    m_rowByEndPoint->setObjectName(QStringLiteral("rowByEndPoint"));
    auto* spacing = new QButtonGroup(page);
    spacing->addButton(byPitch);
    spacing->addButton(m_rowByEndPoint);
    int row = 0;
    for (const FieldDesign& design : kRowFields) {
        if (std::string_view(design.name) == "rowPitch") {
            auto* choice = new QHBoxLayout;
            choice->addWidget(byPitch);
            choice->addWidget(m_rowByEndPoint);
            grid->addWidget(new QLabel(QStringLiteral("間隔"), page), row, 0);
            grid->addLayout(choice, row++, 1, 1, 3);
        }
        addField(*grid, row++, design, Kind::Row);
    }
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(3, 1);
    return page;
}

void HolePatternWindow::createControls()
{
    m_view->setObjectName(QStringLiteral("patternView"));
    m_view->setAccessibleName(QStringLiteral("パターンの穴"));
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("patternKind"));
    m_tabs->addTab(createCirclePage(), QStringLiteral("円周"));
    m_tabs->addTab(createGridPage(), QStringLiteral("格子"));
    m_tabs->addTab(createRowPage(), QStringLiteral("直線"));

    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("patternCount"));
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("okButton"));
    m_ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_count, 1);
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);

    auto* side = new QVBoxLayout;
    side->addWidget(m_tabs, 1);
    side->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_view, 1);
    layout->addLayout(side);
}

void HolePatternWindow::connectEvents()
{
    // Other counts number the grid's holes anew: what was left out no longer means those holes.
    // Connected first, so that the refresh below finds it cleared.
    for (const char* name : {"gridCountX", "gridCountY"})
        connect(&edit(name), &QLineEdit::textChanged, this, [this] { m_leftOut.clear(); });
    for (const Field& field : m_fields)
        connect(field.edit, &QLineEdit::textChanged, this, [this] { refresh(); });
    for (const auto& [choice, kind] : choices())
        connect(choice, &QComboBox::currentIndexChanged, this, [this] { refresh(); });
    for (const auto& [option, kind] : options())
        connect(option, &QRadioButton::toggled, this, [this] { refresh(); });
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] { refresh(); });
    connect(m_view, &holecheck::HoleCheckView::holeChosen, this, &HolePatternWindow::holeClicked);
}

const HolePatternWindow::Field& HolePatternWindow::field(const char* name) const
{
    const auto found = std::ranges::find_if(m_fields, [name](const Field& field) {
        return field.edit->objectName() == QLatin1String(name);
    });
    Q_ASSERT(found != m_fields.end());
    return *found;
}

QLineEdit& HolePatternWindow::edit(const char* name) const
{
    return *field(name).edit;
}

double HolePatternWindow::value(const char* name) const
{
    return field(name).value;
}

Kind HolePatternWindow::kind() const
{
    return static_cast<Kind>(m_tabs->currentIndex());
}

namespace {

// Each field and choice under its object name, in the group of its kind.
QString SettingKey(Kind kind, const QString& name)
{
    return QStringLiteral("%1/%2").arg(QLatin1String(kKindKeys[static_cast<int>(kind)]), name);
}

} // namespace

std::vector<std::pair<QComboBox*, Kind>> HolePatternWindow::choices() const
{
    return {{m_circleSize, Kind::Circle}, {m_circleTurn, Kind::Circle}, {m_gridOrder, Kind::Grid}};
}

std::vector<std::pair<QRadioButton*, Kind>> HolePatternWindow::options() const
{
    return {{m_circleByPitch, Kind::Circle}, {m_rowByEndPoint, Kind::Row}};
}

void HolePatternWindow::recall()
{
    const QSettings settings(PatternSettingsPath(), QSettings::IniFormat);
    for (const Field& field : m_fields) {
        const QString key = SettingKey(field.kind, field.edit->objectName());
        field.edit->setText(settings.value(key, field.edit->text()).toString());
    }
    for (const auto& [choice, kind] : choices()) {
        const int index = settings.value(SettingKey(kind, choice->objectName()), 0).toInt();
        choice->setCurrentIndex(index >= 0 && index < choice->count() ? index : 0);
    }
    for (const auto& [option, kind] : options())
        option->setChecked(settings.value(SettingKey(kind, option->objectName())).toBool());
    const QString kindKey = settings.value(QStringLiteral("kind")).toString();
    for (int k = 0; k < m_tabs->count(); ++k) {
        if (kindKey == QLatin1String(kKindKeys[k]))
            m_tabs->setCurrentIndex(k);
    }
}

void HolePatternWindow::remember() const
{
    QSettings settings(PatternSettingsPath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("kind"), QLatin1String(kKindKeys[static_cast<int>(kind())]));
    for (const Field& field : m_fields)
        settings.setValue(SettingKey(field.kind, field.edit->objectName()), field.edit->text());
    for (const auto& [choice, kind] : choices())
        settings.setValue(SettingKey(kind, choice->objectName()), choice->currentIndex());
    for (const auto& [option, kind] : options())
        settings.setValue(SettingKey(kind, option->objectName()), option->isChecked());
}

nc::BoltCircle HolePatternWindow::circle() const
{
    const double size = value("circleSize");
    nc::BoltCircle circle{.centreX = value("circleCentreX"),
                          .centreY = value("circleCentreY"),
                          .radius = m_circleSize->currentIndex() == 0 ? size / 2 : size,
                          .count = static_cast<std::size_t>(value("circleCount")),
                          .startDegrees = value("circleStart"),
                          .turn = m_circleTurn->currentIndex() == 0 ? nc::Turn::CounterClockwise
                                                                    : nc::Turn::Clockwise};
    if (m_circleByPitch->isChecked())
        circle.pitchDegrees = value("circlePitch");
    return circle;
}

nc::Grid HolePatternWindow::grid() const
{
    return {.firstX = value("gridFirstX"),
            .firstY = value("gridFirstY"),
            .pitchX = value("gridPitchX"),
            .pitchY = value("gridPitchY"),
            .countX = static_cast<std::size_t>(value("gridCountX")),
            .countY = static_cast<std::size_t>(value("gridCountY")),
            .rotationDegrees = value("gridRotation"),
            .order =
                m_gridOrder->currentIndex() == 0 ? nc::GridOrder::ZigZag : nc::GridOrder::SameSide,
            .leftOut = m_leftOut};
}

nc::Row HolePatternWindow::row() const
{
    return {.startX = value("rowStartX"),
            .startY = value("rowStartY"),
            .count = static_cast<std::size_t>(value("rowCount")),
            .byEndPoint = m_rowByEndPoint->isChecked(),
            .pitch = value("rowPitch"),
            .angleDegrees = value("rowAngle"),
            .endX = value("rowEndX"),
            .endY = value("rowEndY")};
}

// The reasons that concern more than one field, each shown beside the field to mend.
void HolePatternWindow::checkTogether()
{
    const auto valid = [this](std::initializer_list<const char*> names) {
        return std::ranges::all_of(
            names, [this](const char* name) { return field(name).reason.isEmpty(); });
    };
    const auto blame = [this](const char* name, const QString& reason) {
        for (Field& field : m_fields) {
            if (field.edit->objectName() == QLatin1String(name))
                field.reason = reason;
        }
    };
    if (m_circleByPitch->isChecked() && valid({"circleCount", "circlePitch"}) &&
        (value("circleCount") - 1) * value("circlePitch") >= 360)
        blame("circlePitch", QStringLiteral("穴が一周を超えて重なります。"));
    if (valid({"gridCountX", "gridCountY"}) &&
        value("gridCountX") * value("gridCountY") > static_cast<double>(kMaxHoles))
        blame("gridCountY", QStringLiteral("穴数 X × Y は %1 個までです。").arg(kMaxHoles));
    if (m_rowByEndPoint->isChecked() &&
        valid({"rowCount", "rowStartX", "rowStartY", "rowEndX", "rowEndY"}) &&
        value("rowCount") > 1 && value("rowEndX") == value("rowStartX") &&
        value("rowEndY") == value("rowStartY"))
        blame("rowEndX", QStringLiteral("終点が始点と同じです。"));
}

void HolePatternWindow::refresh()
{
    edit("circlePitch").setEnabled(m_circleByPitch->isChecked());
    for (const char* name : {"rowPitch", "rowAngle"})
        edit(name).setEnabled(!m_rowByEndPoint->isChecked());
    for (const char* name : {"rowEndX", "rowEndY"})
        edit(name).setEnabled(m_rowByEndPoint->isChecked());

    for (Field& field : m_fields) {
        const Checked checked =
            field.edit->isEnabled() ? Check(field.edit->text(), field.rule) : Checked{};
        field.value = checked.value;
        field.reason = checked.reason;
    }
    checkTogether();
    bool valid = true;
    for (const Field& field : m_fields) {
        field.reasonLabel->setText(field.reason);
        field.edit->setAccessibleDescription(field.reason);
        field.edit->setStyleSheet(field.reason.isEmpty()
                                      ? QString()
                                      : QStringLiteral("QLineEdit { background: #FFD0D0 }"));
        if (field.kind == kind() && !field.reason.isEmpty())
            valid = false;
    }

    std::vector<nc::PatternHole> leftOut;
    m_holes.clear();
    if (valid) {
        switch (kind()) {
        case Kind::Circle:
            m_holes = nc::BoltCircleHoles(circle());
            break;
        case Kind::Grid: {
            nc::Grid all = grid();
            m_holes = nc::GridHoles(all);
            all.leftOut.clear();
            for (const nc::PatternHole& hole : nc::GridHoles(all)) {
                if (std::ranges::find(m_leftOut, hole.index) != m_leftOut.end())
                    leftOut.push_back(hole);
            }
            break;
        }
        case Kind::Row:
            m_holes = nc::RowHoles(row());
            break;
        }
    }
    m_gridLeftOut->setText(
        m_leftOut.empty()
            ? QStringLiteral("図の穴をクリックすると、その穴を外します。")
            : QStringLiteral("外した穴 %1 個（図でクリックすると戻します）").arg(m_leftOut.size()));
    m_view->showPattern(m_holes, leftOut);
    m_count->setText(valid ? QStringLiteral("穴 %1 個").arg(m_holes.size()) : QString());
    m_ok->setEnabled(valid && !m_holes.empty());
}

void HolePatternWindow::holeClicked(std::uint32_t line)
{
    if (kind() != Kind::Grid)
        return;
    if (const std::optional<std::size_t> back = m_view->leftOutAt(line)) {
        std::erase(m_leftOut, *back);
    } else if (line - 1 < m_holes.size()) {
        m_leftOut.push_back(m_holes[line - 1].index);
    } else {
        return; // a hole of the box
    }
    refresh();
}

std::string HolePatternWindow::patternText() const
{
    return nc::PatternText(m_holes);
}

QString TextAtCaret(const shared::TextBox& box, const std::string& lines)
{
    int line = 0;
    int index = 0;
    if (box.hasSelectedText()) {
        int lineTo = 0;
        int indexTo = 0;
        box.getSelection(&line, &index, &lineTo, &indexTo);
    } else {
        box.getCursorPosition(&line, &index);
    }
    QString text = QString::fromStdString(lines);
    if (index > 0)
        text.prepend(QStringLiteral("\r\n"));
    return text;
}

void AddHolePattern(shared::TextBox& box, QWidget* parent)
{
    HolePatternWindow window(box.utf8Text(), parent);
    if (window.exec() != QDialog::Accepted)
        return;
    box.replaceSelectionAsOneEdit(TextAtCaret(box, window.patternText()));
    window.remember();
}

QAction& AddHolePatternItem(QMenu& editMenu, QWidget& window, shared::TextBox& box)
{
    QAction* item = editMenu.addAction(QStringLiteral("穴パターンを追加..."));
    item->setObjectName(QStringLiteral("mnuHolePattern"));
    item->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    QObject::connect(item, &QAction::triggered, &window,
                     [&box, &window] { AddHolePattern(box, &window); });
    return *item;
}

} // namespace pattern
