#pragma once
// ColorLegend: the key of a value display (Tri-Load, Vrt-Load), drawn over
// the view's lower left corner: the colour ramp of the scalar colour map
// (blue at 0, green at 0.5, red at 1) with the values at its two ends in
// the file's own units, and a title naming the file and the range of its
// values. The view shows it for the current model while that model's value
// display is on.

#include <QString>
#include <QWidget>

struct ColorLegendInfo {
    QString title;        // "cow.agd.txt"
    double atBlue = 0.0;  // file value shown in blue (colour 0)
    double atRed = 1.0;   // file value shown in red (colour 1)
    double low = 0.0;     // smallest and largest finite value of the file
    double high = 1.0;
    bool linear = true;   // false: the colours follow the values on a log scale
};

class ColorLegend : public QWidget {
    Q_OBJECT

public:
    explicit ColorLegend(QWidget* parent = nullptr);

    void setInfo(const ColorLegendInfo& info);
    const ColorLegendInfo& info() const { return m_info; }
    QSize sizeHint() const override;

    // The colour map entry of s in [0, 1] (as the models draw it).
    static QColor colorAt(double s);
    // A value as the legend prints it (4 significant digits).
    static QString valueText(double value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ColorLegendInfo m_info;
};
