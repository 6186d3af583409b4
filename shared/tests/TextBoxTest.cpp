#include "shared/TextBox.h"

#include "shared/Translations.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

using shared::TextBox;

// A box between two line edits in a shown window, so that focus moves and keys arrive as they
// would for the operator.
class TextBoxTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void textComesBackExactly_data();
    void textComesBackExactly();
    void typingKeepsTheRestExact();
    void typedCharactersAreUpperCased_data();
    void typedCharactersAreUpperCased();
    void enterInsertsCrLfAndBackspaceDeletes();
    void shortcutsInsertNothing();
    void inputMethodCommitIsUpperCased_data();
    void inputMethodCommitIsUpperCased();
    void pasteKeepsCase_data();
    void pasteKeepsCase();
    void tabMovesTheFocus();
    void setTextCannotBeUndone();
    void everyLineEndBreaksTheLine();
    void onlyTheVerticalScrollBarShows();
    void longLinesWrapAtTheBoxWidth();
    void editorCommandsChangeNothing_data();
    void editorCommandsChangeNothing();
    void contextMenuIsJapanese();
    void colorsPaintTheText();

private:
    std::unique_ptr<QWidget> m_window;
    QLineEdit* m_before = nullptr;
    TextBox* m_box = nullptr;
    QLineEdit* m_after = nullptr;
};

namespace {

// Types each character as one key press; characters beyond Latin-1 come as a key press with that
// text, as a keyboard layout delivers them.
void Type(QWidget* widget, const QString& keys)
{
    for (const QChar c : keys) {
        if (c.unicode() < 0x80)
            QTest::keyClick(widget, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

} // namespace

void TextBoxTest::initTestCase()
{
    shared::InstallJapaneseTranslations(*QCoreApplication::instance());
}

void TextBoxTest::init()
{
    m_window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(m_window.get());
    m_before = new QLineEdit;
    m_box = new TextBox;
    m_after = new QLineEdit;
    layout->addWidget(m_before);
    layout->addWidget(m_box);
    layout->addWidget(m_after);
    m_window->resize(300, 300);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_box->setFocus();
    QTRY_VERIFY(m_box->hasFocus());
}

void TextBoxTest::cleanup()
{
    m_window.reset();
}

void TextBoxTest::textComesBackExactly_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << QString();
    QTest::newRow("CR LF lines") << u"G90\r\nX1.Y1.\r\n"_qs;
    QTest::newRow("lone LF") << u"X1.\nX2."_qs;
    QTest::newRow("lone CR") << u"X1.\rX2."_qs;
    QTest::newRow("LF CR") << u"\n\r"_qs;
    QTest::newRow("mixed line ends") << u"A\r\nB\rC\nD\r\r\n\n"_qs;
    QTest::newRow("tab") << u"X1.\tY1."_qs;
    QTest::newRow("NUL") << QString::fromUtf16(u"A\0B\0", 4);
    QTest::newRow("no-break space") << u"X\u00A0Y"_qs;
    QTest::newRow("line and paragraph separators") << u"X\u2028Y\u2029Z"_qs;
    QTest::newRow("replacement character and controls") << u"\uFFFD\u001A\u007F\u0085"_qs;
    QTest::newRow("Japanese") << u"穴加工\uFF0D\uFF5E\uFF71"_qs;
    QTest::newRow("outside the basic plane") << u"\U0001F600"_qs;
    QTest::newRow("lower case") << u"x50.y-30."_qs;
    QTest::newRow("long line") << QString(5000, u'X');
}

void TextBoxTest::textComesBackExactly()
{
    QFETCH(QString, text);
    m_box->setText(text);
    QCOMPARE(m_box->text(), text);
}

void TextBoxTest::typingKeepsTheRestExact()
{
    const QString text = QString::fromUtf16(u"A\nB\rC\0\u00A0\r\n", 9);
    m_box->setText(text);
    QTest::keyClick(m_box, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(m_box, u"x1."_qs);
    QCOMPARE(m_box->text(), text + u"X1."_qs);
}

void TextBoxTest::typedCharactersAreUpperCased_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");

    QTest::newRow("g90g00x0y0") << u"g90g00x0y0"_qs << u"G90G00X0Y0"_qs;
    QTest::newRow("x50.y-30.") << u"x50.y-30."_qs << u"X50.Y-30."_qs;
    QTest::newRow("full-width letters") << u"ａｂｚ"_qs << u"ＡＢＺ"_qs;
    QTest::newRow("upper case, digits, signs") << u"X+1 -2.5"_qs << u"X+1 -2.5"_qs;
    QTest::newRow("kana and kanji") << u"あア穴ｱ"_qs << u"あア穴ｱ"_qs;
    QTest::newRow("not in the code page") << u"é€"_qs << u"é€"_qs;
}

void TextBoxTest::typedCharactersAreUpperCased()
{
    QFETCH(QString, keys);
    QFETCH(QString, text);
    Type(m_box, keys);
    QCOMPARE(m_box->text(), text);
}

void TextBoxTest::enterInsertsCrLfAndBackspaceDeletes()
{
    QTest::keyClicks(m_box, u"x1."_qs);
    QTest::keyClick(m_box, Qt::Key_Return);
    QTest::keyClicks(m_box, u"y2"_qs);
    QTest::keyClick(m_box, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(m_box->text(), u"X1.\r\nY2\r\n"_qs);
    QTest::keyClick(m_box, Qt::Key_Backspace);
    QTest::keyClick(m_box, Qt::Key_Backspace);
    QCOMPARE(m_box->text(), u"X1.\r\nY"_qs);
}

void TextBoxTest::shortcutsInsertNothing()
{
    m_box->setText(u"abc"_qs);
    QTest::keyClick(m_box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(m_box, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(m_box->text(), u"abc"_qs);
    QCOMPARE(m_box->selectedText(), u"abc"_qs);
}

void TextBoxTest::inputMethodCommitIsUpperCased_data()
{
    QTest::addColumn<QString>("preedit");
    QTest::addColumn<QString>("commit");
    QTest::addColumn<QString>("text");

    QTest::newRow("letters and signs") << QString() << u"x50.y-30."_qs << u"X50.Y-30."_qs;
    QTest::newRow("full-width letters and kanji") << QString() << u"ａｂ穴"_qs << u"ＡＢ穴"_qs;
    QTest::newRow("after a pre-edit") << u"えっくす"_qs << u"x"_qs << u"X"_qs;
}

void TextBoxTest::inputMethodCommitIsUpperCased()
{
    QFETCH(QString, preedit);
    QFETCH(QString, commit);
    QFETCH(QString, text);
    if (!preedit.isEmpty()) {
        QInputMethodEvent composing(preedit, {});
        QApplication::sendEvent(m_box, &composing);
    }
    QInputMethodEvent committing;
    committing.setCommitString(commit);
    QApplication::sendEvent(m_box, &committing);
    QCOMPARE(m_box->text(), text);
}

void TextBoxTest::pasteKeepsCase_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");

    QTest::newRow("Ctrl+V") << int(Qt::Key_V) << int(Qt::ControlModifier);
    QTest::newRow("Shift+Insert") << int(Qt::Key_Insert) << int(Qt::ShiftModifier);
}

void TextBoxTest::pasteKeepsCase()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QGuiApplication::clipboard()->setText(u"x1.y1.\r\n(abc)"_qs);
    QTest::keyClick(m_box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(m_box->text(), u"x1.y1.\r\n(abc)"_qs);
}

void TextBoxTest::tabMovesTheFocus()
{
    m_box->setText(u"X1."_qs);
    QTest::keyClick(m_box, Qt::Key_Tab);
    QTRY_VERIFY(m_after->hasFocus());
    QTest::keyClick(m_after, Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_VERIFY(m_box->hasFocus());
    QTest::keyClick(m_box, Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_VERIFY(m_before->hasFocus());
    QCOMPARE(m_box->text(), u"X1."_qs);
}

void TextBoxTest::setTextCannotBeUndone()
{
    QTest::keyClicks(m_box, u"typed"_qs);
    m_box->setText(u"LOADED"_qs);
    QTest::keyClick(m_box, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_box->text(), u"LOADED"_qs);
}

void TextBoxTest::everyLineEndBreaksTheLine()
{
    m_box->setText(u"A\r\nB\rC\nD"_qs);
    QCOMPARE(m_box->lines(), 4);
}

void TextBoxTest::onlyTheVerticalScrollBarShows()
{
    m_box->setText(QString(2000, u'X'));
    QTest::qWait(50);
    QVERIFY(m_box->verticalScrollBar()->isVisible());
    QVERIFY(!m_box->horizontalScrollBar()->isVisible());
}

void TextBoxTest::longLinesWrapAtTheBoxWidth()
{
    m_box->setText(QString(2000, u'X') + u"\r\nX1."_qs);
    QTRY_VERIFY(m_box->SendScintilla(TextBox::SCI_WRAPCOUNT, 0UL) > 10);
    QCOMPARE(m_box->SendScintilla(TextBox::SCI_WRAPCOUNT, 1UL), 1);
}

void TextBoxTest::editorCommandsChangeNothing_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");

    const int control = Qt::ControlModifier;
    const int shift = Qt::ShiftModifier;
    QTest::newRow("Ctrl+U, lower case") << int(Qt::Key_U) << control;
    QTest::newRow("Ctrl+Shift+U, upper case") << int(Qt::Key_U) << (control | shift);
    QTest::newRow("Ctrl+D, duplicate") << int(Qt::Key_D) << control;
    QTest::newRow("Ctrl+L, cut line") << int(Qt::Key_L) << control;
    QTest::newRow("Ctrl+Shift+L, delete line") << int(Qt::Key_L) << (control | shift);
    QTest::newRow("Ctrl+T, transpose lines") << int(Qt::Key_T) << control;
}

void TextBoxTest::editorCommandsChangeNothing()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    m_box->setText(u"G90\r\nx1.\r\nM30"_qs);
    m_box->setSelection(1, 0, 1, 3);
    QTest::keyClick(m_box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(m_box->text(), u"G90\r\nx1.\r\nM30"_qs);
}

void TextBoxTest::contextMenuIsJapanese()
{
    QStringList entries;
    QTimer::singleShot(100, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (const QAction* action : menu->actions()) {
                if (!action->isSeparator())
                    entries.append(action->text());
            }
            menu->close();
        }
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                            m_box->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(m_box->viewport(), &event);
    QVERIFY(entries.contains(QCoreApplication::translate("QWidgetTextControl", "&Paste")));
    QVERIFY2(!entries.contains(u"&Paste"_qs), qPrintable(entries.join(u", ")));
}

void TextBoxTest::colorsPaintTheText()
{
    const QColor back(0x80, 0x40, 0x40);
    const QColor fore(0xFF, 0xFF, 0xFF);
    m_box->setColors(back, fore);
    QFont font = m_box->font();
    font.setPointSize(20);
    m_box->setBoxFont(font);
    m_box->setText(u"XXXXXXXX\r\nXXXXXXXX"_qs);
    const QImage image = m_box->viewport()->grab().toImage();
    int backPixels = 0;
    int forePixels = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            backPixels += pixel == back;
            forePixels += pixel == fore;
        }
    }
    QVERIFY2(backPixels > image.width() * image.height() / 2,
             qPrintable(QString::number(backPixels)));
    QVERIFY2(forePixels > 100, qPrintable(QString::number(forePixels)));
}

QTEST_MAIN(TextBoxTest)
#include "TextBoxTest.moc"
