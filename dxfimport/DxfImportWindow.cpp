// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "dxfimport/DxfImportWindow.h"

#include "holecheck/HoleCheckView.h"
#include "nc/Millimetres.h"
#include "shared/Cp932.h"
#include "shared/ToolWindow.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <span>
#include <tuple>
#include <utility>

namespace dxfimport {

// The ASCII drawing of a million circles is 117 MB; it reads at some 85 MB/s and shows in the
// import window 1.9 s after the file was chosen (nc-bench op=dxf). The same 128 MiB as a position
// list keeps a larger drawing, mostly other geometry, to about two seconds as well; the reader
// stops expanding inserts at a million steps anyway. The most candidates the limit lets in, 16.8
// million bare POINTs, raise the memory by 3.6 times the file: 24 bytes a candidate and the
// window's 4 bytes a candidate of their diameter groups; the file is read a piece at a time and
// never held whole (nc-bench --dxf-points-mb 128).
const qint64 kMaxDxfBytes = qint64(128) << 20;

namespace {

// Where the drawing does not say, the operator chooses among these, millimetres first.
constexpr dxf::Units kUnitChoices[] = {dxf::Units::Millimetre, dxf::Units::Centimetre,
                                       dxf::Units::Metre, dxf::Units::Inch};

// The name of each unit of $INSUNITS, by its number; empty for Unitless and Unknown.
constexpr const char* kUnitNames[] = {
    "",
    "インチ",
    "フィート",
    "マイル",
    "mm",
    "cm",
    "m",
    "キロメートル",
    "マイクロインチ",
    "ミル",
    "ヤード",
    "オングストローム",
    "ナノメートル",
    "ミクロン",
    "デシメートル",
    "デカメートル",
    "ヘクトメートル",
    "ギガメートル",
    "天文単位",
    "光年",
    "パーセク",
    "米国測量フィート",
    "米国測量インチ",
    "米国測量ヤード",
    "米国測量マイル",
    "",
};
static_assert(std::size(kUnitNames) == static_cast<std::size_t>(dxf::Units::Unknown) + 1);

QString UnitName(dxf::Units units)
{
    return QString::fromUtf8(kUnitNames[static_cast<std::size_t>(units)]);
}

// As the windows write a length, "15", "12.5": NC's trailing point is for NC words only.
QString Mm(double millimetres)
{
    QString text = QString::fromStdString(nc::MillimetreText(millimetres));
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

QString DiameterCaption(const dxf::DiameterGroup& group)
{
    // Groups are keyed in whole micrometres, so 3300 reads as φ3.3. Points have no diameter to
    // show.
    return group.points
               ? QStringLiteral("点")
               : QStringLiteral("φ%1").arg(Mm(static_cast<double>(group.micrometres) / 1000));
}

// The view's tool of a diameter group, for its colour; never nc::kNoTool, the grey of the holes
// left out.
std::uint16_t ColourOf(std::size_t group)
{
    // Kept below 0x8000 before the narrowing: group 32768 shares the colour of group 0.
    return static_cast<std::uint16_t>(group % 0x8000);
}

QPixmap Swatch(const QColor& colour)
{
    QPixmap swatch(12, 12);
    swatch.fill(colour);
    return swatch;
}

QString WarningText(const dxf::Warning& warning)
{
    QString what;
    switch (warning.kind) {
    case dxf::Warning::Kind::NotParallel:
        what = QStringLiteral("XY面に平行でない円");
        break;
    case dxf::Warning::Kind::Ellipse:
        what = QStringLiteral("X・Y の尺度が異なり楕円になる円");
        break;
    case dxf::Warning::Kind::SelfInsert:
        what = QStringLiteral("自分自身を挿入するブロック");
        break;
    case dxf::Warning::Kind::UnknownBlock:
        what = QStringLiteral("定義のないブロックの挿入");
        break;
    case dxf::Warning::Kind::TooMany:
        what = QStringLiteral("数が多すぎて展開しきれなかったブロックの挿入");
        break;
    case dxf::Warning::Kind::NotFinite:
        what = QStringLiteral("座標か大きさが数値でないか大きすぎる図形");
        break;
    }
    return QStringLiteral("%1 %2 個").arg(what).arg(warning.count);
}

} // namespace

// The candidates drawn as holes of a reading: the chosen ones with their diameter group as the
// tool, so that each diameter has its colour, the others without a tool, in grey.
class DxfImportView : public holecheck::HoleCheckView {
public:
    DxfImportView(const dxf::Drawing& drawing, const std::vector<QString>& layerNames,
                  QWidget* parent)
        : HoleCheckView(parent), m_drawing(drawing), m_layerNames(layerNames)
    {
    }

    // The holes of a list: its grouping's colours, its origin and, unless as drawn, its path.
    // Of candidates on one position in one diameter group and layer, which always share their
    // colour, only the first drawn is a hole of the view: a drawing of millions of points at one
    // place is one hole, and the view holds 32 bytes a hole.
    void showCandidates(const std::shared_ptr<const dxf::Grouping>& grouping,
                        const dxf::Choice& choice, const dxf::Request& request,
                        const dxf::PositionList& list)
    {
        if (grouping != m_grouping) {
            m_grouping = grouping;
            drawOnce();
            m_reading.tools.assign(grouping->groups.size(), std::string());
        }
        const std::vector<dxf::Candidate>& candidates = m_drawing.candidates;
        const double scale = request.millimetresPerUnit;
        m_reading.holes.resize(m_drawn.size());
        for (std::size_t h = 0; h < m_drawn.size(); ++h) {
            const std::uint32_t i = m_drawn[h];
            const dxf::Candidate& c = candidates[i];
            const std::uint32_t group = grouping->groupOf[i];
            const std::uint32_t layer = m_drawing.kinds[c.kind].layer;
            const bool chosen =
                choice.groups[group] && (layer >= choice.layers.size() || choice.layers[layer]);
            m_reading.holes[h] = {c.x * scale - list.originX,
                                  c.y * scale - list.originY,
                                  std::numeric_limits<double>::quiet_NaN(),
                                  i + 1,
                                  chosen ? ColourOf(group) : nc::kNoTool,
                                  0,
                                  false};
        }
        m_path.clear();
        if (request.order != dxf::Order::AsDrawn) {
            m_path.reserve(list.positions.size());
            for (const dxf::Position& p : list.positions)
                m_path.emplace_back(p.x, p.y);
        }
        setReading(&m_reading);
    }

protected:
    QString describe(std::size_t hole) const override
    {
        const std::uint32_t i = m_drawn[hole];
        const std::uint32_t onLayer = m_drawing.kinds[m_drawing.candidates[i].kind].layer;
        const nc::Hole& drawn = m_reading.holes[hole];
        const QString layer = onLayer < m_layerNames.size() ? m_layerNames[onLayer] : QString();
        return QStringLiteral("%1　レイヤ「%2」\nX %3 mm　Y %4 mm")
            .arg(DiameterCaption(m_grouping->groups[m_grouping->groupOf[i]]), layer, Mm(drawn.x),
                 Mm(drawn.y));
    }

    void drawBeneathHoles(QPainter& painter) override
    {
        // A line needs two ends; this also covers the empty path.
        if (m_path.size() < 2)
            return;
        // In floating point: zoomed in, a hole far out of view lies beyond any int.
        const QPointF centre = centreMm();
        const double scale = pixelsPerMm();
        std::vector<QPointF> pixels;
        pixels.reserve(m_path.size());
        // The middle of the widget shows centreMm, and y is turned over because pixels count
        // downwards. In a widget 800 by 600 at 2 pixels per mm, centred on (100, 50), the point
        // (110, 60) lands at (420, 280).
        for (const QPointF& mm : m_path)
            pixels.emplace_back(width() / 2.0 + (mm.x() - centre.x()) * scale,
                                height() / 2.0 - (mm.y() - centre.y()) * scale);
        painter.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
        painter.drawPolyline(pixels.data(), static_cast<int>(pixels.size()));
    }

private:
    // m_drawn from the candidates: runs of one key first, the many points of one place that a
    // drawing may hold, then the rest sorted by key.
    void drawOnce()
    {
        const std::vector<dxf::Candidate>& c = m_drawing.candidates;
        const auto key = [&](std::uint32_t i) {
            return std::tuple(c[i].x, c[i].y, m_grouping->groupOf[i],
                              m_drawing.kinds[c[i].kind].layer);
        };
        std::vector<std::uint32_t> order;
        for (std::uint32_t i = 0; i < c.size(); ++i) {
            if (order.empty() || key(i) != key(order.back()))
                order.push_back(i);
        }
        std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
            return std::pair(key(a), a) < std::pair(key(b), b);
        });
        m_drawn.clear();
        for (std::size_t k = 0; k < order.size(); ++k) {
            if (k == 0 || key(order[k]) != key(order[k - 1]))
                m_drawn.push_back(order[k]);
        }
        std::vector<std::uint32_t>().swap(order);
        std::sort(m_drawn.begin(), m_drawn.end());
        m_drawn.shrink_to_fit();
    }

    const dxf::Drawing& m_drawing;
    const std::vector<QString>& m_layerNames;
    std::shared_ptr<const dxf::Grouping> m_grouping;
    std::vector<std::uint32_t> m_drawn; // per hole of the view, its candidate
    nc::HoleReading m_reading;
    std::vector<QPointF> m_path; // mm from the origin, in the order of the list
};

QString LayerName(const dxf::Layer& layer, dxf::NameEncoding encoding)
{
    const QByteArrayView bytes(layer.name.data(), static_cast<qsizetype>(layer.name.size()));
    QString decoded;
    // Latin-1 gives every byte a character, so a name in any other encoding still shows something,
    // if not the right letters.
    switch (encoding) {
    case dxf::NameEncoding::Cp932:
        decoded = shared::DecodeCp932(bytes);
        break;
    case dxf::NameEncoding::Utf8:
        decoded = QString::fromUtf8(bytes);
        break;
    case dxf::NameEncoding::Other:
        decoded = QString::fromLatin1(bytes);
        break;
    }
    // Escapes are resolved only after decoding: in code page 932 the second byte of a character
    // can equal the backslash, and a search in the raw bytes could take it for the start of an
    // escape.
    return QString::fromStdString(dxf::ResolveUnicodeEscapes(decoded.toStdString()));
}

namespace {
// One name per layer in the drawing's order, so that a layer's index also finds its name.
std::vector<QString> LayerNames(const dxf::Drawing& drawing)
{
    std::vector<QString> names;
    for (const dxf::Layer& layer : drawing.layers)
        names.push_back(LayerName(layer, drawing.encoding));
    return names;
}
} // namespace

DxfImportWindow::DxfImportWindow(dxf::Drawing drawing, const QString& path,
                                 shared::MessageBoxes& boxes, QWidget* parent,
                                 ChooseFunction choose)
    : QDialog(parent), m_drawing(std::move(drawing)), m_fileName(QFileInfo(path).fileName()),
      m_boxes(boxes), m_choose(std::move(choose))
{
    if (!m_choose) {
        m_choose = [&drawing = m_drawing](const Choosing& choosing) {
            return dxf::ChoosePositions(drawing, *choosing.grouping, choosing.choice,
                                        choosing.request);
        };
    }
    setObjectName(QStringLiteral("DxfImportWindow"));
    setWindowTitle(QStringLiteral("%1 - DXF図面から穴位置を読み込む").arg(m_fileName));
    setModal(true);
    shared::SetUpToolWindow(*this, objectName(), QSize(1100, 720));
    createControls();
    fillLists();
    connectEvents();
    const auto [left, right] = std::minmax_element(
        m_drawing.candidates.begin(), m_drawing.candidates.end(),
        [](const dxf::Candidate& a, const dxf::Candidate& b) { return a.x < b.x; });
    const auto [bottom, top] = std::minmax_element(
        m_drawing.candidates.begin(), m_drawing.candidates.end(),
        [](const dxf::Candidate& a, const dxf::Candidate& b) { return a.y < b.y; });
    if (!m_drawing.candidates.empty()) {
        m_width = right->x - left->x;
        m_height = top->y - bottom->y;
    }
    // The first list before the window shows, under the hourglass of the import.
    m_request.millimetresPerUnit = millimetresPerUnit();
    showChosen(ChoosingThread::Run(m_choose, {m_grouping, m_choice, m_request}));
    m_chooser = std::make_unique<ChoosingThread>(
        *this, m_choose, [this](Chosen chosen) { showChosen(std::move(chosen)); });
}

DxfImportWindow::~DxfImportWindow() = default;

void DxfImportWindow::createControls()
{
    m_layerNames = LayerNames(m_drawing);
    m_view = new DxfImportView(m_drawing, m_layerNames, this);
    m_view->setObjectName(QStringLiteral("dxfView"));
    m_view->setAccessibleName(QStringLiteral("図面の穴"));

    auto* side = new QVBoxLayout;
    side->setContentsMargins(0, 0, 0, 0);
    const auto addList = [this, side](const QString& caption, const QString& name) {
        auto* list = new QListWidget(this);
        list->setObjectName(name);
        list->setSelectionMode(QAbstractItemView::NoSelection);
        auto* label = new QLabel(caption, this);
        label->setBuddy(list);
        side->addWidget(label);
        side->addWidget(list, 1);
        return list;
    };
    m_diameters = addList(QStringLiteral("穴径（個数）"), QStringLiteral("diameterList"));
    m_layers = addList(QStringLiteral("レイヤ（個数）"), QStringLiteral("layerList"));

    auto* unitRow = new QHBoxLayout;
    auto* unitLabel = new QLabel(QStringLiteral("図面の単位"), this);
    m_units = new QComboBox(this);
    m_units->setObjectName(QStringLiteral("unitChoice"));
    unitLabel->setBuddy(m_units);
    const dxf::Units drawn = m_drawing.units;
    QString note;
    if (dxf::MillimetresPer(drawn) > 0) {
        // The drawing says: nothing to choose.
        m_units->addItem(UnitName(drawn), static_cast<int>(drawn));
        m_units->setEnabled(false);
        note = std::ranges::find(kUnitChoices, drawn) != std::end(kUnitChoices)
                   ? QStringLiteral("図面に書かれた単位です。")
                   : QStringLiteral("図面の単位は%1です。").arg(UnitName(drawn));
    } else {
        for (const dxf::Units choice : kUnitChoices)
            m_units->addItem(UnitName(choice), static_cast<int>(choice));
        note = drawn == dxf::Units::Unknown
                   ? QStringLiteral("図面の単位（$INSUNITS %1）はわかりません。"
                                    "「穴の範囲」が実物と合う単位を選んでください。")
                         .arg(m_drawing.insunits)
                   : QStringLiteral("図面に単位がありません。"
                                    "「穴の範囲」が実物と合う単位を選んでください。");
    }
    unitRow->addWidget(unitLabel);
    unitRow->addWidget(m_units, 1);
    side->addLayout(unitRow);
    auto* unitNote = new QLabel(note, this);
    unitNote->setObjectName(QStringLiteral("unitNote"));
    unitNote->setWordWrap(true);
    side->addWidget(unitNote);
    m_size = new QLabel(this);
    m_size->setObjectName(QStringLiteral("drawingSize"));
    side->addWidget(m_size);

    const auto addChoices = [this,
                             side](const QString& caption,
                                   std::initializer_list<std::pair<const char*, QString>> rows) {
        auto* box = new QGroupBox(caption, this);
        auto* layout = new QVBoxLayout(box);
        auto* group = new QButtonGroup(box);
        int id = 0;
        for (const auto& [name, text] : rows) {
            auto* button = new QRadioButton(text, box);
            button->setObjectName(QString::fromUtf8(name));
            layout->addWidget(button);
            group->addButton(button, id++);
        }
        group->button(0)->setChecked(true);
        side->addWidget(box);
        return group;
    };
    m_origin =
        addChoices(QStringLiteral("原点"),
                   {{"originDrawing", QStringLiteral("図面の原点")},
                    {"originLowerLeft", QStringLiteral("選択した穴の左下")},
                    {"originHole", QStringLiteral("クリックした穴（図の穴をクリックして指定）")}});
    QAbstractButton* clicked = m_origin->button(2);
    clicked->setEnabled(false);
    // Greyed until a hole is clicked: the tip says how it comes alive.
    clicked->setToolTip(QStringLiteral("図の穴をクリックすると、その穴が原点になります。"));
    m_order = addChoices(QStringLiteral("順序"),
                         {{"orderAsDrawn", QStringLiteral("作図順")},
                          {"orderRows", QStringLiteral("行ごと（下の行から X 方向に往復）")},
                          {"orderShortPath", QStringLiteral("最短経路")}});

    if (!m_drawing.warnings.empty()) {
        QStringList lines;
        for (const dxf::Warning& warning : m_drawing.warnings)
            lines << WarningText(warning);
        auto* left =
            new QLabel(QStringLiteral("除外した図形：") + lines.join(QStringLiteral("、")), this);
        left->setObjectName(QStringLiteral("leftOut"));
        left->setWordWrap(true);
        side->addWidget(left);
    }

    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("positionCount"));
    m_count->setWordWrap(true);
    side->addWidget(m_count);

    auto* buttons = new QHBoxLayout;
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("okButton"));
    m_ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    m_other = new QPushButton(QStringLiteral("別の図面..."), this);
    m_other->setObjectName(QStringLiteral("otherButton"));
    buttons->addWidget(m_other);
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    side->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_other, &QPushButton::clicked, this, [this] { done(kOtherDrawing); });

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_view, 1);
    auto* sideWidget = new QWidget(this);
    sideWidget->setLayout(side);
    sideWidget->setFixedWidth(340);
    layout->addWidget(sideWidget);
}

void DxfImportWindow::fillLists()
{
    m_filling = true;
    m_grouping = std::make_shared<const dxf::Grouping>(
        dxf::GroupByDiameter(m_drawing, millimetresPerUnit()));
    m_choice = dxf::FirstChoice(*m_grouping, m_drawing.layers);
    m_diameters->clear();
    m_view->setToolCount(
        std::min(m_grouping->groups.size(), holecheck::HoleCheckView::kMaxToolColours));
    for (std::size_t g = 0; g < m_grouping->groups.size(); ++g) {
        auto* item = new QListWidgetItem(m_diameters);
        item->setIcon(Swatch(m_view->toolColour(ColourOf(g))));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(m_choice.groups[g] ? Qt::Checked : Qt::Unchecked);
    }
    captionDiameters();
    if (m_layers->count() == 0) {
        const std::vector<std::size_t> counts = dxf::CountPerLayer(m_drawing);
        for (std::size_t l = 0; l < m_drawing.layers.size(); ++l) {
            if (counts[l] == 0)
                continue; // no candidate, nothing to choose
            QString text = QStringLiteral("%1　%2 個").arg(m_layerNames[l]).arg(counts[l]);
            if (!m_drawing.layers[l].visible)
                text += QStringLiteral("（非表示）");
            auto* item = new QListWidgetItem(text, m_layers);
            item->setData(Qt::UserRole, static_cast<qulonglong>(l));
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            item->setCheckState(m_choice.layers[l] ? Qt::Checked : Qt::Unchecked);
        }
    } else {
        for (int row = 0; row < m_layers->count(); ++row) {
            const QListWidgetItem* item = m_layers->item(row);
            m_choice.layers[item->data(Qt::UserRole).toULongLong()] =
                item->checkState() == Qt::Checked;
        }
    }
    m_filling = false;
}

void DxfImportWindow::connectEvents()
{
    // The handlers ignore which row changed, as chosenChanged reads both lists whole.
    connect(m_diameters, &QListWidget::itemChanged, this, [this] { chosenChanged(); });
    connect(m_layers, &QListWidget::itemChanged, this, [this] { chosenChanged(); });
    connect(m_units, &QComboBox::currentIndexChanged, this, [this] { unitsChanged(); });
    // Only the kind changes and the hole's index stays, so going back to the clicked hole finds
    // the last one again. idClicked comes from the operator alone; setChecked in holeClicked does
    // not trigger it.
    connect(m_origin, &QButtonGroup::idClicked, this, [this](int id) {
        m_request.origin.kind = static_cast<dxf::OriginKind>(id);
        refresh();
    });
    connect(m_order, &QButtonGroup::idClicked, this, [this](int id) {
        m_request.order = static_cast<dxf::Order>(id);
        refresh();
    });
    connect(m_view, &holecheck::HoleCheckView::holeChosen, this, &DxfImportWindow::holeClicked);
}

double DxfImportWindow::millimetresPerUnit() const
{
    return dxf::MillimetresPer(static_cast<dxf::Units>(m_units->currentData().toInt()));
}

// The diameters in millimetres change with the unit: the groups are made again, and a choice of
// the operator's among them starts afresh.
void DxfImportWindow::unitsChanged()
{
    // A clicked origin survives this, as it is an index into the candidates and those do not
    // change with the unit.
    fillLists();
    refresh();
}

void DxfImportWindow::chosenChanged()
{
    if (m_filling)
        return;
    // Every group has its row in the same order, so here the row number is the group's index; the
    // layers below need the stored one.
    for (int g = 0; g < m_diameters->count(); ++g)
        m_choice.groups[static_cast<std::size_t>(g)] =
            m_diameters->item(g)->checkState() == Qt::Checked;
    for (int row = 0; row < m_layers->count(); ++row) {
        const QListWidgetItem* item = m_layers->item(row);
        m_choice.layers[item->data(Qt::UserRole).toULongLong()] = item->checkState() == Qt::Checked;
    }
    refresh();
}

void DxfImportWindow::holeClicked(std::uint32_t line)
{
    // The view reports the number given in showCandidates, which starts at 1: number 1 is
    // candidate 0. Any candidate will do, even one left out in grey.
    m_request.origin = {dxf::OriginKind::Hole, line - 1};
    QAbstractButton* hole = m_origin->button(static_cast<int>(dxf::OriginKind::Hole));
    // Stays enabled from now on, so the operator can leave this origin and return to it.
    hole->setEnabled(true);
    hole->setChecked(true);
    refresh();
}

// OK waits for the list of the newest choice.
void DxfImportWindow::refresh()
{
    m_request.millimetresPerUnit = millimetresPerUnit();
    m_ok->setEnabled(false);
    m_chooser->choose({m_grouping, m_choice, m_request});
}

// The list of the present choice, or where none came of it, no position and the reason told.
void DxfImportWindow::showChosen(Chosen chosen)
{
    if (chosen) {
        m_list = std::move(*chosen);
    } else {
        m_list = {};
        m_boxes.show(chosen.error() == ChoosingFailure::Memory
                         ? QStringLiteral("メモリが不足しているため、「%1」の穴位置を求められません"
                                          "でした。選ぶ穴を減らすか、キャンセルしてください。")
                               .arg(m_fileName)
                         : QStringLiteral("「%1」の穴位置を求められませんでした。"
                                          "選び方を変えるか、キャンセルしてください。")
                               .arg(m_fileName),
                     shared::kMessageStop);
    }
    m_view->showCandidates(m_grouping, m_choice, m_request, m_list);

    const double scale = m_request.millimetresPerUnit;
    m_size->setText(QStringLiteral("穴の範囲（中心間）：幅 %1 mm × 高さ %2 mm")
                        .arg(Mm(m_width * scale), Mm(m_height * scale)));

    const std::vector<dxf::Position>& positions = m_list.positions;
    if (positions.empty()) {
        m_count->setText(QStringLiteral("穴位置 0 個"));
    } else {
        const auto [left, right] = std::minmax_element(
            positions.begin(), positions.end(),
            [](const dxf::Position& a, const dxf::Position& b) { return a.x < b.x; });
        const auto [bottom, top] = std::minmax_element(
            positions.begin(), positions.end(),
            [](const dxf::Position& a, const dxf::Position& b) { return a.y < b.y; });
        m_count->setText(QStringLiteral("穴位置 %1 個（X %2～%3 mm、Y %4～%5 mm）")
                             .arg(positions.size())
                             .arg(Mm(left->x), Mm(right->x), Mm(bottom->y), Mm(top->y)));
    }
    m_ok->setEnabled(!positions.empty());
}

namespace {
std::pair<bool, std::int64_t> KeyOf(const dxf::DiameterGroup& group)
{
    return {group.points, group.micrometres};
}
} // namespace

void DxfImportWindow::captionDiameters()
{
    const bool filling = std::exchange(m_filling, true);
    for (std::size_t g = 0; g < m_grouping->groups.size(); ++g) {
        const dxf::DiameterGroup& group = m_grouping->groups[g];
        QString caption = QStringLiteral("%1　%2 個").arg(DiameterCaption(group)).arg(group.count);
        if (m_imported.contains(KeyOf(group)))
            caption += QStringLiteral("　取込済");
        m_diameters->item(static_cast<int>(g))->setText(caption);
    }
    m_filling = filling;
}

DxfImportWindow::Choices DxfImportWindow::choices() const
{
    return {m_units->currentIndex(), m_choice, m_request};
}

void DxfImportWindow::restore(const Choices& choices)
{
    if (choices.unit != m_units->currentIndex() && choices.unit < m_units->count()) {
        const QSignalBlocker quiet(m_units);
        m_units->setCurrentIndex(choices.unit);
        fillLists();
    }
    // The same drawing in the same unit: the same groups and layers.
    if (choices.choice.groups.size() == m_choice.groups.size() &&
        choices.choice.layers.size() == m_choice.layers.size()) {
        m_choice = choices.choice;
        const bool filling = std::exchange(m_filling, true);
        for (int g = 0; g < m_diameters->count(); ++g)
            m_diameters->item(g)->setCheckState(
                m_choice.groups[static_cast<std::size_t>(g)] ? Qt::Checked : Qt::Unchecked);
        for (int row = 0; row < m_layers->count(); ++row) {
            QListWidgetItem* item = m_layers->item(row);
            item->setCheckState(m_choice.layers[item->data(Qt::UserRole).toULongLong()]
                                    ? Qt::Checked
                                    : Qt::Unchecked);
        }
        m_filling = filling;
    }
    m_request = choices.request;
    m_origin->button(static_cast<int>(m_request.origin.kind))->setChecked(true);
    if (m_request.origin.kind == dxf::OriginKind::Hole)
        m_origin->button(static_cast<int>(dxf::OriginKind::Hole))->setEnabled(true);
    m_order->button(static_cast<int>(m_request.order))->setChecked(true);
    refresh();
}

DxfImportWindow::Diameters DxfImportWindow::chosenDiameters() const
{
    Diameters chosen;
    for (std::size_t g = 0; g < m_grouping->groups.size(); ++g)
        if (m_choice.groups[g])
            chosen.insert(KeyOf(m_grouping->groups[g]));
    return chosen;
}

void DxfImportWindow::markImported(const Diameters& imported)
{
    m_imported = imported;
    captionDiameters();
}

void DxfImportWindow::offerOtherDrawing(bool offer)
{
    m_other->setVisible(offer);
}

bool DxfImportWindow::isChoosing() const
{
    return m_chooser && m_chooser->busy();
}

std::string DxfImportWindow::positionText() const
{
    // Built from the list of the last refresh, so the text matches the count and the picture on
    // show.
    return dxf::PositionText(m_list);
}

} // namespace dxfimport
