// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "shared/Form.h"

#include "shared/AboutWindow.h"
#include "shared/Appearance.h"
#include "shared/KeyFilter.h"
#include "shared/Modal.h"
#include "shared/Operations.h"
#include "shared/QtModal.h"
#include "shared/TextBox.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QPushButton>
#include <QRect>
#include <QShortcut>
#include <QStyle>

#include <algorithm>
#include <limits>
#include <new>

namespace shared {

namespace {

constexpr int kTwipsPerPixel = 15;
// The boxes take text of any length; Qt's one-line fields stop at 32767 characters otherwise.
constexpr int kNoLengthLimit = std::numeric_limits<int>::max();

void SetColour(QWidget& widget, QPalette::ColorRole role, DesignColour colour)
{
    if (!colour)
        return;
    QPalette palette = widget.palette();
    palette.setColor(role, QColor(*colour));
    widget.setPalette(palette);
}

QLabel* CreateLabel(const ControlDesign& design, QWidget* client)
{
    auto* label = new QLabel(design.caption, client);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SetColour(*label, QPalette::WindowText, design.fore);
    return label;
}

// Every font but the designs' own runs wider or taller somewhere: "簡易BOX" would lose "BOX" to a
// second line that its box cannot show, "工具2　ON" its "ON". A caption that does not show whole
// first widens its box to the right, as far as widest; what still does not fit takes the font half
// a point smaller at a time, down to 60 % of its size, in a box no wider than it then needs.
void FitCaption(QLabel& label, int widest)
{
    const auto fits = [&label] {
        return CaptionShowsWhole(label.text(), label.font(), label.size());
    };
    const auto widen = [&label](int width) { label.resize(width, label.height()); };
    const int designed = label.width();
    for (int width = designed + 1; !fits() && width <= widest; ++width)
        widen(width);
    QFont font = label.font();
    const double smallest = font.pointSizeF() * 0.6;
    while (!fits() && font.pointSizeF() - 0.5 >= smallest) {
        font.setPointSizeF(font.pointSizeF() - 0.5);
        label.setFont(font);
    }
    const int grown = label.width();
    for (int width = designed; width < grown; ++width) {
        widen(width);
        if (fits())
            return;
    }
    widen(grown);
}

// The widest a label may grow, in pixels: up to the nearest control whose left edge lies right of
// the label's box and which shares some of its rows, or to the client area's right edge.
int WidestCaption(const FormDesign& form, const ControlDesign& label)
{
    const QRect place = TwipsToPixels(label.place);
    int right = TwipsToPixels(form.clientTwips.width());
    for (const ControlDesign& other : form.controls) {
        const QRect beside = TwipsToPixels(other.place);
        if (beside.left() > place.right() && beside.top() <= place.bottom() &&
            beside.bottom() >= place.top())
            right = std::min(right, beside.left());
    }
    return std::max(place.width(), right - place.left());
}

// Qt centres a field's text by the box of its glyphs, which for some fonts is several lines tall:
// the one Windows draws in place of a family it lacks (Amiri under wine, 51 pixels at 9 points)
// puts the text above the field, which then shows nothing. The field places its text from the top
// instead, a margin down that centres one line of the font, which is where Qt puts it for the
// usual fonts, and it shows whatever the font.
class TextByLineHeight : public QObject {
public:
    static void install(QLineEdit& field)
    {
        field.setAlignment(Qt::AlignLeft | Qt::AlignTop);
        field.installEventFilter(new TextByLineHeight(&field));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::FontChange) {
            auto& field = static_cast<QLineEdit&>(*watched);
            const int frame =
                field.hasFrame() ? field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
            const int inside = field.height() - 2 * frame;
            const QFontMetrics metrics(field.font());
            // Qt's own centring of a line, less the pixel it leaves above text placed at the top;
            // of a line taller than the field, its capitals and figures centred, the rest cut.
            const int top = metrics.height() <= inside
                                ? (inside - metrics.height() + 1) / 2 - 1
                                : (inside - metrics.capHeight() + 1) / 2 -
                                      (metrics.ascent() - metrics.capHeight()) - 1;
            field.setTextMargins(0, top, 0, 0);
        }
        return false;
    }

private:
    using QObject::QObject;
};

QLineEdit* CreateTextBox(const ControlDesign& design, QWidget* client)
{
    auto* box = new QLineEdit(design.caption, client);
    box->setMaxLength(kNoLengthLimit);
    NarrowTyping::install(*box);
    TextByLineHeight::install(*box);
    SetColour(*box, QPalette::Base, design.back);
    SetColour(*box, QPalette::Text, design.fore);
    return box;
}

TextBox* CreateMultiLineTextBox(const ControlDesign& design, QWidget* client)
{
    auto* box = new TextBox(client);
    const QPalette standard = box->palette();
    box->setColors(design.back ? QColor(*design.back) : standard.color(QPalette::Base),
                   design.fore ? QColor(*design.fore) : standard.color(QPalette::Text));
    box->setBoxFont(DesignedFont(design.font));
    box->setText(design.caption);
    return box;
}

QComboBox* CreateComboBox(const ControlDesign& design, QWidget* client)
{
    auto* combo = new QComboBox(client);
    combo->setEditable(true);
    // Typed text stays as typed: no item is added, and without a completer neither completion
    // nor Enter turns "g85" into a list item's case.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setCompleter(nullptr);
    combo->lineEdit()->setMaxLength(kNoLengthLimit);
    NarrowTyping::install(*combo);
    NarrowTyping::install(*combo->lineEdit());
    TextByLineHeight::install(*combo->lineEdit());
    combo->addItems(design.items);
    const int initial = combo->findText(design.caption, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (initial >= 0)
        combo->setCurrentIndex(initial);
    else
        combo->setEditText(design.caption);
    SetColour(*combo, QPalette::Base, design.back);
    SetColour(*combo, QPalette::Text, design.fore);
    return combo;
}

// Qt's styles paint a button face as a gradient of the palette colour; the design wants the
// face filled with exactly its colour, so the face is drawn by a style sheet with a raised
// bevel, a sunken one while pressed and a dotted focus frame.
QString ButtonStyleSheet(const QColor& face)
{
    return QStringLiteral("QPushButton { background-color: %1; border: 2px solid;"
                          " border-color: #FFFFFF #404040 #404040 #FFFFFF; }"
                          " QPushButton:pressed { border-color: #404040 #FFFFFF #FFFFFF #404040; }"
                          " QPushButton:focus { outline: 1px dotted #000000; }")
        .arg(face.name());
}

QPushButton* CreatePushButton(const ControlDesign& design, QWidget* client)
{
    auto* button = new QPushButton(design.caption, client);
    if (design.back)
        button->setStyleSheet(ButtonStyleSheet(QColor(*design.back)));
    SetColour(*button, QPalette::ButtonText, design.fore);
    return button;
}

QCheckBox* CreateCheckBox(const ControlDesign& design, QWidget* client)
{
    auto* box = new QCheckBox(design.caption, client);
    box->setCheckState(Qt::Unchecked);
    box->setBackgroundRole(QPalette::Window); // buttons fill with the button colour otherwise
    box->setAutoFillBackground(design.back.has_value());
    SetColour(*box, QPalette::Window, design.back);
    SetColour(*box, QPalette::WindowText, design.fore);
    return box;
}

QWidget* CreateControl(const ControlDesign& design, QWidget* client)
{
    switch (design.kind) {
    case ControlKind::Label:
        return CreateLabel(design, client);
    case ControlKind::TextBox:
        return CreateTextBox(design, client);
    case ControlKind::MultiLineTextBox:
        return CreateMultiLineTextBox(design, client);
    case ControlKind::ComboBox:
        return CreateComboBox(design, client);
    case ControlKind::PushButton:
        return CreatePushButton(design, client);
    case ControlKind::CheckBox:
        return CreateCheckBox(design, client);
    }
    qFatal("unknown control kind");
}

} // namespace

int TwipsToPixels(int twips)
{
    return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel;
}

QRect TwipsToPixels(const TwipsRect& place)
{
    return {TwipsToPixels(place.left), TwipsToPixels(place.top), TwipsToPixels(place.width),
            TwipsToPixels(place.height)};
}

bool CaptionShowsWhole(const QString& caption, const QFont& font, QSize box)
{
    const QRect needed =
        QFontMetrics(font).boundingRect(QRect(0, 0, box.width(), QWIDGETSIZE_MAX),
                                        Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, caption);
    return needed.width() <= box.width() && needed.height() <= box.height() + 1;
}

QFont DesignedFont(const DesignFont& design)
{
    QFont font(DesignFontFamily());
    font.setPointSizeF(design.points);
    font.setBold(design.bold);
    return font;
}

Form::Form(const FormDesign& design, std::unique_ptr<FileDialog> fileDialog,
           std::unique_ptr<MessageBoxes> messageBoxes)
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                               Qt::WindowCloseButtonHint),
      m_design(design), m_fileDialog(std::move(fileDialog)), m_messageBoxes(std::move(messageBoxes))
{
    if (!m_fileDialog)
        m_fileDialog = std::make_unique<QtFileDialog>(this);
    if (!m_messageBoxes)
        m_messageBoxes = std::make_unique<QtMessageBoxes>(this);

    setWindowTitle(design.title);
    setWindowIcon(ProgramIcon());
    setFont(DesignedFont(kFormFont));

    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("client"));
    m_client->setAutoFillBackground(true);
    QPalette palette = m_client->palette();
    palette.setColor(QPalette::Window, QColor(design.back));
    m_client->setPalette(palette);
    setCentralWidget(m_client);

    createControls();
    orderFocus();
    createMenu();
    placeWindow();
}

Form::~Form() = default;

void Form::createControls()
{
    for (const ControlDesign& design : m_design.controls) {
        QWidget* control = CreateControl(design, m_client);
        control->setObjectName(design.name);
        control->setGeometry(TwipsToPixels(design.place));
        if (design.kind != ControlKind::MultiLineTextBox)
            control->setFont(DesignedFont(design.font));
        if (auto* label = qobject_cast<QLabel*>(control))
            FitCaption(*label, WidestCaption(m_design, design));
    }
    for (const ControlDesign& design : m_design.controls) {
        if (design.kind == ControlKind::Label)
            controlWidget(design.name).lower(); // every other control covers a label it overlaps
        if (!design.label.isEmpty()) {
            auto& label = control<QLabel>(design.label);
            QWidget& named = controlWidget(design.name);
            label.setBuddy(&named);
            named.setAccessibleName(label.text());
        }
    }
}

void Form::orderFocus()
{
    const QStringList& order = m_design.tabOrder;
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(&controlWidget(order[i - 1]), &controlWidget(order[i]));
    if (!order.isEmpty())
        controlWidget(order.first()).setFocus();
}

void Form::createMenu()
{
    QMenu* help = menuBar()->addMenu(QStringLiteral("ヘルプ"));
    help->setObjectName(QStringLiteral("mnuhelp"));
    m_helpMenu = help;
    QAction* howTo = help->addAction(QStringLiteral("使用方法"));
    howTo->setObjectName(QStringLiteral("mnuA"));
    QAction* about = help->addAction(QStringLiteral("バ－ジョン情報"));
    about->setObjectName(QStringLiteral("mnuAbout"));

    // The design's caption holds no access key, and stays so; Alt+H opens the menu all the same,
    // as Japanese programs' ヘルプ(&H) does.
    auto* helpKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_H), this);
    connect(helpKey, &QShortcut::activated, this,
            [this] { menuBar()->setActiveAction(m_helpMenu->menuAction()); });

    connect(howTo, &QAction::triggered, this,
            [this, howTo] { m_messageBoxes->show(m_design.howTo, kMessageOk, howTo->text()); });
    connect(about, &QAction::triggered, this, [this, about] {
        AboutWindow window(ProgramAbout(m_design.title, m_design.description), about->text(), this);
        m_messageBoxes->showWindow(window);
    });
}

// The menus beyond the design's "ヘルプ" stand in one order, ファイル, 編集, 表示, ヘルプ,
// whichever a window asks for first.
QMenu& Form::menu(MenuSlot slot)
{
    struct Caption {
        const char* text;
        const char* name;
    };
    static constexpr Caption captions[] = {
        {"ファイル(&F)", "mnuFile"}, {"編集(&E)", "mnuEdit"}, {"表示(&V)", "mnuView"}};
    const auto index = static_cast<std::size_t>(slot);
    QMenu*& made = m_menus[index];
    if (!made) {
        made = new QMenu(QString::fromUtf8(captions[index].text), this);
        made->setObjectName(QLatin1String(captions[index].name));
        QAction* before = m_helpMenu->menuAction();
        for (std::size_t later = index + 1; later < m_menus.size(); ++later)
            if (m_menus[later]) {
                before = m_menus[later]->menuAction();
                break;
            }
        menuBar()->insertMenu(before, made);
    }
    return *made;
}

// The design places the client area, below the menu bar, on the screen. A geometry set before
// the first show is the window's inside, without its frame, on every platform: on X11 Qt asks
// the window manager to keep the inside there and to draw its frame around it; under Xvfb, with
// no window manager, there is no frame at all.
void Form::placeWindow()
{
    const int menuHeight = menuBar()->sizeHint().height();
    const QPoint client(TwipsToPixels(m_design.clientPlaceTwips.x()),
                        TwipsToPixels(m_design.clientPlaceTwips.y()));
    const QSize size(TwipsToPixels(m_design.clientTwips.width()),
                     TwipsToPixels(m_design.clientTwips.height()));
    setGeometry(QRect(client - QPoint(0, menuHeight), size + QSize(0, menuHeight)));
}

void Form::onClick(const QString& button, std::function<void()> handler, const QString& outOfMemory)
{
    if (outOfMemory.isEmpty()) {
        connect(&control<QPushButton>(button), &QPushButton::clicked, this, std::move(handler));
        return;
    }
    connect(&control<QPushButton>(button), &QPushButton::clicked, this,
            [this, handler = std::move(handler), outOfMemory] {
                try {
                    handler();
                } catch (const std::bad_alloc&) {
                    m_messageBoxes->show(outOfMemory, kMessageStop);
                }
            });
}

void Form::openOnClick(const QString& button, TextBox& box, const QString& openFilter)
{
    m_openBox = &box;
    onClick(button, [this, &box, openFilter] {
        LoadCoordinateList(*m_fileDialog, *m_messageBoxes, box, openFilter);
    });
}

void Form::openFile(const QString& path)
{
    if (!m_openBox)
        qFatal("window %s has no open button", qUtf8Printable(m_design.title));
    LoadCoordinateFile(*m_messageBoxes, *m_openBox, path);
}

void Form::saveOnClick(const QString& button, const TextBox& box)
{
    // The copy of a huge box may fail before the save has begun.
    onClick(
        button,
        [this, &box] {
            SaveProgramText(*m_fileDialog, *m_messageBoxes, box.text(), {}, box.accessibleName());
        },
        kSaveOutOfMemory);
}

void Form::clearOnClick(const QString& button, TextBox& box)
{
    onClick(button, [&box] { box.setText({}); });
}

QWidget& Form::controlWidget(const QString& name) const
{
    auto* found = m_client->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
    if (!found)
        failNoControl(name);
    return *found;
}

void Form::failNoControl(const QString& name) const
{
    qFatal("window %s has no control %s of the kind asked for", qUtf8Printable(m_design.title),
           qUtf8Printable(name));
}

} // namespace shared
