#include "shared/Form.h"

#include "shared/App.h"
#include "shared/testing/DesignCheck.h"

#include <QLabel>
#include <QRect>
#include <QTest>

using namespace shared;

// Places and sizes of the designs are in twips. Every one of the two windows' designs is a multiple
// of 15 twips, a whole pixel, so only values between pixels show how they are turned into pixels.
class FormTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void twipsRoundToTheNearestPixel_data();
    void twipsRoundToTheNearestPixel();
    void controlBetweenPixelsIsCheckedWhereItLies();
};

void FormTest::initTestCase()
{
    InstallFontSubstitutes();
}

void FormTest::twipsRoundToTheNearestPixel_data()
{
    QTest::addColumn<int>("twips");
    QTest::addColumn<int>("pixels");

    QTest::newRow("none") << 0 << 0;
    QTest::newRow("7 twips, under half a pixel") << 7 << 0;
    QTest::newRow("8 twips, over half a pixel") << 8 << 1;
    QTest::newRow("15 twips, one pixel") << 15 << 1;
    QTest::newRow("22 twips") << 22 << 1;
    QTest::newRow("23 twips") << 23 << 2;
    QTest::newRow("1000 twips, 66.7 pixels") << 1000 << 67;
    QTest::newRow("Tavrel's client area, 11880 twips") << 11880 << 792;
}

void FormTest::twipsRoundToTheNearestPixel()
{
    QFETCH(int, twips);
    QFETCH(int, pixels);
    QCOMPARE(TwipsToPixels(twips), pixels);
}

// The window and the design check turn a place between pixels into the same pixels.
void FormTest::controlBetweenPixelsIsCheckedWhereItLies()
{
    const FormDesign design{
        .title = "FormTest",
        .clientTwips = {3000, 1500},
        .clientPlaceTwips = {600, 600},
        .controls = {{.name = "Label1",
                      .kind = ControlKind::Label,
                      .caption = "深さ",
                      .place = {100, 52, 1000, 293}}},
        .tabOrder = {},
        .howTo = {},
    };
    const Form window(design);

    QCOMPARE(window.control<QLabel>(QStringLiteral("Label1")).geometry(), QRect(7, 3, 67, 20));
    testing::CheckControl(window, {"Label1", "QLabel", 100, 52, 1000, 293, testing::kStandardColour,
                                   testing::kStandardColour, 9, false});
}

QTEST_MAIN(FormTest)
#include "FormTest.moc"
