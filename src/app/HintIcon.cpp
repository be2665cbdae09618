/*
 * Draws the question-mark picture in code and shows the hint as a tool tip the moment the pointer
 * enters, not after Qt's usual delay. SetHint also turns the hint on, so a hint switched off
 * during a run comes back when it is set again. An empty hint shows nothing even when enabled.
 */
#include "app/HintIcon.h"

#include <QEvent>
#include <QPainter>
#include <QToolTip>

namespace brisvane {

QPixmap HintIcon::QuestionMarkPixmap() {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor orange(0xF0, 0x8C, 0x00);
  painter.setPen(QPen(orange, 1.2));
  painter.setBrush(Qt::white);
  painter.drawEllipse(QRectF(0.8, 0.8, 14.4, 14.4));
  QFont font;
  font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("sans-serif")});
  font.setPixelSize(12);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(orange);
  painter.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("?"));
  return pixmap;
}

HintIcon::HintIcon(QWidget* parent) : QLabel(parent) {
  setPixmap(QuestionMarkPixmap());
  setAlignment(Qt::AlignCenter);
  setAttribute(Qt::WA_TranslucentBackground);
  setToolTipDuration(kHintMilliseconds);
}

void HintIcon::SetHint(const QString& hint) {
  m_hint = hint;
  m_hintEnabled = true;
}

void HintIcon::ShowHint() {
  if (!m_hintEnabled || m_hint.isEmpty()) return;
  // Anchored just below the icon's centre; passing rect() keeps the tip up only while the pointer
  // stays inside the icon.
  QToolTip::showText(mapToGlobal(QPoint(width() / 2, height())), m_hint, this, rect(),
                     kHintMilliseconds);
}

bool HintIcon::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::Enter:  // at once, not after the usual tool-tip delay
    case QEvent::ToolTip:
      ShowHint();
      // A ToolTip event is reported handled so Qt adds no second, delayed tip, while Enter still
      // goes on to QLabel.
      return event->type() == QEvent::ToolTip || QLabel::event(event);
    default:
      return QLabel::event(event);
  }
}

}  // namespace brisvane
