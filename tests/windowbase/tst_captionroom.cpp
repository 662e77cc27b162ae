/*
 * Lays labels out at fixed pixels, calls makeRoomForCaptions with the captions and a gap, and
 * compares geometries. A caption too narrow for its text grows to the right, and the value beside
 * it gives up width on its left. A caption over a field may grow, but just up to the next heading,
 * which stays put. Right-aligned captions and labels lower down keep their places.
 */
#include "windowbase/captionroom.h"

#include <QLabel>
#include <QtTest>

using vaduru::makeRoomForCaptions;

namespace {

constexpr int kGap = 4;

// A panel row as the windows lay them out: design places, narrower than the text they carry.
struct Row {
    QWidget panel;
    // The panel is declared first, so it exists when the labels take it as parent, and it deletes
    // them with the row.
    QLabel *caption = new QLabel(QStringLiteral("Valor en Negociación"), &panel);
    QLabel *value = new QLabel(QStringLiteral("50,000.00"), &panel);
    QLabel *nextCaption = new QLabel(QStringLiteral("Usuario"), &panel);
    QLabel *nextValue = new QLabel(QStringLiteral("OPER01"), &panel);

    Row()
    {
        panel.resize(600, 40);
        caption->setGeometry(10, 5, 30, 16);
        value->setGeometry(45, 5, 120, 16);
        nextCaption->setGeometry(300, 5, 60, 16);
        nextValue->setGeometry(370, 5, 80, 16);
    }
    int textWidth(const QLabel *label) const { return label->fontMetrics().horizontalAdvance(label->text()); }
};

} // namespace

class TestCaptionRoom : public QObject {
    Q_OBJECT

private slots:
    void aLongCaptionMovesItsValueKeepingTheValuesRightEdge();
    void aCaptionThatFitsMovesNothing();
    void headingsOverFieldsStayInPlace();
    void rightAlignedCaptionsAndOtherRowsAreLeftAlone();
};

void TestCaptionRoom::aLongCaptionMovesItsValueKeepingTheValuesRightEdge()
{
    Row row;
    const int right = row.value->geometry().right();
    makeRoomForCaptions({row.caption, row.nextCaption}, kGap);
    // With a text 110 pixels wide the value starts at 10 + 110 + 4 = 124. Its right edge stays at
    // 45 + 120 - 1 = 164, which leaves it 41 pixels.
    QCOMPARE(row.value->x(), 10 + row.textWidth(row.caption) + kGap);
    QCOMPARE(row.value->geometry().right(), right);
    QVERIFY(row.caption->width() >= row.textWidth(row.caption));
    QVERIFY(row.caption->geometry().right() < row.value->x());
}

void TestCaptionRoom::aCaptionThatFitsMovesNothing()
{
    Row row;
    const QRect before = row.nextValue->geometry();
    makeRoomForCaptions({row.caption, row.nextCaption}, kGap);
    QCOMPARE(row.nextValue->geometry(), before); // "Usuario" fits in its 70 pixels
    QCOMPARE(row.nextCaption->x(), 300);
}

void TestCaptionRoom::headingsOverFieldsStayInPlace()
{
    QWidget panel;
    panel.resize(400, 60);
    auto *first = new QLabel(QStringLiteral("Valor de Partición"), &panel);
    auto *second = new QLabel(QStringLiteral("Puja Inicial"), &panel);
    first->setGeometry(5, 5, 30, 16);
    second->setGeometry(60, 5, 80, 16);
    makeRoomForCaptions({first, second}, kGap);
    QCOMPARE(second->geometry(), QRect(60, 5, 80, 16));
    // QRect::right() is the last pixel inside, so the limit is 55 and a caption starting at 5 can
    // be at most 51 wide.
    QVERIFY(first->geometry().right() <= 60 - kGap - 1);
    QVERIFY(first->width() > 30);
}

void TestCaptionRoom::rightAlignedCaptionsAndOtherRowsAreLeftAlone()
{
    Row row;
    row.caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *below = new QLabel(QStringLiteral("99.45"), &row.panel);
    // Overlaps the caption's columns but lies at y 25 to 40, clear of the row's 5 to 20.
    below->setGeometry(20, 25, 60, 16);
    makeRoomForCaptions({row.caption, row.nextCaption}, kGap);
    QCOMPARE(row.value->geometry(), QRect(45, 5, 120, 16));
    QCOMPARE(row.caption->geometry(), QRect(10, 5, 30, 16));
    QCOMPARE(below->geometry(), QRect(20, 25, 60, 16));
}

QTEST_MAIN(TestCaptionRoom)
#include "tst_captionroom.moc"
