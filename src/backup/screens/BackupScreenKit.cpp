#include "backup/screens/BackupScreenKit.h"

#include <QFont>
#include <QLabel>

#include "backup/BackupSettings.h"
#include "platform/forms/Controls.h"

namespace qv::backup::kit {

QLabel* makeBanner(QWidget* parent, const QString& name, const QString& text, int pointSize) {
  auto* banner = qv::forms::makeControl<QLabel>(parent, name, text);
  QFont font = banner->font();
  font.setPointSize(pointSize);
  font.setBold(true);
  banner->setFont(font);
  banner->setAlignment(Qt::AlignCenter);
  banner->setAutoFillBackground(true);
  banner->setStyleSheet(QStringLiteral("QLabel { background-color: red; color: black; }"));
  banner->hide();
  return banner;
}

void showBanner(QLabel* banner, const QString& text) {
  banner->setText(text);
  banner->show();
  qv::forms::repaintNow(banner);
}

void recordScreen(const QString& text2) { BackupSettings::write(QStringLiteral("Text2"), text2); }

QString backupFirstQuestion() {
  return QStringLiteral(
      "You should have a current backup of all companies that you are going "
      "to repair and compact.  Do you need to do a Backup Now?");
}

QString backupFirstTitle() { return QStringLiteral("This is Important"); }

}  // namespace qv::backup::kit
