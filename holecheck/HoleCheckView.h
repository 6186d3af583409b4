// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#pragma once

#include "nc/HoleCheck.h"
#include "nc/MachiningTime.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <vector>

class QPainter;

namespace holecheck {

// The drawing of the check window: the holes of one nc::HoleReading at equal scale in X and Y,
// +X to the right and +Y up, over a millimetre grid with the origin marked. Each tool has its
// colour (toolColour), and a second tool on the same hole rings the mark in its colour; a hole
// with a warning is red and ringed in red.
//
// The wheel zooms about the pointer, a drag pans and a double-click fits all holes and the
// origin again; until the operator zooms or pans, every new reading is fitted. Hovering a hole
// tells its line, X, Y, tool, cycle, depth, warnings and the time until it is drilled; clicking
// it emits holeChosen.
//
// A reading may hold millions of holes. Each paint maps every hole to its pixel and keeps one
// hole per pixel, a warned one before the others; only those are drawn, stamped straight into
// an image, and the same map answers which hole lies under the pointer. Where memory runs out
// for that, the view draws nothing and tells it (drawingFailed).
class HoleCheckView : public QWidget {
    Q_OBJECT

public:
    explicit HoleCheckView(QWidget* parent = nullptr);

    // The reading must stay as it is until the next call; nullptr draws no holes.
    void setReading(const nc::HoleReading* reading);
    // The reading's machining time, for the hover text "この穴まで 1:23"; nullptr for none. It
    // must stay as it is until the next call.
    void setLineTimes(const nc::MachiningTime* time) { m_time = time; }

    // A text shown alone in place of the drawing, such as that the box holds no program; empty
    // to draw again.
    void setNotice(const QString& notice);
    const QString& notice() const { return m_notice; }

    void fit();
    void setView(QPointF centreMm, double pixelsPerMm);
    QPointF centreMm() const { return m_centre; }
    double pixelsPerMm() const { return m_scale; }
    // The pixel of a point, in the widget's coordinates.
    QPoint pixelOf(QPointF mm) const;

    // As many colours as the program offers tools (at most kMaxToolColours), each far from the
    // warnings' red and from the others; further tools take them again from the first. One
    // until told.
    void setToolCount(std::size_t tools);
    // The colour of the tool at this index of nc::HoleReading::tools.
    QColor toolColour(std::uint16_t tool) const;
    static constexpr std::size_t kMaxToolColours = 31;
    static constexpr QRgb kWarningColour = 0xFF0000;

signals:
    void holeChosen(std::uint32_t line);
    // Memory ran out while drawing the reading; the view shows no holes until the next one.
    void drawingFailed();

protected:
    // What hovering the hole at this index of the reading tells; by default its line, X, Y,
    // tool, cycle, depth and the warnings of its line. A view of other holes than a program's tells
    // its own.
    virtual QString describe(std::size_t hole) const;
    // Drawn over the grid and under the holes, in widget coordinates (pixelOf); by default
    // nothing.
    virtual void drawBeneathHoles(QPainter& painter);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void changed();
    void render();
    void dropDrawing();
    void drawGrid();
    void mapHoles();
    void stampHoles();
    std::uint32_t toolBit(std::uint16_t tool) const;
    // The index of the hole drawn nearest to the pixel, within a mark's reach; -1 for none.
    int holeAt(QPoint pixel) const;
    void hover(QPoint pixel);

    const nc::HoleReading* m_reading = nullptr;
    const nc::MachiningTime* m_time = nullptr;
    QString m_notice;
    QPointF m_min, m_max; // the holes' bounds, origin included
    QPointF m_centre;     // mm at the centre of the widget
    double m_scale = 1;   // pixels per mm
    bool m_fitted = true; // follow new readings with a fit
    bool m_stale = true;  // m_image and m_owner no longer show the view
    QImage m_image;
    // Per pixel of the last paint: 1 + the index of the hole drawn there, 0 for none.
    std::vector<std::uint32_t> m_owner;
    // Per pixel of the last paint: a bit for each tool colour with a hole there.
    std::vector<std::uint32_t> m_tools;
    std::vector<QRgb> m_toolColours;
    int m_hovered = -1;
    QPoint m_pressAt;
    QPointF m_pressCentre;
    bool m_dragging = false;
};

} // namespace holecheck
