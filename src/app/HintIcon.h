#pragma once
// HintIcon: the question-mark icon whose hint shows as soon as the pointer is
// over it and stays for a minute (long enough to read the whole sentence).
#include <QLabel>

namespace brisvane {

class HintIcon : public QLabel {
  Q_OBJECT
 public:
  static constexpr int kHintMilliseconds = 60000;

  explicit HintIcon(QWidget* parent);

  void SetHint(const QString& hint);
  QString Hint() const { return m_hint; }
  // Off while a run locks the window.
  void SetHintEnabled(bool enabled) { m_hintEnabled = enabled; }
  bool HintEnabled() const { return m_hintEnabled; }

  // A transparent 16 × 16 picture: an orange question mark on a white disc.
  static QPixmap QuestionMarkPixmap();

 protected:
  bool event(QEvent* event) override;

 private:
  void ShowHint();

  QString m_hint;
  bool m_hintEnabled = false;
};

}  // namespace brisvane
