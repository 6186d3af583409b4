// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "holecheck/HoleCheckWindow.h"

#include "holecheck/HoleCheckView.h"
#include "holecheck/MachiningTimePanel.h"
#include "shared/TextBox.h"
#include "shared/ToolWindow.h"

#include <QAbstractListModel>
#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QPixmap>
#include <QVBoxLayout>

#include <bit>
#include <mutex>
#include <new>
#include <string_view>

namespace holecheck {

using shared::TextBox;

// The warnings of the reading, one row each, made when shown: a program may hold a million. The
// reading keeps only the first ones; a last row counts the rest, "ほか 5 件".
class WarningList : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void setReading(const nc::HoleReading* reading)
    {
        beginResetModel();
        m_reading = reading;
        endResetModel();
    }

    // 0 for the row of the rest.
    std::uint32_t lineAt(const QModelIndex& index) const
    {
        const auto row = static_cast<std::size_t>(index.row());
        return row < m_reading->warnings.size() ? m_reading->warnings[row].line : 0;
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        if (parent.isValid() || !m_reading)
            return 0;
        return static_cast<int>(m_reading->warnings.size() + (m_reading->warningsLeftOut ? 1 : 0));
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!m_reading || role != Qt::DisplayRole || index.row() >= rowCount())
            return {};
        const auto row = static_cast<std::size_t>(index.row());
        if (row == m_reading->warnings.size())
            return QStringLiteral("ほか %1 件").arg(m_reading->warningsLeftOut);
        const nc::HoleWarning& warning = m_reading->warnings[row];
        return QStringLiteral("%1行目：%2")
            .arg(QString::number(warning.line), QString::fromStdString(nc::WarningText(warning)));
    }

private:
    const nc::HoleReading* m_reading = nullptr;
};

namespace {

constexpr int kFirstCycle = 73; // the cycles' codes lie between 73 and 89

// A reading of more holes than this goes before the next one is read, so that the two are never
// held at once; a smaller one stays in view meanwhile.
constexpr std::size_t kKeptWhileReading = 100'000;

const QString kName = QStringLiteral("穴位置の確認");

// A hole drilled K times at one place counts K times, as in the legend.
std::size_t DrilledHoles(const nc::HoleReading& reading)
{
    std::size_t holes = reading.holes.size();
    for (const nc::HoleRepeat& repeat : reading.repeats)
        holes += repeat.count - 1;
    return holes;
}

QString Title(std::size_t holes, std::size_t warnings)
{
    return QStringLiteral("%1 — 穴 %2、警告 %3").arg(kName).arg(holes).arg(warnings);
}

bool IsBlank(std::string_view text)
{
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

QPixmap Swatch(const QColor& colour)
{
    QPixmap swatch(12, 12);
    swatch.fill(colour);
    return swatch;
}

} // namespace

class SharedTimeSettings {
public:
    void set(const nc::MachiningTimeSettings& settings)
    {
        const std::lock_guard lock(m_mutex);
        m_settings = settings;
    }
    nc::MachiningTimeSettings get() const
    {
        const std::lock_guard lock(m_mutex);
        return m_settings;
    }

private:
    mutable std::mutex m_mutex;
    nc::MachiningTimeSettings m_settings;
};

namespace {

// The reading of the window's own, timed at the rates it was given last.
ReadFunction TimedReading(std::shared_ptr<const SharedTimeSettings> rates)
{
    return [rates = std::move(rates)](std::string_view text) -> CheckReading {
        return nc::ReadTimedHoles(text, rates->get());
    };
}

} // namespace

HoleCheckWindow::HoleCheckWindow(std::vector<HoleCheckSource> sources, std::size_t tools,
                                 QWidget* owner, ReadFunction read)
    : QWidget(owner, Qt::Window), m_sources(std::move(sources)),
      m_rates(std::make_shared<SharedTimeSettings>()),
      m_reader(*this, read ? std::move(read) : TimedReading(m_rates),
               [this](std::optional<CheckReading> reading) { arrived(std::move(reading)); })
{
    setObjectName(QStringLiteral("HoleCheckWindow"));
    setWindowTitle(kName);
    shared::SetUpToolWindow(*this, objectName(), QSize(980, 560));
    createControls();
    m_view->setToolCount(tools);
    connectEvents();
}

HoleCheckWindow::~HoleCheckWindow() = default;

void HoleCheckWindow::createControls()
{
    auto* side = new QVBoxLayout;
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("status"));
    // Its line kept when empty, so that nothing below it jumps as it comes and goes.
    m_status->setMinimumHeight(m_status->fontMetrics().height());
    side->addWidget(m_status);
    if (m_sources.size() > 1) {
        m_boxChoice = new QComboBox(this);
        m_boxChoice->setObjectName(QStringLiteral("boxChoice"));
        int start = 0;
        for (std::size_t i = 0; i < m_sources.size(); ++i) {
            m_boxChoice->addItem(m_sources[i].caption);
            if (!m_sources[i].box->utf8Text().empty())
                start = static_cast<int>(i);
        }
        m_boxChoice->setCurrentIndex(start);
        auto* label = new QLabel(QStringLiteral("表示するBOX"), this);
        label->setBuddy(m_boxChoice);
        side->addWidget(label);
        side->addWidget(m_boxChoice);
    }

    m_legend = new QListWidget(this);
    m_legend->setObjectName(QStringLiteral("legend"));
    m_legend->setSelectionMode(QAbstractItemView::NoSelection);
    m_legend->setFocusPolicy(Qt::NoFocus);
    m_legend->setMaximumHeight(130);
    m_legendLabel = new QLabel(QStringLiteral("工具"), this);
    m_legendLabel->setObjectName(QStringLiteral("legendLabel"));
    m_legendLabel->setBuddy(m_legend);
    side->addWidget(m_legendLabel);
    side->addWidget(m_legend);
    m_timePanel = new MachiningTimePanel(this);
    side->addWidget(m_timePanel);

    m_warningList = new WarningList(this);
    m_warnings = new QListView(this);
    m_warnings->setObjectName(QStringLiteral("warnings"));
    m_warnings->setModel(m_warningList);
    m_warnings->setUniformItemSizes(true); // a million rows are not measured one by one
    m_warnings->setWordWrap(false);
    auto* warningsLabel = new QLabel(QStringLiteral("警告"), this);
    warningsLabel->setBuddy(m_warnings);
    side->addWidget(warningsLabel);
    side->addWidget(m_warnings, 1);

    m_view = new HoleCheckView(this);
    m_view->setObjectName(QStringLiteral("holeView"));
    m_view->setAccessibleName(QStringLiteral("穴位置の図"));

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_view, 1);
    auto* sideWidget = new QWidget(this);
    sideWidget->setLayout(side);
    sideWidget->setFixedWidth(420); // the longest warning on one line
    side->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(sideWidget);
}

void HoleCheckWindow::connectEvents()
{
    m_follow.setSingleShot(true);
    m_follow.setInterval(kFollowDelayMs);
    connect(&m_follow, &QTimer::timeout, this, &HoleCheckWindow::reload);
    for (std::size_t i = 0; i < m_sources.size(); ++i) {
        TextBox* box = m_sources[i].box;
        connect(box, &QObject::destroyed, this, [this, i] { boxGone(i); });
        // Called before or after the change, depending on what the box asks Scintilla to tell:
        // either way the timer fires after it.
        connect(box, &TextBox::SCN_MODIFIED, this, [this, box](int, int modification) {
            constexpr int kTextChanges = TextBox::SC_MOD_INSERTTEXT | TextBox::SC_MOD_DELETETEXT |
                                         TextBox::SC_MOD_BEFOREINSERT |
                                         TextBox::SC_MOD_BEFOREDELETE;
            if (modification & kTextChanges)
                boxChanged(*box);
        });
        connect(box, &TextBox::documentReplaced, this, [this, box] { boxChanged(*box); });
    }
    if (m_boxChoice) {
        connect(m_boxChoice, &QComboBox::currentIndexChanged, this, [this] {
            m_view->fit();
            reload();
        });
    }
    connect(m_view, &HoleCheckView::holeChosen, this, &HoleCheckWindow::moveCaret);
    connect(m_timePanel, &MachiningTimePanel::profileChanged, this, [this] {
        m_rates->set(m_timePanel->profile().settings);
        reload();
    });
    // Queued: the view is painting when it tells.
    connect(m_view, &HoleCheckView::drawingFailed, this, &HoleCheckWindow::outOfMemory,
            Qt::QueuedConnection);
    // A click, or Enter on the warning that the arrow keys chose.
    const auto warningChosen = [this](const QModelIndex& index) {
        if (const std::uint32_t line = m_warningList->lineAt(index))
            moveCaret(line);
    };
    connect(m_warnings, &QListView::clicked, this, warningChosen);
    connect(m_warnings, &QListView::activated, this, warningChosen);
}

void HoleCheckWindow::boxChanged(const TextBox& changed)
{
    if (&changed != box())
        return;
    if (isVisible())
        m_follow.start();
    else
        m_stale = true;
}

// Told while the box is destroyed, when it is a box no more: only its place is compared.
void HoleCheckWindow::boxGone(std::size_t source)
{
    const bool chosen = box() == m_sources[source].box;
    m_sources[source].box = nullptr;
    if (chosen)
        reload();
}

void HoleCheckWindow::open()
{
    if (!isVisible())
        show();
    raise();
    activateWindow();
}

void HoleCheckWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The profiles may have changed while the window was closed, in 通信設定 or by hand.
    m_timePanel->loadProfile();
    m_rates->set(m_timePanel->profile().settings);
    if (m_stale)
        reload();
}

void HoleCheckWindow::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    m_follow.stop();
    m_reader.drop();
    clearReading();
    m_status->clear();
    setWindowTitle(kName);
    m_stale = true;
}

void HoleCheckWindow::reload()
{
    m_follow.stop();
    m_stale = false;
    const TextBox* source = box();
    if (!source) {
        m_reader.drop();
        showReading({});
        return;
    }
    if (IsBlank(source->utf8Text())) {
        m_reader.drop();
        showReading({});
        m_view->setNotice(QStringLiteral("%1にプログラムがありません。").arg(caption()));
        return;
    }
    if (m_reading.holes.size() > kKeptWhileReading)
        clearReading();
    try {
        m_reader.read(std::string(source->utf8Text()));
    } catch (const std::bad_alloc&) {
        m_reader.drop();
        outOfMemory();
        return;
    }
    m_status->setText(QStringLiteral("読み込み中…"));
}

void HoleCheckWindow::arrived(std::optional<CheckReading> reading)
{
    if (reading)
        showReading(std::move(reading->holes), std::move(reading->time));
    else
        outOfMemory();
}

void HoleCheckWindow::showReading(nc::HoleReading reading, std::optional<nc::MachiningTime> time)
{
    clearReading();
    m_reading = std::move(reading);
    m_time = std::move(time);
    try {
        m_view->setReading(&m_reading);
        m_view->setLineTimes(m_time ? &*m_time : nullptr);
        m_warningList->setReading(&m_reading);
        fillLegend();
        m_timePanel->setTime(m_time ? &*m_time : nullptr, &m_reading);
    } catch (const std::bad_alloc&) {
        outOfMemory();
        return;
    }
    m_status->clear();
    setWindowTitle(
        Title(DrilledHoles(m_reading), m_reading.warnings.size() + m_reading.warningsLeftOut));
}

// Nothing shown, nothing held: a program may hold millions of holes.
void HoleCheckWindow::clearReading()
{
    m_view->setNotice({});
    m_view->setReading(nullptr);
    m_view->setLineTimes(nullptr);
    m_warningList->setReading(nullptr);
    m_legend->clear();
    m_legendLabel->setText(QStringLiteral("工具"));
    m_timePanel->setTime(nullptr, nullptr);
    m_reading = {};
    m_time.reset();
}

void HoleCheckWindow::outOfMemory()
{
    clearReading();
    m_status->setText(QStringLiteral("メモリが不足しているため、穴位置を表示できません。"));
    setWindowTitle(kName);
}

// One row per tool in order of first use, "T1　G83　穴 2", holes before any tool first.
void HoleCheckWindow::fillLegend()
{
    struct Use {
        std::size_t holes = 0;
        std::uint32_t cycles = 0; // bit n: cycle kFirstCycle + n
    };
    // By index; the last one for the holes before any tool.
    std::vector<Use> uses(m_reading.tools.size() + 1);
    const auto useOf = [&](const nc::Hole& hole) -> Use& {
        return uses[hole.tool == nc::kNoTool ? m_reading.tools.size() : hole.tool];
    };
    for (const nc::Hole& hole : m_reading.holes) {
        Use& use = useOf(hole);
        ++use.holes;
        use.cycles |= 1U << (hole.cycle - kFirstCycle);
    }
    // A hole drilled K times at one place counts K times.
    for (const nc::HoleRepeat& repeat : m_reading.repeats)
        useOf(m_reading.holes[repeat.hole]).holes += repeat.count - 1;
    m_legendLabel->setText(m_reading.toolRule == nc::ToolRule::ToolChange
                               ? QStringLiteral("工具（M06 で交換）")
                               : QStringLiteral("工具（T で指定、M06 なし）"));
    m_legend->clear();
    for (std::size_t index = 0; index < uses.size(); ++index) {
        const Use& use = uses[index];
        if (use.holes == 0)
            continue;
        const auto tool =
            index < m_reading.tools.size() ? static_cast<std::uint16_t>(index) : nc::kNoTool;
        QStringList cycles;
        for (std::uint32_t bits = use.cycles; bits; bits &= bits - 1)
            cycles << QStringLiteral("G%1").arg(kFirstCycle + std::countr_zero(bits));
        const QString name =
            tool == nc::kNoTool
                ? QStringLiteral("工具なし")
                : QStringLiteral("T") + QString::fromStdString(m_reading.tools[tool]);
        auto* item =
            new QListWidgetItem(QIcon(Swatch(m_view->toolColour(tool))),
                                QStringLiteral("%1　%2　穴 %3")
                                    .arg(name, cycles.join(u'/'), QString::number(use.holes)));
        if (tool == nc::kNoTool)
            m_legend->insertItem(0, item);
        else
            m_legend->addItem(item);
    }
}

void HoleCheckWindow::moveCaret(std::uint32_t line)
{
    // A line read before the box changed may have moved: read the box again and let the operator
    // choose from what it holds now.
    if (m_follow.isActive()) {
        reload();
        return;
    }
    TextBox* target = box();
    if (!target || m_reader.busy())
        return;
    target->showLineStart(static_cast<int>(line) - 1);
    target->window()->activateWindow();
    target->setFocus();
}

std::size_t HoleCheckWindow::chosen() const
{
    return m_boxChoice ? static_cast<std::size_t>(m_boxChoice->currentIndex()) : 0;
}

TextBox* HoleCheckWindow::box() const
{
    return m_sources[chosen()].box;
}

const QString& HoleCheckWindow::caption() const
{
    return m_sources[chosen()].caption;
}

QAction& AddHoleCheckItem(QMenu& menu, QWidget& owner, std::vector<HoleCheckSource> sources,
                          std::size_t tools)
{
    QAction* item = menu.addAction(QStringLiteral("穴位置の確認"));
    item->setObjectName(QStringLiteral("mnuHoleCheck"));
    item->setShortcut(QKeySequence(Qt::Key_F7));
    QObject::connect(
        item, &QAction::triggered, &owner, [&owner, sources = std::move(sources), tools] {
            auto* window = owner.findChild<HoleCheckWindow*>(QString(), Qt::FindDirectChildrenOnly);
            if (!window)
                window = new HoleCheckWindow(sources, tools, &owner);
            window->open();
        });
    return *item;
}

} // namespace holecheck
