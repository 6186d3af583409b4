#include "shared/TextBox.h"

#include "shared/KeyFilter.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>

#include <memory>

namespace shared {

namespace {

QString UpperCaseTypedText(const QString& typed)
{
    QString text = typed;
    for (QChar& c : text)
        c = UpperCaseTyped(c);
    return text;
}

// QScintilla's accessibility layer counts the characters from the start of the text at every
// edit and caret move, and copies every inserted text into a string for a screen reader, also
// when none is listening: one key press at the end of a box of a million lines took a tenth of a
// second. While no assistive technology is active the boxes offer a plain accessible (name,
// role, state, the naming label) and take no notification of inserted or deleted text; once one
// becomes active they get QScintilla's own again.
QAccessibleInterface* PlainAccessible(const QString& className, QObject* object)
{
    if (QAccessible::isActive() ||
        className != QLatin1String(TextBox::staticMetaObject.className()))
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::EditableText);
}

void FollowAccessibility(TextBox& box)
{
    const unsigned long notified = QAccessible::isActive() ? TextBox::SC_MODEVENTMASKALL : 0;
    box.SendScintilla(TextBox::SCI_SETMODEVENTMASK, notified);
}

class AccessibilityWatch : public QAccessible::ActivationObserver {
public:
    void accessibilityActiveChanged(bool /*active*/) override
    {
        for (QWidget* widget : QApplication::allWidgets()) {
            if (auto* box = qobject_cast<TextBox*>(widget)) {
                FollowAccessibility(*box);
                // The next question makes the interface that fits.
                if (QAccessibleInterface* face = QAccessible::queryAccessibleInterface(box))
                    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(face));
            }
        }
    }
};

void InstallAccessibilityOnce()
{
    static AccessibilityWatch watch;
    static const bool installed = [] {
        QAccessible::installFactory(PlainAccessible);
        QAccessible::installActivationObserver(&watch);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

TextBox::TextBox(QWidget* parent) : QsciScintilla(parent)
{
    InstallAccessibilityOnce();
    FollowAccessibility(*this);
    setUtf8(true);
    // Enter and pasted line ends become CR LF; what is already in the text stays as it is.
    setEolMode(EolWindows);
    setMarginWidth(0, 0);
    setMarginWidth(1, 0);
    setMarginWidth(2, 0);
    setWrapMode(WrapWord);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SendScintilla(SCI_SETHSCROLLBAR, 0UL);
    removeEditorCommands();
}

// Keys of a code editor that a plain text box does not have: changing the case of a selection
// would undo the upper-case filter, and a duplicated, moved or cut line changes the program
// at a single stroke.
void TextBox::removeEditorCommands()
{
    for (const QsciCommand::Command command :
         {QsciCommand::SelectionLowerCase, QsciCommand::SelectionUpperCase, QsciCommand::LineDelete,
          QsciCommand::LineCut, QsciCommand::LineCopy, QsciCommand::LineTranspose,
          QsciCommand::LineDuplicate, QsciCommand::SelectionDuplicate,
          QsciCommand::MoveSelectedLinesUp, QsciCommand::MoveSelectedLinesDown,
          QsciCommand::ReverseLines}) {
        if (QsciCommand* found = standardCommands()->find(command)) {
            found->setKey(0);
            found->setAlternateKey(0);
        }
    }
}

QString TextBox::text() const
{
    // Read with the length: the text may hold NUL characters.
    const long length = SendScintilla(SCI_GETTEXTLENGTH);
    const auto* bytes = static_cast<const char*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
    return QString::fromUtf8(bytes, length);
}

void TextBox::setText(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    // Wrapping a whole new text before it is shown is slow; with wrapping off during the load
    // Scintilla wraps the visible part first and the rest while idle.
    const WrapMode wrap = wrapMode();
    setWrapMode(WrapNone);
    SendScintilla(SCI_SETUNDOCOLLECTION, 0UL);
    SendScintilla(SCI_CLEARALL);
    SendScintilla(SCI_APPENDTEXT, static_cast<uintptr_t>(bytes.size()), bytes.constData());
    SendScintilla(SCI_SETUNDOCOLLECTION, 1UL);
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    setWrapMode(wrap);
}

void TextBox::setColors(const QColor& back, const QColor& fore)
{
    setPaper(back);
    setColor(fore);
    setCaretForegroundColor(fore);
    setSelectionBackgroundColor(fore);
    setSelectionForegroundColor(back);
}

void TextBox::setBoxFont(const QFont& font)
{
    setFont(font);
}

void TextBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        const bool back =
            event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
        focusNextPrevChild(!back);
        event->accept();
        return;
    }
    const QString typed = event->text();
    if (typed.size() == 1 && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        const QString upper = UpperCaseTypedText(typed);
        if (upper != typed) {
            QKeyEvent filtered(event->type(), event->key(), event->modifiers(),
                               event->nativeScanCode(), event->nativeVirtualKey(),
                               event->nativeModifiers(), upper, event->isAutoRepeat(),
                               event->count());
            QsciScintilla::keyPressEvent(&filtered);
            event->setAccepted(filtered.isAccepted());
            return;
        }
    }
    QsciScintilla::keyPressEvent(event);
}

void TextBox::inputMethodEvent(QInputMethodEvent* event)
{
    // The commit string is what the operator typed through the input method; the pre-edit text
    // is only shown and keeps its case.
    const QString commit = event->commitString();
    const QString upper = UpperCaseTypedText(commit);
    if (upper == commit) {
        QsciScintilla::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent filtered(event->preeditString(), event->attributes());
    filtered.setCommitString(upper, event->replacementStart(), event->replacementLength());
    QsciScintilla::inputMethodEvent(&filtered);
    event->setAccepted(filtered.isAccepted());
}

void TextBox::contextMenuEvent(QContextMenuEvent* event)
{
    // QScintilla brings no Japanese texts; Qt's own text edit has the same entries, and
    // qtbase_ja translates those.
    const std::unique_ptr<QMenu> menu(createStandardContextMenu());
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator())
            action->setText(
                QCoreApplication::translate("QWidgetTextControl", action->text().toUtf8()));
    }
    menu->exec(event->globalPos());
    event->accept();
}

bool TextBox::focusNextPrevChild(bool next)
{
    // Scintilla keeps Tab for itself; in these boxes it moves the focus.
    return QWidget::focusNextPrevChild(next);
}

} // namespace shared
