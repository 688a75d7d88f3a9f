/*
 * Paints the key of a value display. setInfo stores the info, sets the tooltip, resizes to
 * sizeHint and schedules a repaint. paintEvent draws a translucent black box holding the title, a
 * ramp painted one pixel column at a time with colorAt, and the end values and value range beneath
 * it. The widget starts hidden and lets mouse events through to the view underneath.
 */
#include "view/ColorLegend.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kRampWidth = 200;
constexpr int kRampHeight = 14;
constexpr int kMargin = 6;

}  // namespace

ColorLegend::ColorLegend(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("colorLegend"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void ColorLegend::setInfo(const ColorLegendInfo& info)
{
    m_info = info;
    setToolTip(tr("%1: values %2 to %3").arg(info.title, valueText(info.low), valueText(info.high)));
    // The box is resized here because a new title can change the width it needs.
    resize(sizeHint());
    update();
}

QSize ColorLegend::sizeHint() const
{
    const QFontMetrics metrics(font());
    const int textWidth = std::max(metrics.horizontalAdvance(m_info.title), kRampWidth);
    // The height holds three text lines (title, end values, range), plus the ramp and the margins;
    // the width fits the title but is never narrower than the 200-pixel ramp.
    return QSize(textWidth + 2 * kMargin, 3 * metrics.height() + kRampHeight + 2 * kMargin);
}

QColor ColorLegend::colorAt(double s)
{
    // Entry floor(100 s) of the map, as the drawing picks it.
    const int k = std::clamp(static_cast<int>(100.0 * std::clamp(s, 0.0, 1.0)), 0, 100);
    // Two linear segments: k = 0 is pure blue, k = 50 pure green and k = 100 pure red; for example
    // s = 0.25 gives k = 25, colour (0, 0.5, 0.5).
    if (k <= 50)
        return QColor::fromRgbF(0.0f, k / 50.0f, 1.0f - k / 50.0f);
    return QColor::fromRgbF((k - 50) / 50.0f, 1.0f - (k - 50) / 50.0f, 0.0f);
}

QString ColorLegend::valueText(double value)
{
    return QString::number(value, 'g', 4);
}

void ColorLegend::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(rect(), QColor(0, 0, 0, 150));
    const QFontMetrics metrics(font());
    const int line = metrics.height();
    painter.setPen(Qt::white);

    QString title = m_info.title;
    if (!m_info.linear)
        title += tr(" (log scale)");
    painter.drawText(QRect(kMargin, kMargin, width() - 2 * kMargin, line), Qt::AlignLeft, title);

    const int rampTop = kMargin + line + 2;
    const int rampWidth = width() - 2 * kMargin;
    for (int x = 0; x < rampWidth; ++x) {
        // The first column maps to 0 and the last to 1, so both ends of the map are drawn; a ramp
        // one pixel wide shows 0 only.
        const double s = rampWidth > 1 ? static_cast<double>(x) / (rampWidth - 1) : 0.0;
        painter.fillRect(QRect(kMargin + x, rampTop, 1, kRampHeight), colorAt(s));
    }
    const int labels = rampTop + kRampHeight + 2;
    painter.drawText(QRect(kMargin, labels, rampWidth, line), Qt::AlignLeft, valueText(m_info.atBlue));
    painter.drawText(QRect(kMargin, labels, rampWidth, line), Qt::AlignRight, valueText(m_info.atRed));
    painter.drawText(QRect(kMargin, labels + line, rampWidth, line), Qt::AlignLeft,
                     tr("values %1 to %2").arg(valueText(m_info.low), valueText(m_info.high)));
}
