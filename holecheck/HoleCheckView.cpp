// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "holecheck/HoleCheckView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <new>

namespace holecheck {

namespace {

constexpr int kFitMargin = 30;     // pixels between the outermost hole and the edge
constexpr int kGridSpacing = 80;   // pixels between grid lines, about
constexpr int kMarkRadius = 4;     // pixels
constexpr int kOtherToolInner = 5; // pixels, the ring of a second tool on the same hole
constexpr int kOtherToolOuter = 6;
constexpr int kRingInner = 7; // pixels, the ring of a warned hole
constexpr int kRingOuter = 8;
constexpr int kReach = kRingOuter; // how far from a mark the pointer still finds it
// Both limits keep the scale positive and finite, because the view divides by it when it turns
// pixels into millimetres.
constexpr double kMinScale = 1e-6; // pixels per mm
constexpr double kMaxScale = 1e6;
constexpr double kMaxGridLines = 1000; // per direction; a few dozen at a grid step
constexpr double kFarOutOfView = 1e6;  // pixels from the view's corner

// Written without alpha, which QColor ignores when made from a QRgb. Where such a value goes
// straight into the image's pixels as a mark, 0xFF000000 is added.
constexpr QRgb kBackground = 0xFFFFFF;
constexpr QRgb kGridColour = 0xE0E0E0;
constexpr QRgb kAxisColour = 0xA0A0A0;
constexpr QRgb kLabelColour = 0x606060;

// Far from the warnings' red and from each other, in the order they are handed out: blue,
// green, orange, purple, teal, brown, magenta, navy, olive, sky, lime, gold, violet, dark green,
// pink. Beyond them, hues spread around the circle, away from red.
constexpr std::array<QRgb, 15> kFirstToolColours{0x1E64C8, 0x1E9628, 0xE08C00, 0x8C3CC8, 0x00A0A0,
                                                 0x8C5A28, 0xC83C96, 0x283C78, 0x788C14, 0x50AAF0,
                                                 0x64D23C, 0xC8B400, 0xB48CF0, 0x006450, 0xF08CC8};
constexpr QRgb kNoToolColour = 0x808080;

// The bit of the holes before any tool; the tools' colours take the bits below it.
constexpr int kNoToolBit = HoleCheckView::kMaxToolColours;
// The masks are 32 bits wide: with 31 tool colours they use bits 0 to 30, and holes before any
// tool take bit 31. One more colour would no longer fit.
static_assert(kNoToolBit < 32);

std::vector<QRgb> ToolColours(std::size_t tools)
{
    // At least one colour, even for 0 tools, because toolColour and toolBit take the tool index
    // modulo the size of this list.
    tools = std::clamp<std::size_t>(tools, 1, HoleCheckView::kMaxToolColours);
    std::vector<QRgb> colours;
    for (std::size_t i = 0; i < tools; ++i) {
        if (i < kFirstToolColours.size()) {
            colours.push_back(kFirstToolColours[i] | 0xFF000000);
        } else {
            // Steps of 137 in a range of 300 put neighbouring tools far apart: i = 15 gives 2055 %
            // 300 = 255, so hue 285; i = 16 gives 92, so hue 122.
            const int hue = 30 + static_cast<int>(i * 137 % 300); // 30 to 329 degrees
            colours.push_back(QColor::fromHsv(hue, 200, 190).rgb());
        }
    }
    return colours;
}

struct Offset {
    int dx, dy;
};

// Offsets of the pixels between two radii, or of a full disc when inner is 0. The slack of outer /
// 2 rounds the outline: for radius 4 the limit is 18, so (3, 3) belongs to it and (4, 2), at 20,
// does not.
std::vector<Offset> Disc(int inner, int outer)
{
    std::vector<Offset> offsets;
    for (int dy = -outer; dy <= outer; ++dy) {
        for (int dx = -outer; dx <= outer; ++dx) {
            const int d2 = dx * dx + dy * dy;
            if (d2 <= outer * outer + outer / 2 && (inner == 0 || d2 >= inner * inner))
                offsets.push_back({dx, dy});
        }
    }
    return offsets;
}

// 1, 2 or 5 times a power of ten, at least `at least`.
double NiceStep(double atLeast)
{
    // The power of ten at or below the value, which must be above zero. For 30 it is 10, and of
    // 10, 20, 50 the first to reach 30 is 50; for 60 only the factor 10 does, giving 100.
    const double power = std::pow(10.0, std::floor(std::log10(atLeast)));
    for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
        if (factor * power >= atLeast)
            return factor * power;
    }
    return 10 * power;
}

// The sign goes only when nothing but zeros and the point follow it: -0.0004 with 3 decimals gives
// "-0.000", with 4 zeros and 1 point in 6 characters, and becomes "0.000".
QString Millimetres(double value, int decimals)
{
    QString text = QString::number(value, 'f', decimals);
    // No "-0.000" for a value that rounds to zero.
    if (text.startsWith(u'-') && text.count(u'0') + text.count(u'.') == text.size() - 1)
        text.remove(0, 1);
    return text;
}

QString Describe(const nc::HoleReading& reading, std::size_t index)
{
    const nc::Hole& hole = reading.holes[index];
    const QString tool =
        hole.tool == nc::kNoTool
            ? QStringLiteral("なし")
            : QStringLiteral("T") + QString::fromStdString(reading.tools[hole.tool]);
    const QString depth = std::isnan(hole.depth) ? QStringLiteral("なし")
                                                 : QStringLiteral("Z") + Millimetres(hole.depth, 3);
    // One arg() for all, so that a % in a T word as written stays as it is.
    QString text = QStringLiteral("%1行目\nX %2 mm　Y %3 mm\n工具 %4　サイクル G%5　深さ %6")
                       .arg(QString::number(hole.line), Millimetres(hole.x, 3),
                            Millimetres(hole.y, 3), tool, QString::number(hole.cycle), depth);
    if (const std::uint32_t count = nc::RepeatCount(reading, index); count > 1)
        text += QStringLiteral("\n同じ位置に %1 回").arg(count);
    // The warnings are in the order of their lines.
    for (const nc::HoleWarning& warning :
         std::ranges::equal_range(reading.warnings, hole.line, {}, &nc::HoleWarning::line))
        text += QStringLiteral("\n警告：") + QString::fromStdString(nc::WarningText(warning));
    return text;
}

} // namespace

HoleCheckView::HoleCheckView(QWidget* parent) : QWidget(parent), m_toolColours(ToolColours(1))
{
    // Without tracking, Qt sends move events only while a button is down, and hovering would find
    // nothing. The opaque attribute stops Qt from clearing the background first, so paintEvent has
    // to cover the whole widget.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(200, 200);
}

void HoleCheckView::setToolCount(std::size_t tools)
{
    m_toolColours = ToolColours(tools);
    changed();
}

QColor HoleCheckView::toolColour(std::uint16_t tool) const
{
    return QColor(tool == nc::kNoTool ? kNoToolColour : m_toolColours[tool % m_toolColours.size()]);
}

std::uint32_t HoleCheckView::toolBit(std::uint16_t tool) const
{
    // Tools that share a colour share a bit: with 3 colours, tools 1 and 4 both take bit 1, so one
    // drilling over the other gets no ring, which would have the mark's own colour anyway.
    return 1U << (tool == nc::kNoTool ? kNoToolBit : tool % m_toolColours.size());
}

void HoleCheckView::setReading(const nc::HoleReading* reading)
{
    // Nothing to draw again: where the drawing failed for want of memory, it would only fail again.
    if (!reading && !m_reading)
        return;
    // Only the pointer is kept. It is read again at later paints and pointer events, so the owner
    // has to pass nullptr or another reading before it changes or frees this one.
    m_reading = reading;
    m_min = m_max = QPointF(0, 0);
    if (reading) {
        // Starting from zero keeps the origin within the bounds, also for a reading without holes.
        double minX = 0, minY = 0, maxX = 0, maxY = 0;
        for (const nc::Hole& hole : reading->holes) {
            // One NaN or infinite coordinate would otherwise spoil the bounds and with them the
            // fitted scale. mapHoles leaves such a hole out as well.
            if (!std::isfinite(hole.x) || !std::isfinite(hole.y))
                continue;
            minX = std::min(minX, hole.x);
            maxX = std::max(maxX, hole.x);
            minY = std::min(minY, hole.y);
            maxY = std::max(maxY, hole.y);
        }
        m_min = {minX, minY};
        m_max = {maxX, maxY};
    }
    if (m_fitted)
        fit();
    changed();
}

void HoleCheckView::setNotice(const QString& notice)
{
    m_notice = notice;
    changed();
}

void HoleCheckView::fit()
{
    // The tighter direction decides: 500 by 400 usable pixels for a span of 100 by 50 mm give 5
    // and 8 pixels per mm, so 5. A direction without span offers kMaxScale and thus leaves the
    // choice to the other.
    m_fitted = true;
    m_centre = (m_min + m_max) / 2;
    const double width = std::max(1, this->width() - 2 * kFitMargin);
    const double height = std::max(1, this->height() - 2 * kFitMargin);
    const double spanX = m_max.x() - m_min.x();
    const double spanY = m_max.y() - m_min.y();
    double scale =
        std::min(spanX > 0 ? width / spanX : kMaxScale, spanY > 0 ? height / spanY : kMaxScale);
    if (spanX <= 0 && spanY <= 0)
        scale = std::min(width, height) / 20; // the origin alone: 20 mm across
    m_scale = std::clamp(scale, kMinScale, kMaxScale);
    changed();
}

void HoleCheckView::setView(QPointF centreMm, double pixelsPerMm)
{
    // A view set by hand ends the following: later readings and resizes keep this centre and scale
    // until fit() runs again.
    m_fitted = false;
    m_centre = centreMm;
    m_scale = std::clamp(pixelsPerMm, kMinScale, kMaxScale);
    changed();
}

QPoint HoleCheckView::pixelOf(QPointF mm) const
{
    // Y is subtracted because it grows upwards in millimetres and downwards in pixels. In a widget
    // 400 wide, centred on X 10 at scale 5, X 30 lands on 200 + 100 = 300.
    return {static_cast<int>(std::lround(width() / 2.0 + (mm.x() - m_centre.x()) * m_scale)),
            static_cast<int>(std::lround(height() / 2.0 - (mm.y() - m_centre.y()) * m_scale))};
}

void HoleCheckView::changed()
{
    // Nothing is drawn here: update() only schedules a paint, so several changes in a row can cost
    // a single render. The hovered index is dropped because it may not exist in a new reading.
    m_stale = true;
    m_hovered = -1;
    update();
}

void HoleCheckView::render()
{
    if (m_image.size() != size())
        m_image = QImage(size(), QImage::Format_RGB32);
    if (m_image.isNull())
        throw std::bad_alloc(); // QImage tells memory running out so
    m_image.fill(kBackground);
    drawGrid();
    {
        // The scope ends this painter before stampHoles writes to the image's memory directly.
        QPainter painter(&m_image);
        drawBeneathHoles(painter);
    }
    mapHoles();
    stampHoles();
    // Cleared last, so that an exception on the way leaves the drawing marked stale and holeAt
    // does not use a half-built map.
    m_stale = false;
}

void HoleCheckView::dropDrawing()
{
    m_reading = nullptr;
    m_min = m_max = QPointF(0, 0);
    m_image = QImage();
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity. No
    // update() here, as this runs inside paintEvent.
    std::vector<std::uint32_t>().swap(m_owner);
    std::vector<std::uint32_t>().swap(m_tools);
    m_stale = true;
    m_hovered = -1;
}

void HoleCheckView::drawGrid()
{
    QPainter painter(&m_image);
    painter.setFont(font());
    const double step = NiceStep(kGridSpacing / m_scale);
    // Enough decimals to tell neighbouring lines apart: a step of 0.05 has the logarithm -1.3,
    // rounded down to -2, so 2 decimals; a step of 20 needs none.
    const int decimals = std::max(0, static_cast<int>(-std::floor(std::log10(step))));
    const double left = m_centre.x() - width() / 2.0 / m_scale;
    const double right = m_centre.x() + width() / 2.0 / m_scale;
    const double bottom = m_centre.y() - height() / 2.0 / m_scale;
    const double top = m_centre.y() + height() / 2.0 / m_scale;
    const QFontMetrics metrics(painter.font());

    // Counted lines: far from the origin and zoomed in, k + 1 can be k again.
    const auto lines = [step](double from, double to) {
        // Counts the multiples of the step in the range: from -3 to 47 with step 20 it is 2 - 0 +
        // 1 = 3 lines, at 0, 20 and 40. The cap bounds the loop whatever the rounding does.
        return std::min(kMaxGridLines, std::floor(to / step) - std::ceil(from / step) + 1);
    };
    const double firstX = std::ceil(left / step);
    for (int i = 0; i < lines(left, right); ++i) {
        const double x = (firstX + i) * step;
        const int px = pixelOf({x, 0}).x();
        painter.setPen(QColor(x == 0 ? kAxisColour : kGridColour));
        painter.drawLine(px, 0, px, height());
        painter.setPen(QColor(kLabelColour));
        painter.drawText(px + 3, height() - 4, Millimetres(x, decimals));
    }
    const double firstY = std::ceil(bottom / step);
    for (int i = 0; i < lines(bottom, top); ++i) {
        const double y = (firstY + i) * step;
        const int py = pixelOf({0, y}).y();
        painter.setPen(QColor(y == 0 ? kAxisColour : kGridColour));
        painter.drawLine(0, py, width(), py);
        painter.setPen(QColor(kLabelColour));
        painter.drawText(3, py - 3, Millimetres(y, decimals));
    }

    const QString unit = QStringLiteral("単位 mm");
    painter.drawText(width() - metrics.horizontalAdvance(unit) - 4, metrics.ascent() + 2, unit);

    // The origin far out of view is not drawn: its pixel would not fit an int.
    const double originX = width() / 2.0 - m_centre.x() * m_scale;
    const double originY = height() / 2.0 + m_centre.y() * m_scale;
    if (std::abs(originX) > kFarOutOfView || std::abs(originY) > kFarOutOfView)
        return;
    const QPoint origin = pixelOf({0, 0});
    painter.setPen(QPen(Qt::black, 1));
    painter.drawLine(origin - QPoint(12, 0), origin + QPoint(12, 0));
    painter.drawLine(origin - QPoint(0, 12), origin + QPoint(0, 12));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawEllipse(QPointF(origin), 6, 6);
    painter.drawText(origin + QPoint(5, metrics.ascent() + 5), QStringLiteral("原点"));
}

void HoleCheckView::mapHoles()
{
    const int w = width();
    const int h = height();
    m_owner.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    m_tools.assign(m_owner.size(), 0);
    if (!m_reading)
        return;
    // Measured from the centre, so that a view far from the origin keeps its precision.
    const double centreX = m_centre.x();
    const double centreY = m_centre.y();
    // The added half makes floor() round to the nearest pixel, so that marks land where pixelOf
    // puts the same point.
    const double halfW = w / 2.0 + 0.5;
    const double halfH = h / 2.0 + 0.5;
    const std::vector<nc::Hole>& holes = m_reading->holes;
    for (std::size_t i = 0; i < holes.size(); ++i) {
        const nc::Hole& hole = holes[i];
        const double px = std::floor(halfW + (hole.x - centreX) * m_scale);
        const double py = std::floor(halfH - (hole.y - centreY) * m_scale);
        // Tested while still double, so that a value too large for an integer is never converted.
        if (!(px >= 0 && px < w && py >= 0 && py < h))
            continue; // NaN included
        const std::size_t cell = static_cast<std::size_t>(py) * static_cast<std::size_t>(w) +
                                 static_cast<std::size_t>(px);
        std::uint32_t& owner = m_owner[cell];
        // The first hole on a pixel keeps it, unless a warned one comes upon one without a
        // warning. Indexes are stored plus 1, since 0 marks a free pixel.
        if (owner == 0 || (hole.warned && !holes[owner - 1].warned))
            owner = static_cast<std::uint32_t>(i + 1);
        // Recorded also for a hole that does not get the pixel; this is how stampHoles learns of a
        // second tool there.
        m_tools[cell] |= toolBit(hole.tool);
    }
}

// The warned holes last, so that other marks never cover their red.
void HoleCheckView::stampHoles()
{
    if (!m_reading)
        return;
    static const std::vector<Offset> disc = Disc(0, kMarkRadius);
    static const std::vector<Offset> ring = Disc(kRingInner, kRingOuter);
    static const std::vector<Offset> otherTool = Disc(kOtherToolInner, kOtherToolOuter);
    const int w = width();
    const int h = height();
    auto* bits = reinterpret_cast<QRgb*>(m_image.bits());
    // Rows are addressed by the image's own line length, counted in pixels, rather than by the
    // widget's width.
    const qsizetype stride = m_image.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
    const auto stamp = [&](int x, int y, const std::vector<Offset>& shape, QRgb colour) {
        for (const Offset& o : shape) {
            const int px = x + o.dx;
            const int py = y + o.dy;
            if (px >= 0 && px < w && py >= 0 && py < h)
                bits[py * stride + px] = colour;
        }
    };
    const std::vector<nc::Hole>& holes = m_reading->holes;
    for (const bool warnedPass : {false, true}) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const auto cell = static_cast<std::size_t>(y * w + x);
                const std::uint32_t owner = m_owner[cell];
                if (owner == 0)
                    continue;
                const nc::Hole& hole = holes[owner - 1];
                if (hole.warned != warnedPass)
                    continue;
                // Where another tool drills the same hole, its colour rings the mark.
                const std::uint32_t others = m_tools[cell] & ~toolBit(hole.tool);
                if (others != 0) {
                    // The lowest remaining bit wins, so there is one ring however many tools meet.
                    // With bits 1, 2 and 4 set and the mark's own tool on bit 2, the ring takes
                    // colour 1.
                    const int other = std::countr_zero(others);
                    stamp(x, y, otherTool,
                          other == kNoToolBit ? kNoToolColour | 0xFF000000
                                              : m_toolColours[static_cast<std::size_t>(other)]);
                }
                if (hole.warned) {
                    stamp(x, y, disc, kWarningColour | 0xFF000000);
                    stamp(x, y, ring, kWarningColour | 0xFF000000);
                } else {
                    stamp(x, y, disc, toolColour(hole.tool).rgb());
                }
            }
        }
    }
}

QString HoleCheckView::describe(std::size_t hole) const
{
    QString text = Describe(*m_reading, hole);
    if (m_time) {
        const double soFar = m_time->secondsAt(m_reading->holes[hole].line);
        text += QStringLiteral("\nこの穴まで ") + QString::fromStdString(nc::DurationText(soFar));
    }
    return text;
}

// What an override draws becomes part of the kept image, so it is called again only when that is
// rendered anew, not at each paint.
void HoleCheckView::drawBeneathHoles(QPainter& /*painter*/) {}

void HoleCheckView::paintEvent(QPaintEvent* /*event*/)
{
    if (!m_notice.isEmpty()) {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(kBackground));
        painter.setPen(QColor(kLabelColour));
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, m_notice);
        return;
    }
    if (m_stale || m_image.size() != size()) {
        try {
            render();
        } catch (const std::bad_alloc&) {
            dropDrawing();
            QPainter(this).fillRect(rect(), QColor(kBackground));
            emit drawingFailed();
            return;
        }
    }
    QPainter painter(this);
    painter.drawImage(0, 0, m_image);
    if (m_hovered >= 0 && m_reading) {
        const nc::Hole& hole = m_reading->holes[static_cast<std::size_t>(m_hovered)];
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::black, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QPointF(pixelOf({hole.x, hole.y})), kRingOuter + 3, kRingOuter + 3);
    }
}

void HoleCheckView::resizeEvent(QResizeEvent* /*event*/)
{
    // Without a fit the centre and the scale stay, so a larger widget shows more around the same
    // middle.
    if (m_fitted)
        fit();
    changed();
}

void HoleCheckView::wheelEvent(QWheelEvent* event)
{
    const QPointF at = event->position();
    const QPointF mm(m_centre.x() + (at.x() - width() / 2.0) / m_scale,
                     m_centre.y() - (at.y() - height() / 2.0) / m_scale);
    // A usual wheel notch reports 120, so it zooms by 2^(1/4), about 1.19, and four notches double
    // the scale.
    const double scale =
        std::clamp(m_scale * std::pow(2.0, event->angleDelta().y() / 480.0), kMinScale, kMaxScale);
    // The point under the pointer stays there.
    setView({mm.x() - (at.x() - width() / 2.0) / scale, mm.y() + (at.y() - height() / 2.0) / scale},
            scale);
    event->accept();
}

void HoleCheckView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressAt = event->position().toPoint();
    // A drag is measured from this centre and the pressed pixel, not from the previous move, so
    // rounding does not add up on the way.
    m_pressCentre = m_centre;
    m_dragging = false;
}

void HoleCheckView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (!(event->buttons() & Qt::LeftButton)) {
        hover(at);
        return;
    }
    const QPoint moved = at - m_pressAt;
    // Below this distance the press still counts as a click. Once a drag has begun, coming back
    // near the start goes on panning.
    if (!m_dragging && moved.manhattanLength() < QApplication::startDragDistance())
        return;
    m_dragging = true;
    QToolTip::hideText();
    setView({m_pressCentre.x() - moved.x() / m_scale, m_pressCentre.y() + moved.y() / m_scale},
            m_scale);
}

void HoleCheckView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (m_dragging) {
        // The end of a drag is not a click, so no hole is chosen even if one lies under the
        // pointer.
        m_dragging = false;
        return;
    }
    const int hole = holeAt(event->position().toPoint());
    if (hole >= 0)
        emit holeChosen(m_reading->holes[static_cast<std::size_t>(hole)].line);
}

void HoleCheckView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        fit();
}

void HoleCheckView::leaveEvent(QEvent* /*event*/)
{
    if (m_hovered >= 0) {
        m_hovered = -1;
        update();
    }
}

int HoleCheckView::holeAt(QPoint pixel) const
{
    // A stale map may belong to another size or reading; its indexes could lie outside the present
    // holes.
    if (m_stale || !m_reading)
        return -1;
    const int w = width();
    const int h = height();
    int best = -1;
    // One more than the squared reach, so that with the strict comparison below a distance of
    // exactly 8 pixels still counts, while the corners of the searched square, at 128, do not. Of
    // equally near holes the first one scanned stays.
    int bestDistance = kReach * kReach + 1;
    for (int y = std::max(0, pixel.y() - kReach); y <= std::min(h - 1, pixel.y() + kReach); ++y) {
        for (int x = std::max(0, pixel.x() - kReach); x <= std::min(w - 1, pixel.x() + kReach);
             ++x) {
            const std::uint32_t owner = m_owner[static_cast<std::size_t>(y * w + x)];
            const int distance =
                (x - pixel.x()) * (x - pixel.x()) + (y - pixel.y()) * (y - pixel.y());
            if (owner != 0 && distance < bestDistance) {
                best = static_cast<int>(owner - 1);
                bestDistance = distance;
            }
        }
    }
    return best;
}

void HoleCheckView::hover(QPoint pixel)
{
    const int hole = holeAt(pixel);
    // A repaint is needed only when the circle moves to another hole or goes; the tooltip below is
    // placed anew at each move.
    if (hole != m_hovered) {
        m_hovered = hole;
        update();
    }
    if (hole < 0) {
        QToolTip::hideText();
        return;
    }
    QToolTip::showText(mapToGlobal(pixel), describe(static_cast<std::size_t>(hole)), this);
}

} // namespace holecheck
