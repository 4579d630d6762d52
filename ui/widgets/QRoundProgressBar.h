#pragma once

#include <QString>
#include <QWidget>

// A ring gauge with the value as text in its middle, used like a QProgressBar: a range, a value
// kept inside it, and a format where %p is the percentage, %v the value and %m the maximum.
class QRoundProgressBar : public QWidget {
    Q_OBJECT

public:
    explicit QRoundProgressBar(QWidget* parent = nullptr);

    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }
    int value() const { return value_; }
    QString format() const { return format_; }

    // A maximum below the minimum is raised to it; the value is pulled into the new range.
    void setRange(int minimum, int maximum);
    void setMinimum(int minimum) { setRange(minimum, maximum_); }
    void setMaximum(int maximum) { setRange(minimum_, maximum); }
    void setFormat(const QString& format);

    // 0..100; an empty range counts as 0 %.
    int percentage() const;
    // The text shown in the middle, the format filled in.
    QString text() const;

    QSize sizeHint() const override { return {120, 120}; }
    QSize minimumSizeHint() const override { return {48, 48}; }

public slots:
    // Values outside the range are taken as the nearest limit.
    void setValue(int value);
    void reset() { setValue(minimum_); }

signals:
    void valueChanged(int value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int minimum_ = 0;
    int maximum_ = 100;
    int value_ = 0;
    QString format_ = QStringLiteral("%p%");
};
