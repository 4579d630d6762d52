/*
 * Checks a round progress bar from the outside: its range and value rules, the text it shows, its
 * change signal and the pixels it paints. Each test builds its own bars, so none depends on what
 * another left behind. The painting test compares renderings with each other, so no reference
 * picture has to be kept.
 */
#include "ui/widgets/QRoundProgressBar.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QSignalSpy>

#include <climits>

namespace {

struct ClampCase {
    int minimum;
    int maximum;
    int set;
    int stored;
    const char* text;
};

TEST(RoundProgressBar, tableOfValues_clampedToRangeAndShownAsPercent) {
    // The percentage is taken over the range, not from zero: 15 in 10..20 gives (15 - 10) * 100 /
    // 10 = 50. INT_MIN..INT_MAX is wider than an int can hold, so its span needs a larger type.
    // The empty range 7..7 must show 0% instead of dividing by zero.
    const ClampCase cases[] = {
        {0, 100, 55, 55, "55%"},    {0, 100, -5, 0, "0%"},
        {0, 100, 250, 100, "100%"}, {0, 100, 100, 100, "100%"},
        {10, 20, 5, 10, "0%"},      {10, 20, 15, 15, "50%"},
        {10, 20, 21, 20, "100%"},   {-50, 50, 0, 0, "50%"},
        {0, 3, 1, 1, "33%"},        {INT_MIN, INT_MAX, INT_MAX, INT_MAX, "100%"},
        {7, 7, 100, 7, "0%"},
    };
    for (const ClampCase& c : cases) {
        QRoundProgressBar bar;
        bar.setRange(c.minimum, c.maximum);
        bar.setValue(c.set);
        EXPECT_EQ(bar.value(), c.stored) << c.minimum << ".." << c.maximum << " set " << c.set;
        EXPECT_EQ(bar.text(), c.text) << c.minimum << ".." << c.maximum << " set " << c.set;
    }
}

TEST(RoundProgressBar, newBar_runsFromZeroToHundredAtZero) {
    QRoundProgressBar bar;
    EXPECT_EQ(bar.minimum(), 0);
    EXPECT_EQ(bar.maximum(), 100);
    EXPECT_EQ(bar.value(), 0);
    EXPECT_EQ(bar.text(), "0%");
}

TEST(RoundProgressBar, valueChanges_signalOnlyWhenTheStoredValueChanges) {
    QRoundProgressBar bar;
    QSignalSpy spy(&bar, &QRoundProgressBar::valueChanged);
    bar.setValue(40);
    bar.setValue(40);
    bar.setValue(150);
    bar.setValue(120); // clamps to the stored 100: no change
    bar.setValue(-3);
    // Of the five calls only 40, 150 (stored as 100) and -3 (stored as 0) change the value. The
    // ASSERT ends the test on a wrong count, so the at() calls below cannot run past the list.
    ASSERT_EQ(spy.count(), 3);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 40);
    EXPECT_EQ(spy.at(1).at(0).toInt(), 100);
    EXPECT_EQ(spy.at(2).at(0).toInt(), 0);
}

TEST(RoundProgressBar, narrowedRange_pullsValueInsideAndSignals) {
    QRoundProgressBar bar;
    bar.setValue(90);
    // Attached after setValue(90), so the signal counted below can only come from setRange().
    QSignalSpy spy(&bar, &QRoundProgressBar::valueChanged);
    bar.setRange(0, 50);
    EXPECT_EQ(bar.value(), 50);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 50);
    bar.setRange(0, 200); // value still inside: no signal
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(bar.text(), "25%");
}

TEST(RoundProgressBar, maximumBelowMinimum_raisedToMinimum) {
    QRoundProgressBar bar;
    bar.setRange(30, 10);
    EXPECT_EQ(bar.minimum(), 30);
    EXPECT_EQ(bar.maximum(), 30);
    // The starting value 0 lies below the resulting range 30..30 and is pulled up to it.
    EXPECT_EQ(bar.value(), 30);
}

TEST(RoundProgressBar, customFormat_fillsPercentValueAndMaximum) {
    QRoundProgressBar bar;
    bar.setRange(0, 200);
    bar.setValue(50);
    bar.setFormat("%v / %m (%p%)");
    EXPECT_EQ(bar.text(), "50 / 200 (25%)");
}

QImage rendered(int value) {
    QRoundProgressBar bar;
    bar.resize(120, 120);
    bar.setValue(value);
    QImage image(bar.size(), QImage::Format_ARGB32);
    // A new QImage has undefined contents; without the fill, two renderings could differ by
    // chance.
    image.fill(Qt::transparent);
    bar.render(&image);
    return image;
}

int paintedPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) != 0;
    return count;
}

TEST(RoundProgressBar, render_drawsRingAndArcGrowingWithValue) {
    const QImage empty = rendered(0);
    const QImage threeQuarters = rendered(80);
    EXPECT_GT(paintedPixels(empty), 0);
    EXPECT_NE(empty, threeQuarters);
    // The arc's colour differs from the track's, so some pixel at the arc's side changed.
    const QPoint leftOfRing(9, 60); // on the ring at nine o'clock, inside the 80 % arc
    EXPECT_NE(empty.pixel(leftOfRing), threeQuarters.pixel(leftOfRing));
    const QPoint rightOfRing(110, 60); // three o'clock: inside the arc from 25 % on
    // At 10 % the arc has not yet reached three o'clock, so the bare track shows there, while at
    // 80 % the arc covers it.
    EXPECT_NE(rendered(10).pixel(rightOfRing), threeQuarters.pixel(rightOfRing));
}

} // namespace
