// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "shared/TextBox.h"

#include "shared/Appearance.h"
#include "shared/CoordinateText.h"
#include "shared/KeyFilter.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFontInfo>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QScopedValueRollback>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <numeric>
#include <utility>

namespace shared {

namespace {

// A tab or a control character: TEXTWIDTH measures neither as Scintilla draws it.
bool IsControl(char c)
{
    // The bytes of UTF-8 text, whatever the signedness of char: lead and trail bytes are 0x80 and
    // up.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// Scintilla's measure of a lone character leaves out kerning against its neighbours.
constexpr float kKerningAllowance = 1;
// Scintilla breaks a line a pixel or two before the text area's edge.
constexpr int kSparePixels = 2;
// A character beyond ASCII may come from a fallback font up to this much wider than the widest
// of the box's font; a control character, drawn as its name in a box, this much wider again.
constexpr float kFallbackFactor = 2;
constexpr float kControlFactor = 2;
// A line whose bound is above this many times the room surely reaches the edge; below, it may
// still fit, and is measured.
constexpr float kMeasuredBoundFactor = 2;
// Measuring takes some microseconds a line; past this many lines in one look the box just wraps.
constexpr int kMeasuredLinesAtMost = 300;

// Scintilla gives every inserted character style 0. In the box it draws nothing and has no width,
// so that Scintilla lays out a line of it without measuring a character: a short line wraps to
// itself either way, and wrapping such lines takes a twentieth of the time. Every line
// that may reach the edge gets the style the box draws in as soon as it is inserted, and so do the
// lines in and around the view before each paint, which the keys that move the caret reach.
constexpr int kUnshownStyle = 0;
constexpr int kShownStyle = 1;
// Around the view, this many times its lines above and below it are shown before each paint.
constexpr long kShownPagesAround = 2;
// Scintilla wraps about a million lines a second. In a text of fewer lines than this, wrapping
// every line left before a caret key takes no pause that an operator could feel.
constexpr long kLinesWrappedUnfelt = 50'000;
// A caret key moves the caret and the view at most a page; these many pages around both are
// looked at.
constexpr long kCaretKeyReachPages = 2;

// The keys whose Scintilla commands wrap every line not yet wrapped before they move the caret:
// the caret keys, and those that delete a word or to the end of a line.
bool WrapsAllBeforeMoving(const QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return event.modifiers() & Qt::ControlModifier;
    default:
        return false;
    }
}

// Walks the whole lines from begin to end, ended by CR or LF, adding up each byte's share of the
// width: each line that does not fit by its sum goes to over(first, last), which says whether to go
// on. Where the walk stopped: the start of that line, or end.
template <typename Fits, typename Over>
const char* WalkLines(const char* begin, const char* end, const std::array<float, 256>& widths,
                      Fits&& fits, Over&& over)
{
    const char* first = begin;
    float bound = 0;
    for (const char* p = begin;; ++p) {
        if (p != end && !IsLineEnd(*p)) {
            bound += widths[static_cast<unsigned char>(*p)];
            continue;
        }
        if (!fits(std::string_view(first, static_cast<std::size_t>(p - first)), bound) &&
            !over(first, p))
            return first;
        if (p == end)
            return end;
        first = p + 1;
        bound = 0;
    }
}

// Where a position ends up after length characters from position on are deleted.
long After(long p, long position, long length)
{
    return p <= position ? p : std::max(position, p - length);
}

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
// role, state, the naming label) and take only the notifications that the wrapping needs
// (noteChange); once one becomes active they get QScintilla's own again.
QAccessibleInterface* PlainAccessible(const QString& className, QObject* object)
{
    if (QAccessible::isActive() ||
        className != QLatin1String(TextBox::staticMetaObject.className()))
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::EditableText);
}

void FollowAccessibility(TextBox& box)
{
    const unsigned long notified =
        QAccessible::isActive() ? TextBox::SC_MODEVENTMASKALL
                                : TextBox::SC_MOD_BEFOREINSERT | TextBox::SC_MOD_BEFOREDELETE;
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
    SendScintilla(SCI_SETHSCROLLBAR, 0UL);
    keepScrollBars();
    // Unwrapped, a caret near the right edge would scroll the text sideways; every line fits
    // then, so the caret never leaves the box.
    SendScintilla(SCI_SETXCARETPOLICY, 0UL, 0L);
    // The boxes have no annotations. Shown, as QScintilla starts them, Scintilla would count them
    // again for every line an edit adds.
    setAnnotationDisplay(AnnotationHidden);
    removeEditorCommands();
    matchShownStyle();
    SendScintilla(SCI_STYLESETVISIBLE, static_cast<unsigned long>(kUnshownStyle), 0L);
    measureFont();
    connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char*, int length) {
                noteChange(position, type, length);
            });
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
    return TextFromUtf8(utf8Text());
}

std::string_view TextBox::utf8Text() const
{
    const auto length = static_cast<std::size_t>(SendScintilla(SCI_GETTEXTLENGTH));
    return {static_cast<const char*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER)), length};
}

void TextBox::setText(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    setUtf8Text({bytes.constData(), static_cast<std::size_t>(bytes.size())});
}

void TextBox::setUtf8Text(std::string_view utf8)
{
    // A new document rather than the old one emptied: once some line has wrapped, Scintilla
    // forgets the lines of an emptied text one at a time, a tenth of a second for a million.
    replaceDocument(nullptr);
    appendUtf8Text(utf8);
}

void TextBox::appendUtf8Text(std::string_view utf8)
{
    SendScintilla(SCI_SETUNDOCOLLECTION, 0UL);
    // Text added to a wrapping box makes Scintilla wrap every line not yet wrapped at once; added
    // unwrapped, the lines are left to its idle work, as those of a new text are.
    const long wrap = SendScintilla(SCI_GETWRAPMODE);
    if (wrap != SC_WRAP_NONE)
        switchWrapMode(SC_WRAP_NONE);
    SendScintilla(SCI_APPENDTEXT, static_cast<uintptr_t>(utf8.size()), utf8.data());
    if (wrap != SC_WRAP_NONE)
        switchWrapMode(wrap);
    // A text of the box's own is shown line by line as it comes into view; the lines that may
    // reach the edge are shown as they are looked at, below.
    m_edited = {};
    SendScintilla(SCI_SETUNDOCOLLECTION, 1UL);
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    SendScintilla(SCI_GOTOPOS, 0UL);
    wrapChangedLines();
}

void TextBox::replaceSelectionAsOneEdit(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    SendScintilla(SCI_BEGINUNDOACTION);
    SendScintilla(SCI_TARGETFROMSELECTION);
    SendScintilla(SCI_REPLACETARGET, static_cast<uintptr_t>(utf8.size()), utf8.constData());
    SendScintilla(SCI_ENDUNDOACTION);
    SendScintilla(SCI_GOTOPOS, static_cast<unsigned long>(SendScintilla(SCI_GETTARGETEND)));
}

void TextBox::replaceAllAsOneEdit(const QString& text)
{
    SendScintilla(SCI_SETSEL, 0UL, -1L);
    replaceSelectionAsOneEdit(text);
    SendScintilla(SCI_GOTOPOS, 0UL);
}

// Shows document, unwrapped, in place of the box's own, which Scintilla then drops; from nullptr:
// a new empty one. The code page, line end mode and tab width belong to Scintilla's document.
void TextBox::replaceDocument(void* document)
{
    const long codePage = SendScintilla(SCI_GETCODEPAGE);
    const long eolMode = SendScintilla(SCI_GETEOLMODE);
    const long tabWidth = SendScintilla(SCI_GETTABWIDTH);
    setWrapping(std::nullopt);
    m_changed = {};
    m_edited = {};
    SendScintilla(SCI_SETDOCPOINTER, 0UL, document);
    if (document)
        SendScintilla(SCI_RELEASEDOCUMENT, 0UL, document);
    // A document without styles holds style 0 only, which must then be drawn.
    const bool styled = !(SendScintilla(SCI_GETDOCUMENTOPTIONS) & SC_DOCUMENTOPTION_STYLES_NONE);
    if (styled != m_hidesUnshown) {
        m_hidesUnshown = styled;
        SendScintilla(SCI_STYLESETVISIBLE, static_cast<unsigned long>(kUnshownStyle),
                      static_cast<long>(!styled));
    }
    SendScintilla(SCI_SETCODEPAGE, static_cast<unsigned long>(codePage));
    SendScintilla(SCI_SETEOLMODE, static_cast<unsigned long>(eolMode));
    SendScintilla(SCI_SETTABWIDTH, static_cast<unsigned long>(tabWidth));
    emit documentReplaced();
}

void TextBox::takeText(OffscreenText& text)
{
    replaceDocument(text.release());
    SendScintilla(SCI_SETUNDOCOLLECTION, 1UL);
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    // The caret is at the start of a new document already, but the view stays where it was.
    // Moving the caret would lay out the whole first line to make it visible.
    SendScintilla(SCI_SETFIRSTVISIBLELINE, 0UL);
    SendScintilla(SCI_SETXOFFSET, 0UL);
    chooseWrap();
}

OffscreenText::OffscreenText(std::size_t expectedBytes)
    : m_builder(std::make_unique<QsciScintillaBase>())
{
    m_document = reinterpret_cast<void*>(m_builder->SendScintilla(
        QsciScintillaBase::SCI_CREATEDOCUMENT, static_cast<unsigned long>(expectedBytes),
        static_cast<long>(QsciScintillaBase::SC_DOCUMENTOPTION_STYLES_NONE)));
    if (!m_document)
        throw std::bad_alloc();
    m_builder->SendScintilla(QsciScintillaBase::SCI_SETDOCPOINTER, 0UL, m_document);
    m_builder->SendScintilla(QsciScintillaBase::SCI_SETCODEPAGE,
                             static_cast<unsigned long>(QsciScintillaBase::SC_CP_UTF8));
    m_builder->SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0UL);
    // QScintilla's accessibility layer would count the characters from the start at every piece.
    m_builder->SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK, 0UL);
}

OffscreenText::~OffscreenText()
{
    if (m_document)
        m_builder->SendScintilla(QsciScintillaBase::SCI_RELEASEDOCUMENT, 0UL, m_document);
}

void OffscreenText::append(std::string_view utf8)
{
    // Scintilla catches its own std::bad_alloc and only notes it.
    m_builder->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, static_cast<uintptr_t>(utf8.size()),
                             utf8.data());
    if (m_builder->SendScintilla(QsciScintillaBase::SCI_GETSTATUS) != 0) {
        m_builder->SendScintilla(QsciScintillaBase::SCI_SETSTATUS, 0UL);
        throw std::bad_alloc();
    }
}

void* OffscreenText::release()
{
    void* document = m_document;
    m_document = nullptr;
    // The builder lets go of it, so that the box is its only view.
    m_builder->SendScintilla(QsciScintillaBase::SCI_SETDOCPOINTER, 0UL,
                             static_cast<void*>(nullptr));
    return document;
}

void TextBox::setColors(const QColor& back, const QColor& fore)
{
    setPaper(back);
    setColor(fore);
    setCaretForegroundColor(fore);
    setSelectionBackgroundColor(fore);
    setSelectionForegroundColor(back);
    matchShownStyle();
}

// QsciScintilla sets its font and colours in style 0; the box draws in a copy of it.
void TextBox::matchShownStyle()
{
    constexpr auto from = static_cast<unsigned long>(kUnshownStyle);
    constexpr auto to = static_cast<unsigned long>(kShownStyle);
    std::array<char, 256> family{};
    if (SendScintilla(SCI_STYLEGETFONT, from, static_cast<long>(0)) <
        static_cast<long>(family.size())) {
        // With a text, wParam is a uintptr_t, which is not unsigned long on Windows.
        SendScintilla(SCI_STYLEGETFONT, uintptr_t{from}, family.data());
        SendScintilla(SCI_STYLESETFONT, uintptr_t{to}, family.data());
    }
    for (const auto& [get, set] :
         {std::pair{SCI_STYLEGETSIZEFRACTIONAL, SCI_STYLESETSIZEFRACTIONAL},
          std::pair{SCI_STYLEGETWEIGHT, SCI_STYLESETWEIGHT},
          std::pair{SCI_STYLEGETITALIC, SCI_STYLESETITALIC},
          std::pair{SCI_STYLEGETUNDERLINE, SCI_STYLESETUNDERLINE},
          std::pair{SCI_STYLEGETCHARACTERSET, SCI_STYLESETCHARACTERSET},
          std::pair{SCI_STYLEGETFORE, SCI_STYLESETFORE},
          std::pair{SCI_STYLEGETBACK, SCI_STYLESETBACK}})
        SendScintilla(set, to, SendScintilla(get, from));
}

void TextBox::setBoxFont(const QFont& font)
{
    // QScintilla hands the family name to Scintilla in Latin-1, which turns "ＭＳ Ｐゴシック" into
    // question marks and the box into Qt's default font; the same family by a Latin name draws
    // right. The widget keeps the font as given.
    QFont resolved = font;
    resolved.setFamily(LatinFamilyName(font));
    setFont(resolved);
    QWidget::setFont(font);
    matchShownStyle();
    measureFont();
    chooseWrap();
}

// Scintilla's own measure of each character and an allowance for kerning. A character beyond
// ASCII may come from a wider fallback font; a control character is drawn as its name in a box; a
// tab takes a whole tab stop.
void TextBox::measureFont()
{
    const auto width = [this](const char* text) {
        return static_cast<float>(
            SendScintilla(SCI_TEXTWIDTH, static_cast<uintptr_t>(kShownStyle), text));
    };
    const float wide =
        kFallbackFactor * std::max({width("W"), width("Ｗ"), width("漢"),
                                    static_cast<float>(SendScintilla(SCI_TEXTHEIGHT, 0UL))});
    for (int byte = 0; byte < 256; ++byte) {
        const char text[] = {static_cast<char>(byte), '\0'};
        if (byte >= 0x20 && byte < 0x7F)
            m_byteWidths[byte] = width(text) + kKerningAllowance;
        else if (byte >= 0x80 && byte < 0xC0) // a UTF-8 continuation, counted with its lead
            m_byteWidths[byte] = 0;
        else if (byte >= 0xC0)
            m_byteWidths[byte] = wide;
        else
            m_byteWidths[byte] = kControlFactor * wide;
    }
    m_byteWidths['\t'] = static_cast<float>(tabWidth()) * width(" ") + kKerningAllowance;
}

// Where Scintilla wraps, less the pixels kept to spare.
float TextBox::wrapRoom() const
{
    return static_cast<float>(viewport()->width() - SendScintilla(SCI_GETMARGINLEFT) -
                              SendScintilla(SCI_GETMARGINRIGHT) - kSparePixels);
}

// Whether a line, without its end, whose bytes add up to bound is narrower than room. The bound
// settles nearly every line; a line just above it is measured as Scintilla measures it, up to
// kMeasuredLinesAtMost such lines in one look.
bool TextBox::lineFits(std::string_view line, float bound, float room, int& measured) const
{
    if (bound <= room)
        return true;
    if (bound > kMeasuredBoundFactor * room || ++measured > kMeasuredLinesAtMost ||
        std::any_of(line.begin(), line.end(), IsControl))
        return false;
    const std::string text(line);
    return static_cast<float>(SendScintilla(SCI_TEXTWIDTH, static_cast<uintptr_t>(kShownStyle),
                                            text.c_str())) <= room;
}

// The characters of span, in one piece. A range up to the end moves Scintilla's gap there, where
// text is most often typed; any other moves it to the range's start.
const char* TextBox::textOf(Span span) const
{
    return span.to == SendScintilla(SCI_GETTEXTLENGTH)
               ? static_cast<const char*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER)) +
                     span.from
               : reinterpret_cast<const char*>(SendScintilla(SCI_GETRANGEPOINTER,
                                                             static_cast<unsigned long>(span.from),
                                                             span.to - span.from));
}

void TextBox::showSpan(Span span)
{
    if (!m_hidesUnshown)
        return;
    SendScintilla(SCI_STARTSTYLING, static_cast<unsigned long>(span.from), 0L);
    SendScintilla(SCI_SETSTYLING, static_cast<unsigned long>(span.to - span.from),
                  static_cast<long>(kShownStyle));
}

// Of the whole lines in lines, those that may reach the edge get the style the box draws in, before
// Scintilla wraps them; from the start of the first to the end of the last, as linesOver, which
// looks at fewer lines, and only in a document that hides unshown lines.
std::optional<TextBox::Span> TextBox::showLinesOver(Span lines)
{
    const char* const begin = textOf(lines);
    const float room = wrapRoom();
    int measured = 0;
    std::optional<Span> over;
    WalkLines(
        begin, begin + (lines.to - lines.from), m_byteWidths,
        [&](std::string_view line, float bound) { return lineFits(line, bound, room, measured); },
        [&](const char* first, const char* last) {
            const Span line{lines.from + static_cast<long>(first - begin),
                            lines.from + static_cast<long>(last - begin)};
            showSpan(line);
            over = Span{over ? over->from : line.from, line.to};
            return true;
        });
    return over;
}

// The lines over the edge within lines, shown where the document hides unshown lines.
std::optional<TextBox::Span> TextBox::linesOverShown(Span lines)
{
    return m_hidesUnshown ? showLinesOver(lines) : linesOver(lines);
}

// The lines in view and a few pages around it, which the caret keys reach, in the style the box
// draws in.
void TextBox::showLinesAroundTheView()
{
    if (!m_hidesUnshown)
        return;
    const long lines = SendScintilla(SCI_GETLINECOUNT);
    const long top = SendScintilla(SCI_DOCLINEFROMVISIBLE, SendScintilla(SCI_GETFIRSTVISIBLELINE));
    const long page = SendScintilla(SCI_LINESONSCREEN) + 1;
    const long first = std::max(0L, top - kShownPagesAround * page);
    const long last = std::min(lines, top + (kShownPagesAround + 1) * page);
    showSpan({SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(first)),
              SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(last))});
}

TextBox::Span TextBox::wholeLines(Span span) const
{
    return {SendScintilla(SCI_POSITIONFROMLINE, SendScintilla(SCI_LINEFROMPOSITION, span.from)),
            SendScintilla(SCI_GETLINEENDPOSITION, SendScintilla(SCI_LINEFROMPOSITION, span.to))};
}

// Of the whole lines in lines, ended by CR or LF, those that may reach the edge: from the start
// of the first to the end of the last. Nothing when every line fits.
std::optional<TextBox::Span> TextBox::linesOver(Span lines) const
{
    const char* const begin = textOf(lines);
    const char* const end = begin + (lines.to - lines.from);
    const float room = wrapRoom();
    int measured = 0;
    const char* const first = WalkLines(
        begin, end, m_byteWidths,
        [&](std::string_view line, float bound) { return lineFits(line, bound, room, measured); },
        [](const char*, const char*) { return false; });
    if (first == end)
        return std::nullopt;
    // Back from the end to the last line over; the first line over ends the search at the latest.
    const char* lineEnd = end;
    for (const char* p = end;; --p) {
        if (p != first && !IsLineEnd(p[-1]))
            continue;
        const std::string_view line(p, static_cast<std::size_t>(lineEnd - p));
        const auto lineBound =
            std::accumulate(line.begin(), line.end(), 0.0F, [&](float sum, char c) {
                return sum + m_byteWidths[static_cast<unsigned char>(c)];
            });
        if (p == first || !lineFits(line, lineBound, room, measured))
            return Span{lines.from + static_cast<long>(first - begin),
                        lines.from + static_cast<long>(lineEnd - begin)};
        lineEnd = p - 1;
    }
}

// QScintilla sets the vertical bar to "as needed" whenever the wrapping or a bar is switched; the
// box sets its own policies again at once.
void TextBox::keepScrollBars()
{
    const QScopedValueRollback switching(m_switchingBars, true);
    if (verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOn)
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    if (horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// Wraps while some lines may reach the edge, and keeps where they are. QsciScintilla keeps the
// layout of every line while it wraps, some 280 bytes a line; that of the lines in view is enough.
void TextBox::setWrapping(std::optional<Span> over)
{
    m_linesOver = over.value_or(Span{});
    const WrapMode mode = over ? WrapWord : WrapNone;
    if (wrapMode() != mode) {
        // For a moment the bar may come or go, and the box would choose again at that width.
        const QScopedValueRollback switching(m_switchingBars, true);
        setWrapMode(mode);
        SendScintilla(SCI_SETLAYOUTCACHE, static_cast<unsigned long>(SC_CACHE_PAGE));
    }
    keepScrollBars();
}

// Scintilla's own switch, which keeps the layout cache; the scroll bars as the box has them.
void TextBox::switchWrapMode(long mode)
{
    {
        const QScopedValueRollback switching(m_switchingBars, true);
        SendScintilla(SCI_SETWRAPMODE, static_cast<unsigned long>(mode));
    }
    keepScrollBars();
}

void TextBox::chooseWrap()
{
    m_changed = {};
    setWrapping(linesOverShown({0, SendScintilla(SCI_GETTEXTLENGTH)}));
}

// The positions changed so far, span (from -1: none), with length characters about to be inserted
// at position: the span grows to hold them and moves with the text after them.
TextBox::Span TextBox::grownByInsert(Span span, long position, long length)
{
    if (span.from < 0)
        span = {position, position};
    else if (span.to >= position)
        span.to += length;
    return {std::min(span.from, position), std::max(span.to, position + length)};
}

// The same with length characters about to be deleted from position on.
TextBox::Span TextBox::grownByDelete(Span span, long position, long length)
{
    if (span.from < 0)
        return {position, position};
    return {std::min(After(span.from, position, length), position),
            std::max(After(span.to, position, length), position)};
}

// Moves the ranges of changed positions and that of the lines over the edge by a change that is
// about to happen: the first grows to hold the changed lines in the positions after it, the
// second follows the text it holds.
void TextBox::noteChange(long position, int type, long length)
{
    if (type & SC_MOD_BEFOREINSERT) {
        for (Span* span : {&m_changed, &m_edited})
            *span = grownByInsert(*span, position, length);
        if (m_linesOver.from >= 0) {
            if (position <= m_linesOver.from)
                m_linesOver.from += length;
            if (position <= m_linesOver.to)
                m_linesOver.to += length;
        }
    } else if (type & SC_MOD_BEFOREDELETE) {
        for (Span* span : {&m_changed, &m_edited})
            *span = grownByDelete(*span, position, length);
        if (m_linesOver.from >= 0)
            m_linesOver = {After(m_linesOver.from, position, length),
                           After(m_linesOver.to, position, length)};
    }
}

// Typed, pasted, dropped or undone text is shown at once, whole lines: the input method asks where
// its characters are before the next paint, and two lines joined may not both have been shown.
void TextBox::showEdits()
{
    if (m_edited.from < 0)
        return;
    showSpan(wholeLines(std::exchange(m_edited, {})));
    updateMicroFocus();
}

bool TextBox::event(QEvent* event)
{
    const bool handled = QsciScintilla::event(event);
    showEdits();
    return handled;
}

bool TextBox::viewportEvent(QEvent* event)
{
    const bool handled = QsciScintilla::viewportEvent(event);
    showEdits();
    return handled;
}

// Looks at the lines changed since the last look: unwrapped, the box wraps once one of them may
// reach the edge; wrapped, it stops once no line may. Lines that neither changed nor reached the
// edge are not looked at again.
void TextBox::wrapChangedLines()
{
    if (m_changed.from < 0)
        return;
    const Span changed = wholeLines(m_changed);
    m_changed = {};
    if (m_linesOver.from < 0) {
        if (const std::optional<Span> over = linesOverShown(changed))
            setWrapping(over);
        return;
    }
    const Span over = wholeLines(m_linesOver);
    if (changed.to < over.from || changed.from > over.to) {
        if (const std::optional<Span> alsoOver = linesOverShown(changed))
            m_linesOver = {std::min(over.from, alsoOver->from), std::max(over.to, alsoOver->to)};
        return;
    }
    if (m_hidesUnshown)
        showLinesOver(changed);
    setWrapping(linesOver({std::min(changed.from, over.from), std::max(changed.to, over.to)}));
}

// Ctrl+End as Scintilla has it, less what Scintilla does first: before any caret move that lands
// at or after a line it has not wrapped yet, it wraps every such line, nearly every line of a
// text just shown, which froze a box of a million lines for twenty seconds. Only the caret's own
// line is laid out to bring it into view; the paint then wraps the lines in view, which may push
// the caret below them, and so the box brings it into view once more after that paint.
void TextBox::goToEnd(bool extend)
{
    const long end = SendScintilla(SCI_GETLENGTH);
    if (extend)
        SendScintilla(SCI_SETSEL, static_cast<unsigned long>(SendScintilla(SCI_GETANCHOR)), end);
    else
        SendScintilla(SCI_SETEMPTYSELECTION, static_cast<unsigned long>(end));
    SendScintilla(SCI_SCROLLCARET);
    SendScintilla(SCI_CHOOSECARETX);
    m_caretToFollow = true;
}

// Whether a line within the reach of a caret key from line, or within that of the view there,
// may reach the edge; page: the lines on screen.
bool TextBox::longLineNear(long line, long page) const
{
    const long lines = SendScintilla(SCI_GETLINECOUNT);
    const long first = std::clamp(line - kCaretKeyReachPages * page, 0L, lines - 1);
    const long last = std::clamp(line + (kCaretKeyReachPages + 1) * page, 0L, lines - 1);
    return linesOver({SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(first)),
                      SendScintilla(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(last))})
        .has_value();
}

// A step that would make Scintilla wrap every line left to wrap before it moves the caret to
// line, in a text of many lines where no line within reach of that line, or of the view if it may
// stay, can reach the edge, is taken with the wrapping off: every line it reaches takes one line on
// screen either way, so the caret, the selection and the view come out as they would wrapped.
// Wrapping off, Scintilla counts each line as one line on screen again, some nanoseconds a line,
// and wraps them anew from its idle work once it is back on. Whether the step was taken.
bool TextBox::unwrappedNear(long line, const std::function<void()>& step)
{
    if (wrapMode() == WrapNone || SendScintilla(SCI_GETLINECOUNT) < kLinesWrappedUnfelt)
        return false;
    const long top = SendScintilla(SCI_DOCLINEFROMVISIBLE, SendScintilla(SCI_GETFIRSTVISIBLELINE));
    const long page = SendScintilla(SCI_LINESONSCREEN) + 1;
    // A view that the step leaves behind shows nothing of what it did.
    const bool viewStays = std::abs(line - top) <= (kCaretKeyReachPages + 1) * page;
    if (longLineNear(line, page) || (viewStays && longLineNear(top, page)))
        return false;
    const long wrap = SendScintilla(SCI_GETWRAPMODE);
    switchWrapMode(SC_WRAP_NONE);
    // Counting the lines again keeps the top line's number on screen, which no longer shows the
    // same line of the text where a line above it had wrapped.
    SendScintilla(SCI_ENSUREVISIBLE, static_cast<unsigned long>(line));
    SendScintilla(SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(top));
    step();
    switchWrapMode(wrap);
    // A word deleted may join two lines into one that wraps at the paint.
    m_caretToFollow = true;
    return true;
}

void TextBox::showLineStart(int line)
{
    const auto show = [&] {
        setCursorPosition(line, 0);
        ensureLineVisible(line);
    };
    if (!unwrappedNear(line, show))
        show();
}

void TextBox::paintEvent(QPaintEvent* event)
{
    // Edits are looked at once, before they are shown.
    wrapChangedLines();
    showLinesAroundTheView();
    QsciScintilla::paintEvent(event);
    if (std::exchange(m_caretToFollow, false))
        SendScintilla(SCI_SCROLLCARET);
}

void TextBox::resizeEvent(QResizeEvent* event)
{
    QsciScintilla::resizeEvent(event);
    if (!m_switchingBars)
        chooseWrap();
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
    if (event->key() == Qt::Key_End && wrapMode() != WrapNone &&
        (event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == Qt::ControlModifier) {
        goToEnd(event->modifiers() & Qt::ShiftModifier);
        event->accept();
        return;
    }
    if (WrapsAllBeforeMoving(*event) &&
        unwrappedNear(SendScintilla(SCI_LINEFROMPOSITION, SendScintilla(SCI_GETCURRENTPOS)),
                      [&] { QsciScintilla::keyPressEvent(event); }))
        return;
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
